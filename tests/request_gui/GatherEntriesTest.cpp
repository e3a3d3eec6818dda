// The hand-over from the pages to the builder: every member lands in its own entry, and the
// date fields keep their status. (The roads show the same through the controls; here every
// member has a value of its own, so a crossed wire cannot hide behind equal texts.)
#include "RequestGuiSupport.h"

#include "request/CRequestStoragePPG.h"

namespace request_gui {
namespace {

// Fills the members of a sheet's pages directly, gathers them with one call, and compares each
// resulting entry with the value put in. Texts are expected unchanged, flags become booleans, and
// dates are reduced to year, month, day and status. A second, table-driven test runs the date
// conversion by itself, including values that hold no usable date. The small helpers build
// expected texts and dates so that both tests state them briefly.
std::u16string U(const char* s) { return QString::fromUtf8(s).toStdU16String(); }

// The time is two seconds before midnight on purpose: a conversion that rounded up or shifted the
// time forward would land on the next day and fail the day check.
platform::DateTimeValue Date(int y, int m, int d)
{
    return {QDateTime(QDate(y, m, d), QTime(23, 59, 58)), platform::DateTimeValue::Valid};
}

// The last argument names the entry in the failure message, since every call reports the same
// lines in here. A wrong status does not stop the check, so all four parts are reported.
void ExpectDate(const lumarq::RequestDate& got, int y, int m, int d, const char* what)
{
    EXPECT_EQ(got.status, lumarq::DateStatus::Valid) << what;
    EXPECT_EQ(got.year, y) << what;
    EXPECT_EQ(got.month, m) << what;
    EXPECT_EQ(got.day, d) << what;
}

TEST(GatherEntriesTest, EveryPageMemberLandsInItsOwnEntry)
{
    // Declared before the sheet, so it is in place while the sheet is constructed and is destroyed
    // only after it.
    SettingsSandbox settings;
    LumarqSheet s;
    s.m_pageRequestType.m_nRequestType = 4;
    s.m_pageOperation.m_strAction = QStringLiteral("SETLICSZ");
    // Single is off while the validity page's continuous flag is on, so mixing up these two shows.
    // Both the subscription and the list file are filled in and both are expected below: gathering
    // does not drop the one that the mode leaves unused.
    s.m_pageSubscriptions.m_bSingle = 0;
    s.m_pageSubscriptions.m_strSubscription = QStringLiteral("sub");
    s.m_pageSubscriptions.m_strListFile = QStringLiteral("list");
    s.m_pageValidity.m_bContinuous = 1;
    // Year, month and day all differ here, so exchanging any two of them is noticed.
    s.m_pageValidity.m_dtExpiration = Date(2001, 2, 3);
    // Words stand where numbers would be typed, because gathering hands the text on without
    // checking or converting it. The order page has its own valid days, with another text, so the
    // two cannot be confused.
    s.m_pageValidity.m_strValidDays = QStringLiteral("vdays");
    s.m_pageLicenseSize.m_strLicenseSize = QStringLiteral("lsize");
    s.m_pageQuery.m_strQueryType = QStringLiteral("qtype");
    // The four range dates differ only in the day, 1 to 4, which is enough to tell start from end
    // and in-use from last-used.
    s.m_pageQuery.m_dtInUseStart = Date(2002, 1, 1);
    s.m_pageQuery.m_dtInUseEnd = Date(2002, 1, 2);
    s.m_pageQuery.m_dtLastUsedStart = Date(2002, 1, 3);
    s.m_pageQuery.m_dtLastUsedEnd = Date(2002, 1, 4);
    s.m_pageQuery.m_strTag = QStringLiteral("qtag");
    s.m_pageOrder.m_nContinuous = 1;
    s.m_pageOrder.m_strAmount = QStringLiteral("amount");
    s.m_pageOrder.m_strValidDays = QStringLiteral("odays");
    s.m_pageOrder.m_strTag = QStringLiteral("otag");
    s.m_pageOrder.m_strLicenseSize = QStringLiteral("osize");
    s.m_pageOrder.m_strProductCode = QStringLiteral("code");
    s.m_pageTag.m_strCommand = QStringLiteral("tcmd");
    s.m_pageTag.m_strTagValue = QStringLiteral("tvalue");
    s.m_pageSegmentation.m_strCommand = QStringLiteral("scmd");
    s.m_pageSegmentation.m_strVariable = QStringLiteral("svar");
    s.m_pageSegmentation.m_strValue = QStringLiteral("svalue");
    s.m_pageRequestFile.m_strCustomerID = QStringLiteral("cust");
    s.m_pageRequestFile.m_strPath = QStringLiteral("/folder");
    s.m_pageRequestFile.m_strRequestID = QStringLiteral("rid");
    s.m_pageRequestFile.m_strFileName = QStringLiteral("name.REQ");
    // The start folder differs from the request's path above; each has an entry of its own.
    s.m_pageRequestFile.m_szStartDir = QStringLiteral("/start");

    // All members must be set before this call, as the result is a separate object that is
    // compared from here on.
    const lumarq::RequestEntries e = GatherRequestEntries(s);
    EXPECT_EQ(e.requestType, 4);
    EXPECT_EQ(e.action, U("SETLICSZ"));
    // The page's integer 0 has to arrive as false; the order page's continuous value, in contrast,
    // is compared as a number further down.
    EXPECT_FALSE(e.single);
    EXPECT_EQ(e.subscription, U("sub"));
    EXPECT_EQ(e.listFile, U("list"));
    EXPECT_TRUE(e.continuous);
    ExpectDate(e.expiration, 2001, 2, 3, "expiration");
    EXPECT_EQ(e.validDays, U("vdays"));
    EXPECT_EQ(e.licenseSize, U("lsize"));
    EXPECT_EQ(e.queryType, U("qtype"));
    ExpectDate(e.inUseStart, 2002, 1, 1, "inUseStart");
    ExpectDate(e.inUseEnd, 2002, 1, 2, "inUseEnd");
    ExpectDate(e.lastUsedStart, 2002, 1, 3, "lastUsedStart");
    ExpectDate(e.lastUsedEnd, 2002, 1, 4, "lastUsedEnd");
    EXPECT_EQ(e.queryTag, U("qtag"));
    EXPECT_EQ(e.orderContinuous, 1);
    EXPECT_EQ(e.orderAmount, U("amount"));
    EXPECT_EQ(e.orderValidDays, U("odays"));
    EXPECT_EQ(e.orderTag, U("otag"));
    EXPECT_EQ(e.orderLicenseSize, U("osize"));
    EXPECT_EQ(e.orderProductCode, U("code"));
    EXPECT_EQ(e.tagCommand, U("tcmd"));
    EXPECT_EQ(e.tagValue, U("tvalue"));
    EXPECT_EQ(e.segCommand, U("scmd"));
    EXPECT_EQ(e.segVariable, U("svar"));
    EXPECT_EQ(e.segValue, U("svalue"));
    EXPECT_EQ(e.customerId, U("cust"));
    EXPECT_EQ(e.path, U("/folder"));
    EXPECT_EQ(e.requestId, U("rid"));
    EXPECT_EQ(e.fileName, U("name.REQ"));
    EXPECT_EQ(e.startDirectory, U("/start"));
}

// The three numbers count only when the expected status is Valid; in the other rows they are
// fillers.
struct DateRow {
    const char* name;
    platform::DateTimeValue value;
    lumarq::DateStatus status;
    int year, month, day;
};
void PrintTo(const DateRow& r, std::ostream* os) { *os << r.name; }

class DateConversionTest : public ::testing::TestWithParam<DateRow> {};

TEST_P(DateConversionTest, KeepsTheDateAndItsStatus)
{
    const DateRow& row = GetParam();
    const lumarq::RequestDate d = ToRequestDate(row.value);
    EXPECT_EQ(d.status, row.status);
    // For invalid and null values only the status is fixed, so callers must look at it before they
    // use the date parts.
    if (row.status == lumarq::DateStatus::Valid) {
        EXPECT_EQ(d.year, row.year);
        EXPECT_EQ(d.month, row.month);
        EXPECT_EQ(d.day, row.day);
    }
}

// A default-constructed value is a valid date, not an empty one: it is day zero of OLE Automation
// dates, 30 December 1899. The Invalid and Null rows carry a real calendar date, 1 January 2008,
// so the result has to follow the status member; judging by the date alone would wrongly give
// Valid.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DateConversionTest,
    ::testing::Values(
        DateRow{"Valid", Date(2008, 12, 31), lumarq::DateStatus::Valid, 2008, 12, 31},
        DateRow{"ZeroValue", platform::DateTimeValue{}, lumarq::DateStatus::Valid, 1899, 12, 30},
        DateRow{"Invalid", {QDateTime(QDate(2008, 1, 1), QTime()), platform::DateTimeValue::Invalid},
                lumarq::DateStatus::Invalid, 0, 0, 0},
        DateRow{"Null", {QDateTime(QDate(2008, 1, 1), QTime()), platform::DateTimeValue::Null},
                lumarq::DateStatus::Null, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace request_gui
