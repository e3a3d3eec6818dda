/*
 * Takes a segmentation command and its operands from two radio buttons and two edits, and lets the
 * user go on only when the command has what it needs. Each radio or edit handler first updates the
 * page's members and then calls applyNextRule, which works out the Back and Next buttons from
 * those members alone. The members outlast a visit to the page, so onSetActive can work out the
 * same button state when the page is shown again.
 */
#include "pages/CSegmentationSelectionPPG.h"

#include <QLineEdit>

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CSegmentationSelectionPPG::CSegmentationSelectionPPG()
    : WizardPage(res::IDD_SEGMENTATION, QStringLiteral("Segmentation operation selection"))
{
    setSwitchableFields({1023, 1024});
}

void CSegmentationSelectionPPG::doDataExchange(platform::DataExchange& dx)
{
    dx.text(1023, m_strVariable);
    dx.text(1024, m_strValue);
}

bool CSegmentationSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    setWizardButtons(platform::PSWIZB_BACK);
    if (auto* e = get<QLineEdit>(1023)) {
        e->setMaxLength(20);
        // Qt sends textEdited for the user's edits and not for setText, so text written by the
        // program does not run the handler.
        connect(e, &QLineEdit::textEdited, this, [this] { OnVariableChange(); });
    }
    if (auto* e = get<QLineEdit>(1024)) {
        e->setMaxLength(10);
        connect(e, &QLineEdit::textEdited, this, [this] { OnValueChange(); });
    }
    onRadioSelected(1021, [this] { OnSegmentClear(); });
    onRadioSelected(1022, [this] { OnSegmentSet(); });
    return true;
}

// CLEAR needs a name, SET a name and a value.
void CSegmentationSelectionPPG::applyNextRule()
{
    // With SET and a name but no value, Next stays off; switching to CLEAR turns it on, because
    // m_strValue is then ignored rather than emptied.
    const bool ok = !m_strCommand.isEmpty() &&
                    ((m_strCommand == QStringLiteral("CLEAR") && !m_strVariable.isEmpty()) ||
                     (!m_strVariable.isEmpty() && !m_strValue.isEmpty()));
    setWizardButtons(ok ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
}

void CSegmentationSelectionPPG::OnSegmentClear()
{
    m_strCommand = QStringLiteral("CLEAR");
    if (QWidget* e = control(1023)) e->setEnabled(true);
    if (QWidget* e = control(1024)) e->setEnabled(false);
    // Focus is set after the edit is enabled, since a disabled Qt widget does not take focus.
    if (QWidget* e = control(1023)) e->setFocus();
    applyNextRule();
}

void CSegmentationSelectionPPG::OnSegmentSet()
{
    m_strCommand = QStringLiteral("SET");
    if (QWidget* e = control(1023)) e->setEnabled(true);
    if (QWidget* e = control(1024)) e->setEnabled(true);
    if (QWidget* e = control(1023)) e->setFocus();
    applyNextRule();
}

void CSegmentationSelectionPPG::OnVariableChange()
{
    // The typed text must reach the members before the rule reads them, or Next would lag one edit
    // behind.
    updateData(true);
    applyNextRule();
}

void CSegmentationSelectionPPG::OnValueChange()
{
    updateData(true);
    applyNextRule();
}

bool CSegmentationSelectionPPG::onSetActive()
{
    applyNextRule();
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
