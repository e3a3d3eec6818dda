// The wizard keeps one window size on every page, the welcome page included, and the watermark
// fills the welcome page's whole height: the area above the button row that the header and an
// inner page share, going forward and Back alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "SheetTestSupport.h"

// Readable sizes and rectangles in failure messages.
static void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
static void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

namespace {

// Lets posted layout requests resize the window as they would between two user actions.
void settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QRect inSheet(const QWidget* w, const QWidget* sheet) { return QRect(w->mapTo(sheet, QPoint(0, 0)), w->size()); }

class SheetSizeTest : public ::testing::Test {
protected:
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
};

TEST_F(SheetSizeTest, OneSizeForwardAndBackWithTheWatermarkFullHeight)
{
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    settle();
    auto* watermark = sheet.findChild<QLabel*>(QStringLiteral("wizard_watermark"));
    ASSERT_NE(watermark, nullptr);
    const QSize size = sheet.size();
    ASSERT_TRUE(watermark->isVisible());
    const QRect firstMark = inSheet(watermark, &sheet);
    const QRect firstWelcome = inSheet(&sheet.m_pageStart, &sheet);

    clickNext(sheet);
    settle();
    ASSERT_EQ(sheet.activeIndex(), 1);
    EXPECT_EQ(sheet.size(), size) << "request-type page";
    EXPECT_FALSE(watermark->isVisible());
    // The page area reaches from the window's top to the foot of the inner pages.
    const int areaBottom = inSheet(&sheet.m_pageRequestType, &sheet).bottom();
    EXPECT_LT(areaBottom, sheet.backButton()->mapTo(&sheet, QPoint(0, 0)).y());

    clickControl(sheet.m_pageRequestType, 1000);
    clickNext(sheet);
    settle();
    ASSERT_EQ(sheet.activeIndex(), 6);
    EXPECT_EQ(sheet.size(), size) << "operation page";
    EXPECT_EQ(inSheet(&sheet.m_pageOperation, &sheet).bottom(), areaBottom);

    clickBack(sheet);
    settle();
    EXPECT_EQ(sheet.size(), size) << "Back to the request-type page";
    clickBack(sheet);
    settle();
    ASSERT_EQ(sheet.activeIndex(), 0);
    EXPECT_EQ(sheet.size(), size) << "Back to the welcome page";

    // Shown first and after Back alike: the watermark covers the welcome page from the window's
    // top to the foot of the page area, and the page fills that area.
    ASSERT_TRUE(watermark->isVisible());
    const QRect mark = inSheet(watermark, &sheet);
    const QRect welcome = inSheet(&sheet.m_pageStart, &sheet);
    EXPECT_EQ(mark.top(), 0);
    EXPECT_EQ(mark.bottom(), areaBottom);
    EXPECT_EQ(welcome.top(), 0);
    EXPECT_EQ(welcome.bottom(), areaBottom);
    EXPECT_EQ(mark.left(), 0);
    EXPECT_GT(mark.width(), 0);
    EXPECT_EQ(firstMark, mark);
    EXPECT_EQ(firstWelcome, welcome);
}

// The window cannot be resized out of its one size.
TEST_F(SheetSizeTest, WindowKeepsItsSize)
{
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    settle();
    const QSize size = sheet.size();
    sheet.resize(size + QSize(100, 80));
    settle();
    EXPECT_EQ(sheet.size(), size);
}

}  // namespace
