#!/usr/bin/env python3
"""Writes the authored world of the game: the template tree "resources", the
camera rig, the weather holder, the effects, the fog materials, the snow, the
ball looks and effects, and a catalogue scene that shows every template.

Outputs (all under assets/, committed, so the game never needs this script):
  prefabs/resources.json    every template the track is built from, in the
                            order the level data counts them
  prefabs/camParent.json    camera rig: "camera" and the fog backdrop "fog"
  prefabs/weather.json      holder of weather effects
  prefabs/light.json        the sun and the world bend
  fog0.json, fog1.json      the two fog materials (backdrop + scene fog)
  snow.json                 the snow effect
  effs/<id>.json            one effect template per ball effect item
  mat/<id>.png              one texture per ball look item
  materials/world/*.json    materials; meshes/world/*.json shapes; anims/world/*.json clips
  scenes/catalogue.json     every template laid out, seen from above
(tools/world/preview_start.py lays out the start of a level as the track
builder does, in scenes/preview.json.)

Sizes come from the footprint table of the level generator
(tools/levels/footprints.json), so what the player sees is what the rules do.

Components that the engine or the game does not register yet are left out
(and listed on stdout), so that the scene always loads without errors; run
the script again once they exist.

Run from anywhere:  python3 tools/world/gen_world.py
"""
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, HERE)

import meshes  # noqa: E402
from pngout import write_png  # noqa: E402

FP = json.load(open(os.path.join(ROOT, "tools", "levels", "footprints.json"), encoding="utf-8"))
T = FP["track"]
HW = T["halfWidth"]            # 1.1: the road spans x = -HW .. HW
ROAD = T["roadLength"]         # 10
BALL_R = T["ballRadius"]       # 0.15

# Terrain figures of the track-object rules (they must agree with the pieces).
RILL_L, RILL_MAX = 3.4, 1.8
RILL_PROFILE = [0, 0.23, 0.5, 0.75, 0.85, 0.95, 1.0, 0.85, 0.62, 0.3, 0]
SLIDER_L, SLIDER_W, SLIDER_MAX = 1.94, 0.85, 0.65
SLIDER_PROFILE = [0, 0.3, 0.5, 0.7, 0.9, 1.0, 0.9, 0.7, 0.5, 0.3, 0]
RAMP = {"w": 0.85, "h": 0.72, "l": 1.8}
HILLS = {1: {"w": 1.2, "h": 0.52, "l": 1.3}, 2: {"w": 1.5, "h": 0.52, "l": 1.64}}
COIN = 0.1                     # a coin block is 2 x COL_SIZE_HALF across
GRASS_Y = -0.05                # the ground beside the road lies a little lower
CURB_W = 0.12

# ------------------------------------------------------------------ registry
def registered_components():
    names = set()
    pat = re.compile(r"GLOMER_REGISTER_COMPONENT\((\w+)\)")
    for top in ("engine", "game"):
        for base, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith(".cpp"):
                    with open(os.path.join(base, f), encoding="utf-8") as fh:
                        names.update(pat.findall(fh.read()))
    return names


REGISTERED = registered_components()
SKIPPED = {}


# --------------------------------------------------------------------- nodes
def r(v):
    v = round(float(v), 4)
    return 0.0 if v == 0 else v


def vec(v):
    return [r(c) for c in v]


def comp(kind, **fields):
    return {"type": kind, "fields": fields}


def node(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if pos is not None and any(c != 0 for c in pos):
        n["position"] = vec(pos)
    if rot is not None and any(c != 0 for c in rot):
        n["rotation"] = vec(rot)
    if scale is not None and any(c != 1 for c in scale):
        n["scale"] = vec(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def colour(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return [r(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4)] + [a]


def mr(mesh, material, col=None, tex=None):
    f = {"mesh": mesh, "material": material}
    if col is not None:
        f["color"] = colour(col) if isinstance(col, str) else col
        f["useColor"] = True
    if tex:
        f["mainTexture"] = tex
    return comp("MeshRenderer", **f)


def shape(name, mesh, col, pos, size, rot=None, material="materials/world/flat", children=None):
    """A visible piece: one renderer on a node whose scale is its size."""
    return node(name, pos, rot, size, [mr(mesh, material, col)], children)


def box_collider(size, centre, trigger=True):
    return comp("BoxCollider", size=vec(size), center=vec(centre), isTrigger=trigger)


def footprint_collider(box):
    """A collider over a footprint box [x0, x1] x [0, h] x [z0, z1]."""
    size = (box["x1"] - box["x0"], box["h"], box["z1"] - box["z0"])
    centre = ((box["x0"] + box["x1"]) / 2, box["h"] / 2, (box["z0"] + box["z1"]) / 2)
    return box_collider(size, centre)


def zone_collider(z, height=0.12):
    """A flat trigger zone on the road surface."""
    size = (z["x1"] - z["x0"], height, z["z1"] - z["z0"])
    centre = ((z["x0"] + z["x1"]) / 2, height / 2 - 0.02, (z["z1"] + z["z0"]) / 2)
    return box_collider(size, centre)


# ------------------------------------------------------------------- palette
P = {
    "road": "#fff0e0", "roadEdge": "#ffd3b6", "curb": "#ffffff", "curbAlt": "#ff8fab",
    "grass": "#8ee07a", "grassDark": "#6fcf6a", "water": "#56d0ff", "waterDeep": "#3bb4f0",
    "pit": "#553c7a", "pitRim": "#ffb347", "wood": "#e79c5b", "woodDark": "#b8703e",
    "stone": "#c3cbe8", "stoneDark": "#97a3cf", "wall": "#9fb0ff", "wallDark": "#7b8be6", "metal": "#e4eaf4", "red": "#ff5d73",
    "yellow": "#ffd23f", "orange": "#ff9f43", "purple": "#a07cff", "pink": "#ff8fc7",
    "teal": "#36d6c3", "leaf": "#58cc6a", "leaf2": "#3db66a", "trunk": "#a86d3d",
    "white": "#ffffff", "dark": "#4b4060", "gold": "#ffc93c", "sky": "#8fd3ff",
}

MATERIALS = {
    # Most pieces draw with one plain lit material and a colour per renderer,
    # so that every piece of a kind batches into one draw.
    "flat": {"color": "#ffffff"},
    "road": {"color": P["road"], "mainTexture": "textures/world/road", "tiling": [2, 8]},
    "grass": {"color": P["grass"]},
    "water": {"color": P["water"]},
    "pit": {"shader": "unlit", "color": P["pit"]},
    "chevron": {"color": P["yellow"], "mainTexture": "textures/chevrons", "tiling": [1, 2]},
    "sliderDeck": {"color": P["pink"], "mainTexture": "textures/chevrons", "tiling": [1, 2]},
    "planks": {"color": P["wood"], "mainTexture": "textures/world/planks", "tiling": [1, 8]},
    "crate": {"color": P["wood"], "mainTexture": "textures/world/planks", "tiling": [1, 3]},
    "coin": {"color": "#ffffff"},
    "ball": {"color": "#ffffff", "mainTexture": "mat/10000"},
    "glow": {"shader": "unlit", "color": "#fff6c8", "mainTexture": "textures/particle",
             "transparent": True, "additive": True},
    "spark": {"shader": "unlit", "color": "#ffffff", "mainTexture": "textures/particle",
              "transparent": True, "additive": True},
    "puff": {"shader": "unlit", "color": "#ffffff", "mainTexture": "textures/particle",
             "transparent": True},
    "chip": {"color": "#ffffff"},
    "shadow": {"shader": "unlit", "color": [0.3, 0.22, 0.5, 0.6], "mainTexture": "textures/particle",
               "transparent": True},
}

FOGS = {
    # Day: pale sky blue; dusk: soft pink. Backdrop and scene fog share the colour.
    "fog0": {"color": "#bfe7ff", "start": 18, "end": 74},
    "fog1": {"color": "#ffd9ea", "start": 17, "end": 68},
}


# --------------------------------------------------------------------- roads
def road_rects(holes):
    """Splits the road surface (x -HW..HW, z 0..ROAD) into rectangles around the holes."""
    cuts = sorted({0.0, float(ROAD)} | {h["z0"] for h in holes} | {h["z1"] for h in holes})
    rects = []
    for z0, z1 in zip(cuts, cuts[1:]):
        inside = [h for h in holes if h["z0"] <= z0 and h["z1"] >= z1]
        xs = [-HW]
        for h in sorted(inside, key=lambda h: h["x0"]):
            xs += [h["x0"], h["x1"]]
        xs.append(HW)
        for x0, x1 in zip(xs[0::2], xs[1::2]):
            if x1 - x0 > 1e-6:
                rects.append((x0, x1, z0, z1))
    return rects


def surface(rects, name="surface"):
    out = []
    for i, (x0, x1, z0, z1) in enumerate(rects):
        segs = max(1, int(round(z1 - z0)))
        out.append(shape(f"{name}{i}", f"box@{segs}", None,
                         ((x0 + x1) / 2, -0.125, (z0 + z1) / 2), (x1 - x0, 0.25, z1 - z0),
                         material="materials/world/road"))
    return out


def side(name, sign):
    """The curb and the ground on one side; road 1 carries them and the scene
    manager copies them onto every other road."""
    kids = [
        shape("curb", "box@10", P["curb"], (sign * (HW + CURB_W / 2), 0.0, ROAD / 2), (CURB_W, 0.1, ROAD)),
    ]
    for k in range(5):
        kids.append(shape(f"curbMark{k}", "box", P["curbAlt"],
                          (sign * (HW + CURB_W / 2), 0.002, 1.0 + 2 * k), (CURB_W + 0.004, 0.1, 1.0)))
    kids.append(scenery(sign))
    kids.append(shape("ground", "plane@10", None, (sign * (HW + 7.0), GRASS_Y, ROAD / 2), (14.0, 1, ROAD),
                      material="materials/world/grass"))
    kids.append(shape("bank", "box@10", P["grassDark"], (sign * (HW + CURB_W + 0.15), GRASS_Y - 0.115, ROAD / 2),
                      (0.3, 0.2, ROAD)))
    return node(name, children=kids)


def scenery(sign):
    """Trees, bushes and flowers beyond the decorations of the level data, so
    that the ground beside the track never looks empty."""
    g = GRASS_Y
    kids = []
    trees = [(3.3, 2.0, 1.0), (4.6, 7.5, 1.25), (6.5, 4.0, 1.5), (9.0, 8.8, 1.8), (8.0, 0.8, 1.4)]
    for i, (x, z, sc) in enumerate(trees):
        x *= sign
        if i % 2 == 0:
            kids.append(shape(f"trunk{i}", "cylinder", P["trunk"], (x, g + 0.3 * sc, z), (0.13 * sc, 0.6 * sc, 0.13 * sc)))
            kids.append(shape(f"crown{i}", "sphere", P["leaf"] if i % 4 else P["leaf2"], (x, g + 0.85 * sc, z),
                              (0.8 * sc, 0.75 * sc, 0.8 * sc)))
        else:
            kids.append(shape(f"trunk{i}", "cylinder", P["trunk"], (x, g + 0.15 * sc, z), (0.1 * sc, 0.3 * sc, 0.1 * sc)))
            kids.append(shape(f"cone{i}a", "cone", P["leaf2"], (x, g + 0.5 * sc, z), (0.7 * sc, 0.6 * sc, 0.7 * sc)))
            kids.append(shape(f"cone{i}b", "cone", P["leaf"], (x, g + 0.85 * sc, z), (0.5 * sc, 0.5 * sc, 0.5 * sc)))
    bushes = [(2.9, 5.0), (3.8, 9.3), (5.4, 1.5), (7.2, 6.2)]
    for i, (x, z) in enumerate(bushes):
        kids.append(shape(f"bush{i}", "sphere", P["leaf2"] if i % 2 else P["leaf"], (sign * x, g + 0.1, z), (0.6, 0.4, 0.5)))
    flowers = [(3.0, 3.4, P["pink"]), (3.5, 6.3, P["yellow"]), (5.0, 8.6, P["white"]), (4.1, 0.4, P["red"]),
               (6.0, 9.6, P["purple"])]
    for i, (x, z, c) in enumerate(flowers):
        kids.append(shape(f"flower{i}", "sphere", c, (sign * x, g + 0.05, z), (0.12, 0.1, 0.12)))
    # Its middle lies under the ground: the upper half is all that shows.
    kids.append(shape("hillock", "dome", P["grassDark"], (sign * 11.5, g - 0.6, 5.0), (6.0, 2.6, 9.0)))
    return node("scenery", children=kids)


def pit(h, i):
    w, d = h["x1"] - h["x0"], h["z1"] - h["z0"]
    cx, cz = (h["x0"] + h["x1"]) / 2, (h["z0"] + h["z1"]) / 2
    kids = [shape(f"pit{i}", "box", None, (cx, -0.6, cz), (w, 0.5, d), material="materials/world/pit")]
    # A bright rim on the road around the hole shows where it is from afar.
    rim = 0.06
    kids.append(shape(f"rimNear{i}", "box", P["pitRim"], (cx, 0.004, h["z0"] - rim / 2), (w, 0.012, rim)))
    kids.append(shape(f"rimFar{i}", "box", P["pitRim"], (cx, 0.004, h["z1"] + rim / 2), (w, 0.012, rim)))
    for x, nm in ((h["x0"], "L"), (h["x1"], "R")):
        if -HW + 1e-6 < x < HW - 1e-6:
            xo = x - rim / 2 if nm == "L" else x + rim / 2
            kids.append(shape(f"rim{nm}{i}", "box", P["pitRim"], (xo, 0.004, cz), (rim, 0.012, d + 2 * rim)))
    return kids


def hole_data(h):
    """A hole: the "holeData" node at the hole's near edge, with its trigger
    "hole" over the opening (just reaching the road surface)."""
    d = h["z1"] - h["z0"]
    trig = node("hole", comps=[box_collider((h["x1"] - h["x0"], 0.32, d),
                                            ((h["x0"] + h["x1"]) / 2, -0.14, d / 2))])
    return node("holeData", (0, 0, h["z0"]), children=[trig])


def road(rt, spec):
    holes = spec.get("holes", [])
    name = f"road{rt}_{spec['name']}"
    kids = []
    if rt == 3:
        z0, z1 = spec["rill"]["z0"], spec["rill"]["z1"]
        kids += surface([(-HW, HW, 0.0, z0), (-HW, HW, z1, float(ROAD))])
        kids.append(shape("creek", "plane@4", None, (0, GRASS_Y + 0.02, (z0 + z1) / 2), (2 * (HW + 14.2), 1, z1 - z0),
                          material="materials/world/water"))
        kids.append(shape("creekBed", "box", P["waterDeep"], (0, -0.4, (z0 + z1) / 2), (2 * HW, 0.2, z1 - z0)))
        kids.append(rill(z0))
    else:
        kids += surface(road_rects(holes))
        for i, h in enumerate(holes):
            kids += pit(h, i)
        if rt == 7:
            # The gap runs on across the ground as a chasm.
            h = holes[0]
            kids.append(shape("chasm", "plane@2", None, (0, GRASS_Y + 0.02, (h["z0"] + h["z1"]) / 2),
                              (2 * (HW + 14.2), 1, h["z1"] - h["z0"]), material="materials/world/pit"))
        for h in holes:
            kids.append(hole_data(h))
    if rt == 1:
        kids.append(side("sideL", -1))
        kids.append(side("sideR", 1))
    return node(name, children=kids)


def rill(z0):
    """The humped bridge over the creek. Its node "xiaoHeCol" marks where the
    rill starts; the deck follows the rill's height profile, so the ball rolls
    on it while the rill lifts the world."""
    zs = [RILL_L * i / 10 for i in range(11)]
    tops = [RILL_MAX * h for h in RILL_PROFILE]
    kids = [node("deck", comps=[mr("meshes/world/rillDeck", "materials/world/planks")])]
    for sx, nm in ((-1, "L"), (1, "R")):
        kids.append(node(f"rail{nm}", (sx * (HW - 0.04), 0.14, 0),
                         comps=[mr("meshes/world/rillRail", "materials/world/flat", P["white"])]))
    for k, (z, t) in enumerate(zip(zs, tops)):
        if 0 < k < 10 and k % 2 == 0:
            for sx in (-1, 1):
                kids.append(shape(f"post{k}{'L' if sx < 0 else 'R'}", "box", P["woodDark"],
                                  (sx * (HW - 0.04), t + 0.1, z), (0.08, 0.26, 0.08)))
    return node("xiaoHeCol", (0, 0, z0), children=kids)


# ----------------------------------------------------------------- obstacles
def stone_wall(oid, spec):
    b = spec["box"]
    w, h, d = b["x1"] - b["x0"], b["h"], b["z1"] - b["z0"]
    face = [
        shape("block", "box", P["wall"], (0, h / 2, 0), (w, h, d)),
        shape("cap", "box", P["wallDark"], (0, h + 0.03, 0), (w + 0.04, 0.06, d + 0.04)),
        shape("stripeF", "box", P["white"], (0, h * 0.55, -d / 2 - 0.004), (w * 0.9, 0.1, 0.01)),
        shape("stripeB", "box", P["white"], (0, h * 0.55, d / 2 + 0.004), (w * 0.9, 0.1, 0.01)),
        shape("baseBand", "box", P["red"], (0, 0.05, 0), (w + 0.02, 0.1, d + 0.02)),
    ]
    # The moving part is the first child of the piece's first child.
    wall = node("shibi", comps=[footprint_collider({**b, "x0": -w / 2, "x1": w / 2})], children=face)
    slide = abs(spec.get("slideX", 0.8))
    groove = shape("groove", "box", P["wallDark"], (slide / 2, 0.003, 0), (w + slide, 0.008, d * 0.5))
    base = node("base", rot=(0, 180, 0) if spec.get("slideX", 0) < 0 else None, children=[wall, groove])
    return node(spec["name"], children=[base])


def wood_log(spec):
    b = spec["box"]
    w, h = b["x1"] - b["x0"], b["h"]
    kids = [
        shape("log", "cylinder", P["wood"], (0, h / 2, 0), (h * 0.75, w, h * 0.75), rot=(0, 0, 90)),
        shape("ringL", "cylinder", P["woodDark"], (-w / 2, h / 2, 0), (h * 0.7, 0.02, h * 0.7), rot=(0, 0, 90)),
        shape("ringR", "cylinder", P["woodDark"], (w / 2, h / 2, 0), (h * 0.7, 0.02, h * 0.7), rot=(0, 0, 90)),
        shape("prop", "box", P["woodDark"], (0, h * 0.2, 0), (w * 0.15, h * 0.4, 0.28)),
    ]
    return node(spec["name"], children=[node("obWood", comps=[footprint_collider(b)], children=kids)])


def trap(spec):
    b = spec["box"]
    w, d = b["x1"] - b["x0"], b["z1"] - b["z0"]
    kids = [shape("plate", "box", P["red"], (0, 0.02, 0), (w, 0.04, d))]
    for i in range(3):
        for j in range(3):
            x = (i - 1) * w / 3.2
            z = (j - 1) * d / 3.2
            kids.append(shape(f"spike{i}{j}", "cone", P["metal"], (x, 0.04 + 0.06, z), (0.13, 0.12, 0.13)))
    return node(spec["name"], children=[node("obTrap", comps=[footprint_collider(b)], children=kids)])


def windmill(spec):
    b = spec["box"]
    w, h = b["x1"] - b["x0"], b["h"]
    hub_y = h / 2
    blades = [shape(f"blade{k}", "box", [P["yellow"], P["pink"], P["teal"], P["orange"]][k],
                    (0, 0, 0), (0.12, w / 2 - 0.02, 0.03), rot=(0, 0, 90 * k),
                    children=None) for k in range(4)]
    # Each blade reaches from the hub outwards: offset along its own length.
    for k, bl in enumerate(blades):
        a = math.radians(90 * k)
        bl["position"] = vec((-math.sin(a) * w / 4, math.cos(a) * w / 4, 0))
    spinner = node("blades", (0, hub_y, -0.08), children=blades,
                   comps=[comp("Animation", clips="anims/world/spin", defaultState="spinZ", playOnAwake=True)])
    kids = [
        shape("post", "box", P["white"], (0, hub_y / 2, 0.05), (0.1, hub_y + 0.1, 0.1)),
        shape("hub", "sphere", P["red"], (0, hub_y, -0.1), (0.14, 0.14, 0.14)),
        spinner,
    ]
    return node(spec["name"], children=[node("obFan", comps=[footprint_collider(b)], children=kids)])


def obstacles():
    out = []
    for oid in sorted(FP["obstacle"], key=int):
        spec = FP["obstacle"][oid]
        k = int(oid)
        if k in (1, 2):
            out.append(stone_wall(k, spec))
        elif k == 3:
            out.append(wood_log(spec))
        elif k == 4:
            out.append(trap(spec))
        else:
            out.append(windmill(spec))
    return out


# ------------------------------------------------------------ moving hazards
def ref(*parts):
    return "/".join(parts)


def trigger_zone(name, spec, hazard, starter_path, button=False):
    z = spec["trigger"]
    w, d = z["x1"] - z["x0"], z["z1"] - z["z0"]
    comps = [comp("TriggerComponent", starter=ref("resources", "dyobs", hazard, *starter_path),
                  isTriggerHide=False),
             zone_collider(z)]
    if button:
        comps[0]["fields"]["ani"] = "./"
        comps.append(comp("Animation", clips="anims/world/button", defaultState="normal", playOnAwake=True))
        kids = [
            shape("plate", "box", P["yellow"], (0, 0.006, 0), (w, 0.012, d)),
            node("button", children=[shape("cap", "cylinder", P["red"], (0, 0.03, 0), (0.34, 0.06, 0.34))]),
        ]
    else:
        kids = [shape(f"stripe{k}", "box", P["white"], ((k - 2) * w / 5, 0.004, 0), (w / 8, 0.01, d * 0.6))
                for k in range(5)]
    return node(name, (0, 0, -3.0), comps=comps, children=kids)


def chuizi(spec):
    name = "ChuiZi"
    b = spec["box"]
    w, h, d = b["x1"] - b["x0"], b["h"], b["z1"] - b["z0"]
    # The block hangs high enough for the biggest ball to pass under it and
    # drops onto its footprint when the trigger is touched.
    head_kids = [
        node("dieLuo", comps=[footprint_collider(b)]),
        shape("block", "box", P["red"], (0, h / 2, 0), (w, h, d)),
        shape("band", "box", P["white"], (0, h * 0.5, 0), (w + 0.02, 0.1, d + 0.02)),
        shape("rope", "cylinder", P["dark"], (0, h + 2.0, 0), (0.05, 4.0, 0.05)),
    ]
    starter = node("starter", comps=[
        comp("MoveStarterComponent", originPos=[0, 1.6, 0], targetPos=[0, 0, 0], duration=0.22),
        comp("BeCrashFlyComponent", duration=1.0, hasRotation=True),
    ], children=[node("head", children=head_kids)])
    shadow = shape("shadow", "cylinder", P["dark"], (0, 0.003, 0), (w * 0.9, 0.006, d * 0.9))
    return node(name, comps=[comp("DyObstaticComponent", trigger="./trigger", starter="./starter")],
                children=[trigger_zone("trigger", spec, name, ["starter"]), starter, shadow])


def door(spec):
    name = "Door"
    b = spec["box"]
    w, h, d = b["x1"] - b["x0"], b["h"], b["z1"] - b["z0"]
    panel = [
        shape("panel", "box", P["teal"], (0, h / 2, 0), (w, h, d)),
        shape("bar0", "box", P["white"], (0, h * 0.3, -d / 2 - 0.005), (w * 0.92, 0.08, 0.01)),
        shape("bar1", "box", P["white"], (0, h * 0.7, -d / 2 - 0.005), (w * 0.92, 0.08, 0.01)),
    ]
    starter = node("starter", comps=[comp("DoorComponent", originPos=[0, 0, 0], targetPos=[0, 2.0, 0],
                                          duration=0.4, reCloseTime=-1.0)],
                   children=[node("obDoor", comps=[footprint_collider(b)], children=panel)])
    post_h = h + 2.2
    frame = node("frame", children=[
        shape("postL", "box", P["purple"], (-(HW + 0.2), post_h / 2, 0), (0.2, post_h, 0.3)),
        shape("postR", "box", P["purple"], (HW + 0.2, post_h / 2, 0), (0.2, post_h, 0.3)),
        shape("beam", "box", P["purple"], (0, post_h + 0.1, 0), (2 * HW + 0.6, 0.2, 0.3)),
    ])
    return node(name, comps=[comp("DyObstaticComponent", trigger="./trigger_anniu", starter="./starter")],
                children=[trigger_zone("trigger_anniu", spec, name, ["starter"], button=True), starter, frame])


def gunshi(spec):
    name = "GunShi"
    b = spec["box"]
    rad = (b["x1"] - b["x0"]) / 2
    stone = node("gunqiu", comps=[
        comp("SphereCollider", radius=rad, center=[0, rad, 0], isTrigger=True),
        comp("BeCrashFlyComponent", duration=1.0, hasRotation=False),
    ], children=[
        shape("rock", "sphere", P["stoneDark"], (0, rad, 0), (2 * rad, 2 * rad, 2 * rad)),
        shape("moss", "sphere", P["leaf"], (0, rad * 1.55, 0), (rad * 1.2, rad * 0.6, rad * 1.2)),
    ])
    starter = node("starter", comps=[comp("MoveStarterComponent", originPos=[0, 0, 0],
                                          targetPos=[0, 0, spec.get("sweepZ", -5.0)], duration=1.1)],
                   children=[stone])
    return node(name, comps=[comp("DyObstaticComponent", trigger="./trigger", starter="./starter")],
                children=[trigger_zone("trigger", spec, name, ["starter"]), starter])


def fuban(spec):
    name = "FuBan"
    b = spec["box"]
    w, h, d = b["x1"] - b["x0"], b["h"], b["z1"] - b["z0"]
    # A block standing on the road that sinks below the surface and rises
    # again, for ever, once its trigger has been touched.
    plat = node("dieLuo", comps=[
        comp("SunkensComponent", originPos=[0, 0, 0], targetPos=[0, -(h + 0.08), 0], duration=0.45,
             stopTime=0.7, isLoop=True, isUnStartHide=False, needReset=True),
        footprint_collider(b),
    ], children=[
        shape("block", "box", P["orange"], (0, h / 2, 0), (w, h, d)),
        shape("top", "box", P["yellow"], (0, h + 0.01, 0), (w * 0.8, 0.02, d * 0.8)),
    ])
    slot = shape("slot", "box", P["dark"], (0, 0.003, 0), (w + 0.08, 0.008, d + 0.08))
    return node(name, comps=[comp("DyObstaticComponent", trigger="./trigger", starter="./dieLuo")],
                children=[trigger_zone("trigger", spec, name, ["dieLuo"]), plat, slot])


def dyobs():
    makers = {1: chuizi, 2: door, 3: gunshi, 4: fuban}
    return [makers[int(k)](FP["dyobstacle"][k]) for k in sorted(FP["dyobstacle"], key=int)]


# ------------------------------------------------------------- breakables, tools
def brokens():
    out = []
    for k in sorted(FP["brokens"], key=int):
        spec = FP["brokens"][k]
        b = spec["box"]
        w, h, d = b["x1"] - b["x0"], b["h"], b["z1"] - b["z0"]
        if k == "1":
            kids = [shape("crate", "box", None, (0, h / 2, 0), (w, h, d), material="materials/world/crate")]
            for s in (-1, 1):
                kids.append(shape(f"slat{s}", "box", P["woodDark"], (0, h / 2, s * (d / 2 + 0.005)),
                                  (w * 0.95, 0.08, 0.01), rot=(0, 0, 45)))
                kids.append(shape(f"edge{s}", "box", P["woodDark"], (s * (w / 2 - 0.03), h / 2, -d / 2 - 0.005),
                                  (0.06, h, 0.012)))
        else:
            kids = [
                shape("plank", "box", P["wood"], (0, h * 0.6, 0), (w, h * 0.5, d * 0.4)),
                shape("postL", "box", P["woodDark"], (-w / 2 + 0.05, h / 2, 0), (0.08, h, d * 0.6)),
                shape("postR", "box", P["woodDark"], (w / 2 - 0.05, h / 2, 0), (0.08, h, d * 0.6)),
            ]
        # The breakable's own node carries the collider: the ball gives that node back to its pool.
        out.append(node(spec["contact"], comps=[footprint_collider(b)], children=kids))
    return out


def tools():
    out = []
    for k in sorted(FP["tools"], key=int):
        spec = FP["tools"][k]
        b = spec["box"]
        h = b["h"]
        if k == "1":
            icon = [
                shape("armL", "box", P["red"], (-0.1, 0.06, 0), (0.07, 0.2, 0.07)),
                shape("armR", "box", P["red"], (0.1, 0.06, 0), (0.07, 0.2, 0.07)),
                shape("bow", "box", P["red"], (0, -0.06, 0), (0.27, 0.07, 0.07)),
                shape("tipL", "box", P["metal"], (-0.1, 0.18, 0), (0.075, 0.06, 0.075)),
                shape("tipR", "box", P["metal"], (0.1, 0.18, 0), (0.075, 0.06, 0.075)),
            ]
        else:
            icon = [
                shape("coinA", "cylinder", P["gold"], (-0.04, 0.0, 0.02), (0.24, 0.04, 0.24), rot=(90, 0, 0)),
                shape("coinB", "cylinder", P["orange"], (0.04, 0.04, -0.02), (0.24, 0.04, 0.24), rot=(90, 0, 0)),
                shape("gem", "sphere", P["purple"], (0.04, 0.04, -0.05), (0.08, 0.08, 0.03)),
            ]
        kids = [
            node("icon", (0, h * 0.55, 0), children=icon,
                 comps=[comp("Animation", clips="anims/world/bob", defaultState="bob", playOnAwake=True)]),
            shape("halo", "plane", None, (0, 0.01, 0), (0.6, 1, 0.6), material="materials/world/glow"),
        ]
        out.append(node(spec["contact"], comps=[footprint_collider(b)], children=kids))
    return out


# --------------------------------------------------- ramps, hills, sliders, gate
def ramps():
    w, h, l = RAMP["w"], RAMP["h"], RAMP["l"]
    kids = [
        shape("wedge", "wedge", None, (0, h / 2, l / 2), (w, h, l), material="materials/world/chevron"),
        shape("trimL", "wedge", P["white"], (-w / 2 - 0.03, h / 2 + 0.01, l / 2), (0.06, h + 0.02, l)),
        shape("trimR", "wedge", P["white"], (w / 2 + 0.03, h / 2 + 0.01, l / 2), (0.06, h + 0.02, l)),
        shape("back", "box", P["orange"], (0, h / 2, l - 0.02), (w + 0.12, h, 0.04)),
    ]
    return [node("ramp1", children=kids)]


def hills():
    out = []
    for k in sorted(HILLS):
        d = HILLS[k]
        kids = [
            node("mound", comps=[mr(f"meshes/world/hill{k}", "materials/world/flat", P["leaf2"])]),
            shape("cap", "sphere", P["leaf"], (0, d["h"] * 0.92, d["l"] / 2), (d["w"] * 0.45, 0.12, d["l"] * 0.45)),
            shape("flower", "sphere", P["pink"], (0.08, d["h"] + 0.04, d["l"] / 2), (0.09, 0.09, 0.09)),
            shape("rock", "sphere", P["stone"], (-d["w"] * 0.3, 0.05, d["l"] * 0.25), (0.22, 0.16, 0.2)),
        ]
        out.append(node(f"hill{k}_{FP['hills'][str(k)]['name']}", children=kids))
    return out


def sliders():
    kids = [node("deck", comps=[mr("meshes/world/sliderDeck", "materials/world/sliderDeck")])]
    for s, nm in ((-1, "L"), (1, "R")):
        kids.append(node(f"rail{nm}", (s * (SLIDER_W / 2 + 0.05), 0, 0),
                         comps=[mr("meshes/world/sliderRail", "materials/world/flat", P["white"])]))
    return [node("slider1", children=kids)]


def end_gates():
    spec = FP["endPoints"]["1"]
    b = spec["box"]
    opening = 2 * HW + 0.3
    sx = opening / 0.6
    sy = (b["h"] + 0.3) / 0.8
    kids = [
        shape("arch", "arch", P["pink"], (0, sy / 2, 0), (sx, sy, 0.35)),
        node("endPoint", comps=[footprint_collider(b)]),
    ]
    for i in range(11):
        for j in range(2):
            c = P["dark"] if (i + j) % 2 == 0 else P["white"]
            kids.append(shape(f"check{i}{j}", "box", c, (-HW + (i + 0.5) * (2 * HW / 11), 0.004, (j - 0.5) * 0.2),
                              (2 * HW / 11, 0.01, 0.2)))
    for s, col in ((-1, P["yellow"]), (1, P["teal"])):
        kids.append(shape(f"balloon{s}", "sphere", col, (s * (opening / 2 + 0.35), sy + 0.2, 0), (0.35, 0.42, 0.35)))
    kids.append(node("confetti", (0, sy, 0), comps=[particles(
        loop=True, burst=0, rate=14, lifetimeMin=1.5, lifetimeMax=2.5, speedMin=0.6, speedMax=1.4,
        sizeMin=0.06, sizeMax=0.1, endSize=1.0, startColor=colour(P["yellow"]), endColor=colour(P["pink"], 0.0),
        gravity=0.05, spread=60, radius=1.2, mesh="box", billboard=False, spin=240,
        material="materials/world/chip", duration=2.0, playOnAwake=True)]))
    return [node("endGate", comps=[], children=kids)]


# --------------------------------------------------------------- decorations
def deco(name, kids):
    return node(name, children=kids)


def decorations():
    g = GRASS_Y
    fence = [shape(f"post{i}", "box", P["white"], (0, g + 0.2, -0.5 + i * 0.5), (0.07, 0.4, 0.07)) for i in range(3)]
    fence += [shape(f"rail{j}", "box", P["white"], (0, g + 0.14 + 0.16 * j, 0), (0.04, 0.05, 1.1)) for j in range(2)]
    stone = [
        shape("big", "sphere", P["stone"], (0, g + 0.12, 0), (0.55, 0.34, 0.45)),
        shape("small", "sphere", P["stoneDark"], (0.25, g + 0.07, 0.18), (0.26, 0.18, 0.24)),
    ]
    tree = [
        shape("trunk", "cylinder", P["trunk"], (0, g + 0.3, 0), (0.12, 0.6, 0.12)),
        shape("crown", "sphere", P["leaf"], (0, g + 0.8, 0), (0.75, 0.7, 0.75)),
        shape("crown2", "sphere", P["leaf2"], (0.18, g + 1.05, 0.05), (0.42, 0.4, 0.42)),
    ]
    grass = [shape(f"blade{i}", "cone", P["leaf"] if i % 2 else P["leaf2"],
                   (math.cos(i * 2.1) * 0.08, g + 0.1, math.sin(i * 2.1) * 0.08), (0.07, 0.22 + 0.04 * (i % 3), 0.07),
                   rot=(math.cos(i * 2.1) * 15, 0, math.sin(i * 2.1) * 15)) for i in range(5)]
    flowers = []
    for i, col in enumerate((P["pink"], P["yellow"], P["white"], P["red"])):
        a = i * 1.7
        x, z = math.cos(a) * 0.13, math.sin(a) * 0.13
        flowers.append(shape(f"stem{i}", "cylinder", P["leaf2"], (x, g + 0.08, z), (0.02, 0.16, 0.02)))
        flowers.append(shape(f"bloom{i}", "sphere", col, (x, g + 0.17, z), (0.08, 0.06, 0.08)))
    bridge_near = [
        shape("deck", "box", P["wood"], (0, g + 0.12, 0.0), (0.55, 0.05, 1.3), rot=(-8, 0, 0)),
        shape("postA", "box", P["woodDark"], (-0.3, g + 0.22, -0.55), (0.07, 0.44, 0.07)),
        shape("postB", "box", P["woodDark"], (0.3, g + 0.22, -0.55), (0.07, 0.44, 0.07)),
        shape("rope", "box", P["woodDark"], (-0.3, g + 0.36, 0.0), (0.03, 0.03, 1.2), rot=(-8, 0, 0)),
    ]
    bridge_far = [
        shape("deck", "box", P["wood"], (0, g + 0.1, 0.0), (0.55, 0.05, 1.1), rot=(10, 0, 6)),
        shape("plank", "box", P["woodDark"], (0.1, g + 0.05, 0.7), (0.5, 0.04, 0.14), rot=(0, 25, 0)),
        shape("postA", "box", P["woodDark"], (0.3, g + 0.2, 0.45), (0.07, 0.4, 0.07)),
    ]
    pine = [
        shape("trunk", "cylinder", P["trunk"], (0, g + 0.15, 0), (0.1, 0.3, 0.1)),
        shape("tier0", "cone", P["leaf2"], (0, g + 0.45, 0), (0.7, 0.5, 0.7)),
        shape("tier1", "cone", P["leaf2"], (0, g + 0.75, 0), (0.55, 0.45, 0.55)),
        shape("tier2", "cone", P["leaf"], (0, g + 1.02, 0), (0.38, 0.38, 0.38)),
    ]
    kinds = {1: fence, 2: stone, 3: tree, 4: grass, 5: flowers, 6: bridge_near, 7: bridge_far, 8: pine}
    return [deco(FP["decorate"][k]["name"], kinds[int(k)]) for k in sorted(FP["decorate"], key=int)]


# --------------------------------------------------------------------- coins
def coins():
    shapes = [
        ("box", (COIN, COIN, COIN), None),
        ("box", (COIN * 0.78, COIN * 0.78, COIN * 0.78), (0, 45, 0)),
        ("cylinder", (COIN, COIN * 0.7, COIN), None),
    ]
    out = []
    for i in range(T["coinTemplates"]):
        mesh, size, rot = shapes[i % len(shapes)]
        block = node("block", rot=rot, scale=size, comps=[mr(mesh, "materials/world/coin", P["gold"])])
        out.append(node(f"coin{i}", children=[block]))
    return out


# --------------------------------------------------------------------- actor
def actor():
    model = node("model", (0, BALL_R, 0), comps=[
        comp("MeshRenderer", mesh="meshes/world/ball", material="materials/world/ball", mainTexture="mat/10000"),
    ])
    still = node("eff_noRotation", (0, BALL_R, 0), comps=[comp("RotLocker", space=0, rotation=[0, 0, 0])])
    # The actor node itself draws the soft shadow: it does not roll, and it
    # grows with the ball.
    return node("actor_1", comps=[
        mr("meshes/world/shadow", "materials/world/shadow"),
        comp("Body", isKinematic=True),
        comp("SphereCollider", radius=BALL_R, center=[0, BALL_R, 0], isTrigger=True),
    ], children=[model, still])


# ------------------------------------------------------------------- effects
def particles(**f):
    f.setdefault("material", "materials/world/spark")
    return comp("ParticleSystem", **f)


def burst(name, count, colours, size, speed, gravity=1.0, mesh="box", spin=360.0, life=(0.6, 1.0)):
    return node(name, comps=[particles(
        burst=count, rate=0, loop=False, duration=0.2, lifetimeMin=life[0], lifetimeMax=life[1],
        speedMin=speed[0], speedMax=speed[1], sizeMin=size[0], sizeMax=size[1], endSize=0.4,
        startColor=colour(colours[0]), endColor=colour(colours[1], 0.0), gravity=gravity, spread=70,
        radius=0.05, mesh=mesh, billboard=(mesh == "quad"), spin=spin, worldSpace=True,
        material="materials/world/chip" if mesh != "quad" else "materials/world/spark", playOnAwake=False)])


def effects():
    out = [
        burst("FX_QZT_BlockDie_L", 26, (P["wood"], P["woodDark"]), (0.06, 0.12), (1.5, 3.2)),
        burst("FX_QZT_BlockDie_S", 14, (P["wood"], P["yellow"]), (0.04, 0.08), (1.0, 2.4)),
        node("FX_QZT_Smoke", comps=[particles(
            burst=18, rate=0, loop=False, duration=0.3, lifetimeMin=0.5, lifetimeMax=0.9, speedMin=0.4,
            speedMax=1.2, sizeMin=0.25, sizeMax=0.45, endSize=2.2, startColor=colour("#ffffff", 0.9),
            endColor=colour("#ffffff", 0.0), gravity=-0.02, spread=80, radius=0.15,
            material="materials/world/puff", playOnAwake=False)]),
        node("FX_QZT_Bigger", comps=[particles(
            burst=24, loop=False, duration=0.3, lifetimeMin=0.4, lifetimeMax=0.7, speedMin=0.8, speedMax=1.6,
            sizeMin=0.08, sizeMax=0.14, endSize=0.2, startColor=colour(P["yellow"]), endColor=colour(P["white"], 0),
            spread=180, radius=0.2, playOnAwake=False)]),
        node("FX_QZT_Speed", comps=[particles(
            burst=0, rate=40, loop=False, duration=1.2, lifetimeMin=0.25, lifetimeMax=0.4, speedMin=3.0,
            speedMax=4.0, sizeMin=0.03, sizeMax=0.05, endSize=0.5, startColor=colour(P["white"], 0.9),
            endColor=colour(P["sky"], 0.0), spread=12, radius=0.3, playOnAwake=False)], rot=(-90, 0, 0)),
        node("FX_QZT_GetMagnet", comps=[particles(
            burst=0, rate=18, loop=True, duration=1.0, lifetimeMin=0.5, lifetimeMax=0.8, speedMin=0.1,
            speedMax=0.3, sizeMin=0.06, sizeMax=0.1, endSize=0.3, startColor=colour(P["red"]),
            endColor=colour(P["pink"], 0.0), spread=180, radius=0.32, playOnAwake=False)]),
        node("FX_QZT_GetItem", comps=[particles(
            burst=20, loop=False, duration=0.3, lifetimeMin=0.4, lifetimeMax=0.8, speedMin=0.6, speedMax=1.4,
            sizeMin=0.06, sizeMax=0.12, endSize=0.2, startColor=colour(P["gold"]), endColor=colour(P["purple"], 0),
            spread=60, radius=0.15, playOnAwake=False)]),
        node("FX_QZT_LostSmoke", comps=[particles(
            burst=24, loop=False, duration=0.3, lifetimeMin=0.6, lifetimeMax=1.1, speedMin=0.5, speedMax=1.5,
            sizeMin=0.2, sizeMax=0.4, endSize=2.0, startColor=colour("#e8e3f0", 0.95),
            endColor=colour("#b8b0c8", 0.0), gravity=-0.03, spread=90, radius=0.1,
            material="materials/world/puff", playOnAwake=False)]),
        node("maxEff", comps=[particles(
            burst=0, rate=22, loop=True, duration=1.0, lifetimeMin=0.5, lifetimeMax=0.9, speedMin=0.2,
            speedMax=0.6, sizeMin=0.08, sizeMax=0.14, endSize=0.2, startColor=colour(P["gold"]),
            endColor=colour(P["pink"], 0.0), gravity=-0.05, spread=180, radius=0.35, playOnAwake=False)]),
    ]
    return out


# ------------------------------------------------------------- the resources
def resources():
    roads = [road(int(k), FP["roads"][k]) for k in sorted(FP["roads"], key=int)]
    groups = [
        node("actors", children=[actor()]),
        node("effs", children=effects()),
        node("scenes", children=[node("roads", children=roads)]),
        node("coins", children=coins()),
        node("trees", children=decorations()),
        node("obs", children=obstacles()),
        node("dyobs", children=dyobs()),
        node("brokens", children=brokens()),
        node("tools", children=tools()),
        node("ramps", children=ramps()),
        node("endPoints", children=end_gates()),
        node("sliders", children=sliders()),
        node("hills", children=hills()),
    ]
    return node("resources", children=groups)


def catalogue_scene(res):
    """scenes/catalogue.json: every template laid out and seen from above. The
    roads run one after the other (each with the sides the scene manager copies
    onto it); the other kinds stand in rows on the ground beside them."""
    import copy
    by = {g["name"]: g for g in res["children"]}
    roads = by["scenes"]["children"][0]["children"]
    sides = [c for c in roads[0]["children"] if c["name"] in ("sideL", "sideR")]
    placed = []
    for i, rd in enumerate(roads):
        r = copy.deepcopy(rd)
        r["position"] = vec((0, 0, ROAD * i))
        if i > 0:
            r["children"] = r.get("children", []) + copy.deepcopy(sides)
        placed.append(r)
    rows = [("coins", -1), ("actors", -1), ("obs", 1), ("brokens", -1), ("tools", -1), ("dyobs", 1),
            ("ramps", -1), ("hills", -1), ("sliders", -1), ("trees", 1), ("endPoints", -1)]
    z_right = z_left = 1.5
    for gname, sign in rows:
        kids = by[gname].get("children", [])
        step = {"dyobs": 2.4, "coins": 0.5, "trees": 1.4}.get(gname, 1.6)
        depth = {"dyobs": 5.0, "coins": 1.5, "actors": 2.0}.get(gname, 3.2)
        z = z_right if sign > 0 else z_left
        for k, t in enumerate(kids):
            c = copy.deepcopy(t)
            c["position"] = vec((sign * (HW + 1.6 + step * k), 0, z))
            if gname == "dyobs":
                relink_hazard(c, c["name"])
                for ch in c.get("children", []):
                    if ch["name"].startswith("trigger"):
                        ch["position"] = vec((0, 0, -2.5))
            placed.append(c)
        if sign > 0:
            z_right += depth
        else:
            z_left += depth
    cam = node("camParent", (0.0, 9.5, -5.0), (42, 0, 0), children=[
        node("camera", comps=[comp("Camera", fieldOfView=62, nearClip=0.3, farClip=200,
                                   background=colour(FOGS["fog0"]["color"]))])])
    return [light(), cam, node("scene", children=placed)]


def relink_hazard(hazard, name):
    """A copy of a moving hazard placed under "scene" as `name`: its trigger's
    reference to the starter follows it there."""
    hazard["name"] = name
    for ch in hazard.get("children", []):
        for c in ch.get("components", []):
            st = c["fields"].get("starter") if c["type"] == "TriggerComponent" else None
            if st:
                c["fields"]["starter"] = "scene/" + name + "/" + st.split("/", 3)[3]


# --------------------------------------------------- camera, weather, light
CAMERA_POS = (0.0, 2.8, -3.7)
CAMERA_PITCH = 28.0


def cam_parent():
    # Every layer but "UI" (5): the screens' preview stages are not part of the world.
    cam = node("camera", comps=[comp("Camera", fieldOfView=54, nearClip=0.1, farClip=140,
                                     background=colour(FOGS["fog0"]["color"]), cullingMask=~(1 << 5))])
    # The backdrop stands past the far end of the fog and fills the view behind the track.
    # It faces the camera, so all of it lies past the fog: where the sky has the fog's
    # colour it would change no pixel, and the renderer leaves it out.
    dist = 78.0
    fog = node("fog", (0, 6.0, dist), (0, 0, 0), (260, 90, 1),
               comps=[mr("quad", "fog0"), comp("FogMesh")])
    return node("camParent", CAMERA_POS, (CAMERA_PITCH, 0, 0), children=[cam, fog])


def light():
    # Sun plus sky light add up to about 1 on the ground, so bright colours stay
    # bright without washing out to white.
    return node("light", rot=(52, -32, 0), comps=[comp("Light", color=colour("#fff3e3"), intensity=0.46,
                                                         skyAmbient=colour("#959db0"),
                                                         groundAmbient=colour("#776f80"))])


def bend():
    return node("bend", comps=[comp("WorldBend", bendX=-1.0, bendY=-1.2, bendStart=8.0, bendScale=0.0011)])


def scene_root():
    """The moving world. It starts with an apron of road behind the start, so
    that the camera, which stands behind the ball, sees road under it; the
    apron moves away with the world once the ball rolls."""
    apron = [shape(f"surface{i}", "box@10", None, (0, -0.125, -ROAD / 2 - ROAD * i), (2 * HW, 0.25, ROAD),
                   material="materials/world/road") for i in range(2)]
    for i in range(2):
        for sd in (side("sideL", -1), side("sideR", 1)):
            sd["name"] = f"{sd['name']}{i}"
            sd["position"] = vec((0, 0, -ROAD * (i + 1)))
            apron.append(sd)
    return node("scene", children=[node("startApron", children=apron)])


def weather():
    return node("weather", (0, 0, 0))


def snow():
    # Three shells of flakes around the stretch of track in view fill it evenly.
    layers = []
    for k, rad in enumerate((2.5, 5.0, 8.0)):
        layers.append(node(f"flakes{k}", comps=[particles(
            loop=True, burst=0, rate=24 + 20 * k, duration=2.0, maxParticles=400, lifetimeMin=3.0,
            lifetimeMax=4.5, speedMin=0.1, speedMax=0.3, sizeMin=0.07, sizeMax=0.13, endSize=0.8,
            startColor=colour("#ffffff", 0.95), endColor=colour("#ffffff", 0.0), gravity=0.01, spread=180,
            radius=rad, worldSpace=False, material="materials/world/puff", playOnAwake=True)]))
    return node("snow", (0, 2.5, 7.0), children=layers)


# ------------------------------------------------------- ball looks and effects
def item_table():
    path = os.path.join(ASSETS, "table", "Item.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            rows = json.load(f).get("list", [])
        return [row for row in rows if isinstance(row, dict) and "id" in row]
    # Until the item table exists: the default look and effect and a few more.
    return [{"id": 10000 + i, "extends": 0} for i in range(8)] + [{"id": 11000 + i, "extends": i % 2} for i in range(6)]


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    rgb = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return tuple(255 * c for c in rgb)


def look_pixel(index):
    """Pictures for the ball looks: equirectangular, 128 x 64."""
    base_h = (index * 0.137) % 1.0
    c1 = hsv(base_h, 0.55, 1.0)
    c2 = hsv((base_h + 0.5) % 1.0, 0.6, 1.0)
    white = (255, 255, 255)
    kind = index % 8

    def px(x, y):
        u, v = (x + 0.5) / 128, (y + 0.5) / 64
        if index == 0:  # the plain ball: white with soft coloured bands
            band = abs(((u * 4) % 1.0) - 0.5) < 0.12
            return (*((255, 150, 170) if band else white), 255)
        if kind == 1:  # stripes around
            return (*(c1 if int(u * 10) % 2 else white), 255)
        if kind == 2:  # dots
            du, dv = (u * 8) % 1.0 - 0.5, (v * 4) % 1.0 - 0.5
            return (*(c1 if du * du + dv * dv < 0.07 else c2), 255)
        if kind == 3:  # checker
            return (*(c1 if (int(u * 8) + int(v * 4)) % 2 else white), 255)
        if kind == 4:  # melon: bands and a pale cap
            if v < 0.08 or v > 0.92:
                return (*white, 255)
            return (*(c1 if abs(math.sin(u * math.pi * 12)) > 0.5 else c2), 255)
        if kind == 5:  # planet: bands across the latitudes
            t = math.sin(v * math.pi * 7 + math.sin(u * math.pi * 4))
            return (*(c1 if t > 0.2 else c2 if t > -0.4 else white), 255)
        if kind == 6:  # zigzag
            zz = abs(((u * 8) % 1.0) - 0.5) * 0.25
            return (*(c1 if int((v + zz) * 8) % 2 else c2), 255)
        # rainbow
        return (*hsv((u + v * 0.3) % 1.0, 0.5, 1.0), 255)
    return px


def ball_effect(item_id, index, on_still):
    hue = (index * 0.21) % 1.0
    a, b = hsv(hue, 0.5, 1.0), hsv((hue + 0.15) % 1.0, 0.7, 1.0)
    hexa = "#%02x%02x%02x" % tuple(int(c) for c in a)
    hexb = "#%02x%02x%02x" % tuple(int(c) for c in b)
    # On the rolling model an effect leaves a trail in the world; on the still
    # child it sparkles around the ball.
    trail = not on_still
    return node(str(item_id), comps=[particles(
        loop=True, burst=0, rate=26 if trail else 14, duration=1.0, lifetimeMin=0.4, lifetimeMax=0.8,
        speedMin=0.05 if trail else 0.2, speedMax=0.2 if trail else 0.5, sizeMin=0.05, sizeMax=0.1,
        endSize=0.1, startColor=colour(hexa), endColor=colour(hexb, 0.0), gravity=-0.01 if trail else 0.0,
        spread=180, radius=0.16, worldSpace=trail, playOnAwake=True)])


def preview_effect(item_id, index):
    """The effect on the skin screen's still ball: the same colours, denser and
    deeper so that they show on the light panel (blended, not added: light on
    light would vanish), and close enough to the ball to stay in the picture."""
    hue = (index * 0.21) % 1.0
    a, b = hsv(hue, 0.8, 0.95), hsv((hue + 0.15) % 1.0, 0.85, 0.9)
    hexa = "#%02x%02x%02x" % tuple(int(c) for c in a)
    hexb = "#%02x%02x%02x" % tuple(int(c) for c in b)
    return node(str(item_id), comps=[particles(
        loop=True, burst=0, rate=40, duration=1.0, lifetimeMin=0.5, lifetimeMax=1.0,
        speedMin=0.04, speedMax=0.1, sizeMin=0.035, sizeMax=0.06, endSize=0.02,
        startColor=colour(hexa), endColor=colour(hexb, 0.0), gravity=0.0, spread=180, radius=0.17,
        worldSpace=False, playOnAwake=True, material="materials/world/puff")])


# ---------------------------------------------------------------- animations
ANIMS = {
    "spin": {"states": [
        {"name": "spinZ", "length": 1.6, "loop": True, "tracks": [
            {"property": "rotation", "keys": [[0, 0, 0, 0], [0.8, 0, 0, 180], [1.6, 0, 0, 360]]}]}]},
    "bob": {"states": [
        {"name": "bob", "length": 1.2, "loop": True, "tracks": [
            {"property": "position", "keys": [[0, 0, 0.22, 0], [0.6, 0, 0.3, 0], [1.2, 0, 0.22, 0]]}]}]},
    "button": {"states": [
        {"name": "normal", "length": 0.1, "loop": False, "tracks": [
            {"path": "button", "property": "position", "keys": [[0, 0, 0, 0], [0.1, 0, 0, 0]]}]},
        {"name": "play", "length": 0.15, "loop": False, "tracks": [
            {"path": "button", "property": "position", "keys": [[0, 0, 0, 0], [0.15, 0, -0.045, 0]]}]}]},
}


# ----------------------------------------------------------------- filtering
def strip_unregistered(n):
    """Drops components whose type is not registered (see the header)."""
    if isinstance(n, list):
        for e in n:
            strip_unregistered(e)
        return n
    kept = []
    for c in n.get("components", []):
        if c["type"] in REGISTERED:
            kept.append(c)
        else:
            SKIPPED[c["type"]] = SKIPPED.get(c["type"], 0) + 1
    if "components" in n:
        if kept:
            n["components"] = kept
        else:
            del n["components"]
    for ch in n.get("children", []):
        strip_unregistered(ch)
    return n


# -------------------------------------------------------------------- output
def write_json(rel, data, compact=False):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if compact:
            json.dump(data, f, separators=(",", ":"))
        else:
            json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def write_mesh(name, m):
    write_json(f"meshes/world/{name}.json", m.to_json(), compact=True)


def profile_points(length, profile, maxh, steps=40):
    """The height profile sampled finely (linear between its 11 values, as
    the rules read it)."""
    zs, ys = [], []
    for i in range(steps + 1):
        t = i / steps
        k = min(int(t * 10), 9)
        f = t * 10 - k
        zs.append(length * t)
        ys.append(maxh * (profile[k] + (profile[k + 1] - profile[k]) * f))
    return zs, ys


def planks_pixel(x, y):
    """Boards across the deck: light wood with dark seams and a soft grain."""
    v = y % 32
    seam = v < 2
    grain = 8 * math.sin(x * 0.35 + (y // 32) * 1.7)
    c = 150 if seam else 238 + grain
    return (c, c, c, 255)


def road_pixel(x, y):
    """Road tiles: a pale surface with soft grout lines, tinted by the material."""
    u, v = x % 64, y % 64
    line = min(u, 63 - u, v, 63 - v)
    shade = 240 if line < 2 else 255 - 5 * (((x // 64) + (y // 64)) % 2)
    return (shade, shade, min(255, shade + 4), 255)


def main():
    os.chdir(ROOT)
    os.makedirs(os.path.join(ASSETS, "textures", "world"), exist_ok=True)
    write_png(os.path.join(ASSETS, "textures", "world", "road.png"), 128, 128, road_pixel)
    write_png(os.path.join(ASSETS, "textures", "world", "planks.png"), 64, 64, planks_pixel)
    for name, m in MATERIALS.items():
        write_json(f"materials/world/{name}.json", m)
    for name, f in FOGS.items():
        write_json(f"{name}.json", {
            "shader": "unlit", "color": f["color"], "mainTexture": "textures/fog_gradient",
            "transparent": True, "fog": False, "bend": False, "mipmaps": False,
            "sceneFog": {"color": f["color"], "start": f["start"], "end": f["end"]}})
    for name, a in ANIMS.items():
        write_json(f"anims/world/{name}.json", a)

    write_mesh("ball", meshes.sphere(BALL_R))
    write_mesh("shadow", meshes.ground_quad(BALL_R * 3.6, 0.006, 0.06, 0.1))
    zs, ys = profile_points(RILL_L, RILL_PROFILE, RILL_MAX)
    write_mesh("rillDeck", meshes.profile_solid(zs, ys, 2 * HW, 0.12))
    write_mesh("rillRail", meshes.profile_solid(zs, ys, 0.05, 0.05))
    zs, ys = profile_points(SLIDER_L, SLIDER_PROFILE, SLIDER_MAX)
    ys = [max(y, 0.02) for y in ys]
    write_mesh("sliderDeck", meshes.profile_solid(zs, ys, SLIDER_W, max(ys) + 0.02))
    write_mesh("sliderRail", meshes.profile_solid(zs, [y + 0.06 for y in ys], 0.1, max(ys) + 0.08))
    for k, d in HILLS.items():
        write_mesh(f"hill{k}", meshes.mound(d["w"], d["h"], d["l"]))

    items = item_table()
    looks = [i for i in items if 10000 <= i["id"] <= 10999]
    effs = [i for i in items if 11001 <= i["id"] <= 11999]
    os.makedirs(os.path.join(ASSETS, "mat"), exist_ok=True)
    for row in looks:
        idx = row["id"] - 10000
        write_png(os.path.join(ASSETS, "mat", f"{row['id']}.png"), 128, 64, look_pixel(idx))
    for row in effs:
        write_json(f"effs/{row['id']}.json", strip_unregistered(ball_effect(row["id"], row["id"] - 11000, row.get("extends", 0) == 1)))
        # The skin screen's preview: the ball stands still there, so every effect sparkles around it.
        write_json(f"skinEffs/{row['id']}.json", strip_unregistered(preview_effect(row["id"], row["id"] - 11000)))

    res = strip_unregistered(resources())
    write_json("prefabs/resources.json", res)
    write_json("prefabs/camParent.json", strip_unregistered(cam_parent()))
    write_json("prefabs/weather.json", strip_unregistered(weather()))
    write_json("prefabs/scene.json", strip_unregistered(scene_root()))
    write_json("prefabs/light.json", strip_unregistered(node("environment", children=[light(), bend()])))
    write_json("snow.json", strip_unregistered(snow()))

    write_json("scenes/catalogue.json", strip_unregistered(catalogue_scene(resources())), compact=True)
    if SKIPPED:
        print("left out (not registered yet):", ", ".join(f"{k} x{v}" for k, v in sorted(SKIPPED.items())))
    print(f"wrote the world: {len(looks)} looks, {len(effs)} ball effects")


if __name__ == "__main__":
    main()
