#include "pages/CSubscriptionSelectionPPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CSubscriptionSelectionPPG::CSubscriptionSelectionPPG() : WizardPage(res::IDD_SUBSCRIPTIONS, QStringLiteral("Subscription details")) {}

bool CSubscriptionSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 20, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CSubscriptionSelectionPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CSubscriptionSelectionPPG::onWizardNext()
{
    RecordReturnPage(m_pReturnPage, m_nPrevPage, kPageSubscriptions);
    return platform::WizardStep::goTo(kPageRequestFile);
}

platform::WizardStep CSubscriptionSelectionPPG::onWizardBack()
{
    RestoreReturnPage(m_pReturnPage, m_nPrevPage, kPageSubscriptions);
    return platform::WizardStep::goTo(*m_pReturnPage);
}
