#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class CQueryTypeSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CQueryTypeSelectionPPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    CHeaderPanel m_wndHeader;
    QString m_strQueryType;  // one of the four query names; empty until one is chosen
};
