// The request-file page on its own: its fields and settings, the Next rule, the file name with
// the time of the last activation or customer-id edit, and the folder chooser.
#include "RequestGuiSupport.h"

#include <QRadioButton>
#include <vector>

namespace request_gui {
namespace {

// Walks the wizard to the request-file page and checks what its controls, the Next button and the
// stored settings show there. The sheet is built on first use, so a test first puts its settings
// in place, then calls GoToPage, and from there types into controls by id and reads them back. The
// fixed clock is shared by all steps: moving it between two actions shows which of them gave the
// file name a new time.
class RequestStoragePageTest : public WizardFixture {
protected:
    // The shortest road a user takes to the page: a key-tag summary query.
    void GoToPage()
    {
        LumarqSheet& s = Sheet();
        clickNext(s);
        clickControl(s.m_pageRequestType, 1002);
        clickNext(s);
        clickControl(s.m_pageQuery, 1015);
        clickNext(s);
        // Only the arrival is asserted, so a click that failed to advance on an earlier page shows
        // up here as a wrong page index.
        ASSERT_EQ(s.activeIndex(), kPageRequestFile);
    }
    // Call this before GoToPage, so that the values exist before the sheet is created. Together
    // they fill all three entries the Next button depends on.
    void StoreAll()
    {
        Store(QStringLiteral("CUSTID"), QStringLiteral("12345"));
        Store(QStringLiteral("REQPATH"), out.path());
        Store(QStringLiteral("REQID"), QStringLiteral("41"));
    }
};

// With nothing stored, the customer id is empty and the file name starts at its underscore: 20
// February 2008, 14:05:09 gives _20080220140509.REQ.
TEST_F(RequestStoragePageTest, FirstRunShowsEmptyFieldsOnlyBackAndTheTips)
{
    GoToPage();
    CRequestStoragePPG& p = Page();
    for (int id : {1037, 1038, 1041}) EXPECT_EQ(FieldText(p, id), QString()) << id;
    EXPECT_EQ(FieldText(p, 1039), QStringLiteral("_20080220140509.REQ"));
    EXPECT_FALSE(p.control(1039)->isEnabled());
    EXPECT_FALSE(NextEnabled());
    EXPECT_TRUE(Sheet().backButton()->isEnabled());
    EXPECT_FALSE(p.control(1045)->isVisible());
    EXPECT_FALSE(p.control(1044)->isVisible());

    EXPECT_EQ(p.m_toolTip.tipText(p.control(1037)),
              QStringLiteral("Enter your customer number here.\nContact Ostrevin if you don't know your customer number."));
    EXPECT_EQ(p.m_toolTip.tipText(p.control(1038)),
              QStringLiteral("Enter here a path where you want to save your request file(s)."));
    EXPECT_EQ(p.m_toolTip.tipText(p.control(1041)),
              QStringLiteral("Enter a unique request id here.\n\n<b>NOTE!</b>\nThis information is used for tracking "
                             "purposes only and\nit's ment to be an 'informationlink' between Ostrevin\nand service "
                             "provider system."));
    EXPECT_EQ(p.m_toolTip.tipBehaviour(), 29);
}

TEST_F(RequestStoragePageTest, StoredSettingsFillTheFieldsAndEnableNext)
{
    StoreAll();
    GoToPage();
    CRequestStoragePPG& p = Page();
    EXPECT_EQ(FieldText(p, 1037), QStringLiteral("12345"));
    EXPECT_EQ(FieldText(p, 1038), out.path());
    EXPECT_EQ(FieldText(p, 1041), QStringLiteral("41"));
    EXPECT_EQ(FieldText(p, 1039), QStringLiteral("12345_20080220140509.REQ"));
    EXPECT_TRUE(NextEnabled());
}

TEST_F(RequestStoragePageTest, EditsAndCancelWriteNoSetting)
{
    GoToPage();
    typeInto(Page(), 1037, QStringLiteral("12345"));
    typeInto(Page(), 1038, out.path());
    typeInto(Page(), 1041, QStringLiteral("41"));
    EXPECT_TRUE(NextEnabled());
    clickBack(Sheet());
    clickNext(Sheet());
    // The answer is queued before the click because the confirmation box is answered while the
    // click is still being handled.
    boxes.answers.push_back(platform::IDYES);
    QTest::mouseClick(Sheet().cancelButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.calls.size(), 1u);
    // A missing value is required here, not an empty one: StoredSetting gives nullopt only when
    // the settings hold no such name.
    for (const char* name : {"CUSTID", "REQPATH", "REQID"})
        EXPECT_EQ(StoredSetting(QString::fromLatin1(name)), std::nullopt) << name;
}

// Clearing one entry disables Next and typing it again enables it; only the customer id
// gives the file name a new time.
struct ClearRow {
    const char* name;
    int id;
    const char* nameAfterClear;
    const char* nameAfterRetype;
};
// GoogleTest finds this overload by argument type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ClearRow& r, std::ostream* os) { *os << r.name; }

class NextRuleTest : public RequestStoragePageTest, public ::testing::WithParamInterface<ClearRow> {};

// The clock reads second 9 on arrival, 30 at the clearing and 31 at the retyping, so the seconds
// in the name tell which action set them. For the customer id they go 09, 30, 31; for the other
// two entries they stay at 09.
TEST_P(NextRuleTest, ClearingAnEntryDisablesNextAndRetypingEnablesIt)
{
    const ClearRow& row = GetParam();
    StoreAll();
    GoToPage();
    ASSERT_TRUE(NextEnabled());
    clock.now = ClockTime(30);
    ClearEdit(Page(), row.id);
    EXPECT_FALSE(NextEnabled());
    EXPECT_EQ(FieldText(Page(), 1039), QString::fromLatin1(row.nameAfterClear));
    clock.now = ClockTime(31);
    // One character is enough for any entry. In the folder row the text "7" names no folder made
    // by the test, yet Next is enabled, so the rule asks for an entry and not for an existing
    // folder.
    typeInto(Page(), row.id, QStringLiteral("7"));
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(FieldText(Page(), 1039), QString::fromLatin1(row.nameAfterRetype));
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, NextRuleTest,
    ::testing::Values(ClearRow{"CustomerId", 1037, "_20080220140530.REQ", "7_20080220140531.REQ"},
                      ClearRow{"Folder", 1038, "12345_20080220140509.REQ", "12345_20080220140509.REQ"},
                      ClearRow{"RequestId", 1041, "12345_20080220140509.REQ", "12345_20080220140509.REQ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestStoragePageTest, FileNameFollowsEveryKeystrokeOfTheCustomerId)
{
    GoToPage();
    CRequestStoragePPG& p = Page();
    auto* edit = p.get<QLineEdit>(1037);
    clock.now = ClockTime(10);
    typeInto(p, 1037, QStringLiteral("1"));
    EXPECT_EQ(FieldText(p, 1039), QStringLiteral("1_20080220140510.REQ"));
    clock.now = ClockTime(11);
    QTest::keyClicks(edit, QStringLiteral("2x"));  // digits only: the letter is refused
    EXPECT_EQ(FieldText(p, 1037), QStringLiteral("12"));
    EXPECT_EQ(FieldText(p, 1039), QStringLiteral("12_20080220140511.REQ"));

    // Typing in the middle stays in the middle although the fields are written back.
    QTest::keyClick(edit, Qt::Key_Home);
    // The two digits are sent separately to catch a caret that moves when the fields are
    // rewritten. From "12", Home and 9 give "912"; 8 then gives "9812" if the caret stayed, but
    // "9128" if it had jumped to the end.
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClicks(edit, QStringLiteral("8"));
    EXPECT_EQ(FieldText(p, 1037), QStringLiteral("9812"));
    EXPECT_EQ(FieldText(p, 1039), QStringLiteral("9812_20080220140511.REQ"));

    // The other entries leave the name and its time alone.
    clock.now = ClockTime(50);
    typeInto(p, 1038, out.path());
    typeInto(p, 1041, QStringLiteral("5"));
    EXPECT_EQ(FieldText(p, 1039), QStringLiteral("9812_20080220140511.REQ"));
    EXPECT_TRUE(NextEnabled());

    // Leaving the page and coming back gives the time of the new activation.
    clickBack(Sheet());
    // The second comes first in ClockTime, so this is 14:07:55. It must be set before Next, since
    // returning to the page takes the time.
    clock.now = ClockTime(55, 7);
    clickNext(Sheet());
    EXPECT_EQ(FieldText(p, 1039), QStringLiteral("9812_20080220140755.REQ"));
}

TEST_F(RequestStoragePageTest, FolderChooserFillsTheFolderOnlyWhenAFolderIsChosen)
{
    std::vector<platform::FolderBrowseCall> calls;
    std::vector<std::optional<QString>> answers = {std::nullopt, QStringLiteral("relative/dir"), out.path()};
    platform::setFolderBrowserHandler([&](const platform::FolderBrowseCall& c) {
        calls.push_back(c);
        // The call is recorded first, so the first call takes answer 0. A fourth call would make
        // at() throw instead of reusing an answer.
        return answers.at(calls.size() - 1);
    });
    GoToPage();
    CRequestStoragePPG& p = Page();
    typeInto(p, 1037, QStringLiteral("12345"));
    typeInto(p, 1041, QStringLiteral("41"));
    // The other two entries are filled by now, so from here on Next depends on the folder alone.
    ASSERT_FALSE(NextEnabled());

    clickControl(p, 1040);  // cancelled
    clickControl(p, 1040);  // a choice without a file-system path
    EXPECT_EQ(FieldText(p, 1038), QString());
    EXPECT_FALSE(NextEnabled());

    clickControl(p, 1040);
    EXPECT_EQ(FieldText(p, 1038), out.path());
    // The page's member must follow the chosen folder too, not just the visible field.
    EXPECT_EQ(p.m_strPath, out.path());
    EXPECT_TRUE(NextEnabled());

    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].title, QStringLiteral("Select a directory where request file(s) will be created."));
    EXPECT_EQ(calls[0].initialFolder, QString());
}

TEST_F(RequestStoragePageTest, ChooserStartsAtTheFolderInTheField)
{
    std::vector<platform::FolderBrowseCall> calls;
    platform::setFolderBrowserHandler([&](const platform::FolderBrowseCall& c) {
        calls.push_back(c);
        return std::optional<QString>();
    });
    StoreAll();
    GoToPage();
    // typeInto adds to the text already there, so the field now holds the stored folder followed
    // by /sub. The chooser must start from this edited text and not from the stored setting.
    typeInto(Page(), 1038, QStringLiteral("/sub"));
    clickControl(Page(), 1040);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].initialFolder, out.path() + QStringLiteral("/sub"));
    EXPECT_EQ(FieldText(Page(), 1038), out.path() + QStringLiteral("/sub"));
}

TEST_F(RequestStoragePageTest, StoredCustomerIdWithForbiddenCharacterKeepsNextDisabledUntilCorrected)
{
    StoreAll();
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the 3
    // would become part of the character code. This call also replaces the customer id that
    // StoreAll has just written.
    Store(QStringLiteral("CUSTID"), QStringLiteral("12\x01" "3"));
    GoToPage();
    EXPECT_FALSE(NextEnabled());
    // The field cannot show the character; editing the other entries or leaving the page and
    // coming back does not let the stored id through.
    typeInto(Page(), 1041, QStringLiteral("2"));
    EXPECT_FALSE(NextEnabled());
    clickBack(Sheet());
    clickNext(Sheet());
    ASSERT_EQ(Sheet().activeIndex(), kPageRequestFile);
    EXPECT_FALSE(NextEnabled());

    // Only an edit of the customer id itself replaces the stored value. The clock has not moved,
    // so the new name still ends in 140509, and Next then overwrites the stored id with 123.
    ClearEdit(Page(), 1037);
    typeInto(Page(), 1037, QStringLiteral("123"));
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(FieldText(Page(), 1039), QStringLiteral("123_20080220140509.REQ"));
    clickNext(Sheet());
    EXPECT_EQ(Sheet().activeIndex(), kPageFinish);
    EXPECT_EQ(StoredSetting(QStringLiteral("CUSTID")), QStringLiteral("123"));
}

}  // namespace
}  // namespace request_gui
