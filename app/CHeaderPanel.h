#pragma once
// The framed caption panel of the pages and the SSH dialogs: a rounded frame filled with a
// vertical gradient, the caption set into a gap of the frame's top line.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace platform {
class ControlSet;
}

class CHeaderPanel : public QWidget {
    Q_OBJECT
public:
    CHeaderPanel();

    // Takes the place of the placeholder control id among controls.
    bool SubclassDlgItem(int id, platform::ControlSet& controls);

    void SetStyle(int corner, const QString& fontFace, int pointSizeTenths, int frameSysColor, int fillSysColor,
                  QColor frame, QColor fill, QColor gradient, int gradientDir);
    void SetCaptionIndent(int indent);
    void SetCaption(const QString& caption);

    // Paints the panel's fill into p, which paints child (in child coordinates). Nothing when
    // the panel has not painted yet, the child is the panel, or the child is not wholly inside.
    // True when something was painted.
    bool DrawChildBackground(QPainter& p, const QWidget* child) const;

    // What the last paint computed (tests and DrawChildBackground read it).
    QRect frameRect() const { return m_rcFrame; }
    QRect gapLine() const { return m_rcGap; }  // the line hiding the frame's top behind the caption
    QPoint captionOrigin() const { return m_captionOrigin; }
    QColor frameColour() const { return m_clrFrame; }
    QColor fillColour() const { return m_clrFill; }
    QColor gradientColour() const { return m_clrGradient; }
    const QString& caption() const { return m_strCaption; }
    const QFont& captionFont() const { return m_font; }

    // Recomputes the colours in force.
    void UpdateColors();

    // System colours by index (COLOR_WINDOW 5, COLOR_WINDOWTEXT 8, COLOR_BTNFACE 15,
    // COLOR_BTNSHADOW 16, COLOR_BTNTEXT 18), from the application palette.
    static QColor SysColor(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void layoutCaption();

    QString m_strCaption;
    QFont m_font;
    int m_nFrameSysColor = 18;
    int m_nFillSysColor = 15;
    QColor m_clrFrame;
    QColor m_clrFill;
    QColor m_clrFrameStyle;
    QColor m_clrFillStyle;
    QColor m_clrGradient;  // invalid: no gradient
    int m_nGradientDir = 0;
    int m_nCorner = 18;
    int m_nCaptionIndent = 0;
    QRect m_rcFrame;
    QRect m_rcGap;
    QPoint m_captionOrigin;
    int m_nPenWidth = 1;
    bool m_attached = false;
};

// The set-up every page and dialog gives its panel: frame RGB(90,110,210), white to
// RGB(216,226,241) top to bottom, caption indent 20.
void SetUpHeaderPanel(CHeaderPanel& panel, int id, platform::ControlSet& controls, int corner,
                      const QString& fontFace, int pointSizeTenths, const QString& caption);
