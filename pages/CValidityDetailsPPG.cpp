/*
 * Takes the new validity either as an expiration date or as a number of days, with m_bContinuous
 * telling which one counts. The days travel through data exchange into m_strValidDays, but the
 * date control stands outside it and is read only when Next is pressed. A date always permits
 * Next, while the days must not be empty. Code that needs the date should read m_dtExpiration
 * after Next, not before.
 */
#include "pages/CValidityDetailsPPG.h"

#include <QLineEdit>

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CValidityDetailsPPG::CValidityDetailsPPG() : WizardPage(res::IDD_VALIDITY, QStringLiteral("Subscription validity definition"))
{
    setSwitchableFields({1034, 1036});
}

void CValidityDetailsPPG::doDataExchange(platform::DataExchange& dx)
{
    m_editValidDays = get<QLineEdit>(1034);
    dx.text(1034, m_strValidDays);
}

bool CValidityDetailsPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());

    // The date control stands where the placeholder edit was, at its place in the tab order.
    controls().replace(1036, &m_dtcExpiration);
    // The control joins the page after the base class has set it up, so it is given its colours
    // here.
    platform::applySwitchableColours(&m_dtcExpiration);
    // Stays disabled until the continuous choice enables it.
    m_dtcExpiration.setEnabled(false);

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1030), QStringLiteral(
        "Continuous subscription is a subscription type, which has either explicit expiry date or\n"
        "the expiry date is set to indefinite (=subscription is valid until explicitly terminated or expired)."));
    m_toolTip.addControlTip(control(1031), QStringLiteral(
        "Pre-defined subscriptions are valid for n days from activation (=first product installation)."));

    onRadioSelected(1030, [this] { OnContinuousSubscriptions(); });
    onRadioSelected(1031, [this] { OnPredefinedSubscriptions(); });
    if (m_editValidDays) connect(m_editValidDays, &QLineEdit::textEdited, this, [this] { OnValidDaysChange(); });
    return true;
}

void CValidityDetailsPPG::applyDaysRule()
{
    // Tests only for emptiness, so a single typed character turns Next on.
    setWizardButtons(!m_strValidDays.isEmpty() ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
}

void CValidityDetailsPPG::OnContinuousSubscriptions()
{
    m_dtcExpiration.setEnabled(true);
    if (m_editValidDays) m_editValidDays->setEnabled(false);
    m_dtcExpiration.setFocus();
    m_bContinuous = 1;
    // The date control holds a value from the start, so there is nothing to wait for.
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
}

void CValidityDetailsPPG::OnPredefinedSubscriptions()
{
    if (m_editValidDays) m_editValidDays->setEnabled(true);
    m_dtcExpiration.setEnabled(false);
    if (m_editValidDays) m_editValidDays->setFocus();
    m_bContinuous = 0;
    // Going from the date to empty days turns Next off again; days typed earlier keep it on.
    applyDaysRule();
}

void CValidityDetailsPPG::OnValidDaysChange()
{
    updateData(true);
    applyDaysRule();
}

bool CValidityDetailsPPG::onSetActive()
{
    // m_bContinuous is 0 before any choice too. The days are then still empty, so the days rule
    // leaves only Back.
    if (m_bContinuous) setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    else applyDaysRule();
    return WizardPage::onSetActive();
}

platform::WizardStep CValidityDetailsPPG::onWizardNext()
{
    // Next runs before the page's own deactivation: take the entries first.
    updateData(true);
    // This is a copy: a later change in the control reaches m_dtExpiration only with the next
    // press of Next.
    m_dtExpiration = m_dtcExpiration.value();
    RecordReturnPage(m_pReturnPage, m_nPrevPage, kPageValidity);
    return platform::WizardStep::goTo(kPageSubscriptions);
}

platform::WizardStep CValidityDetailsPPG::onWizardBack()
{
    RestoreReturnPage(m_pReturnPage, m_nPrevPage, kPageValidity);
    return platform::WizardStep::goTo(kPageOperation);
}
