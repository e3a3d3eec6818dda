// The four pages of a modify request driven like a user in the real sheet: when Next is
// enabled, what the fields hold after typing and pasting, the mode switches, the file chooser,
// the date control, and what a page shows when the user comes back to it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QPushButton>

#include "ModifyTestSupport.h"
#include "platform/Dialogs.h"

using namespace modify_test;

namespace {

// Drives single pages of the modify request, each test on its own sheet built while the clock is
// fixed at this moment. A test walks to its page, works the controls by id, and then reads the
// Next button, the widgets and the page's members. Tables cover checks that need one pass over a
// page; written-out tests cover sequences where earlier entries matter, such as mode switches and
// returning to a page. The clock and the file dialog handler are global hooks, so the shared
// fixture clears them after each test.
const QDateTime kStartTime(QDate(2024, 3, 15), QTime(10, 20, 30));

// Deliberately not derived from testing::Test: the suites combine it with either Test or
// TestWithParam, and since TestWithParam already derives from Test, a second Test base would make
// the class ambiguous.
class ModifyPageFixture {
protected:
    ModifyPageFixture()
    {
        // Must come before the sheet is built, because the date control takes its starting date at
        // construction.
        platform::setClock([] { return kStartTime; });
        sheet = std::make_unique<LumarqSheet>();
        // Done in the constructor, so the sheet is already running when a derived SetUp walks to
        // its page.
        sheet->start();
    }
    ~ModifyPageFixture()
    {
        // Members are destroyed only after this body ends, so without the explicit reset the sheet
        // would still exist while the fixed clock is removed.
        sheet.reset();
        platform::setClock(nullptr);
        // The handler set by ModifyBrowse captures a pointer to its fixture, so it must not stay
        // installed for the next test.
        platform::setFileDialogHandler(nullptr);
    }
    // Dereferences without a check, so the index must name an existing page. Tests that need a
    // page's own members go through the sheet's page objects instead.
    platform::WizardPage& page(int index) { return *sheet->page(index); }

    // Declared ahead of the sheet, and so constructed before it and destroyed after it.
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    std::unique_ptr<LumarqSheet> sheet;
};

// ---- Next enabled or not after the user's entries ----

struct NextCase {
    const char* name;
    int page;
    // Applied in order once the page is active; an empty list tests the page as first shown.
    std::vector<Input> inputs;
    bool next;
};
// Makes a failure print the case name instead of the bytes of the struct.
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class ModifyNextRule : public ModifyPageFixture, public ::testing::TestWithParam<NextCase> {};

// One walk and one list of entries per case. Back is checked along with Next, since incomplete
// entries must not keep the user from leaving backwards.
TEST_P(ModifyNextRule, NextFollowsTheEntries)
{
    const NextCase& c = GetParam();
    walkTo(*sheet, c.page);
    applyAll(page(c.page), c.inputs);
    EXPECT_EQ(nextEnabled(*sheet), c.next);
    EXPECT_TRUE(sheet->backButton()->isEnabled());
}

// A number passes on shape alone: 24 characters with dashes at positions 5, 10, 15 and 20. Letters
// and even blanks pass, while 23 or 25 characters fail, and so does 12341-234-1234-1234-1234,
// which is 24 long but has its first dash at position 6. A list path only has to be non-empty, so
// a missing file passes. Days and size also need just some text, but letters never reach those
// fields, so entering only letters leaves them empty and Next off.
INSTANTIATE_TEST_SUITE_P(
    Pages, ModifyNextRule,
    ::testing::Values(
        // Operation page: only a chosen operation counts.
        NextCase{"OperationNothingChosen", 6, {}, false},
        NextCase{"OperationChosen", 6, {{Act::Click, 1012}}, true},
        NextCase{"OperationReplaced", 6, {{Act::Click, 1005}, {Act::Click, 1011}}, true},
        // Subscription selection: number rule in one-number mode, list rule in list mode.
        NextCase{"SubscriptionsNoModeChosen", 7, {}, false},
        NextCase{"SubscriptionsTypingBeforeAModeReachesNothing", 7, {{Act::Type, 1027, kNumber}}, false},
        NextCase{"SubscriptionsSingleEmpty", 7, {{Act::Click, 1025}}, false},
        NextCase{"SubscriptionsSingleDigits", 7, {{Act::Click, 1025}, {Act::Type, 1027, kNumber}}, true},
        NextCase{"SubscriptionsSingleLetters", 7, {{Act::Click, 1025}, {Act::Type, 1027, "abcd-EFGH-ijkl-MNOP-qrst"}}, true},
        NextCase{"SubscriptionsSingleBlanks", 7, {{Act::Click, 1025}, {Act::Type, 1027, "    -    -    -    -    "}}, true},
        NextCase{"SubscriptionsSinglePasted", 7, {{Act::Click, 1025}, {Act::Paste, 1027, kNumber}}, true},
        NextCase{"SubscriptionsSingle23", 7, {{Act::Click, 1025}, {Act::Type, 1027, "1234-1234-1234-1234-123"}}, false},
        NextCase{"SubscriptionsSingle25", 7, {{Act::Click, 1025}, {Act::Type, 1027, "1234-1234-1234-1234-12345"}}, false},
        NextCase{"SubscriptionsSingleDashOff", 7, {{Act::Click, 1025}, {Act::Type, 1027, "12341-234-1234-1234-1234"}}, false},
        NextCase{"SubscriptionsSingleLastDashMissing", 7, {{Act::Click, 1025}, {Act::Type, 1027, "1234-1234-1234-123401234"}}, false},
        NextCase{"SubscriptionsSingleBackToValid", 7,
                 {{Act::Click, 1025}, {Act::Type, 1027, "1234-1234-1234-1234-12345"}, {Act::Backspace, 1027}}, true},
        NextCase{"SubscriptionsListEmpty", 7, {{Act::Click, 1026}}, false},
        NextCase{"SubscriptionsListMissingFile", 7, {{Act::Click, 1026}, {Act::Type, 1028, "/no/such/list.txt"}}, true},
        NextCase{"SubscriptionsListPasted", 7, {{Act::Click, 1026}, {Act::Paste, 1028, "x"}}, true},
        NextCase{"SubscriptionsListErased", 7, {{Act::Click, 1026}, {Act::Type, 1028, "/tmp/a"}, {Act::Erase, 1028}}, false},
        NextCase{"SubscriptionsListPathButSingleMode", 7,
                 {{Act::Click, 1026}, {Act::Type, 1028, "/tmp/a"}, {Act::Click, 1025}}, false},
        // Validity: continuous always, pre-defined with days.
        NextCase{"ValidityNoKindChosen", 8, {}, false},
        NextCase{"ValidityContinuous", 8, {{Act::Click, 1030}}, true},
        NextCase{"ValidityPredefinedEmpty", 8, {{Act::Click, 1031}}, false},
        NextCase{"ValidityPredefinedZero", 8, {{Act::Click, 1031}, {Act::Type, 1034, "0"}}, true},
        NextCase{"ValidityPredefinedPasted", 8, {{Act::Click, 1031}, {Act::Paste, 1034, "365"}}, true},
        NextCase{"ValidityPredefinedDeleted", 8, {{Act::Click, 1031}, {Act::Type, 1034, "5"}, {Act::Backspace, 1034}}, false},
        NextCase{"ValidityPredefinedLetters", 8, {{Act::Click, 1031}, {Act::Type, 1034, "abc"}}, false},
        NextCase{"ValidityPredefinedLettersPasted", 8, {{Act::Click, 1031}, {Act::Paste, 1034, "abc"}}, false},
        NextCase{"ValidityContinuousAfterEmptyDays", 8, {{Act::Click, 1031}, {Act::Click, 1030}}, true},
        NextCase{"ValidityBackToEmptyPredefined", 8, {{Act::Click, 1030}, {Act::Click, 1031}}, false},
        // License size: anything non-empty.
        NextCase{"LicenseSizeFirstDisplay", 9, {}, true},
        NextCase{"LicenseSizeDeleted", 9, {{Act::Backspace, 1042}}, false},
        NextCase{"LicenseSizeRetyped", 9, {{Act::Backspace, 1042}, {Act::Type, 1042, "0"}}, true},
        NextCase{"LicenseSizeLettersOnly", 9, {{Act::Erase, 1042}, {Act::Type, 1042, "ab"}}, false},
        NextCase{"LicenseSizeLettersPasted", 9, {{Act::Erase, 1042}, {Act::Paste, 1042, "x"}}, false},
        NextCase{"LicenseSizeSevenNines", 9, {{Act::Erase, 1042}, {Act::Paste, 1042, "9999999"}}, true}),
    [](const ::testing::TestParamInfo<NextCase>& i) { return std::string(i.param.name); });

// ---- What a field holds after typing or pasting ----

struct TextCase {
    const char* name;
    int page;
    std::vector<Input> inputs;  // the mode radio first where the field starts disabled
    // Must be the id of a line edit, because the test dereferences the lookup without a check.
    int id;
    // Compared exactly, so blanks, letter case and leading zeros all count.
    const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ModifyFieldText : public ModifyPageFixture, public ::testing::TestWithParam<TextCase> {};

TEST_P(ModifyFieldText, FieldHoldsShapedText)
{
    const TextCase& c = GetParam();
    walkTo(*sheet, c.page);
    applyAll(page(c.page), c.inputs);
    EXPECT_EQ(page(c.page).get<QLineEdit>(c.id)->text(), QString::fromUtf8(c.text));
}

// Typing is filtered key by key, so 1a2-3 leaves 123 in the days field, while a paste with a
// letter in it is refused whole and the 7 stays. The size field instead cuts a long paste to its
// first seven digits. Pasted control characters are dropped except the tab. The split string
// literals end a hex escape before a character that would otherwise be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Pages, ModifyFieldText,
    ::testing::Values(
        TextCase{"NumberTypedUpperCase", 7, {{Act::Click, 1025}, {Act::Type, 1027, "abcd-1234"}}, 1027, "ABCD-1234"},
        TextCase{"NumberPastedUpperCase", 7, {{Act::Click, 1025}, {Act::Paste, 1027, "ab\tcd"}}, 1027, "AB\tCD"},
        TextCase{"NumberPastedControlCharsDropped", 7, {{Act::Click, 1025}, {Act::Paste, 1027, "12\x01" "3\x1f" "4"}}, 1027, "1234"},
        TextCase{"NumberUntrimmed", 7, {{Act::Click, 1025}, {Act::Type, 1027, " 1 "}}, 1027, " 1 "},
        TextCase{"ListPathKeepsCase", 7, {{Act::Click, 1026}, {Act::Type, 1028, "/Tmp/My List.txt"}}, 1028, "/Tmp/My List.txt"},
        TextCase{"ListPathPastedControlCharsDropped", 7, {{Act::Click, 1026}, {Act::Paste, 1028, "/a\x0b" "b\x0c"}}, 1028, "/ab"},
        TextCase{"DaysTypedDigitsOnly", 8, {{Act::Click, 1031}, {Act::Type, 1034, "1a2-3"}}, 1034, "123"},
        TextCase{"DaysPastedNonDigitsRefused", 8, {{Act::Click, 1031}, {Act::Type, 1034, "7"}, {Act::Paste, 1034, "1a"}}, 1034, "7"},
        TextCase{"DaysNoLimit", 8, {{Act::Click, 1031}, {Act::Paste, 1034, "123456789012"}}, 1034, "123456789012"},
        TextCase{"SizeStartsAtOne", 9, {}, 1042, "1"},
        TextCase{"SizeTypedLimitedToSeven", 9, {{Act::Erase, 1042}, {Act::Type, 1042, "12345678"}}, 1042, "1234567"},
        TextCase{"SizePastedLimitedToSeven", 9, {{Act::Erase, 1042}, {Act::Paste, 1042, "987654321"}}, 1042, "9876543"},
        TextCase{"SizeLeadingZeros", 9, {{Act::Erase, 1042}, {Act::Type, 1042, "0042"}}, 1042, "0042"},
        TextCase{"SizeLettersRefused", 9, {{Act::Type, 1042, "x5y"}}, 1042, "15"},
        TextCase{"ListPathRefusedBeforeAModeIsChosen", 7, {{Act::Type, 1028, "/tmp/x"}}, 1028, ""}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// ---- Mode switches: texts kept, rule re-checked ----

class ModifyModeSwitch : public ModifyPageFixture, public ::testing::Test {};

// Switches number, list, number, list and checks each time that only the chosen mode's text
// decides Next, while the other text is kept in its disabled field.
TEST_F(ModifyModeSwitch, SubscriptionModesKeepBothTexts)
{
    walkTo(*sheet, kPageSubscriptions);
    auto& p = sheet->m_pageSubscriptions;
    auto* number = p.get<QLineEdit>(1027);
    auto* list = p.get<QLineEdit>(1028);
    auto* browse = p.get<QPushButton>(1029);
    // With no mode chosen, both fields and the browse button are off, which is why text typed at
    // this point is lost.
    EXPECT_FALSE(number->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(browse->isEnabled());

    clickControl(p, 1025);
    EXPECT_TRUE(number->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(browse->isEnabled());
    typeInto(p, 1027, QString::fromLatin1(kNumber));
    EXPECT_TRUE(nextEnabled(*sheet));
    // The member follows the radio click at once, without waiting for Next.
    EXPECT_EQ(p.m_bSingle, 1);

    clickControl(p, 1026);
    EXPECT_FALSE(number->isEnabled());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(browse->isEnabled());
    // The complete number is still in its field here, but the path is empty, so Next has to go
    // off.
    EXPECT_EQ(p.m_bSingle, 0);
    EXPECT_FALSE(nextEnabled(*sheet)) << "the list rule counts in list mode";
    EXPECT_EQ(number->text(), QString::fromLatin1(kNumber));
    typeInto(p, 1028, QStringLiteral("/tmp/list.txt"));
    EXPECT_TRUE(nextEnabled(*sheet));

    clickControl(p, 1025);
    EXPECT_TRUE(nextEnabled(*sheet)) << "the number typed earlier counts again";
    EXPECT_EQ(list->text(), QStringLiteral("/tmp/list.txt"));
    // Cuts the number to 23 characters. Next goes off although the other field holds a usable
    // path.
    apply(p, {Act::Backspace, 1027});
    EXPECT_FALSE(nextEnabled(*sheet));

    clickControl(p, 1026);
    EXPECT_TRUE(nextEnabled(*sheet)) << "the kept path counts again";
    // Both texts are in the members while the page is still active, including the shortened number
    // of the mode that is not chosen.
    EXPECT_EQ(p.m_strListFile, QStringLiteral("/tmp/list.txt"));
    EXPECT_EQ(p.m_strSubscription, QStringLiteral("1234-1234-1234-1234-123"));
}

// Radio 1031 works with the days edit and 1030 with the date control. Switching must change which
// one is enabled and which rule applies, but neither value.
TEST_F(ModifyModeSwitch, ValidityKindsKeepDaysAndDate)
{
    walkTo(*sheet, kPageValidity);
    auto& p = sheet->m_pageValidity;
    auto* days = p.get<QLineEdit>(1034);
    QWidget* date = p.control(1036);
    // The lookup by id has to return the real date member; otherwise the enabled checks below
    // would be looking at some other widget.
    ASSERT_EQ(date, &p.m_dtcExpiration);
    EXPECT_FALSE(days->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    // Equals the fixed day only because the clock was set before the sheet was built.
    EXPECT_EQ(p.m_dtcExpiration.dateTime().date(), kStartTime.date());

    clickControl(p, 1031);
    EXPECT_TRUE(days->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    typeInto(p, 1034, QStringLiteral("30"));
    EXPECT_TRUE(nextEnabled(*sheet));

    clickControl(p, 1030);
    EXPECT_FALSE(days->isEnabled());
    EXPECT_TRUE(date->isEnabled());
    EXPECT_EQ(p.m_bContinuous, 1);
    // This kind does not look at the days at all; the end of the test shows the same with the days
    // erased.
    EXPECT_TRUE(nextEnabled(*sheet));
    EXPECT_EQ(days->text(), QStringLiteral("30"));

    clickControl(p, 1031);
    EXPECT_EQ(p.m_bContinuous, 0);
    EXPECT_TRUE(nextEnabled(*sheet)) << "the kept days count again";
    EXPECT_EQ(days->text(), QStringLiteral("30"));
    EXPECT_EQ(p.m_dtcExpiration.dateTime().date(), kStartTime.date()) << "switching never sets the date";
    apply(p, {Act::Erase, 1034});
    EXPECT_FALSE(nextEnabled(*sheet));
    // The days are empty now, so Next can come back on only if the switch runs the rule again for
    // the new kind.
    clickControl(p, 1030);
    EXPECT_TRUE(nextEnabled(*sheet));
}

// Disabled fields look disabled: the date control that replaced its placeholder gets the same
// field colours as the days edit.
TEST_F(ModifyModeSwitch, DateControlTakesTheSwitchableFieldColours)
{
    walkTo(*sheet, kPageValidity);
    auto& p = sheet->m_pageValidity;
    auto* days = p.get<QLineEdit>(1034);
    // Reads the colours of the Disabled group by name, so the comparison does not depend on
    // whether the widgets are enabled at the moment.
    EXPECT_EQ(p.m_dtcExpiration.palette().color(QPalette::Disabled, QPalette::Base),
              days->palette().color(QPalette::Disabled, QPalette::Base));
    EXPECT_EQ(p.m_dtcExpiration.palette().color(QPalette::Disabled, QPalette::Text),
              days->palette().color(QPalette::Disabled, QPalette::Text));
}

// ---- The list-file chooser ----

class ModifyBrowse : public ModifyPageFixture, public ::testing::Test {
protected:
    // List mode is chosen here because the browse button stays disabled without it, and a click on
    // it would open nothing.
    void SetUp() override
    {
        walkTo(*sheet, kPageSubscriptions);
        clickControl(sheet->m_pageSubscriptions, 1026);
    }
    // Stands in for the user at the file chooser: a path means OK, nullopt means Cancel. Call it
    // before clicking browse. The choice is captured by copy because the handler runs after this
    // function has returned, and each call is recorded for the test to inspect.
    void answer(std::optional<QString> choice)
    {
        platform::setFileDialogHandler([this, choice](const platform::FileDialogCall& c) {
            calls.push_back(c);
            return choice;
        });
    }
    std::vector<platform::FileDialogCall> calls;
};

TEST_F(ModifyBrowse, OkShowsTheChosenPathAndEnablesNext)
{
    answer(QStringLiteral("/data/lists/subs.txt"));
    clickControl(sheet->m_pageSubscriptions, 1029);
    // Fatal on purpose, since the next lines index the first recorded call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].filter, QStringLiteral("All files (*)"));
    EXPECT_TRUE(calls[0].initialPath.isEmpty());
    // The path has to arrive in both the edit and the member, as if it had been typed.
    EXPECT_EQ(sheet->m_pageSubscriptions.get<QLineEdit>(1028)->text(), QStringLiteral("/data/lists/subs.txt"));
    EXPECT_EQ(sheet->m_pageSubscriptions.m_strListFile, QStringLiteral("/data/lists/subs.txt"));
    EXPECT_TRUE(nextEnabled(*sheet));
}

// Cancels twice, once with an empty path and once with a typed one. Next must stay off the first
// time and on the second, so cancelling neither clears the path nor switches Next by itself.
TEST_F(ModifyBrowse, CancelKeepsThePathAndRechecksTheRule)
{
    answer(std::nullopt);
    clickControl(sheet->m_pageSubscriptions, 1029);
    EXPECT_FALSE(nextEnabled(*sheet));
    typeInto(sheet->m_pageSubscriptions, 1028, QStringLiteral("/typed/by/hand"));
    clickControl(sheet->m_pageSubscriptions, 1029);
    // One handler answers both clicks, so the count proves that the second click opened the
    // chooser as well.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(sheet->m_pageSubscriptions.get<QLineEdit>(1028)->text(), QStringLiteral("/typed/by/hand"));
    EXPECT_TRUE(nextEnabled(*sheet));
}

// ---- The date the validity page hands on ----

class ModifyValidityDate : public ModifyPageFixture, public ::testing::Test {};

// Uses the days kind, where the date control is disabled, to show that Next copies the date
// whichever kind is chosen.
TEST_F(ModifyValidityDate, NextCopiesTheControlsDateInEitherKind)
{
    walkTo(*sheet, kPageValidity);
    auto& p = sheet->m_pageValidity;
    EXPECT_EQ(p.m_dtExpiration, platform::DateTimeValue{}) << "nothing copied before Next";
    clickControl(p, 1031);
    typeInto(p, 1034, QStringLiteral("90"));
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageSubscriptions);
    EXPECT_EQ(p.m_dtExpiration.status, platform::DateTimeValue::Valid);
    // Nobody touched the control, so the copied date is still the day of the fixed clock.
    EXPECT_EQ(p.m_dtExpiration.when.date(), kStartTime.date());
    EXPECT_EQ(p.m_strValidDays, QStringLiteral("90"));
    EXPECT_EQ(p.m_bContinuous, 0);
}

TEST_F(ModifyValidityDate, DateEnteredByTheUserIsCopied)
{
    walkTo(*sheet, kPageValidity);
    auto& p = sheet->m_pageValidity;
    clickControl(p, 1030);
    p.m_dtcExpiration.setFocus();
    // Typing starts in the selected section. From the day section the digits 24122031 fill day 24,
    // month 12 and year 2031 in turn.
    p.m_dtcExpiration.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&p.m_dtcExpiration, QStringLiteral("24122031"));
    // Confirms the typing before Next is clicked, so a keyboard problem is not mistaken for a
    // failed copy.
    ASSERT_EQ(p.m_dtcExpiration.date(), QDate(2031, 12, 24));
    clickNext(*sheet);
    EXPECT_EQ(p.m_dtExpiration.when.date(), QDate(2031, 12, 24));
    EXPECT_EQ(p.m_bContinuous, 1);

    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageValidity);
    EXPECT_EQ(p.m_dtcExpiration.date(), QDate(2031, 12, 24)) << "coming back keeps the date";
}

// ---- Coming back to a page ----

class ModifyReturn : public ModifyPageFixture, public ::testing::Test {};

// The number is valid but list mode is chosen with no path: if writing the members back
// reached the number's change handler, Next would come on.
TEST_F(ModifyReturn, SubscriptionPageShowsEntriesAndRunsNoHandler)
{
    walkTo(*sheet, kPageSubscriptions);
    auto& p = sheet->m_pageSubscriptions;
    clickControl(p, 1025);
    typeInto(p, 1027, QString::fromLatin1(kNumber));
    clickControl(p, 1026);
    ASSERT_FALSE(nextEnabled(*sheet));
    // Leaves with the entries incomplete. The page must still take them over, or the number would
    // be missing on the return visit.
    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageOperation);
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageSubscriptions);
    EXPECT_FALSE(nextEnabled(*sheet));
    EXPECT_TRUE(isChecked(p, 1026));
    EXPECT_EQ(p.get<QLineEdit>(1027)->text(), QString::fromLatin1(kNumber));
    // The enabled states must match the restored mode too: the number is shown but stays locked,
    // and the path can be edited.
    EXPECT_FALSE(p.get<QLineEdit>(1027)->isEnabled());
    EXPECT_TRUE(p.get<QLineEdit>(1028)->isEnabled());

    // Completes the entries on the second visit, which shows that the page's handlers work again
    // after it has been refilled.
    typeInto(p, 1028, QStringLiteral("/tmp/subs.txt"));
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageRequestFile);
    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageSubscriptions);
    EXPECT_EQ(p.get<QLineEdit>(1028)->text(), QStringLiteral("/tmp/subs.txt"));
    EXPECT_TRUE(nextEnabled(*sheet));
}

// Goes one page forward and back, then checks that radios, days text, enabled states and Next all
// agree with what was entered.
TEST_F(ModifyReturn, ValidityPageShowsEntries)
{
    walkTo(*sheet, kPageValidity);
    auto& p = sheet->m_pageValidity;
    clickControl(p, 1031);
    typeInto(p, 1034, QStringLiteral("30"));
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageSubscriptions);
    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageValidity);
    EXPECT_TRUE(isChecked(p, 1031));
    EXPECT_FALSE(isChecked(p, 1030));
    EXPECT_EQ(p.get<QLineEdit>(1034)->text(), QStringLiteral("30"));
    // Restoring the radio alone is not enough; the field belonging to it has to be switched on as
    // well.
    EXPECT_TRUE(p.get<QLineEdit>(1034)->isEnabled());
    EXPECT_FALSE(p.m_dtcExpiration.isEnabled());
    EXPECT_TRUE(nextEnabled(*sheet));
}

TEST_F(ModifyReturn, LicenseSizePageShowsEntries)
{
    walkTo(*sheet, kPageLicenseSize);
    auto& p = sheet->m_pageLicenseSize;
    // The field starts with 1, so typing without erasing first would give 10042.
    apply(p, {Act::Erase, 1042});
    typeInto(p, 1042, QStringLiteral("0042"));
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageSubscriptions);
    // Leading zeros survive because the size is held as text; a number would come back as 42.
    EXPECT_EQ(p.m_strLicenseSize, QStringLiteral("0042"));
    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageLicenseSize);
    EXPECT_EQ(p.get<QLineEdit>(1042)->text(), QStringLiteral("0042"));
    EXPECT_TRUE(nextEnabled(*sheet));

    // Left empty by Back, the size stays empty and Next stays off on the next visit.
    apply(p, {Act::Erase, 1042});
    clickBack(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageOperation);
    clickNext(*sheet);
    ASSERT_EQ(sheet->activeIndex(), kPageLicenseSize);
    // The starting 1 belongs to the first display only. Refilling it here would hide the user's
    // erasure and turn Next on.
    EXPECT_TRUE(p.get<QLineEdit>(1042)->text().isEmpty());
    EXPECT_FALSE(nextEnabled(*sheet));
}

// ---- Tips ----

struct TipCase {
    int page;
    std::vector<int> ids;  // every control with a tip
};

class ModifyTips : public ModifyPageFixture, public ::testing::TestWithParam<TipCase> {};

// Looks the tips up through the page's own tooltip object and asks only that each text is
// non-empty; the exact wording of one tip is tested separately below.
TEST_P(ModifyTips, ControlsCarryTheirTips)
{
    const TipCase& c = GetParam();
    walkTo(*sheet, c.page);
    // Any page other than operation and subscriptions falls through to the validity page's
    // tooltip, so a new page in the table needs its own branch here.
    auto* tip = c.page == kPageOperation ? &sheet->m_pageOperation.m_toolTip
              : c.page == kPageSubscriptions ? &sheet->m_pageSubscriptions.m_toolTip
                                             : &sheet->m_pageValidity.m_toolTip;
    EXPECT_EQ(tip->tipBehaviour(), 29);
    // Streams the id so that a failure names the control whose tip is missing.
    for (int id : c.ids) EXPECT_FALSE(tip->tipText(page(c.page).control(id)).isEmpty()) << id;
}

// There is no name generator here, so these tests are numbered 0 to 2 in table order, and
// reordering the rows changes their names.
INSTANTIATE_TEST_SUITE_P(Pages, ModifyTips,
                         ::testing::Values(TipCase{6, {1010, 1013, 1005, 1006, 1007, 1008, 1009, 1011, 1012}},
                                           TipCase{7, {1027, 1028}}, TipCase{8, {1030, 1031}}));

class ModifyTipText : public ModifyPageFixture, public ::testing::Test {};

// Compares the whole text, line breaks and bold tags included. The example number has the shape
// that the number rule accepts, five groups of four joined by dashes.
TEST_F(ModifyTipText, SubscriptionTipShowsTheExampleNumber)
{
    walkTo(*sheet, kPageSubscriptions);
    EXPECT_EQ(sheet->m_pageSubscriptions.m_toolTip.tipText(page(kPageSubscriptions).control(1027)),
              QStringLiteral("Enter subscription number here.\n\n<b>Example:</b>\n1234-1234-1234-1234-1234"));
}

}  // namespace
