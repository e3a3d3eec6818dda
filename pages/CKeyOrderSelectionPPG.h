#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/BalloonToolTip.h"
#include "platform/WizardPage.h"

// The order page: continuous or pre-defined subscriptions of one product, the amount, the
// validity in days (pre-defined only) and the license size; the tag is derived from the
// product code and the moment the product was chosen.
class CKeyOrderSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CKeyOrderSelectionPPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnContinuousSubscriptions();
    void OnPredefinedSubscriptions();
    void OnProductSelChange();
    void OnOrderFieldChange();
    void OnValidDaysChange();

    // The license size as the rule reads it: leading blanks and a sign allowed, reading stops at
    // the first non-digit, no digits give 0.
    static long long LeadingInteger(const QString& text);

    CHeaderPanel m_wndHeader;
    CHeaderPanel m_wndDetails;
    platform::BalloonToolTip m_toolTip;
    int m_nContinuous = -1;  // -1 none chosen yet, 1 continuous, 0 pre-defined
    int* m_pReturnPage = nullptr;
    QString m_strProduct;              // display name of the selected product row
    QString m_strAmount = QStringLiteral("1000");
    QString m_strValidDays = QStringLiteral("365");
    QString m_strTag;                  // product code, "_", the time of the choice
    QString m_strLicenseSize = QStringLiteral("1");  // 1 to 60
    QString m_strProductCode;          // empty while no row is selected

private:
    bool nextRuleHolds(bool daysRequired) const;
    void applyNextRule(bool daysRequired = false);
};
