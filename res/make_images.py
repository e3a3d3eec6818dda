#!/usr/bin/env python3
"""Draws Lumarq's bitmaps and icon and writes them as PNG files into res/images/.

    129.png     watermark of the welcome page, 164 x 398
    130.png     header bitmap of the other pages, 47 x 47
    132.png     side picture of the pages, 158 x 314
    128.png     application icon, 32 x 32 (with alpha)
    128-16.png  application icon, 16 x 16 (with alpha)

Only the standard library is used. Run it from anywhere: python3 res/make_images.py
"""

import math
import os
import struct
import zlib

# The palette of the header panel.
FRAME = (90, 110, 210)
LIGHT = (216, 226, 241)
WHITE = (255, 255, 255)
DEEP = (52, 68, 150)
MID = (150, 170, 228)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    """A float RGBA canvas; shapes are drawn with 4 x 4 supersampling."""

    SS = 4

    def __init__(self, w, h, background=None):
        self.w, self.h = w, h
        if background is None:
            self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(w)] for _ in range(h)]
        else:
            self.px = [[(*background(x, y), 1.0) for x in range(w)] for y in range(h)]

    def blend(self, x, y, color, alpha):
        if alpha <= 0.0:
            return
        r, g, b, a = self.px[y][x]
        out_a = alpha + a * (1.0 - alpha)
        if out_a <= 0.0:
            return
        c = [(color[i] * alpha + (r, g, b)[i] * a * (1.0 - alpha)) / out_a for i in range(3)]
        self.px[y][x] = (c[0], c[1], c[2], out_a)

    def fill(self, inside, color, alpha=1.0, box=None):
        """Fills the region where inside(x, y) holds; color may be a function of (x, y)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        n = self.SS
        offsets = [(i + 0.5) / n for i in range(n)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if inside(x + ox, y + oy):
                            hits += 1
                if hits:
                    c = color(x + 0.5, y + 0.5) if callable(color) else color
                    self.blend(x, y, c, alpha * hits / (n * n))

    def png(self, path, with_alpha):
        rows = bytearray()
        for row in self.px:
            rows.append(0)  # filter: none
            for r, g, b, a in row:
                if with_alpha:
                    rows += bytes((round(r), round(g), round(b), round(a * 255)))
                else:
                    rows += bytes((round(r), round(g), round(b)))
        write_png(path, self.w, self.h, bytes(rows), 6 if with_alpha else 2)


def write_png(path, w, h, raw, color_type):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", w, h, 8, color_type, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


# Shapes ---------------------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    lo, hi = (r - width / 2) ** 2, (r + width / 2) ** 2
    return lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def wave_band(w, base, amp, period, phase, thickness):
    """The band between two sine curves across the width (y grows downwards)."""
    def inside(x, y):
        top = base + amp * math.sin(2 * math.pi * x / period + phase)
        return top <= y <= top + thickness + 0.35 * amp * math.sin(2 * math.pi * x / (period * 0.7) + phase)
    return inside


def below_wave(base, amp, period, phase):
    return lambda x, y: y >= base + amp * math.sin(2 * math.pi * x / period + phase)


# The pictures ---------------------------------------------------------------------------------

def calm_background(w, h):
    """White at the top to the panel's light blue at the bottom, a little lighter to the right."""
    def bg(x, y):
        t = (y / (h - 1)) ** 1.2
        c = mix(WHITE, LIGHT, t)
        return mix(c, WHITE, 0.15 * x / (w - 1))
    return bg


def page_stack(canvas, x, y, w, h, alpha):
    """Three offset sheets, the front one with a few text lines and a folded corner."""
    for k, shade in ((2, 0.10), (1, 0.18)):
        dx = dy = k * max(2, w // 10)
        canvas.fill(rounded_rect(x + dx, y - dy, x + w + dx, y + h - dy, max(1.5, w / 14)),
                    MID, alpha * (0.5 + shade), box=(x + dx - 1, y - dy - 1, x + w + dx + 1, y + h - dy + 1))
    fold = w * 0.28
    sheet = polygon([(x, y), (x + w - fold, y), (x + w, y + fold), (x + w, y + h), (x, y + h)])
    canvas.fill(sheet, WHITE, alpha, box=(x - 1, y - 1, x + w + 1, y + h + 1))
    canvas.fill(polygon([(x + w - fold, y), (x + w, y + fold), (x + w - fold, y + fold)]),
                LIGHT, alpha, box=(x + w - fold - 1, y - 1, x + w + 1, y + fold + 1))
    line_h = max(1.0, h / 16)
    gap = h / 7
    for i in range(4):
        ly = y + h * 0.34 + i * gap
        lw = w * (0.72 if i % 2 == 0 else 0.52)
        canvas.fill(rounded_rect(x + w * 0.14, ly, x + w * 0.14 + lw, ly + line_h, line_h / 2),
                    FRAME, alpha * 0.8, box=(x, ly - 1, x + w, ly + line_h + 1))


def watermark():
    w, h = 164, 398
    c = Canvas(w, h, calm_background(w, h))
    # Soft hills at the foot.
    c.fill(below_wave(300, 14, 260, 0.4), MID, 0.30)
    c.fill(below_wave(325, 12, 200, 2.1), FRAME, 0.28)
    c.fill(below_wave(352, 9, 170, 4.0), DEEP, 0.30)
    # Large quiet circles.
    c.fill(circle(118, 92, 70), MID, 0.16, box=(40, 14, 164, 170))
    c.fill(circle(52, 168, 44), LIGHT, 0.55, box=(0, 118, 100, 216))
    c.fill(ring(118, 92, 54, 2.2), FRAME, 0.35, box=(58, 32, 164, 152))
    c.fill(ring(52, 168, 30, 1.6), FRAME, 0.30, box=(18, 134, 86, 202))
    # A few rising dots.
    for i, (dx, dy, r) in enumerate(((30, 60, 5), (44, 40, 3.5), (60, 26, 2.5), (140, 210, 4), (124, 236, 2.8))):
        c.fill(circle(dx, dy, r), FRAME if i % 2 else DEEP, 0.45, box=(dx - r - 1, dy - r - 1, dx + r + 1, dy + r + 1))
    page_stack(c, 52, 208, 58, 74, 0.92)
    return c


def header():
    w = h = 47
    c = Canvas(w, h, lambda x, y: mix(WHITE, LIGHT, (x + y) / (w + h - 2)))
    c.fill(circle(33, 14, 12), MID, 0.35)
    c.fill(ring(33, 14, 12, 1.4), FRAME, 0.5)
    page_stack(c, 9, 14, 22, 28, 1.0)
    return c


def side_picture():
    w, h = 158, 314
    c = Canvas(w, h, calm_background(w, h))
    # Three flowing bands down the picture.
    c.fill(wave_band(w, 40, 10, 220, 0.0, 16), MID, 0.30)
    c.fill(wave_band(w, 70, 8, 180, 1.5, 10), FRAME, 0.22)
    c.fill(below_wave(238, 12, 240, 1.0), MID, 0.30)
    c.fill(below_wave(262, 10, 190, 3.0), FRAME, 0.30)
    c.fill(below_wave(286, 7, 150, 5.0), DEEP, 0.32)
    c.fill(circle(112, 150, 40), LIGHT, 0.6, box=(70, 108, 154, 192))
    c.fill(ring(112, 150, 40, 1.8), FRAME, 0.35, box=(70, 108, 154, 192))
    c.fill(circle(36, 196, 14), MID, 0.35, box=(20, 180, 52, 212))
    page_stack(c, 90, 124, 40, 50, 0.95)
    return c


def icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    r = 6 * s
    c.fill(rounded_rect(1 * s, 1 * s, 31 * s, 31 * s, r),
           lambda x, y: mix(MID, DEEP, (x + y) / (2 * size)))
    if size >= 32:  # too busy at 16 pixels
        c.fill(ring(22 * s, 10 * s, 6 * s, 1.6 * s), WHITE, 0.45)
    # A sheet with a folded corner and two lines.
    fold = 5 * s
    x0, y0, x1, y1 = 8 * s, 7 * s, 21 * s, 25 * s
    c.fill(polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]), WHITE)
    c.fill(polygon([(x1 - fold, y0), (x1, y0 + fold), (x1 - fold, y0 + fold)]), LIGHT)
    for i in range(3 if size >= 32 else 2):
        ly = (13 + i * 4) * s
        c.fill(rounded_rect(x0 + 2.5 * s, ly, x1 - (2.5 + 2 * (i % 2)) * s, ly + 1.6 * s, 0.8 * s), FRAME)
    # A small arrow leaving the sheet: the request goes out.
    c.fill(polygon([(18 * s, 21 * s), (24 * s, 21 * s), (24 * s, 18 * s), (29 * s, 23 * s),
                    (24 * s, 28 * s), (24 * s, 25 * s), (18 * s, 25 * s)]), WHITE)
    c.fill(polygon([(19 * s, 22 * s), (25 * s, 22 * s), (25 * s, 20.4 * s), (27.6 * s, 23 * s),
                    (25 * s, 25.6 * s), (25 * s, 24 * s), (19 * s, 24 * s)]), FRAME)
    return c


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(out, exist_ok=True)
    watermark().png(os.path.join(out, "129.png"), False)
    header().png(os.path.join(out, "130.png"), False)
    side_picture().png(os.path.join(out, "132.png"), False)
    icon(32).png(os.path.join(out, "128.png"), True)
    icon(16).png(os.path.join(out, "128-16.png"), True)


if __name__ == "__main__":
    main()
