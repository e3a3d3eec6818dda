#pragma once
// The dialog templates' fonts on this platform. A template's face is resolved as Windows
// substitutes it, to a metric-compatible free font where one is installed; the dialog base
// units come from the font actually in use, so where a face is missing the whole layout grows
// or shrinks with the font that stands in for it and every text still fits.

#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "res/DialogTemplate.h"

namespace platform {

// Adds the dialog faces that live outside the system's font folders (Debian's fonts-wine:
// "MS Sans Serif" and Tahoma) to the application's font database; the environment variable
// LUMARQ_NO_DIALOG_FONTS (any value) keeps them out, so the fallback can be seen. Adding twice
// adds nothing. True when both faces are in the database afterwards.
bool addDialogFonts();
// Takes the faces added above out of the database again (tests of the fallback).
void removeDialogFonts();

// The font of a template: its face as Windows substitutes it ("MS Shell Dlg" is Tahoma), at
// its point size on a 96-dpi screen, the machine's sans-serif font where the face is missing.
QFont dialogFont(const char* face, int pointSize);
QFont dialogFont(const res::DialogTemplate& tpl);

// Dialog base units of a font, as Windows computes them: horizontally half the average width
// of "A".."Z" and "a".."z" (rounded), vertically the font's height. Four horizontal and eight
// vertical dialog units make one base unit.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(qreal baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    qreal baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }

    QPoint toPixels(int x, int y) const;
    // The rectangle between the converted corners.
    QRect toPixels(int x, int y, int cx, int cy) const;
    QSize toPixels(QSize du) const;

private:
    qreal m_baseX;
    int m_baseY;
};

// The units a template is laid out in: its font's, widened just enough that every text of
// every template in the same font fits its rectangle. With the templates' own faces nothing
// is widened; a face that stands in for a missing one can be wider than its average says.
DialogUnits templateUnits(const res::DialogTemplate& tpl);

// Whether a static text of the template breaks into lines: one whose rectangle holds more than
// one line. A one-line text is never broken, so a text that fits exactly stays whole.
bool wrapsText(const res::ControlTemplate& c);

// A one-line text in the bold of its font. Qt cannot embolden a bitmap face such as the
// templates' MS Sans Serif, so there the text is struck twice, one pixel apart, the way Windows
// makes such a face bold. An empty text asks for no width (Qt would ask a bitmap face's average
// character width in font units).
class BoldLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool overstrikes() const;
};

}  // namespace platform
