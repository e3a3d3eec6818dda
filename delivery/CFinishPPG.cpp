#include "delivery/CFinishPPG.h"

#include <QPushButton>

#include "platform/WizardSheet.h"
#include "app/Routing.h"
#include "res/DialogTemplate.h"

CFinishPPG::CFinishPPG() : WizardPage(res::IDD_FINISH, QStringLiteral("Finish")) {}

bool CFinishPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CFinishPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_FINISH);
    if (sheet()) sheet()->cancelButton()->setEnabled(false);
    return WizardPage::onSetActive();
}

platform::WizardStep CFinishPPG::onWizardBack()
{
    if (QWidget* cancel = sheet() ? static_cast<QWidget*>(sheet()->cancelButton()) : nullptr) cancel->setEnabled(true);
    return platform::WizardStep::goTo(*m_pReturnPage);
}
