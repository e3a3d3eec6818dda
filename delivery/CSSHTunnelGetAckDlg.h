#pragma once
// "SSH Connection Properties" for fetching: copies every *.ACK and then every *.LIC file from
// the SSH server into a local folder with the secure-copy program, then opens that folder.
// What was fetched is for the user to see in the folder window.

#include <QString>

#include "app/CHeaderPanel.h"
#include "app/CRegistryString.h"
#include "platform/BalloonToolTip.h"
#include "platform/TemplateDialog.h"

class CSSHTunnelGetAckDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CSSHTunnelGetAckDlg(QWidget* parent = nullptr);

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    void onOK() override;  // "Get..."
    void OnBrowseSCP2();
    void OnBrowseLocalDir();

    CHeaderPanel m_wndHeader;
    int m_bExpertMode = 0;
    CRegistryString m_regSSHLogin;
    CRegistryString m_regSSHServer;
    CRegistryString m_regRootDir;
    CRegistryString m_regLocalDir;
    CRegistryString m_regSCP2Location;
    platform::BalloonToolTip m_toolTip;
    QString m_strUserName;
    QString m_strServer;
    QString m_strLocalDir;
    QString m_strRootDir;
    QString m_strSCP2Location;
};
