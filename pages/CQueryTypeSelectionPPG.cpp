#include "pages/CQueryTypeSelectionPPG.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "app/Routing.h"
#include "res/DialogTemplate.h"

namespace {
const QString kSummary = QStringLiteral("SubscriptionSummaryQuery");
const QString kKeytagSummary = QStringLiteral("KeytagSummaryQuery");
const QString kInUse = QStringLiteral("SubscriptionsInUseQuery");
const QString kLastUsed = QStringLiteral("SubscriptionsLastUsedQuery");
}  // namespace

CQueryTypeSelectionPPG::CQueryTypeSelectionPPG() : WizardPage(res::IDD_QUERY, QStringLiteral("Query type selection"))
{
    setSwitchableFields({1035, 1049, 1050, 1059, 1061});
}

void CQueryTypeSelectionPPG::doDataExchange(platform::DataExchange& dx) { dx.text(1035, m_strTag); }

bool CQueryTypeSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());

    const std::pair<int, platform::DateTimeCtrl*> dates[] = {
        {1049, &m_dtcInUseStart}, {1059, &m_dtcInUseEnd}, {1050, &m_dtcLastUsedStart}, {1061, &m_dtcLastUsedEnd},
    };
    for (const auto& [id, ctrl] : dates) {
        controls().replace(id, ctrl);
        ctrl->setEnabled(false);
        platform::applySwitchableColours(ctrl);
    }
    // Only the in-use start has a date of its own; the others keep their construction time.
    m_dtcInUseStart.setDate(platform::currentDateTime().toLocalTime().date().addDays(-30));

    // The placeholders started a group of their own; the date controls do not, so the four
    // query radios exclude one another.
    if (auto* first = get<QRadioButton>(1014); first && first->group())
        for (int id : {1015, 1058, 1060})
            if (auto* r = get<QRadioButton>(id); r && r->group() != first->group()) first->group()->addButton(r);

    if (auto* tag = get<QLineEdit>(1035)) tag->setMaxLength(30);

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1035), QStringLiteral(
        "This is optional parameter.\nYou can limit the query result to contain only subscriptions belonging to a "
        "certain subscription group\nby entering existing tag value here."));

    const std::pair<int, void (CQueryTypeSelectionPPG::*)()> handlers[] = {
        {1014, &CQueryTypeSelectionPPG::OnSubscriptionSummaryQuery},
        {1015, &CQueryTypeSelectionPPG::OnKeytagSummaryQuery},
        {1058, &CQueryTypeSelectionPPG::OnSubscriptionsInUseQuery},
        {1060, &CQueryTypeSelectionPPG::OnSubscriptionsLastUsedQuery},
    };
    for (const auto& [id, handler] : handlers) onRadioSelected(id, [this, handler = handler] { (this->*handler)(); });
    setWizardButtons(platform::PSWIZB_BACK);
    return true;
}

void CQueryTypeSelectionPPG::chooseQuery(const QString& name, bool inUseDates, bool lastUsedDates, bool tag)
{
    m_dtcInUseEnd.setEnabled(inUseDates);
    m_dtcInUseStart.setEnabled(inUseDates);
    m_dtcLastUsedEnd.setEnabled(lastUsedDates);
    m_dtcLastUsedStart.setEnabled(lastUsedDates);
    if (QWidget* t = control(1035)) t->setEnabled(tag);
    m_strQueryType = name;
    applyNextRule();
}

void CQueryTypeSelectionPPG::OnSubscriptionSummaryQuery() { chooseQuery(kSummary, false, false, false); }
void CQueryTypeSelectionPPG::OnKeytagSummaryQuery() { chooseQuery(kKeytagSummary, false, false, false); }
void CQueryTypeSelectionPPG::OnSubscriptionsInUseQuery() { chooseQuery(kInUse, true, false, true); }
void CQueryTypeSelectionPPG::OnSubscriptionsLastUsedQuery() { chooseQuery(kLastUsed, false, true, true); }

void CQueryTypeSelectionPPG::applyNextRule()
{
    setWizardButtons(m_strQueryType.isEmpty() ? platform::PSWIZB_BACK : platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
}

bool CQueryTypeSelectionPPG::onSetActive()
{
    applyNextRule();
    return WizardPage::onSetActive();
}

platform::WizardStep CQueryTypeSelectionPPG::onWizardNext()
{
    // Next runs before the page's own deactivation: read the tag first.
    updateData(true);
    if (m_strQueryType == kInUse) {
        m_dtInUseStart = m_dtcInUseStart.value();
        m_dtInUseEnd = m_dtcInUseEnd.value();
    } else if (m_strQueryType == kLastUsed) {
        m_dtLastUsedStart = m_dtcLastUsedStart.value();
        m_dtLastUsedEnd = m_dtcLastUsedEnd.value();
    }
    return platform::WizardStep::goTo(m_strQueryType == kSummary ? kPageSubscriptions : kPageRequestFile);
}

platform::WizardStep CQueryTypeSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
