#include "pages/CValidityDetailsPPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CValidityDetailsPPG::CValidityDetailsPPG() : WizardPage(res::IDD_VALIDITY, QStringLiteral("Subscription validity definition")) {}

bool CValidityDetailsPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CValidityDetailsPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CValidityDetailsPPG::onWizardNext()
{
    updateData(true);
    RecordReturnPage(m_pReturnPage, m_nPrevPage, kPageValidity);
    return platform::WizardStep::goTo(kPageSubscriptions);
}

platform::WizardStep CValidityDetailsPPG::onWizardBack()
{
    RestoreReturnPage(m_pReturnPage, m_nPrevPage, kPageValidity);
    return platform::WizardStep::goTo(kPageOperation);
}
