#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/BalloonToolTip.h"
#include "platform/DateTime.h"
#include "platform/WizardPage.h"

class QLineEdit;

// The new validity of a modify request: an expiration date for continuous subscriptions, a
// number of valid days for pre-defined ones.
class CValidityDetailsPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CValidityDetailsPPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnContinuousSubscriptions();
    void OnPredefinedSubscriptions();
    void OnValidDaysChange();

    CHeaderPanel m_wndHeader;
    platform::DateTimeCtrl m_dtcExpiration;  // shows the time the wizard was started until changed
    platform::DateTimeValue m_dtExpiration;  // the control's value as Next last copied it
    platform::BalloonToolTip m_toolTip;
    int m_bContinuous = 0;  // 1: expiration date; 0: valid days (also before any choice)
    int m_nPrevPage = 1;
    int* m_pReturnPage = nullptr;
    QLineEdit* m_editValidDays = nullptr;
    QString m_strValidDays;

private:
    void applyDaysRule();
};
