#include "pages/CSegmentationSelectionPPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CSegmentationSelectionPPG::CSegmentationSelectionPPG() : WizardPage(res::IDD_SEGMENTATION, QStringLiteral("Segmentation operation selection")) {}

bool CSegmentationSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CSegmentationSelectionPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CSegmentationSelectionPPG::onWizardNext()
{
    return platform::WizardStep::goTo(kPageSubscriptions);
}

platform::WizardStep CSegmentationSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
