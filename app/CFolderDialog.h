#pragma once
// The folder chooser: opens on the initial folder and hands back the chosen folder's path.

#include <QString>

class QWidget;

class CFolderDialog {
public:
    enum : unsigned { BIF_RETURNONLYFSDIRS = 0x1, BIF_STATUSTEXT = 0x4 };

    CFolderDialog(const QString& title, const QString& initialFolder, QWidget* owner,
                  unsigned flags = BIF_RETURNONLYFSDIRS);

    // -1: cancelled; 1: a folder was chosen, m_szFolderPath holds it; 2: the choice has no
    // file-system path.
    int DoModal();

    QString m_szInitialFolder;  // kept whole, however long
    QString m_szFolderPath;

private:
    QString m_title;
    QWidget* m_owner;
    unsigned m_flags;
};
