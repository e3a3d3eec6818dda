#pragma once
// "SSH Connection Properties" for fetching: copies every *.ACK and then every *.LIC file from
// the SSH server into a local folder with the secure-copy program, then opens that folder.
// What was fetched is for the user to see in the folder window.

#include <QString>

#include "app/CRegistryString.h"
#include "delivery/CSSHDialogBase.h"

class CSSHTunnelGetAckDlg : public CSSHDialogBase {
    Q_OBJECT
public:
    explicit CSSHTunnelGetAckDlg(QWidget* parent = nullptr);

    bool onInitDialog() override;
    void onOK() override;  // "Get..."
    void OnBrowseLocalDir();

    CRegistryString m_regLocalDir;
    QString m_strLocalDir;

protected:
    void exchangeFolders(platform::DataExchange& dx) override;
};
