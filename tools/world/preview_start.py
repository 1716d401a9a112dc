#!/usr/bin/env python3
"""Writes assets/scenes/preview.json: the start of a level laid out as the
track builder lays it out (the start module and the next two modules of the
shipped levels at road offsets 0, 3 and 6, with their coin layouts), seen from
the game's camera. It shows the look of the world without the game's code:
  ./play.sh --scene scenes/preview.json --frames 30 --screenshot preview.png

Run after gen_world.py:  python3 tools/world/preview_start.py
"""
import copy
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_world as W  # noqa: E402

ROAD = 10.0
S = 0.11  # pixel step of coin pictures


def templates():
    res = W.strip_unregistered(W.resources())
    groups = {g["name"]: g for g in res["children"]}
    groups["roads"] = groups["scenes"]["children"][0]
    return {k: g.get("children", []) for k, g in groups.items()}


def placed(tpl, pos, rot=None, scale=None):
    n = copy.deepcopy(tpl)
    n["position"] = W.vec(pos)
    if rot is not None:
        n["rotation"] = W.vec(rot)
    elif "rotation" in n:
        pass
    if scale is not None:
        n["scale"] = W.vec(scale)
    return n


def path_point(g, L, s0):
    sp = g["startPos"]
    if g["formula"] == 0:
        x = sp["x"] + math.sin(g["rateX"] * L) * g["xRange"]
        y = sp["y"] + g["maxY"] * 0.5 + math.sin(g["rateY"] * L + 1.5707964) * g["maxY"] * 0.5 - 0.22
    else:
        x = sp["x"] + g["rateX"] * L
        y = sp["y"] - 0.22
    return (x, y, sp["z"] + L + ROAD * s0)


def unit_points(unit, shuli, k):
    if not unit.get("isPixelImg"):
        return [(p["x"], p["y"], p["z"]) for p in unit.get("poses", [])]
    e = S * 0.25 * k
    w = 7 if unit.get("isSinglePixel") else 8
    off = -w * (S + e)
    out = []
    for i, row in enumerate(unit.get("pixelPos", [])):
        for j in range(16):
            if row & (1 << j):
                out.append((j * (S + e) + off, i * S if shuli else 0.0, 0.0 if shuli else i * S))
    return out


def yaw_towards(a, b):
    dx, dz = b[0] - a[0], b[2] - a[2]
    return math.degrees(math.atan2(dx, dz))


def coin_blocks(data, m, s0, coin_tpls):
    out = []
    units = data["coinUnits"]
    combos = data["coinCombinations"]

    def lay(g, combo):
        if g["length"] <= 0 or g["formula"] not in (0, 1):
            return
        L = 0.0
        while True:
            p = path_point(g, L, s0)
            yaw = 0.0 if g["lookAt"] != 0 else yaw_towards(p, path_point(g, L + g["space"], s0))
            c, sn = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            members = []
            if combo:
                cb = combos[g["id"] - 1] if 0 < g["id"] <= len(combos) else None
                for mem in (cb or {}).get("units", []):
                    if 0 < mem["id"] <= len(units):
                        members.append((units[mem["id"] - 1], mem["c"], mem["z"]))
            elif 0 < g["id"] <= len(units):
                t = min(max(L / g["length"], 0.0), 1.0) if g.get("isGradual") else 0.0
                col = {k: g["color"][k] + (g["colorEnd"][k] - g["color"][k]) * t for k in "rgba"}
                members.append((units[g["id"] - 1], col, 0.0))
            for unit, col, z in members:
                if not 0 <= unit["id"] < len(coin_tpls):
                    continue
                for q in unit_points(unit, g.get("isShuLiPix"), g.get("spaceUnit", 0)):
                    lx, ly, lz = q[0], q[1] + z, q[2]
                    wx = p[0] + c * lx + sn * lz
                    wz = p[2] - sn * lx + c * lz
                    n = placed(coin_tpls[unit["id"]], (wx, p[1] + ly, wz), rot=(0, yaw, 0))
                    blk = n["children"][0]
                    for comp in blk.get("components", []):
                        if comp["type"] == "MeshRenderer":
                            comp["fields"]["color"] = [col["r"], col["g"], col["b"], col["a"]]
                            comp["fields"]["useColor"] = True
                    out.append(n)
            L += g["space"]
            if g["space"] <= 0 or L >= g["length"]:
                break

    for g in m.get("coinUnits", []):
        lay(g, False)
    for g in m.get("coinGroups", []):
        lay(g, True)
    return out


def module_nodes(data, m, s0, T):
    out = []
    for i, rt in enumerate(m["roads"]):
        if 0 < rt <= len(T["roads"]):
            rd = placed(T["roads"][rt - 1], (0, 0, ROAD * (s0 + i)))
            if rt != 1:  # the scene manager copies road 1's sides onto every road
                rd["children"] += [copy.deepcopy(c) for c in T["roads"][0]["children"]
                                   if c["name"] in ("sideL", "sideR")]
            out.append(rd)
    kinds = [("obstacle", "obs"), ("dyobstacle", "dyobs"), ("brokens", "brokens"), ("tools", "tools"),
             ("ramps", "ramps"), ("decorate", "trees"), ("sliders", "sliders"), ("hills", "hills")]
    for kind, group in kinds:
        for o in m.get(kind, []):
            if kind in ("tools", "decorate") and o.get("param", 100) < 50:
                continue
            if not 0 < o["id"] <= len(T[group]):
                continue
            pos = (o["pos"]["x"], o["pos"]["y"], o["pos"]["z"] + ROAD * s0)
            if kind == "decorate":
                sc = o.get("scale", 1.0)
                rot = o.get("rotation", {"x": 0, "y": 0, "z": 0})
                n = placed(T[group][o["id"] - 1], pos, (rot["x"], rot["y"], rot["z"]), (sc, sc, sc))
            else:
                n = placed(T[group][o["id"] - 1], pos)
            if kind == "dyobstacle":
                W.relink_hazard(n, f"{n['name']}_{s0}_{len(out)}")
                for c in n.get("children", []):
                    if c["name"].startswith("trigger"):
                        t = o["trierPos"]
                        c["position"] = W.vec((t["x"], t["y"], t["z"]))
            out.append(n)
    if m.get("endPoint") and m.get("hardLvl") == 5:
        e = m["endPoint"]
        out.append(placed(T["endPoints"][0], (e["pos"]["x"], e["pos"]["y"], e["pos"]["z"] + ROAD * s0)))
    out += coin_blocks(data, m, s0, T["coins"])
    return out


def main():
    with open(os.path.join(W.ASSETS, "Datas", "datas.json"), encoding="utf-8") as f:
        data = json.load(f)
    lvls = data["lvls"]
    start = next(m for m in lvls if m["hardLvl"] == 6)
    chosen = [start] + [m for m in lvls if m["hardLvl"] == 0][:2]
    out = "scenes/preview.json"
    if len(sys.argv) > 1:  # module numbers to lay out instead, e.g. 12,20,33
        chosen = [lvls[int(i)] for i in sys.argv[1].split(",")]
        out = "scenes/preview_modules.json"
    T = templates()
    world = []
    for s0, m in zip((0, 3, 6, 9, 12), chosen):
        world += module_nodes(data, m, s0, T)
    world.append(placed(T["actors"][0], (0, 0, 0)))
    scene = [
        {"prefab": "prefabs/light"},
        {"prefab": "prefabs/camParent"},
        W.node("scene", children=W.strip_unregistered(W.scene_root())["children"] + world),
    ]
    W.write_json(out, scene, compact=True)
    print(f"preview: {len(world)} pieces")


if __name__ == "__main__":
    main()
