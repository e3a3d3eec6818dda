/*
 * Offers Next alone whenever the wizard's first page becomes active.
 */
#include "app/CStartPagePPG.h"

#include "res/DialogTemplate.h"

CStartPagePPG::CStartPagePPG() : WizardPage(res::IDD_START, QString(), true) {}

bool CStartPagePPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}
