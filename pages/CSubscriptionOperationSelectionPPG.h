#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class CSubscriptionOperationSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CSubscriptionOperationSelectionPPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    CHeaderPanel m_wndHeader;
    QString m_strAction;  // action word of the chosen operation; empty until one is chosen
};
