/*
 * Fills plain and rounded rectangles with a two-colour gradient, either smoothly through
 * QLinearGradient or as solid bands. A process-wide flag, set by LoadGradientFill and cleared by
 * FreeGradientFill, picks the road and also lowers the colour depth a device needs. On a device
 * below that depth FillGradient paints nothing and returns false.
 */
#include "app/Gradient.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace {
// The system's gradient routine: here QLinearGradient, which is always present; the flag
// keeps the load/free life cycle and lets tests take the banded road.
bool g_gradientLoaded = false;
bool g_gradientAvailable = true;
// -1 until IsWinXPOrLater is first called, then 0 or 1.
int g_nWinXP = -1;
}  // namespace

void LoadGradientFill()
{
    if (g_gradientLoaded) return;
    g_gradientLoaded = g_gradientAvailable;
}

void FreeGradientFill() { g_gradientLoaded = false; }
bool IsGradientFillLoaded() { return g_gradientLoaded; }

void SetGradientFillAvailableForTest(bool available)
{
    // Both flags change together, so the switch works at once and a later LoadGradientFill cannot
    // undo it.
    g_gradientAvailable = available;
    g_gradientLoaded = available;
}

// Depths 9 to 15 pass only while the gradient routine is loaded; 16 and more pass either way.
bool IsGradientCapable(int depth) { return g_gradientLoaded ? depth > 8 : depth > 15; }

bool IsGradientCapable(const QPaintDevice* device) { return device && IsGradientCapable(device->depth()); }

std::vector<GradientBand> GradientBands(int extent, QColor first, QColor second)
{
    std::vector<GradientBand> bands;
    if (extent < 2) return bands;
    const int r1 = first.red(), g1 = first.green(), b1 = first.blue();
    const int dr = second.red() - r1, dg = second.green() - g1, db = second.blue() - b1;
    // The largest channel difference bounds the number of shades worth a band of their own.
    const int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    int size = 1;
    // White to (216, 226, 241) differs by at most 39, so an extent of 100 gives bands of 100 / 39
    // = 2. Equal colours give one band over the whole extent, which also avoids dividing by zero.
    if (extent > steps) size = steps == 0 ? extent : extent / steps;
    for (int i = 0; i < extent - 1; i += size) {
        // Measured at the band's start: the first band has exactly the first colour, and t stays
        // below 1.
        const double t = double(i) / double(extent);
        const QColor c(int(r1 + dr * t), int(g1 + dg * t), int(b1 + db * t));
        bands.push_back({i, std::min(size, extent - i), c});
    }
    return bands;
}

void FillGradientBands(QPainter& p, QRect rc, QColor first, QColor second, bool vertical)
{
    const int extent = vertical ? rc.height() : rc.width();
    for (const GradientBand& b : GradientBands(extent, first, second)) {
        const QRect band = vertical ? QRect(rc.left(), rc.top() + b.offset, rc.width(), b.size)
                                    : QRect(rc.left() + b.offset, rc.top(), b.size, rc.height());
        p.fillRect(band, b.colour);
    }
}

bool FillGradient(QPainter& p, const QRect& rc, QColor first, QColor second, int direction)
{
    if (!IsGradientCapable(p.device())) return false;
    if (g_gradientLoaded) {
        // The end point lies one past the last pixel, as width and height are added to the left
        // and top edge.
        const QPointF end = direction == 0 ? QPointF(rc.left() + rc.width(), rc.top())
                                           : QPointF(rc.left(), rc.top() + rc.height());
        QLinearGradient g(QPointF(rc.left(), rc.top()), end);
        g.setColorAt(0, first);
        g.setColorAt(1, second);
        p.fillRect(rc, g);
        return true;
    }
    FillGradientBands(p, rc, first, second, direction != 0);
    return true;
}

bool FillGradientRoundRect(QPainter& p, const QRect& rc, int cornerWidth, int cornerHeight, QColor first,
                           QColor second, int direction, bool outline)
{
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rc.left(), rc.top(), rc.width() + 1, rc.height() + 1), cornerWidth / 2.0,
                        cornerHeight / 2.0);
    // Intersecting keeps any clip the caller has set; the restore below drops this one before the
    // outline is drawn.
    p.setClipPath(clip, Qt::IntersectClip);
    const bool filled = FillGradient(p, rc, first, second, direction);
    p.restore();
    if (outline) {
        p.save();
        p.setBrush(Qt::NoBrush);
        // Uses the pen the caller left on p, and is drawn even when the fill was refused.
        p.drawRoundedRect(QRectF(rc.left() + 0.5, rc.top() + 0.5, rc.width() - 1, rc.height() - 1),
                          cornerWidth / 2.0, cornerHeight / 2.0);
        p.restore();
    }
    return filled;
}

bool IsXPOrLaterVersion(unsigned platformId, unsigned major, unsigned minor)
{
    // 5.1 and 10.0 pass on platform 2, while 5.0 does not.
    return platformId == 2 && (major > 5 || (major == 5 && minor >= 1));
}

bool IsWinXPOrLater()
{
    if (g_nWinXP < 0) g_nWinXP = IsXPOrLaterVersion(2, 10, 0) ? 1 : 0;
    return g_nWinXP == 1;
}
