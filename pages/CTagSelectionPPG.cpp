#include "pages/CTagSelectionPPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CTagSelectionPPG::CTagSelectionPPG() : WizardPage(res::IDD_TAG, QStringLiteral("Tagging operation selection")) {}

bool CTagSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CTagSelectionPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CTagSelectionPPG::onWizardNext()
{
    return platform::WizardStep::goTo(kPageSubscriptions);
}

platform::WizardStep CTagSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
