#include "request/CRequestStoragePPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CRequestStoragePPG::CRequestStoragePPG() : WizardPage(res::IDD_REQUEST_FILE, QStringLiteral("Request file details")) {}

bool CRequestStoragePPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CRequestStoragePPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CRequestStoragePPG::onWizardNext()
{
    RecordReturnPage(m_pReturnPage, m_nPrevPage, kPageRequestFile);
    return platform::WizardStep::defaultStep();
}

platform::WizardStep CRequestStoragePPG::onWizardBack()
{
    RestoreReturnPage(m_pReturnPage, m_nPrevPage, kPageRequestFile);
    return platform::WizardStep::goTo(*m_pReturnPage);
}
