// Cancel closes at once on the welcome page and asks everywhere else; Escape and the close box
// take the same road.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

#include "SheetTestSupport.h"

namespace {

// Drives a live wizard sheet through three ways of cancelling and checks the outcome, then covers
// the command line text, window title, button order, text colours and first page. The
// parameterized test runs over the list from cases(): each run walks to a page with goTo(), queues
// the user's answer, cancels through cancelBy() and compares the recorded message box and the
// sheet's state. The finish page has a test of its own because Cancel is disabled there.
enum class How { CancelButton, Escape, CloseBox };

void cancelBy(LumarqSheet& s, How how)
{
    switch (how) {
    case How::CancelButton: QTest::mouseClick(s.cancelButton(), Qt::LeftButton); break;
    case How::Escape: QTest::keyClick(&s, Qt::Key_Escape); break;
    case How::CloseBox: s.close(); break;
    }
}

// Walks to page index by letting every page's Next through.
void goTo(LumarqSheet& s, int index)
{
    s.start();
    if (index == 0) return;
    clickNext(s);
    clickControl(s.m_pageRequestType, 1001);  // order: pages 1, 3, 10
    if (index == 1) return;
    // Jumps straight to the page. The clicks before it have only left the welcome page and picked
    // a request type, so the pages in between are not filled in.
    s.setActivePage(index);
}

struct CancelCase {
    int page;
    How how;
    int answer;  // IDYES / IDNO; ignored on page 0
};

class CancelTest : public ::testing::TestWithParam<CancelCase> {
protected:
    // Fixture members outlive the sheet, which is local to the test body, so both are still there
    // when the sheet is destroyed.
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
};

TEST_P(CancelTest, AsksExceptOnTheWelcomePage)
{
    const CancelCase c = GetParam();
    LumarqSheet sheet;
    goTo(sheet, c.page);
    ASSERT_EQ(sheet.activeIndex(), c.page);
    // Taken before the attempt, so that a No can be shown to leave the button state as it was.
    const int buttons = sheet.wizardButtons();
    // Has to be queued before cancelBy(), as the answer is needed while the question is being
    // asked.
    boxes.answers.push_back(c.answer);
    cancelBy(sheet, c.how);

    if (c.page == 0) {
        EXPECT_TRUE(boxes.calls.empty());
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
        return;
    }
    // Ends the test unless there was exactly one question, since the lines below index calls[0].
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Do you really want to cancel Lumarq?"));
    EXPECT_EQ(boxes.calls[0].caption, QStringLiteral("Ostrevin Parvane Lumarq"));
    EXPECT_EQ(boxes.calls[0].buttons, unsigned(platform::MB_YESNO));
    EXPECT_EQ(boxes.calls[0].icon, unsigned(platform::MB_ICONEXCLAMATION));
    if (c.answer == platform::IDYES) {
        EXPECT_FALSE(sheet.isVisible());
    } else {
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.activeIndex(), c.page);
        EXPECT_EQ(sheet.wizardButtons(), buttons);
    }
}

std::vector<CancelCase> cases()
{
    // Each way gives 1 case for page 0 and 10 pages times 2 answers, so 3 * 21 = 63 cases. Page 11
    // is left out, as its Cancel is disabled.
    std::vector<CancelCase> v;
    for (How how : {How::CancelButton, How::Escape, How::CloseBox}) {
        v.push_back({0, how, platform::IDNO});
        for (int page = 1; page <= 10; ++page)
            for (int answer : {int(platform::IDYES), int(platform::IDNO)}) v.push_back({page, how, answer});
    }
    return v;
}

std::string caseName(const ::testing::TestParamInfo<CancelCase>& i)
{
    // Indexed by the value of How, so the order must match the enumerators. GoogleTest needs
    // unique names: page 0 has one answer per way and does without a suffix, as in EscapePage0,
    // while page 3 gives EscapePage3Yes and EscapePage3No.
    static const char* const how[] = {"Button", "Escape", "CloseBox"};
    std::string n = std::string(how[int(i.param.how)]) + "Page" + std::to_string(i.param.page);
    if (i.param.page != 0) n += i.param.answer == platform::IDYES ? "Yes" : "No";
    return n;
}

INSTANTIATE_TEST_SUITE_P(AllPages, CancelTest, ::testing::ValuesIn(cases()), caseName);

// On the finish page Cancel is disabled: neither the button, Escape nor the close box cancels.
TEST(CancelOnFinish, DisabledCancelIsRespected)
{
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    LumarqSheet sheet;
    goTo(sheet, 11);
    ASSERT_FALSE(sheet.cancelButton()->isEnabled());
    // The attempts share one sheet, so any that closed it would show in isVisible() at the end.
    for (How how : {How::CancelButton, How::Escape, How::CloseBox}) cancelBy(sheet, how);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(sheet.isVisible());
}

TEST(CommandLine, TextAfterTheProgramName)
{
    // The program name is dropped and the rest joined with single spaces; case and a trailing
    // space survive.
    EXPECT_EQ(CommandLineText({"lumarq"}), QString());
    EXPECT_EQ(CommandLineText({"lumarq", "RUN=EXPERT"}), QStringLiteral("RUN=EXPERT"));
    EXPECT_EQ(CommandLineText({"lumarq", "run=expert"}), QStringLiteral("run=expert"));
    EXPECT_EQ(CommandLineText({"lumarq", "RUN=EXPERT", "x"}), QStringLiteral("RUN=EXPERT x"));
    EXPECT_EQ(CommandLineText({"lumarq", "RUN=EXPERT "}), QStringLiteral("RUN=EXPERT "));
}

TEST(SheetWindow, TitleAndButtonRow)
{
    SettingsSandbox settings;
    LumarqSheet sheet;
    goTo(sheet, 1);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Ostrevin Parvane Lumarq"));
    EXPECT_FALSE(sheet.windowIcon().isNull());
    EXPECT_EQ(sheet.findChild<QWidget*>(QStringLiteral("ctl_9")), nullptr);  // no Help button
    // Back, Next, Cancel from left to right.
    EXPECT_LT(sheet.backButton()->x(), sheet.nextButton()->x());
    EXPECT_LT(sheet.nextButton()->x(), sheet.cancelButton()->x());
}

// Page texts follow the palette; the sheet's own and the license-size page's are black, but a
// disabled button keeps its grey.
TEST(SheetWindow, TextColours)
{
    SettingsSandbox settings;
    const QPalette saved = QApplication::palette();
    QPalette red = saved;
    red.setColor(QPalette::WindowText, Qt::red);
    // Set before the sheet is created, so that black text has to come from the sheet and not from
    // the application palette. The inner block destroys the sheet before the palette is put back.
    QApplication::setPalette(red);
    {
        LumarqSheet sheet;
        goTo(sheet, 1);
        QLabel* prompt = nullptr;
        for (QLabel* l : sheet.m_pageRequestType.findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Select one"))) prompt = l;
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(sheet.cancelButton()->palette().color(QPalette::ButtonText), QColor(Qt::black));
        sheet.setActivePage(9);
        for (QLabel* l : sheet.m_pageLicenseSize.findChildren<QLabel*>()) {
            if (!l->text().isEmpty()) {
                EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::black));
            }
        }
        // Back is disabled on the welcome page and must show it.
        sheet.setActivePage(0);
        ASSERT_FALSE(sheet.backButton()->isEnabled());
        EXPECT_NE(sheet.backButton()->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::black));
    }
    QApplication::setPalette(saved);
}

TEST(SheetWindow, StartsOnTheFirstPageItIsGiven)
{
    SettingsSandbox settings;
    LumarqSheet sheet(QStringLiteral("Lumarq"), nullptr, 1);
    sheet.start();
    EXPECT_EQ(sheet.activeIndex(), 1);
}

}  // namespace
