/*
 * Shows the platform's folder chooser and keeps the chosen path only when it is absolute.
 */
#include "app/CFolderDialog.h"

#include <QFileInfo>

#include "platform/Dialogs.h"

CFolderDialog::CFolderDialog(const QString& title, const QString& initialFolder, QWidget* owner, unsigned flags)
    : m_szInitialFolder(initialFolder), m_title(title), m_owner(owner), m_flags(flags)
{
}

int CFolderDialog::DoModal()
{
    const std::optional<QString> chosen = platform::browseForFolder(m_owner, {m_title, m_szInitialFolder});
    if (!chosen) return -1;
    // m_szFolderPath keeps its earlier value here, as it does after a cancel.
    if (chosen->isEmpty() || !QFileInfo(*chosen).isAbsolute()) return 2;
    m_szFolderPath = *chosen;
    return 1;
}
