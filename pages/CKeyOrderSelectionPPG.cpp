#include "pages/CKeyOrderSelectionPPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CKeyOrderSelectionPPG::CKeyOrderSelectionPPG() : WizardPage(res::IDD_ORDER, QStringLiteral("Subscription order details")) {}

bool CKeyOrderSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CKeyOrderSelectionPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CKeyOrderSelectionPPG::onWizardNext()
{
    *m_pReturnPage = kPageOrder;
    return platform::WizardStep::goTo(kPageRequestFile);
}

platform::WizardStep CKeyOrderSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
