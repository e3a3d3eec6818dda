// Enter in the wizard presses the default button, which follows the buttons in force: Next while
// Next is enabled, Finish on the finish page, nothing otherwise; a focused push button takes
// Enter itself. The pages are brought into each state as a user would, then Enter goes to the
// focused control.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "SheetTestSupport.h"

namespace {

constexpr int kClosed = -1;

// Next as the user clicks it; it must be enabled on the way to the state under test.
void next(LumarqSheet& s)
{
    ASSERT_TRUE(s.nextButton()->isEnabled()) << "Next disabled on page " << s.activeIndex();
    clickNext(s);
}

void retypeInto(platform::WizardPage& page, int id, const QString& text)
{
    auto* e = page.get<QLineEdit>(id);
    ASSERT_NE(e, nullptr) << "no edit " << id;
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Welcome, then the request type whose radio is given.
void toKind(LumarqSheet& s, int radio)
{
    next(s);
    clickControl(s.m_pageRequestType, radio);
    next(s);
}

// Modify with the operation whose radio is given: page 6, then its first page.
void toOperation(LumarqSheet& s, int radio)
{
    toKind(s, 1000);
    clickControl(s.m_pageOperation, radio);
    next(s);
}

// Operation page (6) with an operation chosen, so Next is enabled.
void toChosenOperation(LumarqSheet& s)
{
    toKind(s, 1000);
    clickControl(s.m_pageOperation, 1006);
}

// Request-file page (10) through the keytag query, its fields as given.
void toRequestFile(LumarqSheet& s, const QString& folder, const QString& customer)
{
    toKind(s, 1002);
    clickControl(s.m_pageQuery, 1015);
    next(s);
    retypeInto(s.m_pageRequestFile, 1038, folder);
    retypeInto(s.m_pageRequestFile, 1041, QStringLiteral("1"));
    retypeInto(s.m_pageRequestFile, 1037, customer);
}

struct EnterCase {
    const char* name;
    // Brings the wizard into the state and names the control that has the focus (nullptr: none).
    std::function<QWidget*(LumarqSheet&, const QString& folder)> arrange;
    int expected;  // active page after Enter, or kClosed
    bool asks = false;
};

void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

class EnterKeyTest : public ::testing::TestWithParam<EnterCase> {
protected:
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    QTemporaryDir requests;
};

TEST_P(EnterKeyTest, PressesTheButtonInForce)
{
    const EnterCase& c = GetParam();
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QWidget* target = c.arrange(sheet, requests.path());
    ASSERT_FALSE(HasFatalFailure());
    const int before = sheet.activeIndex();
    if (target) {
        target->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), target);
    } else {
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        target = &sheet;
    }
    const size_t boxesBefore = boxes.calls.size();
    QTest::keyClick(target, Qt::Key_Return);

    if (c.expected == kClosed) {
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    } else {
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.activeIndex(), c.expected) << "from page " << before;
    }
    EXPECT_EQ(boxes.calls.size() - boxesBefore, c.asks ? 1u : 0u);
}

QWidget* none(LumarqSheet&, const QString&) { return nullptr; }

INSTANTIATE_TEST_SUITE_P(
    Pages, EnterKeyTest,
    ::testing::Values(
        EnterCase{"WelcomeGoesToRequestType", none, 1},
        EnterCase{"RequestTypeWithoutChoiceStays",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      next(s);
                      return s.m_pageRequestType.control(1000);
                  },
                  1},
        EnterCase{"RequestTypeChosenGoesToItsFirstPage",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      next(s);
                      clickControl(s.m_pageRequestType, 1002);
                      return s.m_pageRequestType.control(1002);
                  },
                  2},
        EnterCase{"QueryWithoutChoiceStays",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toKind(s, 1002);
                      return s.m_pageQuery.control(1014);
                  },
                  2},
        EnterCase{"QueryDateFieldGoesOn",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toKind(s, 1002);
                      clickControl(s.m_pageQuery, 1058);
                      return s.m_pageQuery.control(1049);
                  },
                  10},
        EnterCase{"OperationWithoutChoiceStays",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toKind(s, 1000);
                      return s.m_pageOperation.control(1010);
                  },
                  6},
        EnterCase{"OperationChosenGoesOn",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toChosenOperation(s);
                      return s.m_pageOperation.control(1006);
                  },
                  7},
        EnterCase{"IncompleteSubscriptionNumberStays",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toOperation(s, 1006);
                      clickControl(s.m_pageSubscriptions, 1025);
                      typeInto(s.m_pageSubscriptions, 1027, QStringLiteral("ABCD-EFGH-IJKL"));
                      return s.m_pageSubscriptions.control(1027);
                  },
                  7},
        EnterCase{"CompleteSubscriptionNumberGoesOn",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toOperation(s, 1006);
                      clickControl(s.m_pageSubscriptions, 1025);
                      typeInto(s.m_pageSubscriptions, 1027, QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST"));
                      return s.m_pageSubscriptions.control(1027);
                  },
                  10},
        EnterCase{"ValidityWithoutDaysStays",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toOperation(s, 1010);
                      clickControl(s.m_pageValidity, 1031);
                      return s.m_pageValidity.control(1034);
                  },
                  8},
        EnterCase{"ValidityDateFieldGoesOn",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toOperation(s, 1010);
                      clickControl(s.m_pageValidity, 1030);
                      return s.m_pageValidity.control(1036);
                  },
                  7},
        EnterCase{"TagSetWithoutValueStays",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toKind(s, 1003);
                      clickControl(s.m_pageTag, 1019);
                      return s.m_pageTag.control(1020);
                  },
                  5},
        EnterCase{"TagSetWithValueGoesOn",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toKind(s, 1003);
                      clickControl(s.m_pageTag, 1019);
                      typeInto(s.m_pageTag, 1020, QStringLiteral("BLUE"));
                      return s.m_pageTag.control(1020);
                  },
                  7},
        EnterCase{"RequestFileWithoutCustomerStays",
                  [](LumarqSheet& s, const QString& folder) -> QWidget* {
                      toRequestFile(s, folder, QString());
                      return s.m_pageRequestFile.control(1037);
                  },
                  10},
        EnterCase{"RequestFileCompleteGoesToFinish",
                  [](LumarqSheet& s, const QString& folder) -> QWidget* {
                      toRequestFile(s, folder, QStringLiteral("42"));
                      return s.m_pageRequestFile.control(1037);
                  },
                  11},
        EnterCase{"FinishPageFinishes",
                  [](LumarqSheet& s, const QString& folder) -> QWidget* {
                      toRequestFile(s, folder, QStringLiteral("42"));
                      next(s);
                      return nullptr;
                  },
                  kClosed},
        EnterCase{"FocusedBackGoesBack",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toChosenOperation(s);
                      return s.backButton();
                  },
                  1},
        EnterCase{"FocusedCancelAsks",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toChosenOperation(s);
                      return s.cancelButton();
                  },
                  6, true},
        EnterCase{"NextIsDefaultAgainAfterLeavingBack",
                  [](LumarqSheet& s, const QString&) -> QWidget* {
                      toChosenOperation(s);
                      s.backButton()->setFocus(Qt::TabFocusReason);
                      return s.m_pageOperation.control(1006);
                  },
                  7}),
    [](const ::testing::TestParamInfo<EnterCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// A key as the user types it: to the focused control, or to the window when nothing has focus.
void press(LumarqSheet& s, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f ? f : &s, key, mods);
}

class EnterKeyRoad : public EnterKeyTest {};

// Enter walks on wherever Next is enabled and does nothing where it is not: a page change never
// leaves the focus on Cancel, where Enter would ask to cancel.
TEST_F(EnterKeyRoad, PageChangesNeverLeaveEnterOnCancel)
{
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    press(sheet, Qt::Key_Return);
    ASSERT_EQ(sheet.activeIndex(), 1);
    press(sheet, Qt::Key_Return);  // no kind chosen yet
    EXPECT_EQ(sheet.activeIndex(), 1);
    clickControl(sheet.m_pageRequestType, 1000);
    press(sheet, Qt::Key_Return);
    ASSERT_EQ(sheet.activeIndex(), 6);
    press(sheet, Qt::Key_Return);  // no operation chosen yet
    EXPECT_EQ(sheet.activeIndex(), 6);
    clickControl(sheet.m_pageOperation, 1010);
    press(sheet, Qt::Key_Return);
    EXPECT_EQ(sheet.activeIndex(), 8);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(sheet.isVisible());
}

// Enter in the request-file page writes the request; on the finish page the next Enter finishes.
TEST_F(EnterKeyRoad, EnterOnTheFinishPageFinishes)
{
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    toRequestFile(sheet, requests.path(), QStringLiteral("42"));
    ASSERT_FALSE(HasFatalFailure());
    press(sheet, Qt::Key_Return);
    ASSERT_EQ(sheet.activeIndex(), 11);
    press(sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace

namespace {

// How the user leaves the completed request-file page for the finish page.
struct ReachFinish {
    const char* name;
    std::function<void(LumarqSheet&)> go;
};

void PrintTo(const ReachFinish& c, std::ostream* os) { *os << c.name; }

class EnterOnFinishPage : public ::testing::TestWithParam<ReachFinish> {
protected:
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    QTemporaryDir requests;
};

// However the finish page was reached, the focus ends on Finish, so the next Enter finishes
// rather than pressing the page's first push button ("View Request...").
TEST_P(EnterOnFinishPage, EnterFinishes)
{
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    toRequestFile(sheet, requests.path(), QStringLiteral("42"));
    ASSERT_FALSE(HasFatalFailure());
    GetParam().go(sheet);
    ASSERT_EQ(sheet.activeIndex(), 11);
    EXPECT_EQ(QApplication::focusWidget(), sheet.finishButton());
    press(sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EnterOnFinishPage,
    ::testing::Values(ReachFinish{"ClickOnNext", [](LumarqSheet& s) { clickNext(s); }},
                      ReachFinish{"SpaceOnFocusedNext",
                                  [](LumarqSheet& s) {
                                      s.nextButton()->setFocus(Qt::TabFocusReason);
                                      press(s, Qt::Key_Space);
                                  }},
                      ReachFinish{"EnterOnFocusedNext",
                                  [](LumarqSheet& s) {
                                      s.nextButton()->setFocus(Qt::TabFocusReason);
                                      press(s, Qt::Key_Return);
                                  }},
                      ReachFinish{"AltN",
                                  [](LumarqSheet& s) {
                                      press(s, Qt::Key_N, Qt::AltModifier);
                                      // A mnemonic clicks the button a moment later, as on screen.
                                      EXPECT_TRUE(QTest::qWaitFor([&] { return s.activeIndex() == 11; }, 2000));
                                  }},
                      ReachFinish{"EnterFromField", [](LumarqSheet& s) { press(s, Qt::Key_Return); }},
                      // The mnemonic leaves the focus where it was: Back, still usable on the finish page.
                      ReachFinish{"AltNFromFocusedBack",
                                  [](LumarqSheet& s) {
                                      s.backButton()->setFocus(Qt::TabFocusReason);
                                      press(s, Qt::Key_N, Qt::AltModifier);
                                      EXPECT_TRUE(QTest::qWaitFor([&] { return s.activeIndex() == 11; }, 2000));
                                  }}),
    [](const ::testing::TestParamInfo<ReachFinish>& i) { return std::string(i.param.name); });

// A push button the user moves to on the finish page takes Enter itself.
TEST_F(EnterKeyRoad, ChosenButtonOnTheFinishPageTakesEnter)
{
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    toRequestFile(sheet, requests.path(), QStringLiteral("42"));
    ASSERT_FALSE(HasFatalFailure());
    clickNext(sheet);
    ASSERT_EQ(sheet.activeIndex(), 11);
    sheet.backButton()->setFocus(Qt::TabFocusReason);
    press(sheet, Qt::Key_Return);
    EXPECT_EQ(sheet.activeIndex(), 10);
}

}  // namespace
