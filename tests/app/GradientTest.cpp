// The banded fill's arithmetic, the depth and version tests, and the header panel's look.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRadioButton>

#include "SheetTestSupport.h"
#include "app/CHeaderPanel.h"
#include "app/Gradient.h"

namespace {

// Restores the system gradient routine after a test forced the banded fill.
struct BandedFill {
    BandedFill() { SetGradientFillAvailableForTest(false); }
    ~BandedFill() { SetGradientFillAvailableForTest(true); }
};

struct BandCase {
    const char* name;
    int extent;
    QRgb first, second;
    size_t bands;
    int size;
    std::vector<std::pair<int, QRgb>> rows;  // painted row -> colour
    std::vector<int> unpainted;
};

class BandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandTest, BandsAndColours)
{
    const BandCase& c = GetParam();
    const auto bands = GradientBands(c.extent, QColor(c.first), QColor(c.second));
    ASSERT_EQ(bands.size(), c.bands);
    if (!bands.empty()) {
        EXPECT_EQ(bands.front().size, c.size);
    }

    // Painted for real, vertically and horizontally, over a marker colour.
    BandedFill banded;
    for (bool vertical : {true, false}) {
        QImage img(vertical ? 4 : std::max(c.extent, 1), vertical ? std::max(c.extent, 1) : 4, QImage::Format_RGB32);
        img.fill(qRgb(1, 2, 3));
        {
            QPainter p(&img);
            FillGradientBands(p, img.rect(), QColor(c.first), QColor(c.second), vertical);
        }
        auto at = [&](int i) { return vertical ? img.pixel(2, i) : img.pixel(i, 2); };
        for (const auto& [row, colour] : c.rows) EXPECT_EQ(at(row), colour) << "offset " << row;
        for (int row : c.unpainted) EXPECT_EQ(at(row), qRgb(1, 2, 3)) << "offset " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fills, BandTest,
    ::testing::Values(
        BandCase{"WhiteToBlue30", 30, qRgb(255, 255, 255), qRgb(216, 226, 241), 29, 1,
                 {{0, qRgb(255, 255, 255)}, {10, qRgb(242, 245, 250)}, {28, qRgb(218, 227, 241)}}, {29}},
        BandCase{"WhiteToBlue100", 100, qRgb(255, 255, 255), qRgb(216, 226, 241), 50, 2,
                 {{0, qRgb(255, 255, 255)}, {98, qRgb(216, 226, 241)}, {99, qRgb(216, 226, 241)}}, {}},
        BandCase{"SevenRowsThreeSteps", 7, qRgb(0, 0, 0), qRgb(3, 0, 0), 3, 2,
                 {{0, qRgb(0, 0, 0)}, {2, qRgb(0, 0, 0)}, {4, qRgb(1, 0, 0)}, {5, qRgb(1, 0, 0)}}, {6}},
        BandCase{"EqualColours", 20, qRgb(10, 20, 30), qRgb(10, 20, 30), 1, 20,
                 {{0, qRgb(10, 20, 30)}, {19, qRgb(10, 20, 30)}}, {}},
        BandCase{"ExtentOne", 1, qRgb(0, 0, 0), qRgb(255, 0, 0), 0, 0, {}, {0}}),
    [](const ::testing::TestParamInfo<BandCase>& i) { return std::string(i.param.name); });

TEST(Gradient, ShallowDisplaysGetNoGradient)
{
    LoadGradientFill();
    EXPECT_TRUE(IsGradientCapable(9));
    EXPECT_FALSE(IsGradientCapable(8));
    BandedFill banded;
    EXPECT_FALSE(IsGradientCapable(15));
    EXPECT_TRUE(IsGradientCapable(16));

    // Too shallow: nothing drawn, false; a tiny extent is drawn as nothing but still true.
    QImage mono(10, 10, QImage::Format_Mono);
    QPainter p(&mono);
    EXPECT_FALSE(FillGradient(p, QRect(0, 0, 10, 10), Qt::white, Qt::black, 1));
    QImage img(10, 1, QImage::Format_RGB32);
    QPainter q(&img);
    EXPECT_TRUE(FillGradient(q, QRect(0, 0, 10, 1), Qt::white, Qt::black, 1));
}

TEST(Gradient, LoadOnceFreeSafely)
{
    FreeGradientFill();
    FreeGradientFill();
    EXPECT_FALSE(IsGradientFillLoaded());
    LoadGradientFill();
    LoadGradientFill();
    EXPECT_TRUE(IsGradientFillLoaded());
}

TEST(Gradient, VersionTest)
{
    EXPECT_FALSE(IsXPOrLaterVersion(2, 5, 0));
    EXPECT_TRUE(IsXPOrLaterVersion(2, 5, 1));
    EXPECT_TRUE(IsXPOrLaterVersion(2, 6, 0));
    EXPECT_FALSE(IsXPOrLaterVersion(1, 6, 0));
    EXPECT_TRUE(IsWinXPOrLater());
    EXPECT_EQ(IsWinXPOrLater(), IsWinXPOrLater());
}

QRgb pixelAt(const QImage& img, const QWidget* from, const QWidget* root, QPoint p)
{
    return img.pixel(from->mapTo(root, p));
}

// The request-type page as shown: the panel's frame, caption gap and gradient colours.
TEST(HeaderPanel, RequestTypePageLooksAsSetUp)
{
    LoadGradientFill();
    SettingsSandbox settings;
    LumarqSheet sheet;
    sheet.start();
    clickNext(sheet);
    CHeaderPanel& panel = sheet.m_pageRequestType.m_wndHeader;
    const QImage shot = sheet.grab().toImage();
    ASSERT_FALSE(panel.frameRect().isEmpty());

    const QFontMetrics fm(panel.captionFont());
    const QRect frame = panel.frameRect();
    EXPECT_EQ(frame.top(), fm.height() / 2);
    EXPECT_EQ(frame.bottom(), panel.height() - 1);
    EXPECT_EQ(panel.captionOrigin().x(), 20 - fm.horizontalAdvance(u' '));
    EXPECT_EQ(panel.gapLine().width(), fm.horizontalAdvance(QStringLiteral(" Request type selection ")));

    const QRgb frameColour = qRgb(90, 110, 210);
    const int midX = frame.left() + frame.width() / 2;
    // Left edge in the middle of the height, and the top line right of the caption.
    EXPECT_EQ(pixelAt(shot, &panel, &sheet, QPoint(frame.left(), frame.center().y())), frameColour);
    EXPECT_EQ(pixelAt(shot, &panel, &sheet, QPoint(panel.gapLine().right() + 20, frame.top())), frameColour);
    // Inside the gap the top line is hidden (white fill) where the caption has no ink (the first space).
    EXPECT_EQ(pixelAt(shot, &panel, &sheet, QPoint(panel.gapLine().left() + 1, frame.top())), qRgb(255, 255, 255));
    // The fill runs from white at the top to RGB(216,226,241) at the bottom.
    const QColor top(pixelAt(shot, &panel, &sheet, QPoint(midX, frame.top() + 2)));
    const QColor bottom(pixelAt(shot, &panel, &sheet, QPoint(midX, frame.bottom() - 2)));
    EXPECT_GE(top.red(), 250);
    EXPECT_NEAR(bottom.red(), 216, 3);
    EXPECT_NEAR(bottom.green(), 226, 3);
    EXPECT_NEAR(bottom.blue(), 241, 3);
    // A radio stands transparently on the fill: beside its text the panel's colour shows.
    auto* radio = sheet.m_pageRequestType.get<QRadioButton>(1000);
    const QColor behind(pixelAt(shot, radio, &sheet, QPoint(radio->width() - 1, 1)));
    const int yInPanel = panel.mapFrom(&sheet, radio->mapTo(&sheet, QPoint(0, 1))).y();
    const QColor fill(pixelAt(shot, &panel, &sheet, QPoint(midX, yInPanel)));
    EXPECT_EQ(behind, fill);
    // The page outside the panel is white.
    EXPECT_EQ(pixelAt(shot, &sheet.m_pageRequestType, &sheet, QPoint(sheet.m_pageRequestType.width() - 1, 2)),
              qRgb(255, 255, 255));
}

TEST(HeaderPanel, ColoursInForceAndChildBackground)
{
    CHeaderPanel loose;
    // Not attached: the system colours of the two indices, whatever the style says.
    loose.SetStyle(10, QStringLiteral("Arial"), 140, 16, 5, QColor(90, 110, 210), Qt::white, QColor(216, 226, 241), 1);
    EXPECT_EQ(loose.frameColour(), CHeaderPanel::SysColor(16));

    SettingsSandbox settings;
    LumarqSheet sheet;
    sheet.start();
    clickNext(sheet);
    CHeaderPanel& panel = sheet.m_pageRequestType.m_wndHeader;
    EXPECT_EQ(panel.frameColour(), QColor(90, 110, 210));
    EXPECT_EQ(panel.fillColour(), QColor(255, 255, 255));

    // Behind a radio inside the panel the fill is painted; nothing for the panel itself or a
    // control outside it (the side picture).
    QImage img(200, 40, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    QPainter p(&img);
    EXPECT_FALSE(panel.DrawChildBackground(p, sheet.m_pageRequestType.control(1000)));  // not painted yet
    sheet.grab();
    EXPECT_TRUE(panel.DrawChildBackground(p, sheet.m_pageRequestType.control(1000)));
    EXPECT_FALSE(panel.DrawChildBackground(p, &panel));
    QWidget* side = nullptr;
    for (QObject* o : sheet.m_pageRequestType.children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->x() == 0 && w->y() == 0 && w != &panel) side = w;
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(panel.DrawChildBackground(p, side));
}

}  // namespace
