#pragma once
#include "platform/WaitCursor.h"
// What the send and get dialogs share: where their settings live, finding and choosing the
// secure-copy program, and running it with an argument vector under the wait cursor.

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

class QWidget;

namespace lumarq::delivery {

using platform::WaitCursor;

// The secure-copy program's file name on this platform.
inline const QString kScp2FileName = QStringLiteral("scp2");

// Full settings path of one value, e.g. "Software\Ostrevin\Lumarq\SSHLogin".
QString settingPath(const char* valueName);

// The SSH server offered while none is stored: the service's own host.
QString defaultSshServer();

// The secure-copy program in the current directory, then along PATH; "" when not found.
QString findScp2();

// Lets the user pick the secure-copy program; current stays when the user cancels.
QString browseForScp2(QWidget* owner, const QString& current);

QStringList toArguments(const std::vector<std::string>& arguments);

// A write into this folder can succeed: a folder that the user may write and search.
bool isWritableFolder(const QString& path);

struct Scp2Run {
    bool started = false;
    int exitCode = -1;
};

// Runs the program hidden, its input closed, and waits for it. A relative program is the file
// of that path from the current directory, as the existence check took it, never a PATH
// search. The program ends by itself (its connections have time limits); should it not, it is
// killed after a generous bound so that the dialog cannot hang for ever.
Scp2Run runScp2(const QString& program, const QStringList& arguments);

// The wait cursor for as long as the object lives.
// Texts both dialogs show.
inline const QString kFillInUserAndServer = QStringLiteral("Please, fill in 'User name' and 'Server' fields.");
inline const QString kScp2NotAccessible = QStringLiteral("SCP2.EXE is not accessible!");
inline const QString kCouldNotLaunchScp2 =
    QStringLiteral("Couldn't launch SCP2!\nPlease, check the environment and try again...");
inline const QString kTipUserName = QStringLiteral("Enter your SSH server user name here.");
inline const QString kTipServer = QStringLiteral("Enter here SSH server's DNS name or IP address (preferred).");
inline const QString kTipScp2 = QStringLiteral("Enter here a full path and filename where SCP2.EXE can be found.");

}  // namespace lumarq::delivery
