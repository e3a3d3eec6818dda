#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class CFinishPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CFinishPPG();

    bool onInitDialog() override;
    bool onSetActive() override;

    platform::WizardStep onWizardBack() override;

    CHeaderPanel m_wndHeader;
    int* m_pReturnPage = nullptr;
    QString m_strRequestPath;
    QString m_strMessage;
};
