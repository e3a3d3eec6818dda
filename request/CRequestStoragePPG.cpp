/*
 * Gathers what the wizard's pages hold, has a request built from it and shows the outcome. The
 * page's own fields start from stored settings, and each edit reads them back into the members and
 * decides anew whether Next is enabled. Next copies the members of all the request pages into one
 * plain structure, passes it to BuildRequest with a progress callback, stores the resulting
 * settings and hands path and message to the finish page. The work runs on members, not controls,
 * so updateData(true) has to come before anything that uses typed text.
 */
#include "request/CRequestStoragePPG.h"

#include "platform/WaitCursor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/CFolderDialog.h"
#include "app/LumarqSheet.h"
#include "app/Routing.h"
#include "platform/MessageBox.h"
#include "request/RequestBuilder.h"
#include "res/DialogTemplate.h"

namespace {

std::u16string U16(const QString& s) { return s.toStdU16String(); }
// The length is passed along because a string view need not end in a null character.
QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

}  // namespace

lumarq::RequestDate ToRequestDate(const platform::DateTimeValue& value)
{
    // Only a valid value carries a date; the other two states return before the date is read.
    switch (value.status) {
    case platform::DateTimeValue::Invalid: return lumarq::RequestDate::Invalid();
    case platform::DateTimeValue::Null: return lumarq::RequestDate::Null();
    case platform::DateTimeValue::Valid: break;
    }
    const QDate d = value.when.date();
    return lumarq::RequestDate::Valid(d.year(), d.month(), d.day());
}

lumarq::RequestTime ToRequestTime(const QDateTime& when)
{
    // The parts are taken in local time, whatever time zone the value came in.
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// Reads the pages' members only. Text still sitting in a control is missed unless that page has
// exchanged its data first, as onWizardNext does for this page and onKillActive does for pages
// being left.
lumarq::RequestEntries GatherRequestEntries(const LumarqSheet& sheet)
{
    lumarq::RequestEntries e;
    e.requestType = sheet.m_pageRequestType.m_nRequestType;
    e.action = U16(sheet.m_pageOperation.m_strAction);

    const CSubscriptionSelectionPPG& subs = sheet.m_pageSubscriptions;
    e.single = subs.m_bSingle != 0;
    e.subscription = U16(subs.m_strSubscription);
    e.listFile = U16(subs.m_strListFile);

    const CValidityDetailsPPG& validity = sheet.m_pageValidity;
    e.continuous = validity.m_bContinuous != 0;
    e.expiration = ToRequestDate(validity.m_dtExpiration);
    e.validDays = U16(validity.m_strValidDays);

    e.licenseSize = U16(sheet.m_pageLicenseSize.m_strLicenseSize);

    const CQueryTypeSelectionPPG& query = sheet.m_pageQuery;
    e.queryType = U16(query.m_strQueryType);
    e.inUseStart = ToRequestDate(query.m_dtInUseStart);
    e.inUseEnd = ToRequestDate(query.m_dtInUseEnd);
    e.lastUsedStart = ToRequestDate(query.m_dtLastUsedStart);
    e.lastUsedEnd = ToRequestDate(query.m_dtLastUsedEnd);
    e.queryTag = U16(query.m_strTag);

    const CKeyOrderSelectionPPG& order = sheet.m_pageOrder;
    e.orderContinuous = order.m_nContinuous;
    e.orderAmount = U16(order.m_strAmount);
    e.orderValidDays = U16(order.m_strValidDays);
    e.orderTag = U16(order.m_strTag);
    e.orderLicenseSize = U16(order.m_strLicenseSize);
    e.orderProductCode = U16(order.m_strProductCode);

    e.tagCommand = U16(sheet.m_pageTag.m_strCommand);
    e.tagValue = U16(sheet.m_pageTag.m_strTagValue);

    const CSegmentationSelectionPPG& seg = sheet.m_pageSegmentation;
    e.segCommand = U16(seg.m_strCommand);
    e.segVariable = U16(seg.m_strVariable);
    e.segValue = U16(seg.m_strValue);

    const CRequestStoragePPG& file = sheet.m_pageRequestFile;
    e.customerId = U16(file.m_strCustomerID);
    e.path = U16(file.m_strPath);
    e.requestId = U16(file.m_strRequestID);
    e.fileName = U16(file.m_strFileName);
    e.startDirectory = U16(file.m_szStartDir);
    return e;
}

CRequestStoragePPG::CRequestStoragePPG() : WizardPage(res::IDD_REQUEST_FILE, QStringLiteral("Request file details"))
{
    setSwitchableFields({1039});
}

void CRequestStoragePPG::doDataExchange(platform::DataExchange& dx)
{
    // The control pointers are fetched again on each exchange, in either direction, so the first
    // updateData is what makes them usable.
    m_editCustomerID = get<QLineEdit>(1037);
    dx.text(1037, m_strCustomerID);
    m_editPath = get<QLineEdit>(1038);
    dx.text(1038, m_strPath);
    m_editRequestID = get<QLineEdit>(1041);
    dx.text(1041, m_strRequestID);
    m_editFileName = get<QLineEdit>(1039);
    dx.text(1039, m_strFileName);
    m_wndStatus = get<QLabel>(1045);
    dx.text(1045, m_strStatus);
    m_wndProgress = get<QProgressBar>(1044);
}

bool CRequestStoragePPG::onInitDialog()
{
    // Comes first because its updateData(false) fetches the edit pointers that the connections
    // below need.
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1037), QStringLiteral(
        "Enter your customer number here.\nContact Ostrevin if you don't know your customer number."));
    m_toolTip.addControlTip(control(1038), QStringLiteral(
        "Enter here a path where you want to save your request file(s)."));
    m_toolTip.addControlTip(control(1041), QStringLiteral(
        "Enter a unique request id here.\n\n<b>NOTE!</b>\nThis information is used for tracking purposes only and\n"
        "it's ment to be an 'informationlink' between Ostrevin\nand service provider system."));

    // The settings are read once per run, when the page is first shown.
    m_regCustomerID = CRegistryString(kLumarqKey + QStringLiteral("CUSTID"), QString());
    m_regPath = CRegistryString(kLumarqKey + QStringLiteral("REQPATH"), QString());
    m_regRequestID = CRegistryString(kLumarqKey + QStringLiteral("REQID"), QString());
    m_strRequestID = m_regRequestID.Get();
    m_strCustomerID = m_regCustomerID.Get();
    m_strPath = m_regPath.Get();
    // Judged on the stored text itself, before it passes through the edit. The flag keeps Next
    // disabled until the user edits the customer id.
    m_bStoredCustomerIDUnusable = lumarq::ContainsXmlForbiddenChar(U16(m_strCustomerID));

    // textEdited: typing and pasting reach the handlers, data exchange does not.
    if (m_editCustomerID) connect(m_editCustomerID, &QLineEdit::textEdited, this, [this] { OnCustomerIDChange(); });
    if (m_editRequestID) connect(m_editRequestID, &QLineEdit::textEdited, this, [this] { OnEntryChange(); });
    if (m_editPath) connect(m_editPath, &QLineEdit::textEdited, this, [this] { OnEntryChange(); });
    if (auto* b = get<QPushButton>(1040)) connect(b, &QPushButton::clicked, this, [this] { OnBrowse(); });

    // The base call wrote the fields before the settings were read, so they are written again.
    updateData(false);
    return true;
}

bool CRequestStoragePPG::nextRuleHolds() const
{
    // A customer id read back from the settings can hold characters that XML cannot carry
    // (typing cannot produce them); such an id must be corrected before a request is written.
    return !m_strCustomerID.isEmpty() && !m_strRequestID.isEmpty() && !m_strPath.isEmpty() &&
           !m_bStoredCustomerIDUnusable && !lumarq::ContainsXmlForbiddenChar(U16(m_strCustomerID));
}

void CRequestStoragePPG::applyNextRule()
{
    // With all three fields filled and a usable customer id the flags are 1 | 2 = 3; otherwise 1,
    // which leaves Back alone enabled.
    setWizardButtons(nextRuleHolds() ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
}

void CRequestStoragePPG::formFileName()
{
    // The name depends on the current time as well as the customer id, so each call can give a
    // different one.
    m_strFileName = Q(lumarq::RequestFileName(U16(m_strCustomerID), ToRequestTime(platform::currentDateTime())));
}

bool CRequestStoragePPG::onSetActive()
{
    // Hides what an earlier build left showing when the user returns to this page.
    if (m_wndStatus) m_wndStatus->hide();
    if (m_wndProgress) m_wndProgress->hide();
    applyNextRule();
    formFileName();
    updateData(false);
    return WizardPage::onSetActive();
}

void CRequestStoragePPG::OnCustomerIDChange()
{
    // The user has now changed the stored id; nextRuleHolds still checks the text that results.
    m_bStoredCustomerIDUnusable = false;
    updateData(true);
    applyNextRule();
    formFileName();
    // Writing the fields back must not move the caret of the edit being typed into.
    const int caret = m_editCustomerID ? m_editCustomerID->cursorPosition() : 0;
    updateData(false);
    if (m_editCustomerID) m_editCustomerID->setCursorPosition(caret);
}

void CRequestStoragePPG::OnEntryChange()
{
    // The file name is left as it is, since neither the path nor the request id goes into it.
    updateData(true);
    applyNextRule();
}

void CRequestStoragePPG::OnBrowse()
{
    // Picks up typed text first: the folder dialog is given the current path, and the write-back
    // below would otherwise overwrite newer entries with old members.
    updateData(true);
    CFolderDialog dlg(QStringLiteral("Select a directory where request file(s) will be created."), m_strPath, this,
                      CFolderDialog::BIF_RETURNONLYFSDIRS);
    if (dlg.DoModal() != 1) return;
    m_strPath = dlg.m_szFolderPath;
    updateData(false);
    // Text set by the program does not emit textEdited, so the handler is called by hand to bring
    // Next up to date.
    OnEntryChange();
}

void CRequestStoragePPG::showProgress(const QString& status, int position)
{
    if (m_wndStatus) {
        m_wndStatus->setText(status);
        // Draws at once: the build holds the user-interface thread, so an ordinary update would
        // wait until it had ended.
        m_wndStatus->repaint();
    }
    if (m_wndProgress) {
        // Position 0 lies below the range 1..4; only reset() shows an empty bar for it.
        if (position < m_wndProgress->minimum()) m_wndProgress->reset();
        else m_wndProgress->setValue(position);
        m_wndProgress->repaint();
    }
}

platform::WizardStep CRequestStoragePPG::onWizardNext()
{
    // For the length of one build, whatever way it ends; given back before a message.
    platform::WaitCursor wait;
    if (m_wndStatus) m_wndStatus->show();
    if (m_wndProgress) {
        m_wndProgress->show();
        m_wndProgress->setRange(lumarq::kProgressLow, lumarq::kProgressHigh);
    }
    showProgress(QString(), 0);
    m_strFullPath.clear();
    RecordReturnPage(m_pReturnPage, m_nPrevPage, kPageRequestFile);
    // GatherRequestEntries reads this page's members too, so they must hold the typed text by now.
    updateData(true);
    // The entries come from the sheet's pages, so without a sheet there is nothing to build from.
    if (!m_pSheet) return platform::WizardStep::stay();

    const lumarq::RequestResult result = lumarq::BuildRequest(
        GatherRequestEntries(*m_pSheet),
        [this](std::u16string_view status, int position) { showProgress(Q(status), position); });

    // From here to the second Assign the steps run whether or not the build succeeded. The id as
    // entered is stored first, then replaced by the next one.
    m_regRequestID.Assign(m_strRequestID);
    m_regCustomerID.Assign(Q(result.storeCustomerId));
    m_regPath.Assign(Q(result.storePath));
    m_strFullPath = Q(result.fullPath);
    m_pSheet->m_pageFinish.m_strRequestPath = m_strFullPath;
    // The request-id field carries the next number, so a second request continues from it.
    m_strRequestID = Q(result.nextRequestId);
    // Needed before the page is left: onKillActive reads the controls into the members, and an
    // unchanged field would bring the old request id back.
    updateData(false);
    m_regRequestID.Assign(m_strRequestID);

    if (!result.ok) {
        // A request that was not written must not look as if it had been: stay and say why.
        QString text = Q(result.reason);
        // The system's own text (or the limit's, or the memory's) says why, not where: name the
        // file it was meant to be.
        if (result.failure == lumarq::RequestFailure::Save || result.failure == lumarq::RequestFailure::TooLong ||
            result.failure == lumarq::RequestFailure::Memory)
            text = QStringLiteral("The request file %1 could not be saved:\n%2").arg(m_strFullPath, text);
        wait.end();
        platform::messageBox(this, text, platform::MB_OK | platform::MB_ICONERROR);
        return platform::WizardStep::stay();
    }
    m_pSheet->m_pageFinish.m_strMessage = Q(result.finishMessage);
    // The default step takes the sheet to the page with the next higher index.
    return platform::WizardStep::defaultStep();
}

platform::WizardStep CRequestStoragePPG::onWizardBack()
{
    RestoreReturnPage(m_pReturnPage, m_nPrevPage, kPageRequestFile);
    // Names the target page outright, as the default step would just go to the index one lower.
    // The index is read after RestoreReturnPage has been given the pointer.
    return platform::WizardStep::goTo(*m_pReturnPage);
}
