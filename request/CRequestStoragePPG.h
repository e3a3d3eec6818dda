#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class LumarqSheet;

class CRequestStoragePPG : public platform::WizardPage {
    Q_OBJECT
public:
    CRequestStoragePPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    CHeaderPanel m_wndHeader;
    int* m_pReturnPage = nullptr;
    int m_nPrevPage = 1;
    LumarqSheet* m_pSheet = nullptr;
    QString m_szStartDir;  // the current directory when the sheet was made, kept whole
};
