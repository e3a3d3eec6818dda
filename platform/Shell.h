#pragma once
// What the program asks of the shell: starting programs (always with an argument vector,
// never through a command interpreter), opening a folder window, testing a path, searching
// for a file. Opening folders and detached starts have one seam each, so tests never start a
// file manager or a viewer.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

namespace platform {

struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    bool crashed = false;
};

// Starts program hidden and waits for it to end (no time limit, as the caller decides).
ProcessResult runAndWait(const QString& program, const QStringList& args, const QString& workDir = {});

// Starts program without waiting. False when it could not be started.
bool startDetached(const QString& program, const QStringList& args, const QString& workDir);
void setStartDetachedHandler(std::function<bool(const QString&, const QStringList&, const QString&)> h);

// Opens a folder window on path.
bool openFolder(const QString& path);
void setOpenFolderHandler(std::function<bool(const QString&)> h);

// True when path names an existing file or folder.
bool pathExists(const QString& path);

// Looks for fileName in the current directory, then in each directory of PATH, in order;
// the full path of the first hit.
std::optional<QString> searchEnv(const QString& fileName, const QString& envVar = QStringLiteral("PATH"));

}  // namespace platform
