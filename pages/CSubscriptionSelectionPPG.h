#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/BalloonToolTip.h"
#include "platform/WizardPage.h"

class QLineEdit;
class QPushButton;

// Which subscriptions a request concerns: one number typed in, or a list file named.
class CSubscriptionSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CSubscriptionSelectionPPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnSingleSubscription();
    void OnSubscriptionList();
    void OnListFileChange();
    void OnBrowseListFile();
    void OnSubscriptionChange();

    // XXXX-XXXX-XXXX-XXXX-XXXX: 24 characters with "-" at 4, 9, 14 and 19; nothing else is tested.
    static bool IsSubscriptionNumber(const QString& s);

    CHeaderPanel m_wndHeader;
    platform::BalloonToolTip m_toolTip;
    int* m_pReturnPage = nullptr;
    int m_nPrevPage = 1;               // written by Next before any Back reads it
    int m_bSingle = 1;                 // 1: one number; 0: a list file
    QLineEdit* m_editListFile = nullptr;
    QString m_strListFile;
    QLineEdit* m_editSubscription = nullptr;
    QString m_strSubscription;
    QPushButton* m_btnBrowse = nullptr;

private:
    void applyNumberRule();
    void applyListRule();
};
