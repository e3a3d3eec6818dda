#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/BalloonToolTip.h"
#include "platform/WizardPage.h"

// The operation page of a modify request: one of nine operations, kept as its action word.
class CSubscriptionOperationSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CSubscriptionOperationSelectionPPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnActionChangeValidity();
    void OnActionChangeLicenseSize();
    void OnActionExpire();
    void OnActionCancel();
    void OnActionSuspend();
    void OnActionTerminate();
    void OnActionRestore();
    void OnActionReset();
    void OnActionReactivate();

    CHeaderPanel m_wndHeader;
    platform::BalloonToolTip m_toolTip;
    QString m_strAction;  // action word of the chosen operation; empty until one is chosen

private:
    void choose(const QString& action);
};
