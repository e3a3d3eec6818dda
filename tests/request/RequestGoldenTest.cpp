// The golden matrix: every element layout, built through BuildRequest into a
// temporary folder and compared byte for byte with data/golden/<row>.REQ (made, line by line
// by hand, by data/make_fixtures.py). Each written file is also parsed by libxml2.
#include "request/RequestBuilder.h"
#include "RequestTestUtil.h"
#include "xml/XmlDoc.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <string>

using namespace lumarq;
using namespace lumarq::test;

namespace {

struct GoldenRow {
    const char* name;                         // also the golden file's name
    // Applied to the default entries before the file name is made, so a row states just what
    // differs from them.
    std::function<void(RequestEntries&)> set;  // changes to DefaultEntries
    const char16_t* nextRequestId;
    // Expected twice: as the count in the result and as the number of Operation elements that
    // libxml2 finds under the root.
    std::int64_t operations;
    // Defaults to the common case; the rows without any operation element to lay out by name give
    // HeaderOnly. The layout is checked on a document built apart from the saved one.
    RequestLayout layout = RequestLayout::Indented;
};

void PrintTo(const GoldenRow& row, std::ostream* os) { *os << row.name; }

std::u16string List(const char* name) { return DataPath16(std::string("lists/") + name); }

// The lambda keeps the pointer, not a copy of the text. That holds for the string literals used in
// the table, which live as long as the program; a temporary string's data would not.
auto Modify(const char16_t* action) {
    return [action](RequestEntries& e) { e.action = action; };
}

// Sets the date and the number of days together, whichever of the two `continuous` selects. The
// golden files thereby show that the value not selected stays out of the request.
auto ModifyB(const char16_t* action, bool continuous, RequestDate date, const char16_t* days) {
    return [=](RequestEntries& e) {
        e.action = action;
        e.continuous = continuous;
        e.expiration = date;
        e.validDays = days;
    };
}

// The subscription text is a marker: if the single number were used in spite of the list, it would
// appear in the file and break the comparison. The request id is set as well, which matters when
// this is combined with another change.
auto ModifyList(const char* file, const char16_t* requestId = u"41") {
    return [=](RequestEntries& e) {
        e.single = false;
        e.subscription = u"ignored-when-a-list-is-chosen";
        e.listFile = List(file);
        e.requestId = requestId;
    };
}

// Action, list choice and list file are set to values that would alter or fail the run if an order
// looked at them. The list does not exist, so opening it would end in a list failure.
auto Order(std::int32_t continuous, const char16_t* amount, const char16_t* code, const char16_t* days,
           const char16_t* tag, const char16_t* size) {
    return [=](RequestEntries& e) {
        e.requestType = 2;
        e.action = u"CANCEL";  // not looked at
        e.single = false;      // the subscription choice is not looked at either
        e.listFile = List("no_such_file.txt");
        e.orderContinuous = continuous;
        e.orderAmount = amount;
        e.orderProductCode = code;
        e.orderValidDays = days;
        e.orderTag = tag;
        e.orderLicenseSize = size;
        e.requestId = u"007";
    };
}

// All four dates are set for each query type, so a type that wrote dates it should not have would
// differ from its golden file. One range crosses a month and the other a year, 2007-12-31 to
// 2008-01-01, so swapped or shifted parts show.
auto Query(const char16_t* type, const char16_t* tag = u"") {
    return [=](RequestEntries& e) {
        e.requestType = 3;
        e.queryType = type;
        e.queryTag = tag;
        e.inUseStart = RequestDate::Valid(2008, 1, 21);
        e.inUseEnd = RequestDate::Valid(2008, 2, 20);
        e.lastUsedStart = RequestDate::Valid(2007, 12, 31);
        e.lastUsedEnd = RequestDate::Valid(2008, 1, 1);
        e.requestId = u"0041";
    };
}

auto Tag(const char16_t* command, const char16_t* value) {
    return [=](RequestEntries& e) {
        e.requestType = 4;
        e.tagCommand = command;
        e.tagValue = value;
    };
}

// Variable and value are set for each command, CLEAR included; the golden file decides which of
// them are written.
auto Segment(const char16_t* command, const char16_t* variable, const char16_t* value) {
    return [=](RequestEntries& e) {
        e.requestType = 5;
        e.segCommand = command;
        e.segVariable = variable;
        e.segValue = value;
    };
}

template <typename... F>
auto All(F... fs) {
    // The fold over the comma runs the changes from left to right, so a later one wins. That is
    // why the summary query rows give ModifyList the id "0041" again: its default "41" would
    // replace the one set by Query and the normalising would go untested.
    return [=](RequestEntries& e) { (fs(e), ...); };
}

// Must stay above the table: objects of one source file are initialised from top to bottom, and
// the rows copy this date.
const RequestDate kDate = RequestDate::Valid(2008, 2, 20);
constexpr auto HeaderOnly = RequestLayout::HeaderOnly;

// A row's name is used as golden file name and as test name, so it must be unique and consist of
// letters, digits and underscores. Ids start at 41 unless a row sets another: three usable lines
// leave 44, and two lines from 2147483647 leave 2147483649.
const GoldenRow kRows[] = {
    // Kind 1, group A.
    {"modify_cancel", Modify(u"CANCEL"), u"42", 1},
    {"modify_expire", Modify(u"EXPIRE"), u"42", 1},
    {"modify_resetkey", Modify(u"RESETKEY"), u"42", 1},
    {"modify_reactivate", Modify(u"REACTIVATE"), u"42", 1},
    {"modify_suspend", Modify(u"SUSPEND"), u"42", 1},
    {"modify_terminate", Modify(u"TERMINATE"), u"42", 1},
    // The documented examples.
    {"documented_cancel", [](RequestEntries& e) { e.requestId = u"1"; }, u"2", 1},
    {"documented_suspend_list", All(Modify(u"SUSPEND"), ModifyList("two.txt", u"5")), u"7", 2},
    // Group B: continuous (date valid, invalid, null) and pre-defined.
    {"modify_chgexp_continuous", ModifyB(u"CHGEXP", true, kDate, u"365"), u"42", 1},
    {"modify_chgexp_continuous_invalid", ModifyB(u"CHGEXP", true, RequestDate::Invalid(), u"365"), u"42", 1},
    {"modify_chgexp_continuous_null", ModifyB(u"CHGEXP", true, RequestDate::Null(), u"365"), u"42", 1},
    {"modify_chgexp_predefined", ModifyB(u"CHGEXP", false, kDate, u"365"), u"42", 1},
    {"modify_restore_continuous", ModifyB(u"RESTORE", true, kDate, u"365"), u"42", 1},
    {"modify_restore_continuous_invalid", ModifyB(u"RESTORE", true, RequestDate::Invalid(), u"365"), u"42", 1},
    {"modify_restore_continuous_null", ModifyB(u"RESTORE", true, RequestDate::Null(), u"365"), u"42", 1},
    {"modify_restore_predefined", ModifyB(u"RESTORE", false, kDate, u"365"), u"42", 1},
    {"modify_chgexp_predefined_empty_days", ModifyB(u"CHGEXP", false, kDate, u""), u"42", 1},
    {"modify_chgexp_date_padding", ModifyB(u"CHGEXP", true, RequestDate::Valid(999, 1, 5), u""), u"42", 1},
    // Group C.
    {"modify_setlicsz", [](RequestEntries& e) { e.action = u"SETLICSZ"; e.licenseSize = u"25"; }, u"42", 1},
    // Other words: the header-only layout; the request id is normalised, not advanced.
    {"modify_unknown_action", [](RequestEntries& e) { e.action = u"FOO"; e.requestId = u"0041"; }, u"41", 0, HeaderOnly},
    {"modify_empty_action", Modify(u""), u"41", 0, HeaderOnly},
    {"modify_lowercase_action", Modify(u"cancel"), u"41", 0, HeaderOnly},
    // Lists.
    {"modify_list_three", ModifyList("three.txt"), u"44", 3},
    {"modify_list_no_usable", ModifyList("no_usable.txt"), u"41", 0},
    {"modify_list_empty_file", ModifyList("empty.txt"), u"41", 0},
    {"modify_list_documented", ModifyList("documented_example.txt"), u"44", 3},
    {"modify_list_latin1", ModifyList("latin1.txt"), u"43", 2},
    {"modify_list_escape", ModifyList("escape.txt"), u"42", 1},
    {"modify_list_forbidden", ModifyList("forbidden.txt"), u"43", 2},
    {"modify_request_id_wrap", ModifyList("two.txt", u"2147483647"), u"2147483649", 2},
    // Kind 2, order: the request id is normalised ("007" -> "7"), never advanced.
    {"order_documented", Order(0, u"1000", u"", u"365", u"", u"1"), u"7", 1},
    {"order_continuous", Order(1, u"50", u"PRD-01", u"30", u"Tag 7", u"3"), u"7", 1},
    {"order_never_chosen", Order(-1, u"50", u"", u"30", u"", u"1"), u"7", 1},
    {"order_predefined_all", Order(0, u"20", u"PRD-02", u"30", u"a&b<c>", u"2"), u"7", 1},
    // Kind 3, query.
    {"query_summary_single", Query(u"SubscriptionSummaryQuery"), u"41", 1},
    {"query_summary_list", All(Query(u"SubscriptionSummaryQuery"), ModifyList("three.txt", u"0041")), u"41", 1},
    {"query_summary_list_no_usable", All(Query(u"SubscriptionSummaryQuery"), ModifyList("no_usable.txt", u"0041")), u"41", 1},
    {"query_keytag_summary", Query(u"KeytagSummaryQuery", u"ignored"), u"41", 1},
    {"query_in_use_tag", Query(u"SubscriptionsInUseQuery", u"Tag 1"), u"41", 1},
    {"query_in_use_no_tag", Query(u"SubscriptionsInUseQuery"), u"41", 1},
    {"query_in_use_invalid_null",
     All(Query(u"SubscriptionsInUseQuery"),
         [](RequestEntries& e) { e.inUseStart = RequestDate::Invalid(); e.inUseEnd = RequestDate::Null(); }),
     u"41", 1},
    {"query_last_used_tag", Query(u"SubscriptionsLastUsedQuery", u"x"), u"41", 1},
    {"query_last_used_no_tag", Query(u"SubscriptionsLastUsedQuery"), u"41", 1},
    {"query_last_used_blank_tag", Query(u"SubscriptionsLastUsedQuery", u"   "), u"41", 1},
    {"query_unknown", Query(u"subscriptionsummaryquery"), u"41", 0, HeaderOnly},
    {"query_empty", Query(u""), u"41", 0, HeaderOnly},
    // Kind 4, tag.
    {"tag_set", Tag(u"SET", u"Tag 7"), u"42", 1},
    {"tag_clear", Tag(u"CLEAR", u"Tag 7"), u"42", 1},
    {"tag_get", Tag(u"GET", u"Tag 7"), u"42", 1},
    {"tag_set_lowercase", Tag(u"set", u"Tag 7"), u"42", 1},
    {"tag_set_escape", Tag(u"SET", u"a&b<c> \"q\" 'a'"), u"42", 1},
    {"tag_set_blanks", Tag(u"SET", u"   "), u"42", 1},
    {"tag_set_blanks_around", Tag(u"SET", u"  x  "), u"42", 1},
    {"tag_set_empty", Tag(u"SET", u""), u"42", 1},
    {"tag_list", All(Tag(u"GET", u""), ModifyList("two.txt")), u"43", 2},
    // Kind 5, segment: no ISPRequestId, the request id stays.
    {"segment_set", Segment(u"SET", u"Region", u"North"), u"41", 1},
    {"segment_clear", Segment(u"CLEAR", u"Region", u"North"), u"41", 1},
    {"segment_set_lowercase", Segment(u"Set", u"Region", u"North"), u"41", 1},
    {"segment_non_ascii", Segment(u"SET", u"Gr\u00f6\u00dfe \u20ac \U0001d11e", u"\u65e5\u672c"), u"41", 1},
    {"segment_list", All(Segment(u"SET", u"Region", u"N"), ModifyList("two.txt")), u"41", 2},
    {"segment_blank_value", Segment(u"SET", u"Region", u" \t "), u"41", 1},
    // Other kinds.
    {"kind_0", [](RequestEntries& e) { e.requestType = 0; }, u"41", 0, HeaderOnly},
    {"kind_6", [](RequestEntries& e) { e.requestType = 6; }, u"41", 0, HeaderOnly},
    {"kind_negative", [](RequestEntries& e) { e.requestType = -1; }, u"41", 0, HeaderOnly},
    // The customer id as written, in both layouts.
    {"customer_empty_indented", [](RequestEntries& e) { e.customerId = u""; }, u"42", 1},
    {"customer_blanks_indented", [](RequestEntries& e) { e.customerId = u"   "; }, u"42", 1},
    {"customer_escape_header_only", [](RequestEntries& e) { e.customerId = u"1&2<3>"; e.requestType = 0; }, u"41", 0, HeaderOnly},
    {"customer_blanks_header_only", [](RequestEntries& e) { e.customerId = u"   "; e.requestType = 0; }, u"41", 0, HeaderOnly},
    {"customer_empty_header_only", [](RequestEntries& e) { e.customerId = u""; e.requestType = 0; }, u"41", 0, HeaderOnly},
};

class GoldenMatrix : public ::testing::TestWithParam<GoldenRow> {};

// libxml2's view of the file: well formed, root and Operation count.
void CheckWithLibxml2(const std::string& bytes, std::int64_t operations) {
    // NONET keeps the parser from fetching anything over the network. Its own messages are
    // switched off, since a document that is not well formed already shows as a null result.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "request.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // An ASSERT here leaves this helper, not the test that called it; the test goes on with its
    // remaining checks.
    ASSERT_NE(doc, nullptr) << "libxml2 finds the file not well formed";
    xmlNodePtr root = xmlDocGetRootElement(doc);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "SubscriptionNotification");
    std::int64_t count = 0;
    // Looks at the direct children of the root. The line breaks and indentation between the
    // elements are text nodes, which the type test passes over.
    for (xmlNodePtr n = root->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "Operation")) ++count;
    EXPECT_EQ(count, operations);
    xmlFreeDoc(doc);
}

TEST_P(GoldenMatrix, ByteForByte) {
    const GoldenRow& row = GetParam();
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    row.set(e);
    // Must come after the row's changes, because the name contains the customer id and some rows
    // change that. The time is fixed, so the name does not depend on the clock.
    e.fileName = RequestFileName(e.customerId, RequestTime{2008, 2, 20, 14, 5, 9});

    const RequestResult result = BuildRequest(e);
    ASSERT_TRUE(result.ok) << std::string(result.reason.begin(), result.reason.end());
    EXPECT_EQ(result.failure, RequestFailure::None);
    EXPECT_EQ(result.nextRequestId, row.nextRequestId);
    EXPECT_EQ(result.operations, row.operations);
    EXPECT_EQ(result.fullPath, dir.path16() + u"/" + e.fileName);
    EXPECT_EQ(result.storeCustomerId, e.customerId);
    EXPECT_EQ(result.storePath, e.path);

    const std::string written = ReadBytes(ToUtf8(result.fullPath));
    const std::string golden = GoldenBytes(row.name);
    // Checked before the comparison, so a missing golden file is reported by name and not as a
    // long difference in bytes.
    ASSERT_FALSE(golden.empty()) << "no golden file for " << row.name;
    EXPECT_EQ(written, golden);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{ToUtf8(e.fileName)}) << "no temporary file is left";

    // The report of the engine names the UTF-16 units and the bytes written.
    EXPECT_NE(result.saveReport.find(u" wide chars to "), std::u16string::npos);

    CheckWithLibxml2(written, row.operations);

    // The document alone gives the same layout classification.
    CXmlDoc doc;
    // Builds the document a second time without saving it, since the layout is read from this
    // result. The start number is parsed from the same text, so "0041" starts at 41, and the
    // number left must again agree with the row.
    const RequestDocumentResult built = BuildRequestDocument(doc, e, StartRequestNumber(e.requestId));
    EXPECT_TRUE(built.ok);
    EXPECT_EQ(built.layout, row.layout);
    EXPECT_EQ(FormatRequestNumberUnsigned(built.nextNumber), row.nextRequestId);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GoldenMatrix, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks for files without a row and then compares the counts. As the row names differ from each
// other, equal counts also mean that no row lacks its file.
TEST(GoldenFiles, EveryGoldenFileHasARow) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataPath("golden"))) {
        const std::string stem = entry.path().stem().string();
        bool found = false;
        for (const GoldenRow& row : kRows) found = found || stem == row.name;
        EXPECT_TRUE(found) << stem;
        ++files;
    }
    EXPECT_EQ(files, std::size(kRows));
}

// Examines the golden files themselves. The written requests are held to the same form through the
// byte comparison, so a mistake shared by file and builder would show here.
TEST(GoldenFiles, FileFormIsUtf8CrLfFourBlanks) {
    // UTF-8 without BOM, CR LF on every line, no line ends in blanks, no tabs as indentation.
    for (const GoldenRow& row : kRows) {
        const std::string bytes = GoldenBytes(row.name);
        ASSERT_GE(bytes.size(), 7u);
        EXPECT_EQ(bytes.compare(0, 5, "<?xml"), 0) << row.name;
        // The closing tag has 27 characters and CR LF adds 2, which gives the 29 bytes compared.
        // Nothing may follow the last line break.
        EXPECT_EQ(bytes.substr(bytes.size() - 29), "</SubscriptionNotification>\r\n") << row.name;
        for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
            ASSERT_GT(at, 0u);
            EXPECT_EQ(bytes[at - 1], '\r') << row.name << " at " << at;
            // The byte before CR LF is the last character of the line. A line feed at index 1 has
            // none, hence the test before the access.
            if (at >= 2) {
                EXPECT_NE(bytes[at - 2], ' ') << row.name << " at " << at;
            }
            // The last line feed ends the file, so there is no next line to look at.
            if (at + 1 < bytes.size()) {
                EXPECT_NE(bytes[at + 1], '\t') << row.name << " at " << at;
            }
        }
    }
}

TEST(GoldenFiles, SchemaLocationUsesTheConfiguredHost) {
    // The expected text is put together from the same build setting, so the test holds for
    // whatever host is configured and checks the fixed parts around it.
    EXPECT_EQ(SchemaLocation(),
              u"http://" + FromUtf8(LUMARQ_SCHEMA_HOST) + u"/distribution/schema/Subscription-1-3.xsd");
}

}  // namespace
