#pragma once
// Two-colour linear gradients, the banded fill that stands in when the system's gradient
// routine is missing, the colour-depth test and the version test.

#include <QColor>
#include <QRect>

class QPainter;
class QPaintDevice;
class QWidget;

// Direction: 0 horizontal (first colour at the left), 1 vertical (first colour at the top);
// the banded fill treats every non-zero value as vertical.
void LoadGradientFill();
void FreeGradientFill();
bool IsGradientFillLoaded();
// Tests force the banded fill with false.
void SetGradientFillAvailableForTest(bool available);

bool IsGradientCapable(int depth);
bool IsGradientCapable(const QPaintDevice* device);

bool FillGradient(QPainter& p, const QRect& rc, QColor first, QColor second, int direction);
void FillGradientBands(QPainter& p, QRect rc, QColor first, QColor second, bool vertical);
bool FillGradientRoundRect(QPainter& p, const QRect& rc, int cornerWidth, int cornerHeight, QColor first,
                           QColor second, int direction, bool outline);

// One band of the banded fill: its offset from the start, its size and its colour.
struct GradientBand {
    int offset;
    int size;
    QColor colour;
};
std::vector<GradientBand> GradientBands(int extent, QColor first, QColor second);

// True on version 5.1 or later of the NT platform (platform id 2).
bool IsXPOrLaterVersion(unsigned platformId, unsigned major, unsigned minor);
// Cached for the process; this platform has the modern look.
bool IsWinXPOrLater();
