/*
 * Lets the user pick one of five request types and sends the wizard to that type's first page.
 * Picking a radio button runs its handler, which goes through choose to store the target page and
 * the type and to switch Next on. Until then only Back is offered, so onWizardNext finds a target
 * already set.
 */
#include "app/CSelectionPagePPG.h"


#include "app/Routing.h"
#include "res/DialogTemplate.h"

CSelectionPagePPG::CSelectionPagePPG() : WizardPage(res::IDD_REQUEST_TYPE, QStringLiteral("Request type selection")) {}

bool CSelectionPagePPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1000), QStringLiteral("Change subscription behaviour."));
    m_toolTip.addControlTip(control(1002), QStringLiteral("Get subscription data from the database."));
    m_toolTip.addControlTip(control(1003), QStringLiteral(
        "Assign tags to subscriptions for reporting purposes.\n\n<b>NOTE!</b>\nBefore using this request type, consult Ostrevin."));
    m_toolTip.addControlTip(control(1004), QStringLiteral(
        "Group subscription(s) with segmentation variables.\n\n<b>NOTE!</b>\nBefore using this request type, consult Ostrevin."));
    m_toolTip.addControlTip(control(1001), QStringLiteral("Place an order for new subscription numbers."));

    const std::pair<int, void (CSelectionPagePPG::*)()> handlers[] = {
        {1000, &CSelectionPagePPG::OnTypeModify}, {1001, &CSelectionPagePPG::OnTypeOrder},
        {1002, &CSelectionPagePPG::OnTypeQuery},  {1003, &CSelectionPagePPG::OnTypeTag},
        {1004, &CSelectionPagePPG::OnTypeSegment},
    };
    // The init-capture copies the member pointer, so the callback does not depend on the local
    // table after this method returns.
    for (const auto& [id, handler] : handlers) onRadioSelected(id, [this, handler = handler] { (this->*handler)(); });
    setWizardButtons(platform::PSWIZB_BACK);
    return true;
}

void CSelectionPagePPG::choose(int returnPage, int requestType)
{
    // LumarqSheet hands later pages a pointer to this cell, so a new choice replaces whatever they
    // recorded in it.
    m_nReturnPage = returnPage;
    m_nRequestType = requestType;
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
}

void CSelectionPagePPG::OnTypeModify() { choose(kPageOperation, 1); }
void CSelectionPagePPG::OnTypeOrder() { choose(kPageOrder, 2); }
void CSelectionPagePPG::OnTypeQuery() { choose(kPageQuery, 3); }
void CSelectionPagePPG::OnTypeTag() { choose(kPageTag, 4); }
void CSelectionPagePPG::OnTypeSegment() { choose(kPageSegmentation, 5); }

bool CSelectionPagePPG::onSetActive()
{
    // 0 is the start page's index and no request type leads there, so it can stand for "nothing
    // chosen yet". Coming back after a choice finds Next enabled.
    setWizardButtons(m_nReturnPage != 0 ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
    return WizardPage::onSetActive();
}

platform::WizardStep CSelectionPagePPG::onWizardNext() { return platform::WizardStep::goTo(m_nReturnPage); }
