// Balloon tips: texts as registered, markup limited to line breaks and bold, shown after the
// delay on the control, closed by a key or a click, and every event still delivered.
#include <gtest/gtest.h>

#include <QCursor>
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
        {"plain", "plain"},
        {"a\nb", "a<br>b"},
        {"<b>NOTE!</b>", "<b>NOTE!</b>"},
        {"<i>x</i> & <a href=y>", "&lt;i&gt;x&lt;/i&gt; &amp; &lt;a href=y&gt;"},
        {"<img src=x>", "&lt;img src=x&gt;"},
        {"two  blanks\tand a tab", "two  blanks\tand a tab"},
    };
    const QString head = QStringLiteral("<qt><p style=\"white-space:pre-wrap\">"), tail = QStringLiteral("</p></qt>");
    for (const auto& c : cases)
        EXPECT_EQ(platform::BalloonToolTip::toRichText(QString::fromUtf8(c.in)), head + QString::fromUtf8(c.out) + tail)
            << c.in;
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

    // Leaving the control for a place where nothing of the page hears the pointer closes it.
    QCoreApplication::sendEvent(button, &enter);
    QTest::qWait(platform::BalloonToolTip::kShowDelayMs + 200);
    ASSERT_EQ(tip.shownFor(), button);
    QCursor::setPos(owner.mapToGlobal(QPoint(owner.width() + 50, owner.height() + 50)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(tip.shownFor(), nullptr);
    // ... and a tip still waiting for its delay does not come up after the pointer left.
    QCoreApplication::sendEvent(button, &enter);
    QCoreApplication::sendEvent(button, &leave);
    QTest::qWait(platform::BalloonToolTip::kShowDelayMs + 200);
    EXPECT_EQ(tip.shownFor(), nullptr);

    // Moving onto a control without a tip closes it.
    QCoreApplication::sendEvent(button, &enter);
    QTest::qWait(platform::BalloonToolTip::kShowDelayMs + 200);
    QEvent enterOther(QEvent::Enter);
    QCoreApplication::sendEvent(other, &enterOther);
    EXPECT_EQ(tip.shownFor(), nullptr);
}

}  // namespace
