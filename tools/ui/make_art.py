#!/usr/bin/env python3
"""Draws the screens' pictures into assets/ui/ (and the skin icons into
assets/skin/): rounded nine-slice panels and buttons with soft shadows in the
world's bright pastel colours, the coin, the menu icons and the title logo.
The output is committed; the game never runs this.

    python3 tools/ui/make_art.py            # everything
    python3 tools/ui/make_art.py logo coin  # only these
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from raster import (Canvas, arc, capsule, circle, ellipse, grow, hexc, mix, offset,  # noqa: E402
                    polygon, rrect, shade, star, subtract, union, vgrad)

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "assets", "ui")
SKIN_OUT = os.path.join(ROOT, "assets", "skin")

# The palette: bright pastels with a deep navy for outlines and text.
PALETTE = {
    "green": hexc("#5CD6A0"),
    "yellow": hexc("#FFC44D"),
    "pink": hexc("#FF8FB1"),
    "blue": hexc("#5CBFFF"),
    "purple": hexc("#A98BFF"),
    "orange": hexc("#FF9F5A"),
    "grey": hexc("#B9C3D6"),
}
NAVY = hexc("#34405E")
WHITE = (1, 1, 1, 1)
SHADOW = (0.13, 0.16, 0.32, 0.28)

ART = {}


def art(fn):
    ART[fn.__name__] = fn
    return fn


def save(c, name, folder=OUT):
    os.makedirs(folder, exist_ok=True)
    c.save(os.path.join(folder, name + ".png"))


# Panels, buttons, bars ------------------------------------------------------

@art
def panel():
    """White card, radius 56, soft shadow below. Nine-slice border 80."""
    c = Canvas(200, 200)
    body = rrect(100, 96, 84, 84, 56)
    c.fill(offset(body, 0, 8), SHADOW, soft=18)
    c.fill(body, WHITE)
    save(c, "panel")


@art
def panel_tint():
    """A card face for tinting (white, no shadow), radius 40. Border 56."""
    c = Canvas(140, 140)
    c.fill(rrect(70, 70, 66, 66, 40), WHITE)
    save(c, "panel_tint")


@art
def frame():
    """A selection ring for tinting: the outline of panel_tint, 10 wide. Border 56."""
    c = Canvas(140, 140)
    c.fill(subtract(rrect(70, 70, 66, 66, 40), rrect(70, 70, 56, 56, 30)), WHITE)
    save(c, "frame")


def lipped(c, body, col, lip=10, highlight=True, bbox=None):
    c.fill(offset(body, 0, lip + 6), SHADOW, soft=14, bbox=bbox)
    c.fill(offset(body, 0, lip), shade(col, -0.22), bbox=bbox)
    c.fill(body, col, bbox=bbox)
    if highlight:
        c.fill(body, lambda x, y: (1, 1, 1, 0.28 * max(0.0, 1 - (y - 8) / 40)), bbox=bbox)


@art
def buttons():
    """Pill buttons with a darker lip. 220 x 132, nine-slice border 64, 50, 64, 50."""
    for name, col in PALETTE.items():
        c = Canvas(220, 132)
        lipped(c, rrect(110, 56, 100, 46, 46), col)
        save(c, "btn_" + name)


@art
def rounds():
    """Round buttons with a lip, 160 x 168."""
    for name, col in PALETTE.items():
        c = Canvas(160, 168)
        lipped(c, circle(80, 76, 66), col)
        save(c, "round_" + name)


@art
def bars():
    c = Canvas(120, 56)
    c.fill(rrect(60, 28, 56, 24, 24), (0.2, 0.25, 0.45, 0.16))
    c.fill(rrect(60, 30, 54, 21, 21), (1, 1, 1, 0.55))
    save(c, "bar_bg")
    c = Canvas(120, 48)
    body = rrect(60, 24, 56, 20, 20)
    c.fill(body, vgrad(4, 44, hexc("#FFD86B"), hexc("#FFA436")))
    c.fill(rrect(60, 15, 46, 6, 6), (1, 1, 1, 0.55))
    save(c, "bar_fill")
    c = Canvas(120, 48)
    c.fill(body, vgrad(4, 44, hexc("#7FE3B4"), hexc("#36C28A")))
    c.fill(rrect(60, 15, 46, 6, 6), (1, 1, 1, 0.5))
    save(c, "bar_fill_green")
    c = Canvas(120, 48)
    c.fill(body, vgrad(4, 44, hexc("#FFA8C5"), hexc("#FF6F9C")))
    c.fill(rrect(60, 15, 46, 6, 6), (1, 1, 1, 0.5))
    save(c, "bar_fill_pink")


@art
def toggles():
    for name, col, knob_x in (("toggle_on", PALETTE["green"], 112), ("toggle_off", PALETTE["grey"], 52)):
        c = Canvas(164, 96)
        track = rrect(82, 46, 74, 36, 36)
        c.fill(offset(track, 0, 4), SHADOW, soft=8)
        c.fill(track, col)
        c.fill(offset(circle(knob_x, 46, 28), 0, 3), (0, 0, 0, 0.18), soft=6)
        c.fill(circle(knob_x, 46, 28), WHITE)
        save(c, name)


@art
def badge():
    """Level badge: a white disc in a ring, tinted by the screen."""
    c = Canvas(128, 128)
    c.fill(offset(circle(64, 62, 56), 0, 5), SHADOW, soft=10)
    c.fill(circle(64, 62, 56), WHITE)
    save(c, "badge")


@art
def dot():
    c = Canvas(64, 64)
    c.fill(circle(32, 32, 30), WHITE)
    save(c, "dot")


@art
def background():
    """The pastel sky behind the loading screen and the menus (stretched)."""
    c = Canvas(256, 512)  # wide enough that filtering at its sides stays under a pixel
    c.fill(lambda x, y: -1, vgrad(0, 512, hexc("#8ED8FF"), hexc("#FFE3F1")))
    save(c, "bg_sky")


@art
def glow():
    c = Canvas(256, 256)
    for i in range(12):
        a0 = i * 30
        pts = [(128, 128)]
        for a in (a0 - 6, a0 + 6):
            r = math.radians(a)
            pts.append((128 + 140 * math.cos(r), 128 + 140 * math.sin(r)))
        c.fill(polygon(pts), lambda x, y: (1, 0.93, 0.55, 0.55 * max(0.0, 1 - math.hypot(x - 128, y - 128) / 128)))
    c.fill(circle(128, 128, 60), (1, 0.97, 0.75, 0.6), soft=60)
    save(c, "glow")


# Icons (white glyphs on a 128 x 128 square, drawn over coloured buttons) ----

def icon(name, shape, col=WHITE, drop=True):
    c = Canvas(128, 128)
    if drop:
        c.fill(offset(shape, 0, 4), (0.1, 0.12, 0.3, 0.25), soft=4)
    c.fill(shape, col)
    save(c, "icon_" + name)


@art
def icons():
    # settings: a gear
    teeth = [rrect(64, 64, 0, 0, 0)]
    gear_pts = []
    for i in range(8):
        a = math.radians(i * 45)
        ca, sa = math.cos(a), math.sin(a)
        hw, hh = 11, 46

        def tooth(x, y, ca=ca, sa=sa):
            lx = (x - 64) * ca + (y - 64) * sa
            ly = -(x - 64) * sa + (y - 64) * ca
            qx, qy = abs(lx) - hh + 4, abs(ly) - hw + 4
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 4
        gear_pts.append(tooth)
    gear = subtract(union(circle(64, 64, 36), *gear_pts), circle(64, 64, 15))
    del teeth
    icon("settings", gear)
    # sound: a speaker with two waves
    speaker = union(rrect(36, 64, 12, 16, 4), polygon([(38, 50), (66, 28), (66, 100), (38, 78)]),
                    arc(66, 64, 22, -50, 50, 6), arc(66, 64, 40, -50, 50, 6))
    icon("sound", speaker)
    # vibration: a phone with shakes at its sides
    phone = union(subtract(rrect(64, 64, 24, 40, 10), rrect(64, 60, 15, 28, 3)), circle(64, 96, 4),
                  capsule(22, 46, 22, 82, 5), capsule(106, 46, 106, 82, 5),
                  capsule(8, 56, 8, 72, 4), capsule(120, 56, 120, 72, 4))
    icon("vibration", phone)
    # home: a house with a door
    house = subtract(union(polygon([(64, 18), (112, 60), (100, 60), (100, 108), (28, 108), (28, 60), (16, 60)])),
                     rrect(64, 92, 12, 18, 4))
    icon("home", house)
    # replay: a round arrow
    replay = union(arc(64, 66, 34, -40, 250, 10), polygon([(82, 22), (110, 40), (80, 56)]))
    icon("replay", replay)
    # video: a camera
    video = union(rrect(54, 64, 38, 28, 10), polygon([(88, 64), (116, 44), (116, 84)]))
    video = subtract(video, polygon([(44, 50), (70, 64), (44, 78)]))
    icon("video", video)
    # gift: a box with a ribbon and bow
    # (a lid wider than the body with a gap under it, a narrow ribbon and hollow loops keep it
    # readable at the size of a badge)
    lid = rrect(64, 52, 48, 11, 4)
    body = rrect(64, 90, 40, 22, 5)
    ribbon = rrect(64, 80, 5, 40, 0)
    box = subtract(union(lid, body), ribbon)
    loop_l = subtract(ellipse(45, 30, 19, 11), ellipse(47, 31, 9, 4))
    loop_r = subtract(ellipse(83, 30, 19, 11), ellipse(81, 31, 9, 4))
    bow = subtract(union(loop_l, loop_r, circle(64, 34, 8)), rrect(64, 43, 30, 2, 0))
    icon("gift", union(box, bow))
    # close: a cross
    icon("close", union(capsule(36, 36, 92, 92, 11), capsule(92, 36, 36, 92, 11)))
    # leaderboard: a podium with a star
    podium = union(rrect(64, 84, 16, 28, 4), rrect(30, 94, 16, 18, 4), rrect(98, 98, 16, 14, 4),
                   star(64, 34, 18, 8))
    icon("rank", podium)
    # share: three nodes joined
    share = union(circle(88, 32, 15), circle(36, 64, 15), circle(88, 96, 15),
                  capsule(88, 32, 36, 64, 6), capsule(36, 64, 88, 96, 6))
    icon("share", share)
    # rate: a star
    icon("rate", star(64, 68, 50, 22))
    # more games: four tiles
    icon("more", union(rrect(40, 40, 20, 20, 7), rrect(88, 40, 20, 20, 7),
                       rrect(40, 88, 20, 20, 7), circle(88, 88, 21)))
    # skins: a t-shirt
    shirt = polygon([(44, 22), (54, 22), (64, 32), (74, 22), (84, 22), (116, 44), (102, 66),
                     (92, 58), (92, 108), (36, 108), (36, 58), (26, 66), (12, 44)])
    icon("skin", shirt)
    # language: a globe
    globe = union(subtract(circle(64, 64, 46), circle(64, 64, 38)),
                  subtract(ellipse(64, 64, 22, 44), ellipse(64, 64, 15, 38)),
                  capsule(20, 64, 108, 64, 4), capsule(28, 42, 100, 42, 3.5),
                  capsule(28, 86, 100, 86, 3.5))
    icon("language", globe)
    # lock
    lock = union(rrect(64, 80, 34, 28, 8), arc(64, 52, 22, 180, 360, 7))
    icon("lock", subtract(lock, circle(64, 78, 7)))
    # play triangle
    icon("play", polygon([(44, 28), (104, 64), (44, 100)]))
    # swipe hint: a finger tip between two arrows
    swipe = union(polygon([(8, 64), (30, 46), (30, 82)]), polygon([(120, 64), (98, 46), (98, 82)]),
                  capsule(30, 64, 98, 64, 5))
    icon("swipe", swipe)
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 30), (1, 1, 1, 0.5), soft=24)
    c.fill(circle(64, 64, 20), WHITE)
    save(c, "icon_finger")


@art
def coin():
    c = Canvas(128, 128)
    c.fill(offset(circle(64, 62, 54), 0, 6), (0.55, 0.33, 0.0, 0.3), soft=8)
    c.fill(circle(64, 62, 54), hexc("#F0A020"))
    c.fill(circle(64, 58, 52), vgrad(6, 110, hexc("#FFE27A"), hexc("#FFB52E")))
    c.fill(subtract(circle(64, 58, 40), circle(64, 58, 34)), hexc("#F7A928", 0.9))
    c.fill(star(64, 60, 24, 11), hexc("#F29A1E"))
    c.fill(star(64, 57, 24, 11), hexc("#FFF2B0"))
    c.fill(ellipse(46, 34, 12, 7), (1, 1, 1, 0.6))
    save(c, "coin")


# The title logo: bubble letters built from round strokes ---------------------

def letters(ox, oy, s, t):
    """GLOMER as stroke shapes; each letter 100 x 130 units, s px a unit."""
    def P(x, y):
        return ox + x * s, oy + y * s

    def seg(x0, y0, x1, y1, dx):
        a, b = P(x0 + dx, y0), P(x1 + dx, y1)
        return capsule(a[0], a[1], b[0], b[1], t)

    def arcs(cx, cy, r, a0, a1, dx):
        c = P(cx + dx, cy)
        return arc(c[0], c[1], r * s, a0, a1, t)

    out = []
    dx = 0
    out.append(union(arcs(50, 65, 48, 35, 320, dx), seg(58, 72, 94, 72, dx), seg(94, 72, 94, 98, dx)))
    dx += 118
    out.append(union(seg(8, 16, 8, 114, dx), seg(8, 114, 70, 114, dx)))
    dx += 92
    out.append(arcs(50, 65, 48, 0, 360, dx))
    dx += 118
    out.append(union(seg(6, 114, 10, 16, dx), seg(10, 16, 56, 80, dx), seg(56, 80, 102, 16, dx),
                     seg(102, 16, 106, 114, dx)))
    dx += 130
    out.append(union(seg(8, 16, 8, 114, dx), seg(8, 16, 72, 16, dx), seg(8, 65, 62, 65, dx),
                     seg(8, 114, 72, 114, dx)))
    dx += 96
    out.append(union(seg(8, 16, 8, 114, dx), seg(8, 16, 44, 16, dx), arcs(44, 42, 26, 270, 450, dx),
                     seg(44, 68, 8, 68, dx), seg(44, 68, 78, 114, dx)))
    return out


@art
def logo():
    w, h = 900, 300
    c = Canvas(w, h)
    s = 1.22
    t = 20
    ox = (w - 644 * s) / 2
    oy = (h - 130 * s) / 2 - 6
    cols = [PALETTE["pink"], PALETTE["yellow"], PALETTE["green"], PALETTE["blue"], PALETTE["purple"],
            PALETTE["orange"]]
    shapes = letters(ox, oy, s, t)
    base = union(*shapes)
    c.fill(offset(grow(base, 14), 0, 14), (0.12, 0.14, 0.32, 0.35), soft=16)
    c.fill(grow(base, 13), NAVY)
    c.fill(offset(grow(base, 4), 0, 7), shade(NAVY, 0.15))
    for sh, col in zip(shapes, cols):
        c.fill(sh, vgrad(oy, oy + 130 * s, shade(col, 0.25), shade(col, -0.08)))
        c.fill(offset(grow(sh, -14), -3, -8), (1, 1, 1, 0.45))
    save(c, "logo")


# Skin pictures (the gift panel and the skin screen) --------------------------

def read_png(path):
    """RGBA rows of an 8-bit RGB or RGBA PNG (enough for the look textures)."""
    data = open(path, "rb").read()
    pos = 8
    idat = b""
    w = h = ctype = 0
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, _, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    rows, prev, i = [], bytearray(w * bpp), 0
    for _ in range(h):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + w * bpp])
        i += 1 + w * bpp
        for x in range(len(line)):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            cc = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - cc
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - cc)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else cc)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


@art
def skins():
    """A shaded ball wearing each look's texture; sparkles for the effects."""
    mat = os.path.join(ROOT, "assets", "mat")
    for name in sorted(os.listdir(mat)):
        if not name.endswith(".png"):
            continue
        w, h, bpp, rows = read_png(os.path.join(mat, name))
        c = Canvas(160, 160)
        cx, cy, r = 80, 76, 62
        c.fill(ellipse(80, 146, 46, 9), (0.1, 0.12, 0.3, 0.25), soft=8)

        def tex(x, y, w=w, h=h, bpp=bpp, rows=rows):
            nx, ny = (x - cx) / r, (y - cy) / r
            nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
            u = 0.5 + math.atan2(nx, nz) / (2 * math.pi) * 1.6
            v = 0.5 + math.asin(max(-1, min(1, ny))) / math.pi
            px = rows[min(h - 1, int(v * h))][(min(w - 1, int(u * w) % w)) * bpp:][:3]
            light = 0.55 + 0.45 * max(0.0, -0.45 * nx - 0.55 * ny + 0.7 * nz)
            return (px[0] / 255 * light, px[1] / 255 * light, px[2] / 255 * light, 1)
        c.fill(circle(cx, cy, r), tex)
        c.fill(ellipse(cx - 22, cy - 26, 18, 11), (1, 1, 1, 0.55), soft=10)
        save(c, name[:-4], SKIN_OUT)
    hues = ["#FFD86B", "#FF8FB1", "#5CBFFF", "#A98BFF", "#5CD6A0", "#FF9F5A", "#FFE27A", "#7FE3E0",
            "#FFB3E6", "#C2F26B"]
    for i in range(10):
        col = hexc(hues[i])
        c = Canvas(160, 160)
        c.fill(circle(80, 80, 60), (col[0], col[1], col[2], 0.35), soft=40)
        c.fill(star(80, 80, 44, 16, 4, -90 + i * 9), col)
        c.fill(star(80, 80, 44, 16, 4, -90 + i * 9), (1, 1, 1, 0.35))
        for k in range(3):
            a = math.radians(30 + k * 120 + i * 17)
            c.fill(star(80 + 54 * math.cos(a), 80 + 54 * math.sin(a), 13, 5, 4), WHITE)
        save(c, str(11000 + i), SKIN_OUT)


def main():
    names = sys.argv[1:] or list(ART)
    for n in names:
        ART[n]()
        print("drew", n)


if __name__ == "__main__":
    main()
