"""A small vector rasteriser for the UI's pictures: shapes as signed distance
functions (negative inside, in pixels), filled with anti-aliased edges, soft
shadows and gradients, composited in premultiplied RGBA and written as PNG."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "world"))
from pngout import write_png  # noqa: E402


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def shade(c, k):
    """k < 0 darkens towards black, k > 0 lightens towards white."""
    t = (0, 0, 0, c[3]) if k < 0 else (1, 1, 1, c[3])
    return mix(c, t, abs(k))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def fill(self, sdf, color, bbox=None, soft=1.0, alpha=1.0):
        """Composites `color` (RGBA or fn(x, y) -> RGBA) where sdf < 0; the edge
        ramps over `soft` pixels (1 = crisp anti-aliasing, more = a soft glow)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        px = self.px
        fn = color if callable(color) else None
        for y in range(y0, y1):
            fy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                d = sdf(x + 0.5, fy)
                if soft > 1.0:
                    t = min(max(0.5 - d / soft, 0.0), 1.0)
                    cov = t * t * (3 - 2 * t)
                else:
                    cov = min(max(0.5 - d, 0.0), 1.0)
                if cov <= 0.0:
                    continue
                c = fn(x + 0.5, fy) if fn else color
                a = c[3] * cov * alpha
                i = (row + x) * 4
                k = 1.0 - a
                px[i] = px[i] * k + c[0] * a
                px[i + 1] = px[i + 1] * k + c[1] * a
                px[i + 2] = px[i + 2] * k + c[2] * a
                px[i + 3] = px[i + 3] * k + a

    def save(self, path):
        px = self.px

        def pixel(x, y):
            i = (y * self.w + x) * 4
            a = px[i + 3]
            if a <= 1e-6:
                return (0, 0, 0, 0)
            return (px[i] / a * 255, px[i + 1] / a * 255, px[i + 2] / a * 255, a * 255)

        write_png(path, self.w, self.h, pixel)


# Signed distance functions --------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Good enough near the edge for the small ellipses of the icons.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def rrect(cx, cy, hw, hh, r):
    r = min(r, hw, hh)

    def f(x, y):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = min(max(((x - ax) * dx + (y - ay) * dy) / ll, 0.0), 1.0)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = float("inf")
        s = 1.0
        j = n - 1
        for i in range(n):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ll = ex * ex + ey * ey or 1e-9
            t = min(max((wx * ex + wy * ey) / ll, 0.0), 1.0)
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1 = y >= yi
            c2 = y < yj
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def arc(cx, cy, r, a0, a1, t):
    """A stroke of half-width t along the circle of radius r from angle a0 to a1
    (degrees, counter-clockwise with y down meaning clockwise on screen)."""
    a0r, a1r = math.radians(a0), math.radians(a1)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0r, a1r)]
    span = (a1r - a0r) % (2 * math.pi) or 2 * math.pi

    def f(x, y):
        a = (math.atan2(y - cy, x - cx) - a0r) % (2 * math.pi)
        if a <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - t
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - t
    return f


def star(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def offset(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def grow(f, r):
    return lambda x, y: f(x, y) - r


def vgrad(y0, y1, c0, c1):
    def g(x, y):
        t = min(max((y - y0) / ((y1 - y0) or 1), 0.0), 1.0)
        return mix(c0, c1, t)
    return g
