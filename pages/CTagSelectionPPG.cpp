/*
 * Takes a tagging command from three radio buttons and, for SET, a tag value from one edit. The
 * radio handlers store the command word and enable or disable the edit, while edits are copied
 * into m_strTagValue; both then go through applyNextRule, which alone decides whether Next is on.
 * An event filter on the edit also takes in the value when the focus leaves it.
 */
#include "pages/CTagSelectionPPG.h"

#include <QEvent>
#include <QLineEdit>

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CTagSelectionPPG::CTagSelectionPPG() : WizardPage(res::IDD_TAG, QStringLiteral("Tagging operation selection"))
{
    setSwitchableFields({1020});
}

void CTagSelectionPPG::doDataExchange(platform::DataExchange& dx) { dx.text(1020, m_strTagValue); }

bool CTagSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    setWizardButtons(platform::PSWIZB_BACK);
    if (auto* e = get<QLineEdit>(1020)) {
        e->setMaxLength(20);
        connect(e, &QLineEdit::textEdited, this, [this] { OnTagValueChange(); });
        // Watches the edit itself, so that eventFilter sees its focus changes without a subclass
        // of QLineEdit.
        e->installEventFilter(this);
    }
    const std::pair<int, void (CTagSelectionPPG::*)()> handlers[] = {
        {1017, &CTagSelectionPPG::OnTagClear}, {1018, &CTagSelectionPPG::OnTagGet}, {1019, &CTagSelectionPPG::OnTagSet},
    };
    for (const auto& [id, handler] : handlers) onRadioSelected(id, [this, handler = handler] { (this->*handler)(); });
    return true;
}

bool CTagSelectionPPG::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the edit handles the event, and the base class's result is returned,
    // so reading the value here does not stop the edit from losing focus.
    if (event->type() == QEvent::FocusOut && watched == control(1020)) OnTagValueKillFocus();
    return WizardPage::eventFilter(watched, event);
}

void CTagSelectionPPG::applyNextRule()
{
    // CLEAR and GET are complete by themselves. SET with an empty value leaves only Back, and the
    // first character typed turns Next on.
    const bool ok = !m_strCommand.isEmpty() && (m_strCommand != QStringLiteral("SET") || !m_strTagValue.isEmpty());
    setWizardButtons(ok ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
}

void CTagSelectionPPG::OnTagClear()
{
    // Only the edit is disabled; m_strTagValue keeps its text, and the rule ignores it for CLEAR
    // and GET.
    if (QWidget* e = control(1020)) e->setEnabled(false);
    m_strCommand = QStringLiteral("CLEAR");
    applyNextRule();
}

void CTagSelectionPPG::OnTagGet()
{
    if (QWidget* e = control(1020)) e->setEnabled(false);
    m_strCommand = QStringLiteral("GET");
    applyNextRule();
}

void CTagSelectionPPG::OnTagSet()
{
    m_strCommand = QStringLiteral("SET");
    if (QWidget* e = control(1020)) {
        e->setEnabled(true);
        e->setFocus();
    }
    // A value typed before CLEAR or GET still counts.
    applyNextRule();
}

void CTagSelectionPPG::OnTagValueChange()
{
    updateData(true);
    applyNextRule();
}

// Leaves the buttons alone, as edits have already gone through OnTagValueChange.
void CTagSelectionPPG::OnTagValueKillFocus() { updateData(true); }

bool CTagSelectionPPG::onSetActive()
{
    applyNextRule();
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
