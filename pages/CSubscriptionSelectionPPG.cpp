/*
 * Collects either one subscription number or the name of a list file, and allows Next by a
 * different rule for each. m_bSingle records which of the two is in use; the radio handlers set it
 * together with the enabled controls, and onSetActive reads it to choose the rule. Edits go
 * through updateData into the string members, and the rules test those members, not the controls.
 * The page is entered from several others, so Back takes its target from a recorded return page.
 */
#include "pages/CSubscriptionSelectionPPG.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/Routing.h"
#include "platform/Dialogs.h"
#include "res/DialogTemplate.h"

CSubscriptionSelectionPPG::CSubscriptionSelectionPPG() : WizardPage(res::IDD_SUBSCRIPTIONS, QStringLiteral("Subscription details"))
{
    setSwitchableFields({1027, 1028});
}

// The length is tested first, so the at calls cannot run past the end of a shorter or empty
// string. 1234-1234-1234-1234-1234 passes: five groups of four make 20, and four hyphens make 24.
bool CSubscriptionSelectionPPG::IsSubscriptionNumber(const QString& s)
{
    return s.size() == 24 && s.at(4) == u'-' && s.at(9) == u'-' && s.at(14) == u'-' && s.at(19) == u'-';
}

void CSubscriptionSelectionPPG::doDataExchange(platform::DataExchange& dx)
{
    // Besides moving text, the exchange looks up the control pointers that the handlers use. They
    // are null until it has run, which is why their users test them.
    m_editListFile = get<QLineEdit>(1028);
    dx.text(1028, m_strListFile);
    m_editSubscription = get<QLineEdit>(1027);
    dx.text(1027, m_strSubscription);
    m_btnBrowse = get<QPushButton>(1029);
}

bool CSubscriptionSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 20, QStringLiteral("Arial"), 140, headerTitle());

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1027), QStringLiteral(
        "Enter subscription number here.\n\n<b>Example:</b>\n1234-1234-1234-1234-1234"));
    m_toolTip.addControlTip(control(1028), QStringLiteral(
        "Enter input filename here.\nInput file must have one subscription per line.\n\n"
        "<b>Example of input file content:</b>\n1234-1234-1234-1234-1234\n1234-1234-1234-1234-1234\n..."));

    onRadioSelected(1025, [this] { OnSingleSubscription(); });
    onRadioSelected(1026, [this] { OnSubscriptionList(); });
    // textEdited: typing and pasting reach the handlers, data exchange does not.
    if (m_editListFile) connect(m_editListFile, &QLineEdit::textEdited, this, [this] { OnListFileChange(); });
    // A connection is made only if the pointer is already set at this point, so the lookup in
    // doDataExchange has to come before it.
    if (m_editSubscription)
        connect(m_editSubscription, &QLineEdit::textEdited, this, [this] { OnSubscriptionChange(); });
    if (m_btnBrowse) connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowseListFile(); });
    return true;
}

void CSubscriptionSelectionPPG::applyNumberRule()
{
    setWizardButtons(IsSubscriptionNumber(m_strSubscription) ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT
                                                              : platform::PSWIZB_BACK);
}

void CSubscriptionSelectionPPG::applyListRule()
{
    // Any non-empty name is enough; the file is not opened on this page.
    setWizardButtons(!m_strListFile.isEmpty() ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
}

void CSubscriptionSelectionPPG::OnSingleSubscription()
{
    if (m_editSubscription) m_editSubscription->setEnabled(true);
    if (m_editListFile) m_editListFile->setEnabled(false);
    if (m_btnBrowse) m_btnBrowse->setEnabled(false);
    // The list file name is kept in its member while the single number is in use, so switching
    // back to the list finds it again.
    m_bSingle = 1;
    if (m_editSubscription) m_editSubscription->setFocus();
    applyNumberRule();
}

void CSubscriptionSelectionPPG::OnSubscriptionList()
{
    if (m_editSubscription) m_editSubscription->setEnabled(false);
    if (m_editListFile) m_editListFile->setEnabled(true);
    if (m_btnBrowse) m_btnBrowse->setEnabled(true);
    if (m_editListFile) m_editListFile->setFocus();
    m_bSingle = 0;
    applyListRule();
}

void CSubscriptionSelectionPPG::OnSubscriptionChange()
{
    updateData(true);
    applyNumberRule();
}

void CSubscriptionSelectionPPG::OnListFileChange()
{
    updateData(true);
    applyListRule();
}

void CSubscriptionSelectionPPG::OnBrowseListFile()
{
    // Takes in what is typed first, because updateData(false) below writes both strings back and
    // would otherwise replace newer text with older.
    updateData(true);
    platform::FileDialogCall call;
    call.filter = QStringLiteral("All files (*)");
    // A cancelled dialog gives no value, and the earlier name then stays.
    if (const auto chosen = platform::getOpenFileName(this, call)) m_strListFile = *chosen;
    updateData(false);
    // Called directly because text set by the program sends no textEdited, and Next would
    // otherwise not follow the chosen name.
    OnListFileChange();
}

bool CSubscriptionSelectionPPG::onSetActive()
{
    // m_bSingle starts as 1, so before any choice the number rule applies, and with an empty
    // number it leaves only Back.
    if (m_bSingle) applyNumberRule();
    else applyListRule();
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
    // The segmentation, tagging and validity pages all lead here, so no fixed page would do.
    // m_pReturnPage must not be null by this line.
    return platform::WizardStep::goTo(*m_pReturnPage);
}
