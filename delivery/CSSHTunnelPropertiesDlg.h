#pragma once
// "SSH Connection Properties" for sending: uploads the request file just written to the SSH
// server with the secure-copy program, which removes the local file once it is copied, so a
// request file that is gone afterwards counts as sent.

#include <QString>

#include "app/CHeaderPanel.h"
#include "app/CRegistryString.h"
#include "platform/BalloonToolTip.h"
#include "platform/TemplateDialog.h"

class CSSHTunnelPropertiesDlg : public platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CSSHTunnelPropertiesDlg(QWidget* parent = nullptr);

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    void onOK() override;  // "Send..."
    void OnBrowseSCP2();

    CHeaderPanel m_wndHeader;
    int m_bExpertMode = 0;
    QString m_strRequestPath;
    CRegistryString m_regSSHLogin;
    CRegistryString m_regSSHServer;
    CRegistryString m_regRootDir;
    CRegistryString m_regSCP2Location;
    platform::BalloonToolTip m_toolTip;
    QString m_strUserName;
    QString m_strServer;
    QString m_strRootDir;
    QString m_strSCP2Location;
};
