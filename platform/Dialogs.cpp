/*
 * Asks the user for a file or a folder, through an installed handler if there is one and through
 * Qt's modal dialog otherwise. Each setter stores its handler in a function-local static that the
 * matching question consults on every call.
 */
#include "platform/Dialogs.h"

#include <QFileDialog>

namespace platform {

namespace {
std::function<std::optional<QString>(const FileDialogCall&)>& fileHandler()
{
    static std::function<std::optional<QString>(const FileDialogCall&)> h;
    return h;
}
std::function<std::optional<QString>(const FolderBrowseCall&)>& folderHandler()
{
    static std::function<std::optional<QString>(const FolderBrowseCall&)> h;
    return h;
}
}  // namespace

std::optional<QString> getOpenFileName(QWidget* parent, const FileDialogCall& call)
{
    // The handler's answer is final, an empty optional included; parent is not passed on to it.
    if (fileHandler()) return fileHandler()(call);
    const QString f = QFileDialog::getOpenFileName(parent, call.title, call.initialPath, call.filter);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

void setFileDialogHandler(std::function<std::optional<QString>(const FileDialogCall&)> h)
{
    fileHandler() = std::move(h);
}

std::optional<QString> browseForFolder(QWidget* parent, const FolderBrowseCall& call)
{
    if (folderHandler()) return folderHandler()(call);
    const QString d = QFileDialog::getExistingDirectory(parent, call.title, call.initialFolder,
                                                        QFileDialog::ShowDirsOnly);
    // Qt reports a cancelled dialog as an empty string, which becomes nullopt here.
    if (d.isEmpty()) return std::nullopt;
    return d;
}

void setFolderBrowserHandler(std::function<std::optional<QString>(const FolderBrowseCall&)> h)
{
    folderHandler() = std::move(h);
}

}  // namespace platform
