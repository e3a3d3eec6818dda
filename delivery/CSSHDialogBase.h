#pragma once
// What the send and get "SSH Connection Properties" dialogs have in common: the user, server,
// remote folder and secure-copy program settings, their fields, tips and header, and choosing
// the program.

#include <QString>

#include "app/CHeaderPanel.h"
#include "app/CRegistryString.h"
#include "platform/BalloonToolTip.h"
#include "platform/TemplateDialog.h"

class CSSHDialogBase : public platform::TemplateDialog {
    Q_OBJECT
public:
    // User and server, then the dialog's folders, then the program.
    void doDataExchange(platform::DataExchange& dx) override;
    void OnBrowseSCP2();

    CHeaderPanel m_wndHeader;
    int m_bExpertMode = 0;
    CRegistryString m_regSSHLogin;
    CRegistryString m_regSSHServer;
    CRegistryString m_regRootDir;
    CRegistryString m_regSCP2Location;
    platform::BalloonToolTip m_toolTip;
    QString m_strUserName;
    QString m_strServer;
    QString m_strRootDir;
    QString m_strSCP2Location;

protected:
    CSSHDialogBase(int templateId, QWidget* parent);

    // Reads the settings in their stored order; a dialog's own setting (name, store, text)
    // is read between the remote folder and the program.
    void readSettings(const char* extraName = nullptr, CRegistryString* extraSetting = nullptr,
                      QString* extraText = nullptr);
    // Both filled in, and the user name one that the secure-copy address can hold: a ":" in it
    // would end the address early and name another host (user@host:dir splits at the first ":").
    bool userAndServerUsable() const;
    // The folder fields between server and program, in the order they are exchanged.
    virtual void exchangeFolders(platform::DataExchange& dx) = 0;
    // Builds the controls, the header, the tips (folderTip on 1050), the program's browse
    // button, and looks for the program when none is stored. remoteDirId is the field only
    // expert mode enables.
    void setUpSharedControls(int remoteDirId, const QString& folderTip);
};
