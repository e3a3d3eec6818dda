#include "platform/BalloonToolTip.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace platform {

BalloonToolTip::BalloonToolTip(QObject* parent) : QObject(parent) {}

BalloonToolTip::~BalloonToolTip()
{
    if (qApp) qApp->removeEventFilter(this);
    delete m_window;
}

void BalloonToolTip::createTipWindow(QWidget* owner, int)
{
    if (m_owner) return;
    m_owner = owner;
    m_window = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("balloon_tip"));
    m_window->setTextFormat(Qt::RichText);
    m_window->setMargin(6);
    m_window->setStyleSheet(QStringLiteral(
        "QLabel#balloon_tip { background: #ffffe1; color: black; border: 1px solid #767676; border-radius: 8px; }"));
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(kShowDelayMs);
    connect(m_showTimer, &QTimer::timeout, this, [this] {
        if (m_pending) show(m_pending);
    });
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(kAutoCloseMs);
    connect(m_closeTimer, &QTimer::timeout, this, &BalloonToolTip::hide);
    // Every message of the application passes here first and is never swallowed.
    qApp->installEventFilter(this);
}

void BalloonToolTip::addControlTip(QWidget* control, const QString& text)
{
    if (!control) return;
    m_tips.insert(control, text);
    control->setAttribute(Qt::WA_Hover, true);
}

QString BalloonToolTip::toRichText(const QString& tipText)
{
    QString out = tipText.toHtmlEscaped();
    out.replace(QStringLiteral("&lt;b&gt;"), QStringLiteral("<b>"));
    out.replace(QStringLiteral("&lt;/b&gt;"), QStringLiteral("</b>"));
    out.replace(u'\n', QStringLiteral("<br>"));
    // Blanks and tabs stand as typed, as in plain text.
    return QStringLiteral("<qt><p style=\"white-space:pre-wrap\">") + out + QStringLiteral("</p></qt>");
}

void BalloonToolTip::show(QWidget* control)
{
    if (!m_window || !control || !control->isVisible()) return;
    m_window->setText(toRichText(m_tips.value(control)));
    m_window->adjustSize();
    const QPoint at = control->mapToGlobal(QPoint(control->width() / 2, control->height()));
    m_window->move(at + QPoint(-16, 4));
    m_window->show();
    m_shownFor = control;
    if (!(m_behaviour & NoAutoClose)) m_closeTimer->start();
}

void BalloonToolTip::hide()
{
    m_showTimer->stop();
    m_closeTimer->stop();
    m_pending = nullptr;
    if (m_window) m_window->hide();
    m_shownFor = nullptr;
}

bool BalloonToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_owner || !m_window) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        if (m_shownFor || m_pending) hide();
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave: {
        // The pointer may leave straight for a place outside the page (the button row, another
        // window) where no other control of ours hears it: close here, unless it went onto the tip.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != m_shownFor && w != m_pending)) break;
        if ((m_behaviour & KeepOnTip) && m_window->isVisible() && m_window->geometry().contains(QCursor::pos()))
            break;
        hide();
        break;
    }
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::MouseMove: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) break;
        if (w == m_window) break;  // on the tip itself: it stays
        // Find the registered control under the pointer (a control or one of its children).
        QWidget* c = w;
        while (c && !m_tips.contains(c)) c = c->parentWidget();
        if (c && m_owner->isAncestorOf(c)) {
            if (c == m_shownFor) break;  // movement inside the control keeps the tip
            if (c != m_pending) {
                if (m_shownFor) hide();
                m_pending = c;
                m_showTimer->start();
            }
        } else if (w == m_owner || m_owner->isAncestorOf(w)) {
            if (m_shownFor || m_pending) hide();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace platform
