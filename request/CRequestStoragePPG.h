#pragma once
// The request-file page: customer id, request folder and first request id, the name the new
// file will get, and the request build behind its Next. The build itself is the plain-C++
// core (request/RequestBuilder.h); this page gathers the entries of every page into one value,
// shows the core's progress, and keeps what the core hands back.

#include <QString>

#include "app/CHeaderPanel.h"
#include "app/CRegistryString.h"
#include "platform/BalloonToolTip.h"
#include "platform/DateTime.h"
#include "platform/WizardPage.h"
#include "request/RequestEntries.h"
#include "request/RequestRules.h"

class LumarqSheet;
class QDateTime;
class QLabel;
class QLineEdit;
class QProgressBar;

class CRequestStoragePPG : public platform::WizardPage {
    Q_OBJECT
public:
    CRequestStoragePPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnBrowse();
    void OnCustomerIDChange();
    void OnEntryChange();

    // Next is offered only for a complete entry whose customer id can go into a request file.
    bool nextRuleHolds() const;

    CHeaderPanel m_wndHeader;
    QString m_szStartDir;  // the current directory when the sheet was made, kept whole
    platform::BalloonToolTip m_toolTip;
    LumarqSheet* m_pSheet = nullptr;
    QString m_strFullPath;  // the last request file's full path
    int m_nPrevPage = 1;
    int* m_pReturnPage = nullptr;
    CRegistryString m_regCustomerID;
    CRegistryString m_regPath;
    CRegistryString m_regRequestID;
    QLineEdit* m_editCustomerID = nullptr;
    QString m_strCustomerID;
    QLineEdit* m_editPath = nullptr;
    QString m_strPath;
    QLineEdit* m_editRequestID = nullptr;
    QString m_strRequestID;
    QLineEdit* m_editFileName = nullptr;
    QString m_strFileName;
    QLabel* m_wndStatus = nullptr;
    QString m_strStatus;
    QProgressBar* m_wndProgress = nullptr;

private:
    void applyNextRule();
    void formFileName();

    // The stored customer id held characters that a request file cannot carry. The edit cannot
    // show them, so what it shows is not what was stored: Next waits until the user has edited
    // the customer id itself.
    bool m_bStoredCustomerIDUnusable = false;
    void showProgress(const QString& status, int position);
};

// Every entry the request builder reads, taken from the sheet's pages as they stand (the
// request-file page's own members included). The one place where pages meet the core.
lumarq::RequestEntries GatherRequestEntries(const LumarqSheet& sheet);

// A date field's value in the core's form (valid date, invalid, or null).
lumarq::RequestDate ToRequestDate(const platform::DateTimeValue& value);

// A clock reading as the local time at whole seconds that request file names carry.
lumarq::RequestTime ToRequestTime(const QDateTime& when);
