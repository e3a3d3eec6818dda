#pragma once
// The last page: shows where the request was written, and offers viewing it, sending it to
// the SSH server and fetching acknowledgement files. It checks and stores nothing itself.

#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class CFinishPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CFinishPPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardBack() override;

    void OnViewRequest();
    void OnSendRequest();
    void OnGetAcknowledgements();

    // The wizard was started with the command line "RUN=EXPERT", exactly.
    bool expertMode() const;

    CHeaderPanel m_wndHeader;
    QString m_strRequestPath;  // set by the request builder
    int* m_pReturnPage = nullptr;
    QString m_strMessage;      // set by the request builder
};
