#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class CSegmentationSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CSegmentationSelectionPPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    CHeaderPanel m_wndHeader;
};
