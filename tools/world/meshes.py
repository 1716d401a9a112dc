"""Mesh files for shapes the built-in meshes do not cover.

Format of the engine's mesh files: {"positions": [x, y, z, ...], "normals": [...],
"uvs": [u, v, ...], "indices": [...]}; a triangle's corners run counter-clockwise
around its normal (the right-hand rule of the cross product), as the engine's
own builders make them.
"""
import math


class MeshOut:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.idx = [], [], [], []

    def vert(self, p, n, uv):
        self.pos.append(p)
        self.nrm.append(n)
        self.uv.append(uv)
        return len(self.pos) - 1

    def tri(self, a, b, c):
        pa, pb, pc = self.pos[a], self.pos[b], self.pos[c]
        u = [pb[i] - pa[i] for i in range(3)]
        v = [pc[i] - pa[i] for i in range(3)]
        g = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        if sum(x * x for x in g) < 1e-14:
            return
        n = [self.nrm[a][i] + self.nrm[b][i] + self.nrm[c][i] for i in range(3)]
        if sum(g[i] * n[i] for i in range(3)) < 0:
            b, c = c, b
        self.idx.extend([a, b, c])

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def face(self, corners, n, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
        ids = [self.vert(p, n, uv) for p, uv in zip(corners, uvs)]
        self.quad(*ids)

    def to_json(self):
        r = lambda x: round(x, 5) + 0.0
        return {
            "positions": [r(c) for p in self.pos for c in p],
            "normals": [r(c) for p in self.nrm for c in p],
            "uvs": [r(c) for p in self.uv for c in p],
            "indices": self.idx,
        }


def sphere(radius, rings=16, segments=24):
    """A UV sphere around the origin; texture coordinates as the built-in sphere's
    (u around the y axis, v = 1 at the top), so ball skins map the same way."""
    m = MeshOut()
    for i in range(rings + 1):
        th = math.pi * i / rings
        for j in range(segments + 1):
            ph = 2 * math.pi * j / segments
            n = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
            m.vert(tuple(radius * c for c in n), n, (j / segments, 1 - i / rings))
    for i in range(rings):
        for j in range(segments):
            a = i * (segments + 1) + j
            c = a + segments + 1
            m.quad(a, a + 1, c + 1, c)
    return m


def profile_solid(zs, tops, width, thickness, rail=0.0):
    """A deck that follows a height profile along z: the top surface passes
    through (z, top) for every pair, `width` across (centred on x = 0), and the
    underside lies `thickness` below the top. Smooth normals on the top, flat
    ones on the sides and the underside."""
    m = MeshOut()
    hw = width / 2
    n = len(zs)
    normals = []
    for i in range(n):
        a = max(0, i - 1)
        b = min(n - 1, i + 1)
        dz, dy = zs[b] - zs[a], tops[b] - tops[a]
        length = math.hypot(dz, dy) or 1.0
        normals.append((0.0, dz / length, -dy / length))
    top = [(m.vert((-hw, tops[i], zs[i]), normals[i], (0, zs[i] / zs[-1])),
            m.vert((hw, tops[i], zs[i]), normals[i], (1, zs[i] / zs[-1]))) for i in range(n)]
    for i in range(n - 1):
        m.quad(top[i][0], top[i][1], top[i + 1][1], top[i + 1][0])
    for i in range(n - 1):
        z0, z1 = zs[i], zs[i + 1]
        t0, t1 = tops[i], tops[i + 1]
        for sx in (-hw, hw):
            nx = (1.0 if sx > 0 else -1.0, 0.0, 0.0)
            m.face([(sx, t0, z0), (sx, t1, z1), (sx, t1 - thickness, z1), (sx, t0 - thickness, z0)], nx)
        dz, dy = z1 - z0, t1 - t0
        length = math.hypot(dz, dy) or 1.0
        under = (0.0, -dz / length, dy / length)
        m.face([(-hw, t0 - thickness, z0), (hw, t0 - thickness, z0),
                (hw, t1 - thickness, z1), (-hw, t1 - thickness, z1)], under)
    for i, nz in ((0, -1.0), (n - 1, 1.0)):
        m.face([(-hw, tops[i], zs[i]), (hw, tops[i], zs[i]),
                (hw, tops[i] - thickness, zs[i]), (-hw, tops[i] - thickness, zs[i])], (0.0, 0.0, nz))
    return m


def mound(width, height, length, rings=10, segments=20):
    """The upper half of a squashed sphere standing on y = 0, from z = 0 to
    `length` (a hill)."""
    m = MeshOut()
    for i in range(rings + 1):
        th = (math.pi / 2) * i / rings  # 0 at the top, pi/2 at the ground
        for j in range(segments + 1):
            ph = 2 * math.pi * j / segments
            d = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
            p = (d[0] * width / 2, d[1] * height, d[2] * length / 2 + length / 2)
            nn = (d[0] / (width / 2), d[1] / height, d[2] / (length / 2))
            ln = math.sqrt(sum(c * c for c in nn))
            m.vert(p, tuple(c / ln for c in nn), (j / segments, 1 - i / rings))
    for i in range(rings):
        for j in range(segments):
            a = i * (segments + 1) + j
            c = a + segments + 1
            m.quad(a, a + 1, c + 1, c)
    return m


def ground_quad(size, y, dx=0.0, dz=0.0):
    """A flat square facing up at height y, centred on (dx, dz) (a blob shadow)."""
    m = MeshOut()
    h = size / 2
    m.face([(dx - h, y, dz - h), (dx + h, y, dz - h), (dx + h, y, dz + h), (dx - h, y, dz + h)], (0.0, 1.0, 0.0))
    return m
