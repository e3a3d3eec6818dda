#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/BalloonToolTip.h"
#include "platform/DateTime.h"
#include "platform/WizardPage.h"

// The query page: one of four queries; the two date-range queries take a start and an end date
// and an optional tag.
class CQueryTypeSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CQueryTypeSelectionPPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnSubscriptionSummaryQuery();
    void OnKeytagSummaryQuery();
    void OnSubscriptionsInUseQuery();
    void OnSubscriptionsLastUsedQuery();

    CHeaderPanel m_wndHeader;
    platform::BalloonToolTip m_toolTip;
    QString m_strQueryType;  // one of the four query names; empty until one is chosen
    platform::DateTimeCtrl m_dtcInUseStart;
    platform::DateTimeCtrl m_dtcInUseEnd;
    platform::DateTimeCtrl m_dtcLastUsedStart;
    platform::DateTimeCtrl m_dtcLastUsedEnd;
    // Copies of the date controls, taken by Next for the chosen query only.
    platform::DateTimeValue m_dtInUseStart;
    platform::DateTimeValue m_dtInUseEnd;
    platform::DateTimeValue m_dtLastUsedStart;
    platform::DateTimeValue m_dtLastUsedEnd;
    QString m_strTag;  // optional subscription group, at most 30 characters

private:
    // Switches the date controls and the tag edit for the chosen query.
    void chooseQuery(const QString& name, bool inUseDates, bool lastUsedDates, bool tag);
    void applyNextRule();
};
