/*
 * Offers nine operations as radio buttons, each with a balloon tip, and stores the chosen one as
 * an action word in m_strAction. Each radio button leads through its own small handler to choose,
 * which stores the word and turns Next on. That word then drives the rest: onSetActive tests
 * whether it is empty to set the buttons, and onWizardNext compares it to pick the following page.
 * A word changed in a handler must therefore be changed in onWizardNext too.
 */
#include "pages/CSubscriptionOperationSelectionPPG.h"


#include "app/Routing.h"
#include "res/DialogTemplate.h"

CSubscriptionOperationSelectionPPG::CSubscriptionOperationSelectionPPG() : WizardPage(res::IDD_OPERATION, QStringLiteral("Subscription operation selection")) {}

bool CSubscriptionOperationSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());

    m_toolTip.createTipWindow(this, 1);
    // The tip window also installs a filter on the whole application, through which pointer and
    // key events open and close the tips.
    m_toolTip.setTipBehaviour(29);
    // 29 is 16 + 8 + 4 + 1, that is NoAutoClose, KeepOnTip, KeepInsideControl and
    // CloseForgetsControl. NoAutoClose keeps the close timer from starting, so a long text stays
    // up while it is read, and KeepOnTip lets the pointer move onto the tip without closing it.
    m_toolTip.addControlTip(control(1010), QStringLiteral(
        "Sets a new expiration date to continuous subscription(s) or new validity period for pre-defined keys."));
    m_toolTip.addControlTip(control(1013), QStringLiteral("Sets a new license size to a subscription."));
    m_toolTip.addControlTip(control(1005), QStringLiteral(
        "Expires subscription(s) immediately.\n\n<b>NOTE!</b>\nExpired subscriptions can be restored to active state."));
    m_toolTip.addControlTip(control(1006), QStringLiteral(
        "Cancels subscription(s) immediately.\n\n<b>Example:</b>\nCustomer has cancelled his/hers subscriptions\n"
        "before subscription has expired.\n\n<b>NOTE!</b>\nCancelled subscriptions can be restored to active state."));
    m_toolTip.addControlTip(control(1007), QStringLiteral(
        "Suspends subscription(s) immediately.\n\n<b>NOTE!</b>\nSuspended subscriptions can be restored to active state."));
    m_toolTip.addControlTip(control(1008), QStringLiteral(
        "Terminates subscription(s) immediately.\nThis is the final state for the subscription and it cannot be changed afterwards."));
    m_toolTip.addControlTip(control(1009), QStringLiteral(
        "Restores cancelled, suspended or expired subscription(s) to active state."));
    m_toolTip.addControlTip(control(1011), QStringLiteral(
        "Reset subscription(s). This request type is mainly useful with multiuser\n"
        "subscriptions (=subscriptions with license size greater than 1)."));
    m_toolTip.addControlTip(control(1012), QStringLiteral(
        "Re-activates terminated or terminated-by-hook subscription(s) to active state.\n\n<b>NOTE!</b>\n"
        "All installation history will be lost!"));

    using Handler = void (CSubscriptionOperationSelectionPPG::*)();
    // Pairs each radio button's control id with its handler. An operation added here also needs
    // its action word and, if it has a details page, a branch in onWizardNext.
    const std::pair<int, Handler> handlers[] = {
        {1010, &CSubscriptionOperationSelectionPPG::OnActionChangeValidity},
        {1013, &CSubscriptionOperationSelectionPPG::OnActionChangeLicenseSize},
        {1005, &CSubscriptionOperationSelectionPPG::OnActionExpire},
        {1006, &CSubscriptionOperationSelectionPPG::OnActionCancel},
        {1007, &CSubscriptionOperationSelectionPPG::OnActionSuspend},
        {1008, &CSubscriptionOperationSelectionPPG::OnActionTerminate},
        {1009, &CSubscriptionOperationSelectionPPG::OnActionRestore},
        {1011, &CSubscriptionOperationSelectionPPG::OnActionReset},
        {1012, &CSubscriptionOperationSelectionPPG::OnActionReactivate},
    };
    // The init-capture copies the member pointer into the lambda: C++17 does not allow a
    // structured binding to be captured directly, and the array is gone by the time a button is
    // selected.
    for (const auto& [id, handler] : handlers) onRadioSelected(id, [this, handler = handler] { (this->*handler)(); });
    setWizardButtons(platform::PSWIZB_BACK);
    return true;
}

// The one place where m_strAction is written. No operation needs more input on this page, so any
// choice is enough for Next.
void CSubscriptionOperationSelectionPPG::choose(const QString& action)
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    m_strAction = action;
}

void CSubscriptionOperationSelectionPPG::OnActionChangeValidity() { choose(QStringLiteral("CHGEXP")); }
void CSubscriptionOperationSelectionPPG::OnActionChangeLicenseSize() { choose(QStringLiteral("SETLICSZ")); }
void CSubscriptionOperationSelectionPPG::OnActionExpire() { choose(QStringLiteral("EXPIRE")); }
void CSubscriptionOperationSelectionPPG::OnActionCancel() { choose(QStringLiteral("CANCEL")); }
void CSubscriptionOperationSelectionPPG::OnActionSuspend() { choose(QStringLiteral("SUSPEND")); }
void CSubscriptionOperationSelectionPPG::OnActionTerminate() { choose(QStringLiteral("TERMINATE")); }
void CSubscriptionOperationSelectionPPG::OnActionRestore() { choose(QStringLiteral("RESTORE")); }
void CSubscriptionOperationSelectionPPG::OnActionReset() { choose(QStringLiteral("RESETKEY")); }
void CSubscriptionOperationSelectionPPG::OnActionReactivate() { choose(QStringLiteral("REACTIVATE")); }

bool CSubscriptionOperationSelectionPPG::onSetActive()
{
    // A choice made on an earlier visit is still in m_strAction, so Next is available at once when
    // the user comes back.
    setWizardButtons(m_strAction.isEmpty() ? platform::PSWIZB_BACK : platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CSubscriptionOperationSelectionPPG::onWizardNext()
{
    // RESTORE shares the validity page with CHGEXP, so both words lead to the same entry of a date
    // or a number of days.
    if (m_strAction == QStringLiteral("CHGEXP") || m_strAction == QStringLiteral("RESTORE"))
        return platform::WizardStep::goTo(kPageValidity);
    if (m_strAction == QStringLiteral("SETLICSZ")) return platform::WizardStep::goTo(kPageLicenseSize);
    // EXPIRE, CANCEL, SUSPEND, TERMINATE, RESETKEY and REACTIVATE have no details page of their
    // own and take the default step, which names no page here.
    return platform::WizardStep::defaultStep();
}

platform::WizardStep CSubscriptionOperationSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
