#include "pages/CSubscriptionOperationSelectionPPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CSubscriptionOperationSelectionPPG::CSubscriptionOperationSelectionPPG() : WizardPage(res::IDD_OPERATION, QStringLiteral("Subscription operation selection")) {}

bool CSubscriptionOperationSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CSubscriptionOperationSelectionPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CSubscriptionOperationSelectionPPG::onWizardNext()
{
    if (m_strAction == QStringLiteral("CHGEXP") || m_strAction == QStringLiteral("RESTORE"))
        return platform::WizardStep::goTo(kPageValidity);
    if (m_strAction == QStringLiteral("SETLICSZ")) return platform::WizardStep::goTo(kPageLicenseSize);
    return platform::WizardStep::defaultStep();
}

platform::WizardStep CSubscriptionOperationSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
