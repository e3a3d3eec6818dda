#pragma once
// The file-open dialog and the folder browser, each with one seam so headless tests answer
// them instead of a modal window.

#include <functional>
#include <optional>

#include <QString>

class QWidget;

namespace platform {

struct FileDialogCall {
    QString title;
    QString filter;      // Qt form: "Text files (*.txt);;All files (*)"
    QString initialPath;
};
// The chosen file, or nothing when the user cancelled.
std::optional<QString> getOpenFileName(QWidget* parent, const FileDialogCall& call);
void setFileDialogHandler(std::function<std::optional<QString>(const FileDialogCall&)> h);

struct FolderBrowseCall {
    QString title;
    QString initialFolder;
};
// The chosen folder, or nothing when the user cancelled.
std::optional<QString> browseForFolder(QWidget* parent, const FolderBrowseCall& call);
void setFolderBrowserHandler(std::function<std::optional<QString>(const FolderBrowseCall&)> h);

}  // namespace platform
