#!/usr/bin/env python3
"""Writes the renderer's showcase: assets/scenes/render_showcase.json with its
materials (assets/materials/showcase/) and clips (assets/anims/showcase.json).

The scene shows every built-in mesh, coloured and textured materials, fog into
the distance, the world bend, a particle burst and animated nodes, in the look
of the game: a pastel track floating over a calm sea, coin blocks in rainbow
colours. Its output is committed; run it again after a change here.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

SKY = "#8fd3ff"
FOG = "#ffe3ef"

MATERIALS = {
    "road": {"color": "#efe6ff", "mainTexture": "textures/road", "tiling": [1, 60]},
    "rail": {"color": "#7ee3c9"},
    "sea": {"color": "#8fe3ee"},
    "ball": {"mainTexture": "textures/ball_stripes"},
    "coin": {"color": "#ffffff"},
    "wall": {"color": "#ff6f7d"},
    "pillar": {"color": "#ffd166"},
    "ramp": {"color": "#6fc3ff", "mainTexture": "textures/chevrons"},
    "gate": {"color": "#b892ff"},
    "leaf": {"color": "#5fd68f"},
    "trunk": {"color": "#d3976a"},
    "stone": {"color": "#aeb4cc"},
    "spike": {"color": "#ff9f5a"},
    "pad": {"color": "#ffffff", "shader": "unlit", "transparent": True, "fog": True,
            "mainTexture": "textures/particle"},
    "shadow": {"color": [0.35, 0.25, 0.55, 0.45], "shader": "unlit", "transparent": True,
               "mainTexture": "textures/particle"},
    "fog0": {"shader": "unlit", "color": FOG, "mainTexture": "textures/fog_gradient",
             "transparent": True, "fog": False, "bend": False, "mipmaps": False,
             "sceneFog": {"color": FOG, "start": 22, "end": 80}},
    "fog1": {"shader": "unlit", "color": "#dcd6ff", "mainTexture": "textures/fog_gradient",
             "transparent": True, "fog": False, "bend": False, "mipmaps": False,
             "sceneFog": {"color": "#dcd6ff", "start": 25, "end": 110}},
}

# Generic materials of the engine (the particle system's default).
ENGINE_MATERIALS = {
    "particle": {"shader": "unlit", "mainTexture": "textures/particle", "transparent": True,
                 "additive": True},
}

CLIPS = {"states": [
    {"name": "spin", "length": 2.0, "loop": True, "tracks": [
        {"property": "rotation", "keys": [[0, 0, 0, 45], [1, 0, 180, 45], [2, 0, 360, 45]]},
        {"property": "position", "keys": [[0, -0.9, 1.3, 8], [1, -0.9, 1.8, 8], [2, -0.9, 1.3, 8]]}]},
    {"name": "pulse", "length": 1.2, "loop": True, "tracks": [
        {"property": "scale", "keys": [[0, 3.2, 3.2, 0.6], [0.6, 3.5, 3.5, 0.6], [1.2, 3.2, 3.2, 0.6]]},
        {"property": "color", "keys": [[0, 0.72, 0.57, 1, 1], [0.6, 1, 0.55, 0.8, 1], [1.2, 0.72, 0.57, 1, 1]]}]},
]}

RAINBOW = ["#ff5f6d", "#ff9f43", "#ffd93d", "#6bdb6b", "#3ec7ff", "#6c7bff", "#c56cff"]


def hex_rgba(h):
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (1, 3, 5)] + [1.0]


def renderer(mesh, material, color=None):
    fields = {"mesh": mesh, "material": "materials/showcase/" + material}
    if color:
        fields["color"] = hex_rgba(color)
        fields["useColor"] = True
    return {"type": "MeshRenderer", "fields": fields}


def node(name, pos=None, rot=None, scale=None, components=None, children=None):
    n = {"name": name}
    if pos is not None:
        n["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        n["rotation"] = rot
    if scale is not None:
        n["scale"] = [round(v, 4) for v in scale]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def coin(name, pos, color):
    return node(name, pos, scale=[0.32, 0.32, 0.32], components=[renderer("box", "coin", color)])


def coins():
    out = []
    # Three lines of blocks, each line one colour after another.
    for row in range(9):
        for lane, x in enumerate((-0.7, 0.0, 0.7)):
            colour = RAINBOW[(row + lane * 2) % len(RAINBOW)]
            out.append(coin(f"coin_{row}_{lane}", (x, 0.16, 3.6 + row * 0.75), colour))
    # A wave across the track.
    for i in range(16):
        x = -1.0 + i * (2.0 / 15)
        z = 11.5 + math.sin(i * 0.8) * 0.7
        out.append(coin(f"wave_{i}", (x, 0.16, z), RAINBOW[i % len(RAINBOW)]))
    # A standing pixel heart.
    heart = [
        ".XX.XX.",
        "XXXXXXX",
        "XXXXXXX",
        ".XXXXX.",
        "..XXX..",
        "...X...",
    ]
    for r, line in enumerate(heart):
        for c, ch in enumerate(line):
            if ch == "X":
                colour = "#ff4f7b" if (r + c) % 3 else "#ff8fab"
                out.append(coin(f"heart_{r}_{c}", (-0.96 + c * 0.32, 0.16 + (5 - r) * 0.32, 36.0), colour))
    return out


def tree(name, x, z, h):
    return node(name, (x, -3.0, z), children=[
        node("trunk", (0, h * 0.25, 0), scale=[0.5, h * 0.5, 0.5], components=[renderer("cylinder", "trunk")]),
        node("leaves", (0, h * 0.5 + 1.2, 0), scale=[2.4, 3.0, 2.4], components=[renderer("cone", "leaf")]),
    ])


def track():
    kids = [
        node("road", (0, -0.2, 100), scale=[2.6, 0.4, 210], components=[renderer("box@32", "road")]),
        node("railL", (-1.38, -0.05, 100), scale=[0.18, 0.5, 210], components=[renderer("box@32", "rail")]),
        node("railR", (1.38, -0.05, 100), scale=[0.18, 0.5, 210], components=[renderer("box@32", "rail")]),
        node("sea", (0, -3.0, 120), scale=[400, 1, 420], components=[renderer("plane@32", "sea")]),
        # Obstacles and terrain.
        node("wall", (-0.65, 0.5, 15), scale=[1.3, 1.0, 0.4], components=[renderer("box", "wall")]),
        node("pillar", (0.9, 0.6, 17), scale=[0.5, 1.2, 0.5], components=[renderer("cylinder", "pillar")]),
        node("spikeL", (-0.8, 0.3, 19.5), scale=[0.45, 0.6, 0.45], components=[renderer("cone", "spike")]),
        node("spikeM", (0.0, 0.3, 19.5), scale=[0.45, 0.6, 0.45], components=[renderer("cone", "spike")]),
        node("ramp", (0, 0.4, 23), scale=[2.2, 0.8, 3.0], components=[renderer("wedge@4", "ramp")]),
        node("gate", (0, 1.6, 30), scale=[3.2, 3.2, 0.6],
             components=[renderer("arch", "gate"),
                         {"type": "Animation", "fields": {"clips": "anims/showcase", "defaultState": "pulse"}}]),
        node("stone", (0.7, 0.45, 26.5), scale=[0.9, 0.9, 0.9], components=[renderer("sphere", "stone")]),
        node("pad", (0, 0.02, 2.2), scale=[1.6, 1, 1.6], components=[renderer("plane", "pad", "#ffe66d")]),
    ]
    kids += coins()
    # Trees on the sea beside the track, far into the fog.
    for i in range(18):
        z = 8 + i * 9.0
        kids.append(tree(f"treeL{i}", -5.5 - (i % 3) * 1.8, z, 5 + (i % 2)))
        kids.append(tree(f"treeR{i}", 5.8 + ((i + 1) % 3) * 1.6, z + 4.5, 5 + ((i + 1) % 2)))
    return node("scene", children=kids)


def scene():
    ball = node("ball", (0, 0.55, 1.6), rot=[0, 0, 0], scale=[1.1, 1.1, 1.1],
                components=[renderer("sphere", "ball")])
    shadow = node("ballShadow", (0.3, 0.015, 1.45), scale=[1.9, 1, 1.7],
                  components=[renderer("plane", "shadow")])
    # A looping sparkle burst around the ball and a pick-up that spins.
    sparks = node("sparks", (0, 0.6, 1.6), components=[{"type": "ParticleSystem", "fields": {
        "playOnAwake": True, "loop": True, "duration": 0.5, "burst": 24, "rate": 0,
        "lifetimeMin": 0.5, "lifetimeMax": 0.9, "speedMin": 1.5, "speedMax": 3.0,
        "sizeMin": 0.12, "sizeMax": 0.24, "endSize": 0.2, "gravity": 0.25, "spread": 70,
        "radius": 0.7, "startColor": [1, 0.85, 0.3, 1], "endColor": [1, 0.3, 0.6, 0]}}])
    debris = node("debris", (-0.65, 1.0, 15), components=[{"type": "ParticleSystem", "fields": {
        "playOnAwake": True, "loop": True, "duration": 1.0, "burst": 12, "mesh": "box",
        "material": "materials/showcase/coin", "billboard": False, "lifetimeMin": 0.8,
        "lifetimeMax": 1.0, "speedMin": 2, "speedMax": 3.5, "sizeMin": 0.15, "sizeMax": 0.22,
        "endSize": 0.6, "gravity": 0.6, "spread": 50, "spin": 360, "worldSpace": True,
        "startColor": [1, 0.44, 0.49, 1], "endColor": [1, 0.8, 0.4, 1]}}])
    gem = node("gem", (-0.9, 1.6, 8.0), components=[{"type": "Animation", "fields": {
        "clips": "anims/showcase", "defaultState": "spin"}}], children=[
        node("body", scale=[0.55, 0.55, 0.55], components=[renderer("box", "coin", "#3ec7ff")])])
    cam = node("camParent", (0, 4.6, -3.6), rot=[27, 0, 0], children=[
        node("camera", components=[{"type": "Camera", "fields": {
            "fieldOfView": 55, "nearClip": 0.3, "farClip": 260, "background": hex_rgba(SKY)}}]),
        node("fog", (0, 40, 150), rot=[-27, 0, 0], scale=[420, 110, 1], components=[
            renderer("quad", "fog0"), {"type": "FogMesh", "fields": {}}]),
    ])
    return [
        node("light", rot=[48, -35, 0], components=[{"type": "Light", "fields": {
            "color": [1, 0.97, 0.92, 1], "intensity": 0.55,
            "skyAmbient": [0.62, 0.64, 0.7, 1], "groundAmbient": [0.5, 0.46, 0.5, 1]}}]),
        node("bend", components=[{"type": "WorldBend", "fields": {
            "bendX": -1.4, "bendY": -2.0, "bendStart": 8, "bendScale": 0.0009}}]),
        cam, track(), shadow, ball, sparks, debris, gem,
    ]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for name, m in MATERIALS.items():
        write(os.path.join(ROOT, "materials", "showcase", name + ".json"), m)
    for name, m in ENGINE_MATERIALS.items():
        write(os.path.join(ROOT, "materials", name + ".json"), m)
    write(os.path.join(ROOT, "anims", "showcase.json"), CLIPS)
    write(os.path.join(ROOT, "scenes", "render_showcase.json"), scene())


if __name__ == "__main__":
    main()
