#!/usr/bin/env python3
"""Draws the UI's sprites as PNG files: the HUD's and the windows' into content/ui/, the
shared icons of the UI sprite set into content/Atlas/UI/, and the game's own icon for the
desktop at every size the icon theme looks for into packaging/icons/hicolor/.

Standard library only: shapes are rasterised with 4x4 supersampling (smooth edges) and
written with zlib + struct. Run from anywhere: python3 tools/make_icons.py
(--app-icon draws only the desktop icon, in a few seconds).
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CONTENT = os.path.join(ROOT, "content")
OUT = os.path.join(CONTENT, "ui")
ATLAS_UI = os.path.join(CONTENT, "Atlas", "UI")
ICON_THEME = os.path.join(ROOT, "packaging", "icons", "hicolor")
APP_ID = "io.fishfarm.FishFarm"  # the desktop entry's and the metainfo's name
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)  # the hicolor theme's sizes for apps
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

    def paint(self, coverage, colour, box=None):
        """coverage(x, y) -> 0..1 for a point in pixel units (y down); colour (r, g, b, a) 0..1,
        or a function (x, y) -> colour for gradients. `box` (x0, y0, x1, y1) limits the work
        to the pixels the shape can touch."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for j in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)) + 1)):
            for i in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)) + 1)):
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


# --- The play HUD's pills and pops --------------------------------------------------------

def hud_pill(name, rim):
    # A counter's backing that hides the world behind it: solid deep teal with a light rim,
    # a soft shine on its upper half and a shadow under it (stretched by the layout).
    c = Canvas(240, 84)
    c.paint(rounded_rect(2, 6, 238, 83, 38), hexc("#06202d", 0.45))
    c.paint(rounded_rect(1, 1, 239, 78, 38), hexc(rim))
    c.paint(rounded_rect(5, 5, 235, 74, 34), vertical(hexc("#1c5873"), hexc("#0f3547"), 5, 74))
    c.paint(rounded_rect(12, 8, 228, 36, 14), hexc("#ffffff", 0.12))
    c.save(name)


def level_ribbon():
    # The ribbon of the "Level N" pop over a merged pond: gold with a darker edge and folded tips.
    w, h = 420, 140
    c = Canvas(w, h)
    dark, mid = hexc("#c77800"), hexc("#e89a10")
    c.paint(polygon([(8, 40), (70, 40), (70, 120), (8, 120), (34, 80)]), dark)
    c.paint(polygon([(w - 8, 40), (w - 70, 40), (w - 70, 120), (w - 8, 120), (w - 34, 80)]), dark)
    c.paint(rounded_rect(40, 14, w - 40, 116, 26), hexc("#7a4300", 0.45))
    c.paint(rounded_rect(40, 8, w - 40, 108, 26), hexc("#fff4c2"))
    c.paint(rounded_rect(48, 16, w - 48, 100, 20), vertical(hexc("#ffd54a"), mid, 16, 100))
    c.paint(rounded_rect(60, 20, w - 60, 52, 14), hexc("#ffffff", 0.3))
    c.save("level_ribbon.png")


def hud_art():
    hud_pill("hud_pill.png", "#8fd3ee")
    hud_pill("hud_pill_gold.png", "#ffd84a")
    level_ribbon()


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


# --- Window art --------------------------------------------------------------------------------

def wide_button(name, top, bottom, width=420, height=140):
    # A wide, rounded push button with a soft shadow and a shine across its upper half.
    c = Canvas(width, height)
    r = height / 2 - 6
    c.paint(rounded_rect(6, 12, width - 6, height - 2, r), hexc("#000000", 0.25))
    c.paint(rounded_rect(6, 4, width - 6, height - 10, r), hexc("#ffffff"))
    c.paint(rounded_rect(12, 10, width - 12, height - 16, r - 6), vertical(hexc(top), hexc(bottom), 10, height - 16))
    c.paint(rounded_rect(26, 16, width - 26, height / 2 - 4, (height / 2 - 20) / 2), hexc("#ffffff", 0.22))
    c.save(name)


def window_panel():
    # The card behind a window's content: cream with a sea-blue frame (stretched by the layout).
    c = Canvas(240, 240)
    c.paint(rounded_rect(2, 8, 238, 238, 40), hexc("#000000", 0.25))
    c.paint(rounded_rect(2, 2, 238, 230, 40), hexc("#1d6f92"))
    c.paint(rounded_rect(12, 12, 228, 220, 32), vertical(hexc("#fff9ec"), hexc("#ffe9c2"), 12, 220))
    c.save("window_panel.png")


def title_sky():
    # The title screen's backdrop: sky above a sea horizon, stretched over the screen.
    c = Canvas(64, 256)
    c.paint(lambda x, y: y < 150, vertical(hexc("#7fd3f7"), hexc("#d9f4ff"), 0, 150))
    c.paint(lambda x, y: y >= 150, vertical(hexc("#2fa5c9"), hexc("#0f5f86"), 150, 256))
    c.paint(lambda x, y: 150 <= y < 154, hexc("#ffffff", 0.6))
    c.save("title_sky.png")


def title_logo():
    # A fish leaping out of the waves over a sunny disc: the art above the game's name.
    w, h = 480, 300
    c = Canvas(w, h)
    c.paint(circle(240, 150, 120), vertical(hexc("#fff3a0"), hexc("#ffc94a"), 30, 270), box=(120, 30, 360, 270))
    c.paint(ring(240, 150, 132, 124), hexc("#ffffff", 0.55), box=(108, 18, 372, 282))
    light, dark = hexc("#ff8a3d"), hexc("#d8481a")
    fish_box = (90, 40, 420, 230)
    c.paint(polygon([(120, 150), (96, 96), (112, 146), (92, 200)]), dark, box=fish_box)  # tail
    c.paint(polygon([(112, 150), (150, 118), (150, 182)]), dark, box=fish_box)
    c.paint(polygon([(220, 90), (262, 58), (282, 100)]), dark, box=fish_box)  # dorsal fin
    c.paint(ellipse(262, 140, 126, 64, -0.18), vertical(light, dark, 80, 200), box=fish_box)
    c.paint(ellipse(280, 168, 70, 20, -0.1), hexc("#ffffff", 0.3), box=fish_box)  # belly
    c.paint(circle(348, 112, 16), hexc("#ffffff"), box=fish_box)
    c.paint(circle(352, 112, 9), hexc("#202030"), box=fish_box)
    c.paint(circle(355, 108, 3), hexc("#ffffff"), box=fish_box)
    for k in range(3):  # scales
        c.paint(ring(222 + k * 34, 142, 22, 18), hexc("#ffffff", 0.25), box=fish_box)
    for row, (colour, y) in enumerate(((hexc("#5fc6ec"), 226), (hexc("#2a95c4"), 250), (hexc("#16739f"), 274))):
        phase = row * 0.9

        def wave(x, yy, base=y, ph=phase):
            # Inside a wide bowl under the sun, so the sea ends softly rounded, not square.
            inside = ((x - 240) / 236.0) ** 2 + ((yy - 214) / 86.0) ** 2 <= 1
            return inside and yy >= base + 10 * math.sin(x / 34.0 + ph)

        c.paint(wave, colour, box=(0, y - 12, w, h))
    for x, y, r in ((70, 190, 8), (52, 166, 5), (420, 200, 7), (440, 176, 4)):  # splashes
        c.paint(circle(x, y, r), hexc("#ffffff", 0.9), box=(x - r, y - r, x + r, y + r))
    c.save("title_logo.png")


def toggle(name, on):
    # A sliding switch: green with the knob right when on, grey with it left when off.
    c = Canvas(180, 96)
    c.paint(rounded_rect(4, 10, 176, 94, 42), hexc("#000000", 0.2))
    c.paint(rounded_rect(4, 4, 176, 88, 42), vertical(hexc("#7ddc5a" if on else "#c9ced3"),
                                                    hexc("#3a9b2f" if on else "#8e969e"), 4, 88))
    x = 132 if on else 48
    c.paint(circle(x, 48, 36), hexc("#000000", 0.2))
    c.paint(circle(x, 44, 36), vertical(hexc("#ffffff"), hexc("#e4eaef"), 8, 80))
    c.save(name)


def setting_icon(name, draw):
    c = Canvas(112, 112)
    c.paint(circle(56, 56, 54), hexc("#1d6f92"))
    draw(c, hexc("#ffffff"))
    c.save(name)


def music_symbol(c, white):
    c.paint(ellipse(40, 78, 13, 10, -0.4), white)
    c.paint(ellipse(76, 70, 13, 10, -0.4), white)
    c.paint(polygon([(48, 78), (54, 78), (54, 30), (48, 30)]), white)
    c.paint(polygon([(84, 70), (90, 70), (90, 22), (84, 22)]), white)
    c.paint(polygon([(48, 30), (90, 20), (90, 32), (48, 42)]), white)


def sound_symbol(c, white):
    c.paint(polygon([(24, 44), (42, 44), (62, 26), (62, 86), (42, 68), (24, 68)]), white)
    c.paint(lambda x, y: ring(62, 56, 34, 27)(x, y) and x > 70, white)
    c.paint(lambda x, y: ring(62, 56, 22, 15)(x, y) and x > 68, white)


def vibrate_symbol(c, white):
    c.paint(rounded_rect(40, 22, 72, 90, 7), white)
    c.paint(rounded_rect(45, 30, 67, 78, 3), hexc("#1d6f92"))
    for side in (-1, 1):
        for k, r in ((0, 26), (1, 34)):
            c.paint(lambda x, y, s=side, rr=r: abs(x - 56 - s * rr) < 2.5 and 40 < y < 72, white)


def round_icon_button(name, top, bottom, draw):
    c = Canvas(128, 128)
    c.paint(circle(64, 68, 60), hexc("#000000", 0.28))
    c.paint(circle(64, 64, 60), hexc("#ffffff"))
    c.paint(circle(64, 64, 53), vertical(hexc(top), hexc(bottom), 11, 117))
    c.paint(ellipse(64, 38, 36, 16), hexc("#ffffff", 0.22))
    draw(c, hexc("#ffffff"))
    c.save(name)


def gear_symbol(c, white):
    # Eight teeth round a ring.
    def teeth(x, y):
        dx, dy = x - 64, y - 64
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        tooth = math.cos(a * 8) > 0.3
        return (d <= 34 and (d >= 14)) or (tooth and 30 <= d <= 42)

    c.paint(teeth, white)


def close_symbol(c, white):
    for sign in (1, -1):
        c.paint(lambda x, y, s=sign: abs((x - 64) - s * (y - 64)) < 9 and abs(x - 64) < 26 and abs(y - 64) < 26, white)


def pause_symbol(c, white):
    c.paint(rounded_rect(42, 36, 58, 92, 4), white)
    c.paint(rounded_rect(70, 36, 86, 92, 4), white)


def star(name, fill):
    c = Canvas(128, 128)
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 60 if k % 2 == 0 else 26
        points.append((64 + r * math.cos(a), 68 + r * math.sin(a)))
    c.paint(polygon([(x, y + 4) for x, y in points]), hexc("#000000", 0.2))
    c.paint(polygon(points), vertical(hexc(fill[0]), hexc(fill[1]), 8, 120))
    c.paint(ellipse(56, 52, 16, 8, -0.5), hexc("#ffffff", 0.45))
    c.save(name)


def window_art():
    wide_button("btn_green.png", "#8bd35a", "#2f8f3a")
    wide_button("btn_orange.png", "#ffb74d", "#e65100")
    wide_button("btn_blue.png", "#4fc3f7", "#1976d2")
    window_panel()
    title_sky()
    title_logo()
    toggle("toggle_on.png", True)
    toggle("toggle_off.png", False)
    setting_icon("icon_music.png", music_symbol)
    setting_icon("icon_sound.png", sound_symbol)
    setting_icon("icon_vibrate.png", vibrate_symbol)
    round_icon_button("btn_settings.png", "#90a4ae", "#455a64", gear_symbol)
    round_icon_button("btn_close.png", "#ef7a6b", "#c62828", close_symbol)
    round_icon_button("btn_pause.png", "#4fc3f7", "#1976d2", pause_symbol)
    star("star_gold.png", ("#fff176", "#f9a825"))
    star("star_grey.png", ("#cfd8dc", "#78909c"))


def app_icon(size):
    """The fish of the first pond leaping over its water, on a rounded tile; drawn on a 64-unit
    grid scaled to `size`, so every size is drawn afresh rather than shrunk."""
    k = size / 64.0

    def pts(points):
        return [(x * k, y * k) for x, y in points]

    light, dark = hexc(FISH_COLOURS[1][0]), hexc(FISH_COLOURS[1][1])
    c = Canvas(size, size)
    c.paint(rounded_rect(2 * k, 2 * k, 62 * k, 62 * k, 13 * k), vertical(hexc("#7fdcff"), hexc("#1565c0"), 2 * k, 62 * k))
    c.paint(ellipse(32 * k, 50 * k, 22 * k, 5 * k), hexc("#ffffff", 0.22))  # the ripple under the leap
    c.paint(ellipse(32 * k, 50 * k, 13 * k, 2.6 * k), hexc("#1565c0", 0.45))
    c.paint(polygon(pts([(14, 34), (4, 22), (8, 34), (5, 46)])), dark)  # tail
    c.paint(polygon(pts([(10, 34), (19, 24), (19, 44)])), dark)
    c.paint(polygon(pts([(28, 19), (39, 12), (42, 21)])), dark)  # dorsal fin
    c.paint(ellipse(36 * k, 33 * k, 21 * k, 13 * k, -0.18), vertical(light, dark, 20 * k, 46 * k))
    c.paint(ellipse(39 * k, 38 * k, 11 * k, 4.5 * k, -0.1), hexc("#ffffff", 0.3))  # belly
    c.paint(circle(48 * k, 28 * k, 4 * k), hexc("#ffffff"))
    c.paint(circle(49 * k, 28 * k, 2.2 * k), hexc("#202030"))
    c.paint(circle(54 * k, 12 * k, 2.5 * k), hexc("#ffffff", 0.7))  # drops thrown up
    c.paint(circle(58 * k, 19 * k, 1.6 * k), hexc("#ffffff", 0.6))
    folder = os.path.join(ICON_THEME, "%dx%d" % (size, size), "apps")
    os.makedirs(folder, exist_ok=True)
    c.save(APP_ID + ".png", folder)


def app_icons():
    for size in ICON_SIZES:
        app_icon(size)


def main():
    if sys.argv[1:] == ["--app-icon"]:
        app_icons()
        return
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
    window_art()
    hud_art()
    app_icons()


if __name__ == "__main__":
    main()
