#!/usr/bin/env python3
"""Draws the UI's sprites as PNG files: the HUD's and the windows' into content/ui/, the
shared icons of the UI sprite set into content/Atlas/UI/.

Standard library only: shapes are rasterised with 4x4 supersampling (smooth edges) and
written with zlib + struct. Run from anywhere: python3 tools/make_icons.py
"""
import math
import os
import struct
import zlib

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
OUT = os.path.join(CONTENT, "ui")
ATLAS_UI = os.path.join(CONTENT, "Atlas", "UI")
SS = 4  # samples per pixel along each axis


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples of 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """Premultiplied-free RGBA float canvas; layers are painted over with 'over' blending."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]

    def paint(self, coverage, colour):
        """coverage(x, y) -> 0..1 for a point in pixel units (y down); colour (r, g, b, a) 0..1,
        or a function (x, y) -> colour for gradients."""
        for j in range(self.h):
            for i in range(self.w):
                hits = 0
                for sj in range(SS):
                    for si in range(SS):
                        if coverage(i + (si + 0.5) / SS, j + (sj + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                c = colour(i + 0.5, j + 0.5) if callable(colour) else colour
                a = c[3] * hits / (SS * SS)
                r0, g0, b0, a0 = self.px[j][i]
                out_a = a + a0 * (1 - a)
                if out_a <= 0:
                    continue
                mix = lambda s, d: (s * a + d * a0 * (1 - a)) / out_a
                self.px[j][i] = (mix(c[0], r0), mix(c[1], g0), mix(c[2], b0), out_a)

    def save(self, name, folder=None):
        rows = [[tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in p) for p in row] for row in self.px]
        write_png(os.path.join(folder or OUT, name), self.w, self.h, rows)


def hexc(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def ellipse(cx, cy, rx, ry, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u = dx * ca + dy * sa
        v = -dx * sa + dy * ca
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1

    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for k in range(n):
            (xa, ya), (xb, yb) = points[k], points[(k + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit

    return inside


def vertical(top, bottom, y0, y1):
    def colour(_x, y):
        t = min(1.0, max(0.0, (y - y0) / max(1e-6, y1 - y0)))
        return tuple(top[k] * (1 - t) + bottom[k] * t for k in range(4))

    return colour


# --- Sprites ---------------------------------------------------------------------------------

def coin():
    c = Canvas(64, 64)
    c.paint(circle(32, 33, 30), hexc("#b8860b"))
    c.paint(circle(32, 31, 28), vertical(hexc("#ffe680"), hexc("#f0a800"), 3, 59))
    c.paint(ring(32, 31, 21, 17), hexc("#d18f00"))
    c.paint(rounded_rect(28, 20, 36, 42, 3), hexc("#d18f00"))
    c.paint(ellipse(22, 18, 9, 4, -0.6), hexc("#ffffff", 0.55))
    c.save("coin_02.png", ATLAS_UI)


FISH_COLOURS = {
    1: ("#ff8a3d", "#e0531c"),  # orange
    2: ("#5ec8ff", "#2a86d6"),  # blue
    3: ("#ff6fa8", "#d23a78"),  # pink, as the pond badges and shop signs
    4: ("#a57bff", "#6c44d8"),  # violet
}


def fish(kind):
    light, dark = hexc(FISH_COLOURS[kind][0]), hexc(FISH_COLOURS[kind][1])
    c = Canvas(64, 64)
    c.paint(polygon([(10, 32), (0, 16), (4, 32), (0, 48)]), dark)  # tail
    c.paint(polygon([(6, 32), (16, 20), (16, 44)]), dark)
    c.paint(polygon([(26, 16), (38, 8), (42, 18)]), dark)  # dorsal fin
    c.paint(ellipse(36, 32, 25, 16), vertical(light, dark, 16, 48))
    c.paint(ellipse(40, 38, 14, 6, 0.1), hexc("#ffffff", 0.28))  # belly
    c.paint(circle(49, 28, 4.5), hexc("#ffffff"))
    c.paint(circle(50, 28, 2.5), hexc("#202030"))
    c.paint(polygon([(28, 30), (36, 36), (26, 38)]), hexc("#ffffff", 0.35))  # side fin
    c.save("fish%d.png" % kind)


def panel():
    # The counters' backing: a dark, see-through pill (stretched by the layout).
    c = Canvas(240, 80)
    c.paint(rounded_rect(1, 3, 239, 79, 38), hexc("#0b2e40", 0.35))
    c.paint(rounded_rect(1, 1, 239, 76, 37), hexc("#123c52", 0.72))
    c.paint(rounded_rect(4, 4, 236, 40, 18), hexc("#ffffff", 0.08))
    c.save("hud_panel.png")


def button(name, top, bottom, symbol):
    c = Canvas(160, 160)
    c.paint(circle(80, 86, 74), hexc("#000000", 0.28))  # shadow
    c.paint(circle(80, 80, 74), hexc("#ffffff"))
    c.paint(circle(80, 80, 66), vertical(hexc(top), hexc(bottom), 14, 146))
    c.paint(ellipse(80, 46, 46, 22), hexc("#ffffff", 0.22))
    symbol(c)
    c.save(name)


def scatter_symbol(c):
    # A bucket pouring small fry.
    white = hexc("#ffffff")
    c.paint(polygon([(44, 62), (96, 62), (90, 112), (50, 112)]), white)
    c.paint(rounded_rect(40, 56, 100, 66, 4), white)
    for x, y in ((108, 70), (118, 90), (106, 104), (122, 114)):
        c.paint(ellipse(x, y, 7, 4, 0.5), white)


def feed_symbol(c):
    # A sack of fodder with pellets.
    white = hexc("#ffffff")
    c.paint(ellipse(72, 96, 30, 26), white)
    c.paint(polygon([(56, 76), (88, 76), (96, 56), (48, 56)]), white)
    c.paint(rounded_rect(52, 66, 92, 74, 3), hexc("#2f8f3a"))
    for x, y in ((112, 84), (120, 100), (108, 112), (124, 118)):
        c.paint(circle(x, y, 5), white)


def catch_symbol(c):
    # A landing net.
    white = hexc("#ffffff")
    c.paint(ring(90, 66, 30, 23), white)
    c.paint(polygon([(66, 84), (72, 90), (40, 124), (34, 118)]), white)
    for k in range(-2, 3):
        c.paint(polygon([(90 + k * 11 - 1.5, 42), (90 + k * 11 + 1.5, 42), (90 + k * 11 + 1.5, 90), (90 + k * 11 - 1.5, 90)]),
                lambda x, y: hexc("#ffffff", 0.85 if (x - 90) ** 2 + (y - 66) ** 2 < 23 * 23 else 0))
        c.paint(polygon([(66, 66 + k * 11 - 1.5), (114, 66 + k * 11 - 1.5), (114, 66 + k * 11 + 1.5), (66, 66 + k * 11 + 1.5)]),
                lambda x, y: hexc("#ffffff", 0.85 if (x - 90) ** 2 + (y - 66) ** 2 < 23 * 23 else 0))


def joystick():
    ring_c = Canvas(128, 128)
    ring_c.paint(circle(64, 64, 62), hexc("#ffffff", 0.16))
    ring_c.paint(ring(64, 64, 62, 56), hexc("#ffffff", 0.75))
    ring_c.save("joystick_ring.png")
    knob = Canvas(64, 64)
    knob.paint(circle(32, 34, 30), hexc("#000000", 0.25))
    knob.paint(circle(32, 32, 29), vertical(hexc("#ffffff", 0.95), hexc("#cfe7f2", 0.95), 3, 61))
    knob.paint(ring(32, 32, 29, 25), hexc("#7fb8d0", 0.9))
    knob.save("joystick_knob.png")


def main():
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(ATLAS_UI, exist_ok=True)
    coin()
    for kind in FISH_COLOURS:
        fish(kind)
    panel()
    button("btn_scatter.png", "#4fc3f7", "#1976d2", scatter_symbol)
    button("btn_feed.png", "#8bd35a", "#2f8f3a", feed_symbol)
    button("btn_catch.png", "#ffb74d", "#e65100", catch_symbol)
    joystick()


if __name__ == "__main__":
    main()
