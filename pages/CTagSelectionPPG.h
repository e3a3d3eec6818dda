#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class CTagSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CTagSelectionPPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    CHeaderPanel m_wndHeader;
};
