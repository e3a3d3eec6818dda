/*
 * Draws a rounded frame with a caption set into its top line, and lends the same fill to child
 * widgets lying on it. SetStyle stores the wanted colours, and UpdateColors decides which are in
 * force. Each paint lays the caption out first; the frame rectangle left by that step is what
 * DrawChildBackground later fills from, so the panel has to paint before its children can borrow
 * the background.
 */
#include "app/CHeaderPanel.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "app/Gradient.h"
#include "platform/Controls.h"

// Reads the application palette on each call; an index not listed gives the window colour.
QColor CHeaderPanel::SysColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return pal.color(QPalette::Active, QPalette::Base);
    case 8: return pal.color(QPalette::Active, QPalette::WindowText);
    case 15: return pal.color(QPalette::Active, QPalette::Button);
    case 16: return pal.color(QPalette::Active, QPalette::Dark);
    case 18: return pal.color(QPalette::Active, QPalette::ButtonText);
    default: return pal.color(QPalette::Active, QPalette::Window);
    }
}

CHeaderPanel::CHeaderPanel()
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(18);
    m_clrFrameStyle = SysColor(18);
    m_clrFillStyle = SysColor(15);
    UpdateColors();
}

bool CHeaderPanel::SubclassDlgItem(int id, platform::ControlSet& controls)
{
    QWidget* placeholder = controls.control(id);
    if (!placeholder) return false;
    controls.replace(id, this);
    // Set before UpdateColors, which ignores the explicit colours until the panel is attached.
    m_attached = true;
    UpdateColors();
    return true;
}

void CHeaderPanel::SetStyle(int corner, const QString& fontFace, int pointSizeTenths, int frameSysColor,
                            int fillSysColor, QColor frame, QColor fill, QColor gradient, int gradientDir)
{
    m_nCorner = corner;
    m_nFrameSysColor = frameSysColor;
    m_nFillSysColor = fillSysColor;
    m_clrFrameStyle = frame;
    m_clrFillStyle = fill;
    m_clrGradient = gradient;
    m_nGradientDir = gradientDir;
    // A point size in tenths at 96 pixels per inch, as the framework's point font has it.
    m_font = QFont(fontFace);
    // Tenths of a point to pixels, rounded down: 140 gives 96 * 140 / 720 = 18. The floor of 1
    // keeps tiny sizes valid for setPixelSize.
    m_font.setPixelSize(std::max(1, 96 * pointSizeTenths / 720));
    UpdateColors();
}

void CHeaderPanel::SetCaptionIndent(int indent)
{
    m_nCaptionIndent = indent;
    if (m_attached) repaint();
}

void CHeaderPanel::SetCaption(const QString& caption)
{
    m_strCaption = caption;
    if (m_attached) repaint();
}

void CHeaderPanel::UpdateColors()
{
    // Without a gradient colour, or on too shallow a device, frame and fill both come from the
    // palette by index.
    const bool explicitColours = m_attached && IsGradientCapable(this) && m_clrGradient.isValid();
    if (explicitColours) {
        m_clrFrame = m_clrFrameStyle;
        m_clrFill = m_clrFillStyle;
    } else {
        m_clrFrame = SysColor(m_nFrameSysColor);
        m_clrFill = SysColor(m_nFillSysColor);
    }
}

void CHeaderPanel::layoutCaption()
{
    const QFontMetrics fm(m_font);
    const QString padded = u' ' + m_strCaption + u' ';
    const int space = fm.horizontalAdvance(u' ');
    const int width = fm.horizontalAdvance(padded);
    const int height = fm.height();
    // The frame starts half a text height down, so its top line runs through the middle of the
    // caption, which is drawn from y = 0.
    m_rcFrame = rect().adjusted(0, height / 2, 0, 0);
    // One blank is taken off because the caption is padded; its first letter then lands exactly at
    // the indent.
    const int x = m_rcFrame.left() + m_nCaptionIndent - space;
    m_captionOrigin = QPoint(x, 0);
    m_rcGap = m_strCaption.isEmpty() ? QRect() : QRect(x, m_rcFrame.top(), width, 1);
}

void CHeaderPanel::paintEvent(QPaintEvent*)
{
    layoutCaption();
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(QPen(m_clrFrame, m_nPenWidth));
    p.setBrush(Qt::NoBrush);
    if (!m_clrGradient.isValid()) {
        // The half-pixel inset puts a one-pixel pen on pixel centres. m_nCorner is a diameter,
        // hence the halving into radii.
        p.drawRoundedRect(QRectF(m_rcFrame).adjusted(0.5, 0.5, -0.5, -0.5), m_nCorner / 2.0, m_nCorner / 2.0);
    } else {
        const bool vertical = m_nGradientDir != 0;
        // Vertical runs from the fill colour at the top to the gradient colour; horizontal starts
        // with the gradient colour at the left.
        FillGradientRoundRect(p, m_rcFrame, m_nCorner, m_nCorner, vertical ? m_clrFill : m_clrGradient,
                              vertical ? m_clrGradient : m_clrFill, m_nGradientDir, true);
    }
    if (!m_strCaption.isEmpty()) {
        // Order matters: this line covers the frame's top edge, so it comes after the frame and
        // before the text.
        p.setPen(QPen(m_clrFill, 1));
        p.drawLine(m_rcGap.left(), m_rcGap.top(), m_rcGap.right(), m_rcGap.top());
        p.setPen(m_clrFrame);
        const QFontMetrics fm(m_font);
        p.drawText(m_captionOrigin.x(), m_captionOrigin.y() + fm.ascent(), u' ' + m_strCaption + u' ');
    }
}

bool CHeaderPanel::DrawChildBackground(QPainter& p, const QWidget* child) const
{
    if (m_rcFrame.isEmpty() || !child || child == this) return false;
    const QRect childScreen(child->mapToGlobal(QPoint(0, 0)), child->size());
    const QRect panelScreen(mapToGlobal(QPoint(0, 0)), size());
    if (!panelScreen.contains(childScreen)) return false;
    p.save();
    // Makes panel coordinates usable in p: for a child at (30, 40) in the panel the shift is (-30,
    // -40), so its part of the gradient lines up with the panel's.
    p.translate(panelScreen.topLeft() - childScreen.topLeft());
    const bool vertical = m_nGradientDir != 0;
    if (IsGradientCapable(p.device()) && m_clrGradient.isValid())
        FillGradient(p, m_rcFrame, vertical ? m_clrFill : m_clrGradient, vertical ? m_clrGradient : m_clrFill,
                     m_nGradientDir);
    else
        p.fillRect(m_rcFrame, m_clrFill);
    p.restore();
    return true;
}

void CHeaderPanel::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The colours in force are copies, so a palette change reaches them only through this call.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) UpdateColors();
}

void SetUpHeaderPanel(CHeaderPanel& panel, int id, platform::ControlSet& controls, int corner,
                      const QString& fontFace, int pointSizeTenths, const QString& caption)
{
    panel.SubclassDlgItem(id, controls);
    // Indices 16 and 5 are the palette fallbacks for frame and fill when the explicit colours
    // cannot be used.
    panel.SetStyle(corner, fontFace, pointSizeTenths, 16, 5, QColor(90, 110, 210), QColor(255, 255, 255),
                   QColor(216, 226, 241), 1);
    panel.SetCaptionIndent(20);
    panel.SetCaption(caption);
}
