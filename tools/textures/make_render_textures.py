#!/usr/bin/env python3
"""Writes the renderer's generic textures into assets/textures/.

The pictures are simple enough to compute: a road surface, a striped ball
skin, chevrons for ramps, a soft particle dot and the fog backdrop gradient.
Run it again after changing a picture here; its output is committed so the
game never needs this script.
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for x in range(width):
            raw.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def road(x, y):
    # White surface (the material tints it) with soft bands across it so that
    # the motion reads, and a darker rim along both edges.
    w, h = 64, 256
    u = (x + 0.5) / w
    v = (y + 0.5) / h
    band = 0.94 + 0.06 * (0.5 + 0.5 * math.cos(v * 2 * math.pi * 2))
    rim = 1.0 - 0.22 * (1 - smooth(0.0, 0.06, min(u, 1 - u)))
    c = 255 * band * rim
    return (c, c, c, 255)


def ball(x, y):
    # Equirectangular skin: white with three coloured bands and dots.
    w, h = 256, 128
    u = (x + 0.5) / w
    v = (y + 0.5) / h
    colours = [(255, 92, 120), (255, 200, 60), (80, 200, 255)]
    k = int(u * 6) % 3
    stripe = abs(((u * 6) % 1.0) - 0.5) < 0.18
    base = colours[k] if stripe else (255, 255, 255)
    # dots along the equator
    du = (u * 12) % 1.0 - 0.5
    dv = (v - 0.5) * 6
    if du * du + dv * dv < 0.06 and not stripe:
        base = colours[(k + 1) % 3]
    return base + (255,)


def chevrons(x, y):
    # Arrows pointing up the texture (v), for ramps and speed pads.
    w, h = 64, 64
    u = (x + 0.5) / w
    v = (y + 0.5) / h
    d = ((1 - v) * 2 - abs(u - 0.5) * 1.6) % 1.0
    on = d < 0.35
    return (255, 255, 255, 255) if on else (255, 255, 255, 120)


def particle(x, y):
    w = 64
    dx = (x + 0.5) / w - 0.5
    dy = (y + 0.5) / w - 0.5
    r = math.sqrt(dx * dx + dy * dy) * 2
    a = (1 - smooth(0.15, 1.0, r)) ** 1.5
    return (255, 255, 255, 255 * a)


def fog(x, y):
    # Opaque at the bottom (the horizon), clear at the top (the sky).
    h = 128
    v = (y + 0.5) / h
    a = smooth(0.0, 0.75, v)
    return (255, 255, 255, 255 * a)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "textures")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "road.png"), 64, 256, road)
    write_png(os.path.join(out, "ball_stripes.png"), 256, 128, ball)
    write_png(os.path.join(out, "chevrons.png"), 64, 64, chevrons)
    write_png(os.path.join(out, "particle.png"), 64, 64, particle)
    write_png(os.path.join(out, "fog_gradient.png"), 4, 128, fog)


if __name__ == "__main__":
    main()
