#!/usr/bin/env python3
"""Writes the shipped level modules, assets/Datas/datas.json.

Every module is three road pieces ("slots") of ten units. A slot is either a
hazard slot (pieces that kill or cost blocks inside its local z 2..8) or a
fun slot (pictures, waves, ramps, sliders, pick-ups, breakables, the creek).
Pieces are placed with the footprints of footprints.json; then a safe lane is
found through the module (the same lane rules the validator checks) and the
coins are laid along that lane, so they lead the eye where the ball can go.
Difficulty rises with the number of hazard slots, rows per slot and the speed
of the sliding walls.

Run from anywhere:  python3 tools/levels/gen_levels.py [--check]
--check only verifies that the committed file equals a fresh generation.
"""
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "Datas", "datas.json")
FP = json.load(open(os.path.join(HERE, "footprints.json"), encoding="utf-8"))
T = FP["track"]
R = T["ballRadius"]
MAXX = T["ballMaxX"]
K = T["lateralPerForward"]
ROAD = T["roadLength"]
REST_Y = T["coinRestY"]
SPACE_UNIT = 0.11

EASY, NORMAL, HARD, END, START = 0, 1, 2, 5, 6


def r3(v):
    v = round(float(v), 3)
    return 0.0 if v == 0 else v


def v3(x, y, z):
    return {"x": r3(x), "y": r3(y), "z": r3(z)}


def col(c):
    return {"r": r3(c[0]), "g": r3(c[1]), "b": r3(c[2]), "a": 1.0}


PALETTES = [
    [(1.0, 0.82, 0.2), (1.0, 0.45, 0.25)],   # sun
    [(0.3, 0.85, 1.0), (0.45, 0.4, 1.0)],    # sky
    [(0.55, 0.95, 0.35), (0.15, 0.75, 0.55)],  # leaf
    [(1.0, 0.45, 0.7), (0.8, 0.3, 1.0)],     # candy
    [(1.0, 0.6, 0.2), (1.0, 0.9, 0.35)],     # orange
]


# ---------------------------------------------------------------- coin shapes
def pixel_rows(rows, centre):
    """rows: strings of '#'/'.' drawn left to right; placed so that the middle
    column of the drawing sits on column `centre`."""
    width = max(len(r) for r in rows)
    first = centre - width // 2
    out = []
    for r in reversed(rows):  # first entry = nearest row
        v = 0
        for i, ch in enumerate(r):
            if ch == "#":
                v |= 1 << (first + i)
        out.append(v)
    return out


HEART = [".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."]
ARROW = ["...#...", "..###..", ".#####.", "#######", "..###..", "..###..", "..###.."]
SMILE = [".#####.", "#.....#", "#.#.#.#", "#.....#", "#.###.#", "#.....#", ".#####."]
DIAMOND = ["..#..", ".###.", "#####", ".###.", "..#.."]
STAR = ["..#..", "..#..", "#####", ".###.", ".#.#."]

COIN_UNITS = [
    # 1: a single block
    {"id": 0, "isPixelImg": False, "isSinglePixel": False, "pixelPos": [], "poses": [v3(0, 0, 0)]},
    # 2: a row of three across the track
    {"id": 0, "isPixelImg": False, "isSinglePixel": False, "pixelPos": [],
     "poses": [v3(-0.11, 0, 0), v3(0, 0, 0), v3(0.11, 0, 0)]},
    # 3: a 2 x 2 square
    {"id": 1, "isPixelImg": False, "isSinglePixel": False, "pixelPos": [],
     "poses": [v3(-0.055, 0, -0.055), v3(0.055, 0, -0.055), v3(-0.055, 0, 0.055), v3(0.055, 0, 0.055)]},
    # 4: a plus
    {"id": 1, "isPixelImg": False, "isSinglePixel": False, "pixelPos": [],
     "poses": [v3(0, 0, 0), v3(-0.11, 0, 0), v3(0.11, 0, 0), v3(0, 0, -0.11), v3(0, 0, 0.11)]},
    # 5: a heart
    {"id": 0, "isPixelImg": True, "isSinglePixel": False, "pixelPos": pixel_rows(HEART, 8), "poses": []},
    # 6: an arrow pointing ahead
    {"id": 2, "isPixelImg": True, "isSinglePixel": False, "pixelPos": pixel_rows(ARROW, 8), "poses": []},
    # 7: a smile
    {"id": 1, "isPixelImg": True, "isSinglePixel": False, "pixelPos": pixel_rows(SMILE, 8), "poses": []},
    # 8: a diamond centred on column 7
    {"id": 2, "isPixelImg": True, "isSinglePixel": True, "pixelPos": pixel_rows(DIAMOND, 7), "poses": []},
    # 9: a star centred on column 7
    {"id": 0, "isPixelImg": True, "isSinglePixel": True, "pixelPos": pixel_rows(STAR, 7), "poses": []},
    # 10: a column of three, upwards
    {"id": 2, "isPixelImg": False, "isSinglePixel": False, "pixelPos": [],
     "poses": [v3(0, 0, 0), v3(0, 0.11, 0), v3(0, 0.22, 0)]},
    # 11: a ring of eight
    {"id": 2, "isPixelImg": False, "isSinglePixel": False, "pixelPos": [],
     "poses": [v3(0.14 * math.cos(a * math.pi / 4), 0, 0.14 * math.sin(a * math.pi / 4)) for a in range(8)]},
]
U_SINGLE, U_ROW, U_SQUARE, U_PLUS, U_HEART, U_ARROW, U_SMILE, U_DIAMOND, U_STAR, U_COLUMN, U_RING = range(1, 12)
PICTURES = [U_HEART, U_ARROW, U_SMILE, U_DIAMOND, U_STAR]

COMBINATIONS = [
    {"id": 1, "name": "tower", "units": [
        {"id": U_ROW, "c": col((1.0, 0.85, 0.2)), "z": 0.0},
        {"id": U_ROW, "c": col((1.0, 0.55, 0.2)), "z": 0.12},
        {"id": U_ROW, "c": col((1.0, 0.3, 0.3)), "z": 0.24}]},
    {"id": 2, "name": "heart on a row", "units": [
        {"id": U_ROW, "c": col((1.0, 1.0, 1.0)), "z": 0.0},
        {"id": U_HEART, "c": col((1.0, 0.35, 0.55)), "z": 0.1}]},
    {"id": 3, "name": "plus over square", "units": [
        {"id": U_SQUARE, "c": col((0.3, 0.85, 1.0)), "z": 0.0},
        {"id": U_PLUS, "c": col((0.55, 0.95, 0.35)), "z": 0.15}]},
]
C_TOWER, C_HEART_ROW, C_PLUS_SQUARE = 1, 2, 3


def unit_blocks(unit, shuli, space_unit):
    """Local block positions of a unit in its holder (pixel rule of the coin layouts)."""
    if not unit["isPixelImg"]:
        return [(p["x"], p["y"], p["z"]) for p in unit["poses"]]
    s = SPACE_UNIT
    e = s * 0.25 * space_unit
    w = 7 if unit["isSinglePixel"] else 8
    off = -w * (s + e)
    out = []
    for i, row in enumerate(unit["pixelPos"]):
        for j in range(16):
            if row & (1 << j):
                out.append((j * (s + e) + off, i * s if shuli else 0.0, 0.0 if shuli else i * s))
    return out


def layout_path(g, L):
    sp = g["startPos"]
    if g["formula"] == 0:
        x = sp["x"] + math.sin(g["rateX"] * L) * g["xRange"]
        y = sp["y"] + g["maxY"] * 0.5 + math.sin(g["rateY"] * L + 1.5707964) * g["maxY"] * 0.5 - 0.22
    else:
        x = sp["x"] + g["rateX"] * L
        y = sp["y"] - 0.22
    return (x, y, sp["z"] + L)


def layout_blocks(g, is_combination):
    """Module-local (x, y, z) of every block a layout places."""
    out = []
    if g["length"] <= 0 or g["space"] <= 0:
        return out
    L = 0.0
    while True:
        p = layout_path(g, L)
        rot = None
        if g["lookAt"] == 0:
            q = layout_path(g, L + g["space"])
            f = [q[i] - p[i] for i in range(3)]
            n = math.sqrt(sum(c * c for c in f))
            if n > 1e-9:
                f = [c / n for c in f]
                rx, rz = f[2], -f[0]
                rn = math.hypot(rx, rz)
                if rn > 1e-9:
                    right = (rx / rn, 0.0, rz / rn)
                    up = (f[1] * right[2] - f[2] * right[1], f[2] * right[0] - f[0] * right[2],
                          f[0] * right[1] - f[1] * right[0])
                    rot = (right, up, f)
        members = []
        if is_combination:
            for m in COMBINATIONS[g["id"] - 1]["units"]:
                members.append((COIN_UNITS[m["id"] - 1], m["z"]))
        else:
            members.append((COIN_UNITS[g["id"] - 1], 0.0))
        for unit, dz in members:
            for (lx, ly, lz) in unit_blocks(unit, g["isShuLiPix"], g["spaceUnit"]):
                ly += dz
                if rot:
                    rt, up, f = rot
                    w = [p[i] + rt[i] * lx + up[i] * ly + f[i] * lz for i in range(3)]
                else:
                    w = [p[0] + lx, p[1] + ly, p[2] + lz]
                out.append(tuple(w))
        L += g["space"]
        if L >= g["length"]:
            break
    return out


# ---------------------------------------------------------------- footprints
def box_of(kind, tid, x, z):
    b = FP[kind][str(tid)]["box"]
    return [x + b["x0"], x + b["x1"], z + b["z0"], z + b["z1"]]


def closed_boxes(m):
    """Boxes (module-local, not yet grown by the ball radius) that a ball must not touch."""
    boxes = []
    buttons = []
    gates = []
    for d in m["dyobstacle"]:
        f = FP["dyobstacle"][str(d["id"])]
        tz = d["pos"]["z"] + d["trierPos"]["z"]
        if f["trigger"]["name"] == "trigger_anniu":
            buttons.append(tz + f["trigger"]["z0"])
    for k, rt in enumerate(m["roads"]):
        f = FP["roads"][str(rt)]
        for h in f.get("holes", []):
            b = [h["x0"], h["x1"], h["z0"] + ROAD * k, h["z1"] + ROAD * k]
            if f.get("effect") == "jump" and any(bz < b[2] for bz in buttons):
                continue
            boxes.append(b)
    for o in m["obstacle"]:
        f = FP["obstacle"][str(o["id"])]
        b = box_of("obstacle", o["id"], o["pos"]["x"], o["pos"]["z"])
        if o["speed"] != 0 and "slideX" in f:
            s = f["slideX"]
            b = [min(b[0], b[0] + s), max(b[1], b[1] + s), b[2], b[3]]
        boxes.append(b)
    for d in m["dyobstacle"]:
        f = FP["dyobstacle"][str(d["id"])]
        x = d["pos"]["x"] + d["sterPos"]["x"]
        z = d["pos"]["z"] + d["sterPos"]["z"]
        b = box_of("dyobstacle", d["id"], x, z)
        if "sweepZ" in f:
            s = f["sweepZ"]
            b = [b[0], b[1], min(b[2], b[2] + s), max(b[3], b[3] + s)]
        if f["effect"] == "gate":
            tz = d["pos"]["z"] + d["trierPos"]["z"] + f["trigger"]["z0"]
            if tz <= b[2] - f["opensWithin"]:
                gates.append(b)
                continue
        boxes.append(b)
    for h in m["hills"]:
        boxes.append(box_of("hills", h["id"], h["pos"]["x"], h["pos"]["z"]))
    for s in m["sliders"]:
        for rail in FP["sliders"][str(s["id"])]["rails"]:
            boxes.append([s["pos"]["x"] + rail["x0"], s["pos"]["x"] + rail["x1"],
                          s["pos"]["z"] + rail["z0"], s["pos"]["z"] + rail["z1"]])
    return boxes


def free_at(boxes, z):
    """Free intervals of the ball centre at z."""
    cuts = []
    for b in boxes:
        if b[2] - R <= z <= b[3] + R:
            cuts.append((b[0] - R, b[1] + R))
    cuts.sort()
    free = []
    a = -MAXX
    for c0, c1 in cuts:
        if c0 > a:
            free.append((a, min(c0, MAXX)))
        a = max(a, c1)
        if a >= MAXX:
            break
    if a < MAXX:
        free.append((a, MAXX))
    return [(x0, x1) for x0, x1 in free if x1 > x0]


def lane_problem(m):
    """None when a lane goes through, else the reason."""
    boxes = closed_boxes(m)
    zend = ROAD * m["length"]
    ce = T["clearEnds"]
    for b in boxes:
        if b[2] - R < ce or b[3] + R > zend - ce:
            return "closed piece within %.1f of a module end (z %.2f..%.2f)" % (ce, b[2], b[3])
    dz = 0.05
    reach = [(-MAXX, MAXX)]
    n = int(round(zend / dz))
    for i in range(n + 1):
        z = i * dz
        free = free_at(boxes, z)
        grown = [(a - K * dz, b + K * dz) for a, b in reach]
        nxt = []
        for fa, fb in free:
            for ga, gb in grown:
                lo, hi = max(fa, ga), min(fb, gb)
                if hi >= lo:
                    nxt.append((lo, hi))
        if not nxt:
            return "no lane at z %.2f" % z
        nxt.sort()
        merged = [list(nxt[0])]
        for a, b in nxt[1:]:
            if a <= merged[-1][1]:
                merged[-1][1] = max(merged[-1][1], b)
            else:
                merged.append([a, b])
        reach = [tuple(x) for x in merged]
    return None


def clearance(boxes, x, z):
    best = 10.0
    for fa, fb in free_at(boxes, z):
        if fa <= x <= fb:
            best = min(x - fa, fb - x)
            return best
    return -1.0


# ---------------------------------------------------------------- modules
def new_module(mid, hard):
    return {"id": mid, "length": 3, "roads": [], "includeLvl": {"x": 0, "y": 0},
            "obstacle": [], "dyobstacle": [], "brokens": [], "coinGroups": [], "coinUnits": [],
            "tools": [], "ramps": [], "decorate": [], "sliders": [], "hills": [],
            "hardLvl": hard}


def ob(m, tid, x, z, speed=0):
    m["obstacle"].append({"id": tid, "pos": v3(x, 0, z), "param": 0, "speed": speed})


def dyob(m, tid, x, z, trig_dz):
    # The trigger zone spans the whole road: it is centred on the track, not on the hazard.
    m["dyobstacle"].append({"id": tid, "pos": v3(x, 0, z), "param": 0,
                            "trierPos": v3(-x, 0, trig_dz), "sterPos": v3(0, 0, 0)})


def obj(m, field, tid, x, z, param=0):
    m[field].append({"id": tid, "pos": v3(x, 0, z), "param": param})


class Slot:
    def __init__(self, road=1):
        self.road = road
        self.no_coins = []     # (z0, z1) module-local ranges without lane coins
        self.attract = []      # (x, z) points the lane should pass
        self.feature = None    # callable(module, lane_x_at) adding a coin feature


def slot_base(k):
    return ROAD * k


# Hazard recipes: each fills slot k of module m. `rng` gives variety; `hard` the class.
def h_hole(road):
    def f(m, k, rng, hard):
        return Slot(road)
    return f


def h_wall(tid, speed):
    def f(m, k, rng, hard):
        b = slot_base(k)
        x = -0.75 if tid == 1 else 0.75
        ob(m, tid, x, b + rng.uniform(3.0, 7.0), speed)
        return Slot()
    return f


def h_single(tid, xs):
    def f(m, k, rng, hard):
        b = slot_base(k)
        ob(m, tid, rng.choice(xs), b + rng.uniform(3.0, 7.0))
        return Slot()
    return f


def h_hill(tid):
    def f(m, k, rng, hard):
        b = slot_base(k)
        half = 0.6 if tid == 1 else 0.75
        x = rng.choice([-1, 1]) * (1.1 - half)
        obj(m, "hills", tid, x, b + rng.uniform(2.5, 8.0 - (1.3 if tid == 1 else 1.64)))
        return Slot()
    return f


def h_chuizi(m, k, rng, hard):
    b = slot_base(k)
    z = b + rng.uniform(4.0, 7.0)
    dyob(m, 1, rng.choice([-0.55, 0.0, 0.55]), z, -(z - b - 0.8))
    return Slot()


def h_gunshi(m, k, rng, hard):
    b = slot_base(k)
    z = b + 7.5
    dyob(m, 3, rng.choice([-0.6, 0.6]), z, -(z - b - 0.8))
    return Slot()


def h_fuban(m, k, rng, hard):
    b = slot_base(k)
    z = b + rng.uniform(3.5, 7.0)
    dyob(m, 4, rng.choice([-0.6, 0.6]), z, -(z - b - 0.8))
    return Slot()


def h_door(m, k, rng, hard):
    # A button across the road opens the door ahead.
    b = slot_base(k)
    dyob(m, 2, 0.0, b + 7.5, -6.5)
    return Slot()


def h_door_bighole(m, k, rng, hard):
    # The button before the gap arms the jump and opens the door behind it.
    b = slot_base(k)
    dyob(m, 2, 0.0, b + 8.0, -7.2)
    return Slot(7)


def ob_or(m, spec, z):
    kind, tid, x, speed = spec
    if kind == "ob":
        ob(m, tid, x, z, speed)
    elif kind == "hill":
        obj(m, "hills", tid, x, z - 0.6)
    elif kind == "fuban":
        dyob(m, 4, x, z, -3.0)


def pick_row(rng, allow_fast):
    side = rng.choice([-1, 1])
    opts = [("ob", 3, side * rng.uniform(0.3, 0.7), 0),
            ("ob", 4, side * rng.uniform(0.4, 0.75), 0),
            ("ob", 5, side * 0.6, 0),
            ("ob", 1 if side < 0 else 2, side * 0.75, rng.choice([0, 1, 2]) if allow_fast else 0),
            ("hill", 1, side * 0.5, 0),
            ("fuban", 4, side * 0.6, 0)]
    return rng.choice(opts)


def h_rows(m, k, rng, hard):
    b = slot_base(k)
    ob_or(m, pick_row(rng, True), b + rng.uniform(2.6, 3.4))
    ob_or(m, pick_row(rng, True), b + rng.uniform(6.6, 7.4))
    return Slot()


def h_gap(m, k, rng, hard):
    # Two pieces in one row with a gap between them.
    b = slot_base(k)
    z = b + rng.uniform(3.5, 6.5)
    ob(m, 3, -0.75, z)
    ob(m, 4, 0.7, z + rng.uniform(-0.3, 0.3))
    return Slot()


def h_hole_plus(road):
    # A hole road with a piece later in the remaining lane.
    def f(m, k, rng, hard):
        b = slot_base(k)
        x = 0.75 if road == 2 else -0.75
        ob(m, 3, x, b + 7.6)
        return Slot(road)
    return f


# Fun recipes
def f_line(m, k, rng, hard):
    return Slot()


def f_picture(shuli=False):
    def f(m, k, rng, hard):
        b = slot_base(k)
        s = Slot()
        s.no_coins.append((b + 2.0, b + 8.0))
        pic = rng.choice(PICTURES)
        su = rng.choice([0, 1, 2])

        def feat(mod, lane_x, pal):
            x = max(-0.3, min(0.3, lane_x(b + 5.0)))
            mod["coinUnits"].append(layout(pic, x, REST_Y, b + 2.5, 5, 2.4, 1, lookAt=1, color=pal[0],
                                           shuli=shuli, space_unit=su))
        s.feature = feat
        return s
    return f


def f_wave(m, k, rng, hard):
    b = slot_base(k)
    s = Slot()
    s.no_coins.append((b + 1.5, b + 8.5))
    unit = rng.choice([U_SINGLE, U_SQUARE, U_COLUMN])

    def feat(mod, lane_x, pal):
        x = max(-0.4, min(0.4, lane_x(b + 5.0)))
        mod["coinUnits"].append(layout(unit, x, REST_Y, b + 1.5, 7, 0.35, 0, lookAt=0, rateX=0.9,
                                       xRange=0.45, rateY=1.6, maxY=0.3, color=pal[0],
                                       gradual=pal[1]))
    s.feature = feat
    return s


def f_combo(m, k, rng, hard):
    b = slot_base(k)
    s = Slot()
    s.no_coins.append((b + 2.0, b + 8.0))
    cid = rng.choice([C_TOWER, C_HEART_ROW, C_PLUS_SQUARE])

    def feat(mod, lane_x, pal):
        x = max(-0.3, min(0.3, lane_x(b + 5.0)))
        mod["coinGroups"].append(layout(cid, x, REST_Y, b + 2.5, 5, 1.6 if cid == C_TOWER else 2.4, 1,
                                        lookAt=rng.choice([0, 1]), color=pal[0]))
    s.feature = feat
    return s


def f_ramp(m, k, rng, hard):
    b = slot_base(k)
    x = rng.uniform(-0.45, 0.45)
    z = b + 2.5
    obj(m, "ramps", 1, x, z)
    s = Slot()
    s.attract.append((x, z + 0.9))
    s.no_coins.append((z - 0.3, z + 5.0))
    return s


def f_slider(m, k, rng, hard):
    b = slot_base(k)
    x = rng.uniform(-0.35, 0.35)
    z = b + 3.5
    obj(m, "sliders", 1, x, z)
    s = Slot()
    s.attract.append((x, z + 1.0))
    s.no_coins.append((z - 0.3, z + 2.6))
    return s


def f_water(m, k, rng, hard):
    b = slot_base(k)
    s = Slot(3)
    s.no_coins.append((b + 3.0, b + 7.2))
    return s


def f_tool(tid):
    def f(m, k, rng, hard):
        b = slot_base(k)
        x = rng.uniform(-0.5, 0.5)
        z = b + 5.0
        obj(m, "tools", tid, x, z, param=100 if hard == EASY else 80)
        s = Slot()
        s.attract.append((x, z))
        s.no_coins.append((z - 0.4, z + 0.4))
        return s
    return f


def f_broken(tid):
    def f(m, k, rng, hard):
        b = slot_base(k)
        x = rng.uniform(-0.4, 0.4)
        s = Slot()
        for i, z in enumerate((b + 3.0, b + 5.5)):
            obj(m, "brokens", tid if i == 0 else rng.choice([1, 2]), x, z)
            s.attract.append((x, z))
            s.no_coins.append((z - 0.4, z + 0.4))
        return s
    return f


HAZARDS = {
    "hole_left": h_hole(2), "hole_right": h_hole(4), "hole_two": h_hole(5), "hole_mid": h_hole(6),
    "door_bighole": h_door_bighole, "door": h_door,
    "wallL0": h_wall(1, 0), "wallL1": h_wall(1, 1), "wallL2": h_wall(1, 2),
    "wallR0": h_wall(2, 0), "wallR1": h_wall(2, 1), "wallR2": h_wall(2, 2),
    "wood": h_single(3, [-0.6, 0.0, 0.6]), "trap": h_single(4, [-0.65, 0.0, 0.65]),
    "fan": h_single(5, [-0.6, 0.6]), "hill1": h_hill(1), "hill2": h_hill(2),
    "chuizi": h_chuizi, "gunshi": h_gunshi, "fuban": h_fuban,
    "rows": h_rows, "gap": h_gap, "hole_left_plus": h_hole_plus(2), "hole_right_plus": h_hole_plus(4),
}
FUN = {
    "line": f_line, "picture": f_picture(False), "picture_up": f_picture(True), "wave": f_wave,
    "combo": f_combo, "ramp": f_ramp, "slider": f_slider, "water": f_water,
    "tool1": f_tool(1), "tool2": f_tool(2), "broken1": f_broken(1), "broken2": f_broken(2),
}

EASY_HAZ = ["hole_left", "hole_right", "hole_two", "hole_mid", "wallL0", "wallR0", "wood", "trap",
            "fan", "hill1", "hill2", "chuizi", "fuban", "door"]
NORMAL_HAZ = EASY_HAZ + ["wallL1", "wallR1", "wallL2", "wallR2", "gunshi", "door_bighole", "gap"]
HARD_HAZ = NORMAL_HAZ + ["rows", "rows", "gap", "hole_left_plus", "hole_right_plus", "wallL2",
                         "wallR2", "gunshi"]
FUN_ALL = list(FUN.keys())

# What every group of modules must show at least once.
REQUIRED_HAZ = ["hole_left", "hole_right", "hole_two", "hole_mid", "door_bighole", "wallL0",
                "wallL2", "wallR0", "wallR2", "wood", "trap", "fan", "hill1", "hill2", "chuizi",
                "gunshi", "fuban"]
REQUIRED_FUN = ["water", "ramp", "slider", "tool1", "tool2", "broken1", "broken2", "picture",
                "picture_up", "wave", "combo"]


def layout(uid, x, y, z, length, space, formula, lookAt=1, rateX=0.0, xRange=0.0, rateY=0.0,
           maxY=0.0, color=(1, 1, 1), gradual=None, shuli=False, space_unit=0):
    return {"id": uid, "startPos": v3(x, y, z), "color": col(color), "length": int(length),
            "space": r3(space), "formula": formula, "lookAt": lookAt, "rateX": r3(rateX),
            "xRange": r3(xRange), "rateY": r3(rateY), "maxY": r3(maxY),
            "isGradual": gradual is not None, "isShuLiPix": shuli,
            "colorEnd": col(gradual if gradual is not None else color), "spaceUnit": space_unit}


def find_lane(m, slots):
    """A smooth lane of the ball centre, sampled every unit of z: list of x for z = 0..zend."""
    boxes = closed_boxes(m)
    zend = ROAD * m["length"]
    xs = [round(-0.85 + 0.05 * i, 3) for i in range(35)]
    attract = {}
    for s in slots:
        for (ax, az) in s.attract:
            attract[int(round(az))] = ax
    INF = float("inf")

    def node_cost(x, z):
        c = min(clearance(boxes, x, z - 0.4), clearance(boxes, x, z), clearance(boxes, x, z + 0.4))
        if c < 0.02:
            return INF
        cost = 1.0 / (0.05 + min(c, 0.4))
        if z in attract:
            cost += 8.0 * abs(x - attract[z])
        return cost

    cost = [node_cost(x, 0) + 2.0 * abs(x) for x in xs]
    back = []
    for z in range(1, zend + 1):
        nc = [node_cost(x, z) for x in xs]
        new = [INF] * len(xs)
        bk = [0] * len(xs)
        for j, x in enumerate(xs):
            if nc[j] == INF:
                continue
            for i, px in enumerate(xs):
                if cost[i] == INF or abs(x - px) > 0.4 + 1e-9:
                    continue
                ok = True
                for t in (0.25, 0.5, 0.75):
                    if clearance(boxes, px + (x - px) * t, z - 1 + t) < 0.02:
                        ok = False
                        break
                if not ok:
                    continue
                c = cost[i] + nc[j] + 3.0 * abs(x - px)
                if c < new[j]:
                    new[j] = c
                    bk[j] = i
        cost = new
        back.append(bk)
    cost = [c + 2.0 * abs(x) for c, x in zip(cost, xs)]  # end near the middle, too
    j = min(range(len(xs)), key=lambda i: cost[i])
    if cost[j] == INF:
        return None
    path = [j]
    for bk in reversed(back):
        j = bk[j]
        path.append(j)
    path.reverse()
    return [xs[i] for i in path]


def lay_lane_coins(m, lane, slots, rng, pal, hard):
    boxes = closed_boxes(m)
    zend = ROAD * m["length"]
    blocked = []
    for s in slots:
        blocked += s.no_coins

    def free_seg(z):
        # No lane coins in a unit of z that touches a range kept free for a feature.
        return not any(a < z + 1 and b > z for a, b in blocked)

    # Each unit of z gets a unit: wide units where the lane is roomy.
    segs = []
    for z in range(0, zend):
        if z < 1 or z >= zend - 1 or not free_seg(z):
            segs.append(None)
            continue
        x0, x1 = lane[z], lane[z + 1]
        c = min(clearance(boxes, x0 + (x1 - x0) * t, z + t) for t in (0, 0.25, 0.5, 0.75, 1.0))
        unit = U_SINGLE
        if hard != EASY and c > 0.2 and rng.random() < 0.5:
            unit = U_ROW
        segs.append((unit, x0, x1))
    z = 0
    while z < zend:
        s = segs[z]
        if s is None:
            z += 1
            continue
        unit, x0, x1 = s
        n = 1
        while z + n < zend and segs[z + n] is not None and segs[z + n][0] == unit and \
                abs((segs[z + n][2] - segs[z + n][1]) - (x1 - x0)) < 1e-6:
            n += 1
        g = layout(unit, x0, REST_Y, z, n, 0.5, 1, lookAt=1, rateX=(x1 - x0), color=pal[0])
        if n >= 4 and rng.random() < 0.4:
            g["isGradual"] = True
            g["colorEnd"] = col(pal[1])
        if n >= 3 and rng.random() < 0.3:
            g["lookAt"] = 0
        m["coinUnits"].append(g)
        z += n


def coin_problem(m):
    boxes = closed_boxes(m)
    for field, comb in (("coinUnits", False), ("coinGroups", True)):
        for gi, g in enumerate(m[field]):
            for (x, y, z) in layout_blocks(g, comb):
                if abs(x) > 1.0:
                    return "%s[%d]: block at x %.2f off the road" % (field, gi, x)
                if clearance(boxes, x, z) < 0:
                    return "%s[%d]: block at (%.2f, %.2f) on a closed piece" % (field, gi, x, z)
    return None


def add_decorations(m, rng, kinds):
    zend = ROAD * m["length"]
    for i, tid in enumerate(kinds):
        side = rng.choice([-1, 1])
        rad = FP["decorate"][str(tid)]["radius"]
        scale = round(rng.uniform(0.8, 1.3), 2)
        x = side * (T["decorationMinX"] + rad * scale + rng.uniform(0.1, 1.0))
        z = rng.uniform(1.0, zend - 1.0)
        m["decorate"].append({"id": tid, "pos": v3(x, 0, z), "param": rng.choice([100, 100, 80, 60]),
                              "scale": scale, "rotation": v3(0, rng.uniform(0, 360), 0)})


def densify(m, k, rng):
    """Hard modules: one more row in a hazard slot, before or after what is there."""
    b = slot_base(k)
    boxes = [bx for bx in closed_boxes(m) if b <= bx[2] < b + ROAD]
    if not boxes:
        return
    z0 = min(bx[2] for bx in boxes) - b
    z1 = max(bx[3] for bx in boxes) - b
    if z0 > 4.2:
        z = b + rng.uniform(2.4, 2.7)
    elif z1 < 5.8:
        z = b + rng.uniform(7.3, 7.6)
    else:
        return
    tid = rng.choice([3, 3, 4, 5])
    ob(m, tid, rng.choice([-1, 1]) * rng.uniform(0.45, 0.7), z)


def build(mid, hard, recipes, rng, deco):
    """recipes: three recipe names (hazard or fun) for the three slots."""
    for attempt in range(60):
        m = new_module(mid, hard)
        slots = []
        for k, name in enumerate(recipes):
            fn = HAZARDS.get(name) or FUN[name]
            s = fn(m, k, rng, hard)
            if hard == HARD and name in HAZARDS and rng.random() < 0.7:
                densify(m, k, rng)
            slots.append(s)
            m["roads"].append(s.road)
        if lane_problem(m):
            continue
        lane = find_lane(m, slots)
        if lane is None:
            continue
        pal = PALETTES[mid % len(PALETTES)]
        lay_lane_coins(m, lane, slots, rng, pal, hard)
        for s in slots:
            if s.feature:
                s.feature(m, lambda z: lane[max(0, min(len(lane) - 1, int(round(z))))], pal)
        if coin_problem(m):
            continue
        add_decorations(m, rng, deco)
        return m
    raise SystemExit("module %d (%s): no fair layout found" % (mid, recipes))


def plan(rng):
    """Recipes per module, so that every group shows every required piece.
    Easy: one hazard slot and two fun slots. Normal: two hazard slots and one fun slot.
    Hard: three hazard slots, the middle one a fun slot in every other module."""
    groups = {EASY: [], NORMAL: [], HARD: []}
    req_en = list(REQUIRED_HAZ)
    rng.shuffle(req_en)
    # Fast walls and the jump over the gap wait for the Normal modules.
    late = [h for h in req_en if h == "door_bighole" or (h.startswith("wall") and h.endswith("2"))]
    early = [h for h in req_en if h not in late]
    fun_en = list(REQUIRED_FUN)
    rng.shuffle(fun_en)
    for i in range(14):
        haz = early.pop() if early else rng.choice(EASY_HAZ)
        f1 = fun_en.pop() if fun_en else rng.choice(FUN_ALL)
        f2 = rng.choice(["line", "picture", "wave", "combo"])
        groups[EASY].append([f1, haz, f2] if i % 2 == 0 else [haz, f1, f2])
    for i in range(14):
        a = late.pop() if late else rng.choice(NORMAL_HAZ)
        b = late.pop() if late else rng.choice(NORMAL_HAZ)
        f1 = fun_en.pop() if fun_en else rng.choice(FUN_ALL)
        groups[NORMAL].append([[a, f1, b], [f1, a, b], [a, b, f1]][i % 3])
    req_h = list(REQUIRED_HAZ)
    rng.shuffle(req_h)
    fun_h = ["water", "ramp", "slider", "tool1", "tool2", "broken1", "broken2"]
    rng.shuffle(fun_h)
    for i in range(14):
        hs = [req_h.pop() if req_h else rng.choice(HARD_HAZ) for _ in range(3)]
        if i % 2 == 1:
            if hs[1] in REQUIRED_HAZ and hs[1] not in sum(groups[HARD], []) + hs[:1] + hs[2:]:
                req_h.insert(0, hs[1])
            hs[1] = fun_h.pop() if fun_h else rng.choice(FUN_ALL)
        groups[HARD].append(hs)
    return groups


def generate():
    rng = random.Random(20240611)
    lvls = []
    deco_cycle = [1, 2, 3, 4, 5, 6, 7, 8]

    def deco(n):
        out = []
        for _ in range(n):
            out.append(deco_cycle[0])
            deco_cycle.append(deco_cycle.pop(0))
        return out

    # Module 0: the plain fallback, never dealt.
    m0 = new_module(0, EASY)
    m0["roads"] = [1, 1, 1]
    m0["coinUnits"].append(layout(U_SINGLE, 0.0, REST_Y, 2, 26, 0.5, 1, color=(1.0, 0.85, 0.2)))
    lvls.append(m0)
    # Start modules.
    starts = [["line", "picture", "wave"], ["line", "combo", "picture_up"], ["line", "wave", "tool1"]]
    for s in starts:
        lvls.append(build(len(lvls), START, s, rng, deco(3)))
    groups = plan(rng)
    for hard in (EASY, NORMAL, HARD):
        for recipes in groups[hard]:
            lvls.append(build(len(lvls), hard, recipes, rng, deco(4 if hard != HARD else 5)))
    # End modules: an easy run-in to the finish gate.
    ends = [["line", "picture", "line"], ["wave", "line", "line"], ["combo", "line", "line"],
            ["picture_up", "wave", "line"]]
    for e in ends:
        m = build(len(lvls), END, e, rng, deco(3))
        m["endPoint"] = {"id": 1, "pos": v3(0, 0, 26.0), "param": 0}
        # No coins past the gate.
        m["coinUnits"] = [g for g in m["coinUnits"] if g["startPos"]["z"] < 25.0]
        lvls.append(m)
    return {"lvls": lvls, "coinUnits": COIN_UNITS, "coinCombinations": COMBINATIONS}


def text_of(data):
    return json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n"


def main():
    data = generate()
    text = text_of(data)
    if "--check" in sys.argv:
        old = open(OUT, encoding="utf-8").read() if os.path.exists(OUT) else ""
        if old != text:
            print("assets/Datas/datas.json is not what the generator writes; run gen_levels.py")
            return 1
        print("assets/Datas/datas.json is up to date")
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    counts = {}
    for m in data["lvls"]:
        counts[m["hardLvl"]] = counts.get(m["hardLvl"], 0) + 1
    blocks = []
    for m in data["lvls"]:
        n = sum(len(layout_blocks(g, False)) for g in m["coinUnits"]) + \
            sum(len(layout_blocks(g, True)) for g in m["coinGroups"])
        blocks.append(n)
    print("wrote %s: %d modules %s, coin blocks per module %d..%d (mean %.0f)" % (
        os.path.relpath(OUT, ROOT), len(data["lvls"]), counts, min(blocks[1:]), max(blocks[1:]),
        sum(blocks[1:]) / (len(blocks) - 1)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
