#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class CKeyOrderSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CKeyOrderSelectionPPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    CHeaderPanel m_wndHeader;
    int* m_pReturnPage = nullptr;
};
