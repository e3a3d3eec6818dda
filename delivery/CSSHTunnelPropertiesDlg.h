#pragma once
// "SSH Connection Properties" for sending: uploads the request file just written to the SSH
// server with the secure-copy program, which removes the local file once it is copied, so a
// request file that is gone afterwards counts as sent.

#include <QString>

#include "delivery/CSSHDialogBase.h"

class CSSHTunnelPropertiesDlg : public CSSHDialogBase {
    Q_OBJECT
public:
    explicit CSSHTunnelPropertiesDlg(QWidget* parent = nullptr);

    bool onInitDialog() override;
    void onOK() override;  // "Send..."

    QString m_strRequestPath;

protected:
    void exchangeFolders(platform::DataExchange& dx) override;
};
