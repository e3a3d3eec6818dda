// The query, order, tagging and segmentation pages driven like a user through the real sheet:
// when Next is enabled, what the entry fields accept, the mode switches, the derived order tag,
// and what a page shows when the user comes back to it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "KindTestSupport.h"
#include "pages/ProductTypeTable.h"

namespace {
using namespace kind_test;

// ---------------------------------------------------------------------------------------------
// (page, entries) -> Next enabled

struct RuleCase {
    // Doubles as the test name suffix through the generator lambda of the instantiation, so it has
    // to be unique within the list and consist of letters, digits or underscores.
    const char* name;
    int kind;
    // Performed in this order on the page just opened; an empty list checks the page as it is
    // first shown.
    std::vector<Act> entries;
    bool next;
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RuleCase. Without it a failure message would show the bytes of the struct instead of the case
// name.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// googletest builds a new fixture object for each case, and the KindSheet base with it, so entries
// made in one case do not reach the next.
class KindNextRuleTest : public ::testing::TestWithParam<RuleCase>, protected KindSheet {};

TEST_P(KindNextRuleTest, NextEnabledExactlyWhenTheRuleHolds)
{
    const RuleCase& c = GetParam();
    openKindPage(*sheet, c.kind);
    platform::WizardPage* page = sheet->activePage();
    // A null page ends the test here, before the next line dereferences it.
    ASSERT_NE(page, nullptr);
    performAll(*page, c.entries);
    EXPECT_EQ(nextEnabled(*sheet), c.next);
    // Checked for both outcomes: a rule that disables Next must leave Back usable.
    EXPECT_TRUE(sheet->backButton()->isEnabled());
}

// The rows sit on the edges of each rule. A license size passes from 1 to 60, so 01 and 60 enable
// Next while 0, 61, 99 and an empty field do not. Amount and days need some text, and 0 is enough.
// Days count for the predefined kind (1031) but not for the continuous one (1030): emptying 1034
// blocks Next until 1030 is clicked. SET on the segmentation page needs both name and value, CLEAR
// just the name. Several rows make the same entries in another order, because the result must
// depend on the final state.
INSTANTIATE_TEST_SUITE_P(
    Pages, KindNextRuleTest,
    ::testing::Values(
        RuleCase{"QueryNoneChosen", kQueryKind, {}, false},
        RuleCase{"QuerySummary", kQueryKind, {click(1014)}, true},
        RuleCase{"QueryKeytagSummary", kQueryKind, {click(1015)}, true},
        RuleCase{"QueryInUse", kQueryKind, {click(1058)}, true},
        RuleCase{"QueryLastUsedWithTag", kQueryKind, {click(1060), type(1035, "grp")}, true},

        RuleCase{"OrderNothingChosen", kOrderKind, {}, false},
        RuleCase{"OrderContinuousNoProduct", kOrderKind, {click(1030)}, false},
        RuleCase{"OrderContinuousProductDefaults", kOrderKind, {click(1030), pick(0)}, true},
        RuleCase{"OrderPredefinedProductDefaults", kOrderKind, {click(1031), pick(5)}, true},
        RuleCase{"OrderPredefinedDaysEmptied", kOrderKind, {click(1031), pick(5), clear(1034)}, false},
        RuleCase{"OrderDaysEmptiedThenContinuous", kOrderKind, {click(1031), pick(5), clear(1034), click(1030)}, true},
        RuleCase{"OrderDaysRetyped", kOrderKind, {click(1031), pick(5), clear(1034), type(1034, "7")}, true},
        RuleCase{"OrderAmountEmptied", kOrderKind, {click(1030), pick(1), clear(1033)}, false},
        RuleCase{"OrderAmountZero", kOrderKind, {click(1030), pick(1), clear(1033), type(1033, "0")}, true},
        RuleCase{"OrderDaysZero", kOrderKind, {click(1031), pick(1), clear(1034), type(1034, "0")}, true},
        RuleCase{"OrderLicenseEmpty", kOrderKind, {click(1030), pick(2), clear(1049)}, false},
        RuleCase{"OrderLicenseZero", kOrderKind, {click(1030), pick(2), clear(1049), type(1049, "0")}, false},
        RuleCase{"OrderLicense61", kOrderKind, {click(1031), pick(2), clear(1049), type(1049, "61")}, false},
        RuleCase{"OrderLicense99", kOrderKind, {click(1030), pick(2), clear(1049), type(1049, "99")}, false},
        RuleCase{"OrderLicense01", kOrderKind, {click(1030), pick(2), clear(1049), type(1049, "01")}, true},
        RuleCase{"OrderLicense60", kOrderKind, {click(1031), pick(2), clear(1049), type(1049, "60")}, true},
        RuleCase{"OrderLicense61ThenProductChosen", kOrderKind, {click(1030), clear(1049), type(1049, "61"), pick(3)}, false},
        RuleCase{"OrderLicense61ThenKindSwitched", kOrderKind, {click(1030), pick(3), clear(1049), type(1049, "61"), click(1031)}, false},

        RuleCase{"TagNoneChosen", kTagKind, {}, false},
        RuleCase{"TagClear", kTagKind, {click(1017)}, true},
        RuleCase{"TagGet", kTagKind, {click(1018)}, true},
        RuleCase{"TagSetEmpty", kTagKind, {click(1019)}, false},
        RuleCase{"TagSetOneChar", kTagKind, {click(1019), type(1020, "a")}, true},
        RuleCase{"TagSetCharDeleted", kTagKind, {click(1019), type(1020, "a"), clear(1020)}, false},
        RuleCase{"TagSetEmptyThenGet", kTagKind, {click(1019), click(1018)}, true},
        RuleCase{"TagGetThenSetEmpty", kTagKind, {click(1018), click(1019)}, false},

        RuleCase{"SegmentNoneChosen", kSegmentKind, {}, false},
        RuleCase{"SegmentClearNoName", kSegmentKind, {click(1021)}, false},
        RuleCase{"SegmentClearName", kSegmentKind, {click(1021), type(1023, "v")}, true},
        RuleCase{"SegmentSetNameOnly", kSegmentKind, {click(1022), type(1023, "v")}, false},
        RuleCase{"SegmentSetValueOnly", kSegmentKind, {click(1022), type(1024, "5")}, false},
        RuleCase{"SegmentSetValueThenName", kSegmentKind, {click(1022), type(1024, "5"), type(1023, "v")}, true},
        RuleCase{"SegmentSetNameThenClear", kSegmentKind, {click(1022), type(1023, "v"), click(1021)}, true},
        RuleCase{"SegmentSetValueEmptied", kSegmentKind, {click(1022), type(1023, "v"), type(1024, "5"), clear(1024)}, false},
        RuleCase{"SegmentClearNameEmptied", kSegmentKind, {click(1021), type(1023, "v"), clear(1023)}, false}),
    [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// (page, control, typed or pasted) -> text the control holds

struct TextCase {
    const char* name;
    int kind;
    std::vector<Act> setup;  // makes the control enabled
    Act input;               // after the control was emptied
    // The whole text of the control afterwards, which for a control that takes no input is
    // whatever it held before.
    const char* expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Covers the filtering of single fields, whereas the rule test above looks at Next alone.
class KindInputShapingTest : public ::testing::TestWithParam<TextCase>, protected KindSheet {};

TEST_P(KindInputShapingTest, ControlHoldsTheShapedText)
{
    const TextCase& c = GetParam();
    openKindPage(*sheet, c.kind);
    platform::WizardPage& page = *sheet->activePage();
    performAll(page, c.setup);
    // Defaults such as 1000 or 365 have to go first, or the input would be appended to them. A
    // disabled or read-only control keeps its text through this step and the next, which is why
    // OrderDaysDisabledWhenContinuous expects 365 and OrderTagReadOnly the derived tag.
    clearEdit(page, c.input.id);
    perform(page, c.input);
    EXPECT_EQ(page.get<QLineEdit>(c.input.id)->text(), QString::fromUtf8(c.expected));
}

// Typing and pasting are filtered differently in digit fields. Typed keys are judged one by one,
// so 12a3 leaves 123; a paste is judged as a whole, so the same text leaves the field empty.
// Length limits instead cut a paste: 4567 becomes 45 in the two-character license field. Text
// fields drop control characters from a paste but keep a tab. The literals are split after an
// escape such as \x01 because a following b would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Pages, KindInputShapingTest,
    ::testing::Values(
        TextCase{"QueryTagTypedKeepsCase", kQueryKind, {click(1058)}, type(1035, "Grp 1-a"), "Grp 1-a"},
        TextCase{"QueryTagTypedLimit30", kQueryKind, {click(1058)}, type(1035, "abcdefghijklmnopqrstuvwxyz0123456789"),
                 "abcdefghijklmnopqrstuvwxyz0123"},
        TextCase{"QueryTagPastedLimit30", kQueryKind, {click(1060)}, paste(1035, "abcdefghijklmnopqrstuvwxyz0123456789"),
                 "abcdefghijklmnopqrstuvwxyz0123"},
        TextCase{"QueryTagPastedControlCharsDropped", kQueryKind, {click(1058)}, paste(1035, "a\x01" "b\x0b" "c\x1f"), "abc"},
        TextCase{"QueryTagPastedTabKept", kQueryKind, {click(1058)}, paste(1035, "a\tb"), "a\tb"},
        TextCase{"QueryTagDisabledTakesNothing", kQueryKind, {click(1014)}, type(1035, "x"), ""},

        TextCase{"OrderAmountTypedDigitsOnly", kOrderKind, {click(1030)}, type(1033, "12a3"), "123"},
        TextCase{"OrderAmountPastedLetterRefused", kOrderKind, {click(1030)}, paste(1033, "12a3"), ""},
        TextCase{"OrderAmountPastedDigits", kOrderKind, {click(1030)}, paste(1033, "250"), "250"},
        TextCase{"OrderDaysTypedDigitsOnly", kOrderKind, {click(1031)}, type(1034, "3 6-5"), "365"},
        TextCase{"OrderDaysDisabledWhenContinuous", kOrderKind, {click(1030)}, type(1034, "9"), "365"},
        TextCase{"OrderLicenseTypedLimit2", kOrderKind, {click(1030)}, type(1049, "123"), "12"},
        TextCase{"OrderLicensePastedLimit2", kOrderKind, {click(1031)}, paste(1049, "4567"), "45"},
        TextCase{"OrderLicensePastedSignRefused", kOrderKind, {click(1031)}, paste(1049, "-5"), ""},
        TextCase{"OrderTagReadOnly", kOrderKind, {click(1030), pick(0)}, type(1035, "x"), "CDC-STD_202403311020"},

        TextCase{"TagValueTypedUpperCase", kTagKind, {click(1019)}, type(1020, "ab-c1"), "AB-C1"},
        TextCase{"TagValueTypedLimit20", kTagKind, {click(1019)}, type(1020, "abcdefghijklmnopqrstuvwxyz"),
                 "ABCDEFGHIJKLMNOPQRST"},
        TextCase{"TagValuePastedUpperCaseLimit20", kTagKind, {click(1019)}, paste(1020, "abcdefghijklmnopqrstuvwxyz"),
                 "ABCDEFGHIJKLMNOPQRST"},
        TextCase{"TagValuePastedControlCharsDropped", kTagKind, {click(1019)}, paste(1020, "x\x0c" "y\x08"), "XY"},
        TextCase{"TagValueDisabledForGet", kTagKind, {click(1018)}, type(1020, "x"), ""},

        TextCase{"SegmentNameTypedUpperCase", kSegmentKind, {click(1021)}, type(1023, "region_a"), "REGION_A"},
        TextCase{"SegmentNameTypedLimit20", kSegmentKind, {click(1022)}, type(1023, "abcdefghijklmnopqrstuvwxyz"),
                 "ABCDEFGHIJKLMNOPQRST"},
        TextCase{"SegmentNamePastedUpperCase", kSegmentKind, {click(1022)}, paste(1023, "zone\x02x"), "ZONEX"},
        TextCase{"SegmentValueTypedDigitsOnly", kSegmentKind, {click(1022)}, type(1024, "12ab34"), "1234"},
        TextCase{"SegmentValueTypedLimit10", kSegmentKind, {click(1022)}, type(1024, "123456789012"), "1234567890"},
        TextCase{"SegmentValuePastedLetterRefused", kSegmentKind, {click(1022)}, paste(1024, "9a"), ""},
        TextCase{"SegmentValueDisabledForClear", kSegmentKind, {click(1021)}, type(1024, "5"), ""}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Query page

struct QueryCase {
    const char* name;
    // Has to differ from radio, otherwise the second click would switch nothing.
    int before;  // radio clicked first, so that every switch runs both ways
    int radio;
    const char* queryType;
    // Expected enabled state of 1049 and 1059, of 1050 and 1061, and of 1035, in that order.
    bool inUseDates, lastUsedDates, tag;
};
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class QueryKindTest : public ::testing::TestWithParam<QueryCase>, protected KindSheet {};

TEST_P(QueryKindTest, RadioSwitchesFieldsAndKindExclusively)
{
    const QueryCase& c = GetParam();
    openKindPage(*sheet, kQueryKind);
    CQueryTypeSelectionPPG& q = sheet->m_pageQuery;
    typeInto(q, 1035, "grp");  // disabled: ignored
    // Enables the fields of another query first. For Summary this is 1060, so the next click must
    // actively disable 1050, 1061 and 1035 rather than find them disabled from the start.
    clickControl(q, c.before);
    clickControl(q, c.radio);
    EXPECT_EQ(q.m_strQueryType, QString::fromLatin1(c.queryType));
    EXPECT_EQ(q.control(1049)->isEnabled(), c.inUseDates);
    EXPECT_EQ(q.control(1059)->isEnabled(), c.inUseDates);
    EXPECT_EQ(q.control(1050)->isEnabled(), c.lastUsedDates);
    EXPECT_EQ(q.control(1061)->isEnabled(), c.lastUsedDates);
    EXPECT_EQ(q.control(1035)->isEnabled(), c.tag);
    // Comparing with id == c.radio checks both directions: the chosen radio is on and the other
    // three, including the one clicked before, are off.
    for (int id : {1014, 1015, 1058, 1060}) EXPECT_EQ(q.get<QRadioButton>(id)->isChecked(), id == c.radio) << id;
    // Choosing a query is enough for Next; the tag is still empty and the dates are untouched.
    EXPECT_TRUE(nextEnabled(*sheet));
}

// The two summary queries offer neither dates nor tag. The other two share the tag field, but each
// enables its own pair of dates, and each is entered from the other one so that the pairs swap.
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryKindTest,
    ::testing::Values(QueryCase{"Summary", 1060, 1014, "SubscriptionSummaryQuery", false, false, false},
                      QueryCase{"KeytagSummary", 1058, 1015, "KeytagSummaryQuery", false, false, false},
                      QueryCase{"InUse", 1060, 1058, "SubscriptionsInUseQuery", true, false, true},
                      QueryCase{"LastUsed", 1058, 1060, "SubscriptionsLastUsedQuery", false, true, true}),
    [](const ::testing::TestParamInfo<QueryCase>& i) { return std::string(i.param.name); });

class QueryPageTest : public ::testing::Test, protected KindSheet {};

TEST_F(QueryPageTest, FirstDisplayShowsStartDatesDisabledAndBackOnly)
{
    openKindPage(*sheet, kQueryKind);
    CQueryTypeSelectionPPG& q = sheet->m_pageQuery;
    ASSERT_EQ(sheet->activeIndex(), kPageQuery);
    EXPECT_FALSE(nextEnabled(*sheet));
    EXPECT_TRUE(q.m_strQueryType.isEmpty());
    // The expected dates are built from the test clock, which stands at 31 March 2024, 10:20. The
    // in-use start falls on the first day of that month with the time of day kept, while the other
    // three controls show the clock's time unchanged.
    const QDateTime start = clock.now;
    EXPECT_EQ(q.m_dtcInUseStart.dateTime(), QDateTime(QDate(2024, 3, 1), start.time()));
    EXPECT_EQ(q.m_dtcInUseEnd.dateTime(), start);
    EXPECT_EQ(q.m_dtcLastUsedStart.dateTime(), start);
    EXPECT_EQ(q.m_dtcLastUsedEnd.dateTime(), start);
    for (int id : {1049, 1059, 1050, 1061, 1035}) EXPECT_FALSE(q.control(id)->isEnabled()) << id;
    // The date controls took the placeholders' places.
    EXPECT_EQ(q.control(1049), &q.m_dtcInUseStart);
    EXPECT_EQ(q.control(1061), &q.m_dtcLastUsedEnd);
    // ... and their places in the tab order: each date follows the radio or date before it.
    std::vector<int> chain;
    // Follows Qt's focus chain from the first radio and records just the listed ids, passing over
    // other widgets. The chain is a ring, so the size limit is what ends the walk, not a null
    // pointer. 1035 is listed although it is not expected: if it came before one of the dates, it
    // would show up among the eight entries and fail the comparison.
    for (QWidget* w = q.control(1014); w && chain.size() < 8; w = w->nextInFocusChain()) {
        for (int id : {1014, 1015, 1058, 1049, 1059, 1060, 1050, 1061, 1035})
            if (w == q.control(id)) chain.push_back(id);
    }
    EXPECT_EQ(chain, (std::vector<int>{1014, 1015, 1058, 1049, 1059, 1060, 1050, 1061}));
    EXPECT_TRUE(q.get<QLineEdit>(1035)->text().isEmpty());
    EXPECT_EQ(q.m_toolTip.tipText(q.control(1035)),
              QStringLiteral("This is optional parameter.\nYou can limit the query result to contain only subscriptions "
                             "belonging to a certain subscription group\nby entering existing tag value here."));
    // A default-constructed value stands for "not copied yet": showing dates in the controls must
    // not fill the members that Next fills.
    const platform::DateTimeValue zero;
    EXPECT_EQ(q.m_dtInUseStart, zero);
    EXPECT_EQ(q.m_dtLastUsedEnd, zero);
}

TEST_F(QueryPageTest, SummaryKeepsTheTagTextAndNextStillTakesIt)
{
    openKindPage(*sheet, kQueryKind);
    CQueryTypeSelectionPPG& q = sheet->m_pageQuery;
    // The tag can be typed only while a query that offers it is chosen, so the test goes through
    // 1058 before switching to the summary.
    clickControl(q, 1058);
    typeInto(q, 1035, "GroupA");
    clickControl(q, 1014);
    EXPECT_FALSE(q.control(1035)->isEnabled());
    EXPECT_EQ(q.get<QLineEdit>(1035)->text(), QStringLiteral("GroupA"));
    clickNext(*sheet);
    EXPECT_EQ(sheet->activeIndex(), kPageSubscriptions);
    // The disabled field still counts as the source of the member, so the tag stays with the
    // page's data even though the summary query does not offer it.
    EXPECT_EQ(q.m_strTag, QStringLiteral("GroupA"));
}

TEST_F(QueryPageTest, NextCopiesOnlyTheChosenQuerysDatesAndKeepsEarlierCopies)
{
    openKindPage(*sheet, kQueryKind);
    CQueryTypeSelectionPPG& q = sheet->m_pageQuery;
    clickControl(q, 1060);
    // A start after the end passes unchanged.
    q.m_dtcLastUsedStart.setDate(QDate(2024, 2, 20));
    q.m_dtcLastUsedEnd.setDate(QDate(2024, 1, 5));
    clickNext(*sheet);
    // The two dated queries lead straight to the request file, unlike the summary query in the
    // test above, which goes to the subscriptions page.
    ASSERT_EQ(sheet->activeIndex(), kPageRequestFile);
    EXPECT_EQ(q.m_dtLastUsedStart.when.date(), QDate(2024, 2, 20));
    EXPECT_EQ(q.m_dtLastUsedEnd.when.date(), QDate(2024, 1, 5));
    EXPECT_EQ(q.m_dtLastUsedStart.status, platform::DateTimeValue::Valid);
    // The in-use pair keeps its default value, because Next was pressed with the last-used query
    // chosen.
    EXPECT_EQ(q.m_dtInUseStart, platform::DateTimeValue{});

    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageQuery);
    clickControl(q, 1058);
    // The start is left alone on purpose: the copy must then hold the displayed default, 1 March,
    // next to the edited end of 15 March.
    q.m_dtcInUseEnd.setDate(QDate(2024, 3, 15));
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageRequestFile);
    EXPECT_EQ(q.m_strQueryType, QStringLiteral("SubscriptionsInUseQuery"));
    EXPECT_EQ(q.m_dtInUseStart.when.date(), QDate(2024, 3, 1));
    EXPECT_EQ(q.m_dtInUseEnd.when.date(), QDate(2024, 3, 15));
    // The second Next ran with the in-use query, so the last-used pair from the first pass must
    // survive with its start of 20 February and end of 5 January.
    EXPECT_EQ(q.m_dtLastUsedStart.when.date(), QDate(2024, 2, 20));
    EXPECT_EQ(q.m_dtLastUsedEnd.when.date(), QDate(2024, 1, 5));
}

// ---------------------------------------------------------------------------------------------
// Order page

class OrderPageTest : public ::testing::Test, protected KindSheet {
protected:
    CKeyOrderSelectionPPG& order() { return sheet->m_pageOrder; }
    QComboBox* list() { return order().get<QComboBox>(1032); }
    // The id must belong to a line edit on the order page, since the result of the lookup is
    // dereferenced unchecked.
    QString text(int id) { return order().get<QLineEdit>(id)->text(); }
};

TEST_F(OrderPageTest, FirstDisplayHasDefaultsNoProductAndEverythingDisabled)
{
    openKindPage(*sheet, kOrderKind);
    ASSERT_EQ(sheet->activeIndex(), kPageOrder);
    EXPECT_FALSE(nextEnabled(*sheet));
    EXPECT_EQ(list()->count(), kProductTypeCount);
    // -1 is Qt's index for no selection. A preselected row would look like a choice although no
    // code or tag had been derived.
    EXPECT_EQ(list()->currentIndex(), -1);
    EXPECT_EQ(text(1033), QStringLiteral("1000"));
    EXPECT_EQ(text(1034), QStringLiteral("365"));
    EXPECT_EQ(text(1035), QString());
    EXPECT_EQ(text(1049), QStringLiteral("1"));
    for (int id : {1032, 1033, 1034, 1035, 1049}) EXPECT_FALSE(order().control(id)->isEnabled()) << id;
    // The member has three states: -1 until a kind is clicked, then 0 for predefined (1031) or 1
    // for continuous (1030), as the next test checks.
    EXPECT_EQ(order().m_nContinuous, -1);
    // The details control answers to the id 1057, so code that looks it up by id reaches the
    // member object itself.
    EXPECT_EQ(order().control(1057), &order().m_wndDetails);
    EXPECT_EQ(order().m_wndDetails.caption(), QStringLiteral("Details"));
    EXPECT_EQ(order().m_toolTip.tipText(order().control(1031)),
              QStringLiteral("Pre-defined subscriptions are valid for n days from activation (=first product installation)."));
    EXPECT_TRUE(order().m_toolTip.tipText(order().control(1030)).startsWith(QStringLiteral("Continuous subscription is")));
}

TEST_F(OrderPageTest, KindSwitchEnablesFieldsKeepsTextsAndRechecksTheRule)
{
    openKindPage(*sheet, kOrderKind);
    clickControl(order(), 1031);
    EXPECT_EQ(order().m_nContinuous, 0);
    for (int id : {1032, 1033, 1034, 1049}) EXPECT_TRUE(order().control(id)->isEnabled()) << id;
    EXPECT_FALSE(order().control(1035)->isEnabled());
    pickRow(order(), 1032, 7);
    // Kept to show at the end that neither the edits nor the two kind switches derive the tag
    // anew.
    const QString tag = order().m_strTag;
    EXPECT_TRUE(nextEnabled(*sheet));
    clearEdit(order(), 1034);
    EXPECT_FALSE(nextEnabled(*sheet));

    clickControl(order(), 1030);
    EXPECT_EQ(order().m_nContinuous, 1);
    EXPECT_FALSE(order().control(1034)->isEnabled());
    // The product list belongs to both kinds; the days field is the one that the switch to
    // continuous takes away.
    EXPECT_TRUE(order().control(1032)->isEnabled());
    EXPECT_TRUE(nextEnabled(*sheet));  // days no longer needed

    // Typed without clearing first, so the 5 is appended to the default 1000 and gives 10005. The
    // switch to the other kind that follows must keep this text and the member behind it.
    typeInto(order(), 1033, "5");
    clickControl(order(), 1031);
    EXPECT_FALSE(nextEnabled(*sheet));  // days needed again, still empty
    EXPECT_EQ(text(1033), QStringLiteral("10005"));
    EXPECT_EQ(order().m_strAmount, QStringLiteral("10005"));
    EXPECT_EQ(order().m_strTag, tag);
    EXPECT_EQ(order().m_strProductCode, QStringLiteral("NMF"));
}

TEST_F(OrderPageTest, ChoosingAProductDerivesCodeAndTagFromTheTimeOfTheChoice)
{
    openKindPage(*sheet, kOrderKind);
    clickControl(order(), 1030);
    // Moved after the page was opened and a kind chosen, so a tag built from either of those
    // moments would still carry 202403311020. The 59 seconds show that the time is cut to the
    // minute, not rounded: 07:05:59 gives 0705.
    clock.now = QDateTime(QDate(2024, 12, 1), QTime(7, 5, 59));
    pickRow(order(), 1032, 4);
    EXPECT_EQ(order().m_strProduct, QString::fromUtf8(ProductTypeTable[4].displayName));
    EXPECT_EQ(order().m_strProductCode, QStringLiteral("CSG-MULTI"));
    EXPECT_EQ(order().m_strTag, QStringLiteral("CSG-MULTI_202412010705"));
    EXPECT_EQ(text(1035), order().m_strTag);
    EXPECT_EQ(list()->currentIndex(), 4);

    // The same row a minute later (down and back up again).
    clock.now = clock.now.addSecs(60);
    // Row 4 is already current, so it has to be left and entered again to count as a new choice.
    // The clock now reads 07:06:59, and the Up key derives the tag ending in 0706.
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(order().m_strTag, QStringLiteral("CSG-MULTI_202412010706"));

    // The last row.
    clock.now = QDateTime(QDate(2025, 1, 2), QTime(23, 59));
    // The End key reaches the last row whatever the size of the table, and the expected code is
    // read from the table at the same index, which ties the order of the list to the order of the
    // table.
    QTest::keyClick(list(), Qt::Key_End);
    EXPECT_EQ(order().m_strProductCode, QString::fromUtf8(ProductTypeTable[kProductTypeCount - 1].code));
    EXPECT_EQ(order().m_strTag, order().m_strProductCode + QStringLiteral("_202501022359"));

    // Edits and kind switches leave tag and code alone.
    const QString tag = order().m_strTag;
    clickControl(order(), 1031);
    // These keys append to the defaults, 365 becoming 3650 and 1000 becoming 10001. Each is a real
    // change of the page, yet the tag must stay as it was.
    typeInto(order(), 1034, "0");
    typeInto(order(), 1033, "1");
    EXPECT_EQ(order().m_strTag, tag);
    EXPECT_EQ(text(1035), tag);
}

TEST_F(OrderPageTest, WithoutAProductReturningSelectsNoRowAndKeepsNextDisabled)
{
    openKindPage(*sheet, kOrderKind);
    clickControl(order(), 1030);
    ASSERT_FALSE(nextEnabled(*sheet));
    // Leaving and entering again makes the page restore its selection from an empty product. That
    // has to end in no row, not in the first one.
    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageRequestType);
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageOrder);
    EXPECT_EQ(list()->currentIndex(), -1);
    EXPECT_TRUE(order().m_strProduct.isEmpty());
    EXPECT_TRUE(order().m_strProductCode.isEmpty());
    EXPECT_FALSE(nextEnabled(*sheet));
    // Leaving again reads no product out of the list.
    clickBack(*sheet);
    EXPECT_TRUE(order().m_strProduct.isEmpty());
}

TEST_F(OrderPageTest, EveryProductRowComesBackAsItselfAfterAReturn)
{
    openKindPage(*sheet, kOrderKind);
    clickControl(order(), 1030);
    // The sheet is not reopened between rows, so each row follows the one before it. A selection
    // that was not restored correctly would show up as a different index, and a stale code would
    // no longer match the table.
    for (int row = 0; row < kProductTypeCount; ++row) {
        pickRow(order(), 1032, row);
        clickBack(*sheet);
        clickNext(*sheet);
        // Ends the test at the first wrong page, because later picks would go to an order page
        // that is not active.
        ASSERT_EQ(sheet->activeIndex(), kPageOrder);
        EXPECT_EQ(list()->currentIndex(), row) << ProductTypeTable[row].displayName;
        EXPECT_EQ(order().m_strProductCode, QString::fromUtf8(ProductTypeTable[row].code));
    }
}

// Guards the table itself, so that a new row with an unsuitable name or code is reported with its
// index.
TEST(ProductTypeTableTest, RowsMeetTheListConstraints)
{
    for (int i = 0; i < kProductTypeCount; ++i) {
        const QString name = QString::fromUtf8(ProductTypeTable[i].displayName);
        const QString code = QString::fromUtf8(ProductTypeTable[i].code);
        EXPECT_GE(name.size(), 10) << i;
        EXPECT_LE(name.size(), 56) << i;
        EXPECT_GE(code.size(), 2) << i;
        EXPECT_LE(code.size(), 10) << i;
        EXPECT_LE(code.count(u'-'), 1) << i;
        EXPECT_FALSE(code.startsWith(u'-') || code.endsWith(u'-')) << i;
        // With capitals and hyphens alone, a code can't contain the underscore that joins it to
        // the time, so a tag such as CDC-STD_202403311020 splits in one way. At most ten
        // characters of code, the underscore and twelve digits make a tag of 23 characters at the
        // longest.
        for (QChar ch : code) EXPECT_TRUE((ch >= u'A' && ch <= u'Z') || ch == u'-') << i;
        // Compares each pair in both directions, since A may begin with B without the reverse
        // being true. A row is skipped against itself because a string begins with itself. Equal
        // names fail too. A name beginning with another one would be ambiguous for a search by
        // prefix.
        for (int j = 0; j < kProductTypeCount; ++j) {
            if (i == j) continue;
            EXPECT_FALSE(name.startsWith(QString::fromUtf8(ProductTypeTable[j].displayName), Qt::CaseInsensitive))
                << i << " begins with " << j;
        }
    }
}

struct LicenseCase {
    const char* text;
    long long value;
};
class LicenseSizeReadingTest : public ::testing::TestWithParam<LicenseCase> {};
// Calls the static function without a page, which allows texts that the edit field would refuse,
// such as a sign or letters.
TEST_P(LicenseSizeReadingTest, ReadsLikeTheCRuntime)
{
    EXPECT_EQ(CKeyOrderSelectionPPG::LeadingInteger(QString::fromUtf8(GetParam().text)), GetParam().value);
}
// Leading blanks and a sign are accepted and reading stops at the first character that is not a
// digit, so 12x4 gives 12. Text without a leading number gives 0, which lies outside the 1 to 60
// accepted for a license size. The long run of nines would not fit a long long; the result is held
// at 1,000,000,000,000 and so stays far above the range instead of wrapping into it.
INSTANTIATE_TEST_SUITE_P(Texts, LicenseSizeReadingTest,
                         ::testing::Values(LicenseCase{"", 0}, LicenseCase{"01", 1}, LicenseCase{" \t+7", 7},
                                           LicenseCase{"-3", -3}, LicenseCase{"12x4", 12}, LicenseCase{"x1", 0},
                                           LicenseCase{"99999999999999999999999", 1'000'000'000'000LL}));

// ---------------------------------------------------------------------------------------------
// Tagging and segmentation pages

class KindCommandPagesTest : public ::testing::Test, protected KindSheet {};

TEST_F(KindCommandPagesTest, TagGetKeepsTheValueAndSetCountsItAgain)
{
    openKindPage(*sheet, kTagKind);
    CTagSelectionPPG& t = sheet->m_pageTag;
    ASSERT_EQ(sheet->activeIndex(), kPageTag);
    EXPECT_FALSE(t.control(1020)->isEnabled());
    clickControl(t, 1019);
    EXPECT_TRUE(t.control(1020)->isEnabled());
    // Fills the value once. The later steps click radios alone, so what they find in the member or
    // the field comes from this entry, already turned to upper case.
    typeInto(t, 1020, "gold");
    EXPECT_EQ(t.m_strTagValue, QStringLiteral("GOLD"));
    clickControl(t, 1018);
    EXPECT_EQ(t.m_strCommand, QStringLiteral("GET"));
    EXPECT_FALSE(t.control(1020)->isEnabled());
    EXPECT_EQ(t.get<QLineEdit>(1020)->text(), QStringLiteral("GOLD"));
    EXPECT_TRUE(nextEnabled(*sheet));
    clickControl(t, 1017);
    EXPECT_EQ(t.m_strCommand, QStringLiteral("CLEAR"));
    EXPECT_TRUE(nextEnabled(*sheet));
    clickControl(t, 1019);
    EXPECT_EQ(t.m_strCommand, QStringLiteral("SET"));
    // Nothing was typed since GET and CLEAR, so Next is enabled here just because the kept GOLD
    // counts as the value again.
    EXPECT_TRUE(nextEnabled(*sheet));
    EXPECT_EQ(t.m_strTagValue, QStringLiteral("GOLD"));
}

TEST_F(KindCommandPagesTest, SegmentClearKeepsTheValueAndSetCountsItAgain)
{
    openKindPage(*sheet, kSegmentKind);
    CSegmentationSelectionPPG& s = sheet->m_pageSegmentation;
    ASSERT_EQ(sheet->activeIndex(), kPageSegmentation);
    EXPECT_FALSE(s.control(1023)->isEnabled());
    EXPECT_FALSE(s.control(1024)->isEnabled());
    clickControl(s, 1022);
    EXPECT_TRUE(s.control(1023)->isEnabled());
    EXPECT_TRUE(s.control(1024)->isEnabled());
    // The value goes in before the name, which shows that SET waits for both fields and not for
    // the last one in tab order.
    typeInto(s, 1024, "42");
    EXPECT_FALSE(nextEnabled(*sheet));
    typeInto(s, 1023, "zone");
    EXPECT_TRUE(nextEnabled(*sheet));
    clickControl(s, 1021);
    EXPECT_EQ(s.m_strCommand, QStringLiteral("CLEAR"));
    // CLEAR still needs to know which variable it applies to, so the name stays editable while the
    // value is disabled with its text kept.
    EXPECT_TRUE(s.control(1023)->isEnabled());
    EXPECT_FALSE(s.control(1024)->isEnabled());
    EXPECT_EQ(s.get<QLineEdit>(1024)->text(), QStringLiteral("42"));
    EXPECT_TRUE(nextEnabled(*sheet));
    clickControl(s, 1022);
    EXPECT_EQ(s.m_strCommand, QStringLiteral("SET"));
    EXPECT_TRUE(nextEnabled(*sheet));
    EXPECT_EQ(s.m_strVariable, QStringLiteral("ZONE"));
    EXPECT_EQ(s.m_strValue, QStringLiteral("42"));
}

// ---------------------------------------------------------------------------------------------
// Coming back to a page: the entries are shown again, the rule is applied to the members and
// no handler runs (the order page's tag would take the new time if one did).

class KindReturnTest : public ::testing::Test, protected KindSheet {
protected:
    // Back to the request-type page and Next again, a few minutes later.
    void leaveAndReturn(int page)
    {
        clickBack(*sheet);
        ASSERT_EQ(sheet->activeIndex(), kPageRequestType);
        // Five minutes turn a tag of 202403311020 into 202403311025 if it is derived again on the
        // way back, which makes a handler that ran visible in the order page test.
        clock.now = clock.now.addSecs(300);
        clickNext(*sheet);
        // A failed ASSERT returns from this helper alone; the calling test goes on with its next
        // line.
        ASSERT_EQ(sheet->activeIndex(), page);
    }
};

TEST_F(KindReturnTest, QueryPageShowsItsEntries)
{
    openKindPage(*sheet, kQueryKind);
    CQueryTypeSelectionPPG& q = sheet->m_pageQuery;
    clickControl(q, 1060);
    typeInto(q, 1035, "Team7");
    q.m_dtcLastUsedEnd.setDate(QDate(2023, 6, 30));
    leaveAndReturn(kPageQuery);
    EXPECT_TRUE(nextEnabled(*sheet));
    EXPECT_TRUE(q.get<QRadioButton>(1060)->isChecked());
    EXPECT_EQ(q.m_strQueryType, QStringLiteral("SubscriptionsLastUsedQuery"));
    EXPECT_EQ(q.get<QLineEdit>(1035)->text(), QStringLiteral("Team7"));
    EXPECT_TRUE(q.control(1035)->isEnabled());
    EXPECT_EQ(q.m_dtcLastUsedEnd.date(), QDate(2023, 6, 30));
    // The enabled states must match the restored query as well: the last-used dates are open and
    // the in-use dates closed, just as after the click on 1060.
    EXPECT_TRUE(q.control(1061)->isEnabled());
    EXPECT_FALSE(q.control(1049)->isEnabled());
}

TEST_F(KindReturnTest, OrderPageShowsItsEntriesAndKeepsTheTag)
{
    openKindPage(*sheet, kOrderKind);
    CKeyOrderSelectionPPG& o = sheet->m_pageOrder;
    clickControl(o, 1031);
    pickRow(o, 1032, 9);
    // The field starts with 365, so without clearing it the typed 90 would give 36590.
    clearEdit(o, 1034);
    typeInto(o, 1034, "90");
    clearEdit(o, 1049);
    typeInto(o, 1049, "01");
    const QString tag = o.m_strTag;
    ASSERT_EQ(tag, QStringLiteral("QDM_202403311020"));
    leaveAndReturn(kPageOrder);
    EXPECT_TRUE(nextEnabled(*sheet));
    EXPECT_EQ(o.get<QComboBox>(1032)->currentIndex(), 9);
    EXPECT_EQ(o.get<QLineEdit>(1034)->text(), QStringLiteral("90"));
    // The text comes back as it was typed, not as the number 1 it stands for.
    EXPECT_EQ(o.get<QLineEdit>(1049)->text(), QStringLiteral("01"));
    EXPECT_EQ(o.get<QLineEdit>(1035)->text(), tag);
    EXPECT_EQ(o.m_strTag, tag);
    EXPECT_EQ(o.m_strProductCode, QStringLiteral("QDM"));
    EXPECT_TRUE(o.get<QRadioButton>(1031)->isChecked());
}

TEST_F(KindReturnTest, TagPageWithSetAndNoValueShowsBackOnly)
{
    openKindPage(*sheet, kTagKind);
    CTagSelectionPPG& t = sheet->m_pageTag;
    clickControl(t, 1019);
    typeInto(t, 1020, "x");
    // Typing and deleting a character leaves the member emptied by an edit, not merely untouched,
    // before the page is left.
    clearEdit(t, 1020);
    leaveAndReturn(kPageTag);
    EXPECT_FALSE(nextEnabled(*sheet));
    EXPECT_TRUE(t.get<QRadioButton>(1019)->isChecked());
    EXPECT_TRUE(t.control(1020)->isEnabled());

    typeInto(t, 1020, "blue");
    // The second round covers the opposite result on the same sheet: with a value present, the
    // return must enable Next, so the earlier disabled state may not stick.
    leaveAndReturn(kPageTag);
    EXPECT_TRUE(nextEnabled(*sheet));
    EXPECT_EQ(t.get<QLineEdit>(1020)->text(), QStringLiteral("BLUE"));
}

TEST_F(KindReturnTest, SegmentPageAppliesTheRuleToItsMembers)
{
    openKindPage(*sheet, kSegmentKind);
    CSegmentationSelectionPPG& s = sheet->m_pageSegmentation;
    clickControl(s, 1022);
    typeInto(s, 1023, "tier");
    typeInto(s, 1024, "3");
    leaveAndReturn(kPageSegmentation);
    EXPECT_TRUE(nextEnabled(*sheet));
    EXPECT_EQ(s.get<QLineEdit>(1023)->text(), QStringLiteral("TIER"));
    EXPECT_EQ(s.get<QLineEdit>(1024)->text(), QStringLiteral("3"));

    // What the page shows on return comes from its members.
    clickBack(*sheet);
    // Changed while the page is not active, so no edit takes part. The field still held 3 when the
    // page was left; finding it empty and Next disabled afterwards proves that both the text and
    // the rule are taken from the member.
    s.m_strValue.clear();
    clickNext(*sheet);
    EXPECT_FALSE(nextEnabled(*sheet));
    EXPECT_TRUE(s.get<QLineEdit>(1024)->text().isEmpty());
}

}  // namespace
