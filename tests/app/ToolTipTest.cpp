// Balloon tips: texts as registered, markup limited to line breaks and bold, shown after the
// delay on the control, closed by a key or a click, and every event still delivered.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "SheetTestSupport.h"
#include "platform/BalloonToolTip.h"

namespace {

TEST(ToolTip, OnlyLineBreaksAndBoldAreMarkup)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "<qt>plain</qt>"},
        {"a\nb", "<qt>a<br>b</qt>"},
        {"<b>NOTE!</b>", "<qt><b>NOTE!</b></qt>"},
        {"<i>x</i> & <a href=y>", "<qt>&lt;i&gt;x&lt;/i&gt; &amp; &lt;a href=y&gt;</qt>"},
        {"<img src=x>", "<qt>&lt;img src=x&gt;</qt>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::BalloonToolTip::toRichText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ToolTip, RequestTypePageTips)
{
    SettingsSandbox settings;
    LumarqSheet sheet;
    sheet.start();
    clickNext(sheet);
    auto& page = sheet.m_pageRequestType;
    EXPECT_EQ(page.m_toolTip.tipBehaviour(), 29);
    EXPECT_EQ(page.m_toolTip.tipText(page.control(1000)), QStringLiteral("Change subscription behaviour."));
    EXPECT_EQ(page.m_toolTip.tipText(page.control(1004)),
              QStringLiteral("Group subscription(s) with segmentation variables.\n\n<b>NOTE!</b>\nBefore using this "
                             "request type, consult Ostrevin."));
    EXPECT_EQ(page.m_toolTip.tipText(page.control(1001)), QStringLiteral("Place an order for new subscription numbers."));
}

TEST(ToolTip, ShowsAfterTheDelayAndClosesOnAKey)
{
    QWidget owner;
    auto* button = new QPushButton(QStringLiteral("x"), &owner);
    auto* other = new QLabel(QStringLiteral("y"), &owner);
    other->move(0, 50);
    owner.show();
    platform::BalloonToolTip tip;
    // Events before the tip window exists are ignored.
    QTest::mouseMove(button);
    tip.createTipWindow(&owner, 1);
    tip.setTipBehaviour(29);
    tip.addControlTip(button, QStringLiteral("Hello\n<b>there</b>"));

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(tip.shownFor(), nullptr);
    QTest::qWait(platform::BalloonToolTip::kShowDelayMs + 200);
    ASSERT_EQ(tip.shownFor(), button);
    EXPECT_TRUE(tip.tipWindow()->isVisible());
    EXPECT_TRUE(tip.tipWindow()->text().contains(QStringLiteral("<b>there</b>")));

    // A click still reaches the button and closes the tip.
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tip.shownFor(), nullptr);

    // Back again after the delay, and no auto-close with behaviour 29; a key closes it.
    QCoreApplication::sendEvent(button, &enter);
    QTest::qWait(platform::BalloonToolTip::kShowDelayMs + 200);
    ASSERT_EQ(tip.shownFor(), button);
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(tip.shownFor(), nullptr);

    // Moving onto a control without a tip closes it.
    QCoreApplication::sendEvent(button, &enter);
    QTest::qWait(platform::BalloonToolTip::kShowDelayMs + 200);
    QEvent enterOther(QEvent::Enter);
    QCoreApplication::sendEvent(other, &enterOther);
    EXPECT_EQ(tip.shownFor(), nullptr);
}

}  // namespace
