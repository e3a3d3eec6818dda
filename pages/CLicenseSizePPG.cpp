#include "pages/CLicenseSizePPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CLicenseSizePPG::CLicenseSizePPG() : WizardPage(res::IDD_LICENSE_SIZE, QStringLiteral("License size definition")) {}

bool CLicenseSizePPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CLicenseSizePPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CLicenseSizePPG::onWizardNext()
{
    RecordReturnPage(m_pReturnPage, m_nPrevPage, kPageLicenseSize);
    return platform::WizardStep::goTo(kPageSubscriptions);
}

platform::WizardStep CLicenseSizePPG::onWizardBack()
{
    RestoreReturnPage(m_pReturnPage, m_nPrevPage, kPageLicenseSize);
    return platform::WizardStep::goTo(kPageOperation);
}
