#include "pages/CKeyOrderSelectionPPG.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

#include "app/Routing.h"
#include "pages/ProductTypeTable.h"
#include "platform/DateTime.h"
#include "res/DialogTemplate.h"

CKeyOrderSelectionPPG::CKeyOrderSelectionPPG() : WizardPage(res::IDD_ORDER, QStringLiteral("Subscription order details"))
{
    setSwitchableFields({1033, 1034, 1035, 1049});
}

void CKeyOrderSelectionPPG::doDataExchange(platform::DataExchange& dx)
{
    dx.comboText(1032, m_strProduct);
    dx.text(1033, m_strAmount);
    dx.text(1034, m_strValidDays);
    dx.text(1035, m_strTag);
    dx.text(1049, m_strLicenseSize);
}

bool CKeyOrderSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    SetUpHeaderPanel(m_wndDetails, 1057, controls(), 10, QStringLiteral("MS Sans Serif"), 110, QStringLiteral("Details"));

    if (auto* e = get<QLineEdit>(1049)) e->setMaxLength(2);
    if (auto* e = get<QLineEdit>(1035)) e->setMaxLength(30);

    if (auto* list = get<QComboBox>(1032)) {
        const QSignalBlocker block(list);
        for (const ProductType& row : ProductTypeTable) list->addItem(QString::fromUtf8(row.displayName));
        // Filling the list must not choose a product: the user has not chosen one.
        list->setCurrentIndex(-1);
        connect(list, &QComboBox::activated, this, [this](int) { OnProductSelChange(); });
    }

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1030), QStringLiteral(
        "Continuous subscription is a subscription type, which has either explicit expiry date or\nthe expiry date "
        "is set to indefinite (=subscription is valid until explicitly terminated or expired)."));
    m_toolTip.addControlTip(control(1031), QStringLiteral(
        "Pre-defined subscriptions are valid for n days from activation (=first product installation)."));

    onRadioSelected(1030, [this] { OnContinuousSubscriptions(); });
    onRadioSelected(1031, [this] { OnPredefinedSubscriptions(); });
    for (int id : {1033, 1049})
        if (auto* e = get<QLineEdit>(id)) connect(e, &QLineEdit::textEdited, this, [this] { OnOrderFieldChange(); });
    if (auto* e = get<QLineEdit>(1034)) connect(e, &QLineEdit::textEdited, this, [this] { OnValidDaysChange(); });
    // The wizard buttons are left to onSetActive.
    return true;
}

long long CKeyOrderSelectionPPG::LeadingInteger(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text.at(i) == u' ' || (text.at(i) >= u'\t' && text.at(i) <= u'\r'))) ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) negative = text.at(i++) == u'-';
    // Anything this large is out of range anyway: saturate instead of overflowing.
    constexpr long long kSaturated = 1'000'000'000'000LL;
    long long value = 0;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min(kSaturated, value * 10 + (text.at(i).unicode() - u'0'));
    return negative ? -value : value;
}

bool CKeyOrderSelectionPPG::nextRuleHolds(bool daysRequired) const
{
    if (m_strProduct.isEmpty() || m_strAmount.isEmpty()) return false;
    if ((daysRequired || m_nContinuous == 0) && m_strValidDays.isEmpty()) return false;
    if (m_strLicenseSize.isEmpty()) return false;
    const long long size = LeadingInteger(m_strLicenseSize);
    return size >= 1 && size <= 60;
}

void CKeyOrderSelectionPPG::applyNextRule(bool daysRequired)
{
    setWizardButtons(nextRuleHolds(daysRequired) ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
}

void CKeyOrderSelectionPPG::OnContinuousSubscriptions()
{
    if (QWidget* w = control(1032)) w->setEnabled(true);
    if (QWidget* w = control(1034)) w->setEnabled(false);
    if (QWidget* w = control(1033)) w->setEnabled(true);
    if (QWidget* w = control(1049)) w->setEnabled(true);
    m_nContinuous = 1;
    updateData(true);
    applyNextRule();
}

void CKeyOrderSelectionPPG::OnPredefinedSubscriptions()
{
    for (int id : {1032, 1034, 1033, 1049})
        if (QWidget* w = control(id)) w->setEnabled(true);
    m_nContinuous = 0;
    updateData(true);
    applyNextRule();
}

void CKeyOrderSelectionPPG::OnOrderFieldChange()
{
    updateData(true);
    applyNextRule();
}

void CKeyOrderSelectionPPG::OnValidDaysChange()
{
    updateData(true);
    applyNextRule(true);
}

void CKeyOrderSelectionPPG::OnProductSelChange()
{
    m_strProductCode.clear();
    const QDateTime now = platform::currentDateTime().toLocalTime();
    updateData(true);
    applyNextRule();
    const auto* list = get<QComboBox>(1032);
    const int row = list ? list->currentIndex() : -1;
    if (row >= kProductTypeCount) m_strProductCode = QStringLiteral("??");
    else if (row >= 0) m_strProductCode = QString::fromUtf8(ProductTypeTable[row].code);
    m_strTag = m_strProductCode + u'_' + now.toString(QStringLiteral("yyyyMMddHHmm"));
    updateData(false);
}

bool CKeyOrderSelectionPPG::onSetActive()
{
    applyNextRule();
    return WizardPage::onSetActive();
}

platform::WizardStep CKeyOrderSelectionPPG::onWizardNext()
{
    *m_pReturnPage = kPageOrder;
    return platform::WizardStep::goTo(kPageRequestFile);
}

platform::WizardStep CKeyOrderSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
