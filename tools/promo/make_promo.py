#!/usr/bin/env python3
"""Writes the sample cross-promotion set that glomer-server serves by default
(server/promo/): the promotion table of every store platform and one icon per
app, for a handful of made-up apps of the studio. Icons are drawn with
ImageMagick's `convert` (vector shapes on a gradient, no fonts, nothing
downloaded).

    python3 tools/promo/make_promo.py
"""
import json
import os
import shutil
import subprocess

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "server", "promo")
PLATFORMS = ["Google", "HuaWei", "Vivo", "TapTap", "C360", "XiaoMi", "SamSung", "MeiZu"]
THIS_APP = 5  # the game's own number in the table

# id, English and Chinese titles, weight, state (1 new, 2 hot), ad badge,
# apps that must not show the row, page positions, icon colours and shape.
APPS = [
    (1, "Pebble Hop", "卵石跳跳", 20, 2, 0, [], [0, 2], ("#ff9a8b", "#ff6a88"), "circle 128,128 128,56"),
    (2, "Tiny Harbor", "小小港湾", 10, 1, 0, [], [0, 1, 2], ("#74ebd5", "#3f86ed"),
     "polygon 48,176 128,52 208,176"),
    (3, "Sky Stacker", "云端叠叠乐", 30, 0, 1, [], [2], ("#f6d365", "#fda085"),
     "rectangle 64,150 192,190 rectangle 84,106 172,146 rectangle 104,62 152,102"),
    (4, "Posy Garden", "花束花园", 20, 0, 0, [7], [2], ("#a8e063", "#56ab2f"),
     "circle 128,92 128,62 circle 92,148 92,118 circle 164,148 164,118"),
    (6, "Lumen Maze", "光影迷宫", 40, 1, 1, [], [1, 2], ("#c471f5", "#7f53ac"),
     "rectangle 56,56 200,76 rectangle 56,56 76,200 rectangle 56,180 200,200 rectangle 116,116 200,136"),
    # Hidden from this game by its filter list.
    (7, "Paper Comets", "纸彗星", 5, 2, 0, [THIS_APP], [2], ("#4facfe", "#00f2fe"), "circle 150,100 150,60"),
    # Shown only on the parent page, never on the main page.
    (8, "Berry Drift", "浆果漂流", 15, 0, 0, [], [1], ("#ee0979", "#ff6a00"), "circle 128,128 128,80"),
]


def slug(name):
    return "".join(c for c in name.lower() if c.isalnum())


def row(app):
    aid, en, cn, weight, state, ad, filt, pos, _, _ = app
    package = "com.glomerstudio." + slug(en)
    return {
        "id": aid,
        "web": "https://glomer.example/games/" + slug(en),
        "cn": cn,
        "web_and": "https://play.google.com/store/apps/details?id=" + package,
        "en": en,
        "hant": cn,
        "weight": weight,
        "filterApp": json.dumps({"listInt": filt}, separators=(",", ":")),
        "state": state,
        "andID": package,
        "adIcon": ad,
        "pos": json.dumps({"listInt": pos}, separators=(",", ":")),
        "tapId": str(1000 + aid),
    }


def icon(app, path):
    (top, bottom), shape = app[8], app[9]
    subprocess.run(["convert", "-size", "256x256", "gradient:%s-%s" % (top, bottom),
                    "-fill", "#ffffffee", "-draw", shape, "-strip", "-quality", "88", path], check=True)


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    table = json.dumps({"list": [row(a) for a in APPS]}, ensure_ascii=False, indent=1) + "\n"
    for p in PLATFORMS:
        d = os.path.join(OUT, "table", "Android", p)
        os.makedirs(d)
        with open(os.path.join(d, "InterpolateNew.txt"), "w", encoding="utf-8") as f:
            f.write(table)
    icons = os.path.join(OUT, "InterpolateIcon")
    os.makedirs(icons)
    for a in APPS:
        icon(a, os.path.join(icons, "%d.jpg" % a[0]))
    print("wrote", OUT)


if __name__ == "__main__":
    main()
