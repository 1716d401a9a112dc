#!/usr/bin/env python3
"""Writes the localisation showcase: assets/scenes/lang_showcase.json, a screen
of self-localising labels in the game's look (settings rows, menu buttons, a
result card, the quit box, a tip and the share text). Every label takes its
text from the language table, so the scene shows any of the eleven languages;
start-aligned rows show how right-to-left languages mirror them. Its output is
committed; run it again after a change here.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes",
                   "lang_showcase.json")

def rect(x, y, w, h, ax=0.5, ay=1.0, px=0.5, py=0.5):
    # x, y: centre offset from the anchor (top centre by default), canvas units
    return {"type": "RectTransform", "fields": {"anchorMin": [ax, ay], "anchorMax": [ax, ay],
            "pivot": [px, py], "anchoredPosition": [x, y], "sizeDelta": [w, h]}}

def stretch(l=0, b=0, r=0, t=0):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
            "pivot": [0.5, 0.5], "anchoredPosition": [(l - r) / 2, (b - t) / 2], "sizeDelta": [-(l + r), -(b + t)]}}

def image(color, sprite="@round", sliced=True):
    f = {"sprite": sprite, "color": color}
    if sliced and sprite == "@round":
        f.update({"type": 1, "border": [24, 24, 24, 24]})
    return {"type": "Image", "fields": f}

def text(size, color=(1, 1, 1, 1), align=4, wrap=False, best=False):
    f = {"text": "", "fontSize": size, "color": list(color), "alignment": align, "wrap": wrap}
    if best:
        f.update({"bestFit": True, "minSize": 18, "maxSize": size})
    return {"type": "Text", "fields": f}

def lang(key):
    return {"type": "ZelLanguageComponent", "fields": {"key": key}}

def label(name, key, r, size, color=(1, 1, 1, 1), align=4, wrap=False, best=True):
    return {"name": name, "components": [r, text(size, color, align, wrap, best), lang(key)]}

def button(name, key, x, y, w, h, color, size=44, tc=(1, 1, 1, 1)):
    return {"name": name, "components": [rect(x, y, w, h), image(color)],
            "children": [label("Text", key, stretch(16, 8, 16, 8), size, tc)]}

WHITE = (1, 1, 1, 1)
GOLD = (1, 0.85, 0.3, 1)
DIM = (0.78, 0.82, 0.92, 1)
PANEL = [0.2, 0.23, 0.32, 1]
GREEN = [0.22, 0.7, 0.42, 1]
BLUE = [0.25, 0.5, 0.9, 1]
ORANGE = [0.95, 0.55, 0.2, 1]
GREY = [0.4, 0.43, 0.52, 1]
RED = [0.85, 0.3, 0.32, 1]

children = [
    {"name": "bg", "components": [stretch(), image([0.13, 0.15, 0.22, 1], sprite="", sliced=False)]},
    label("title", "设置", rect(0, -90, 1000, 110), 80, GOLD),
    # Settings panel: start-aligned row names (they move to the right in Arabic)
    {"name": "settings", "components": [rect(0, -330, 1000, 300), image(PANEL)], "children": [
        label("lanTitle", "语言", rect(-40, -50, 840, 84), 44, GOLD, align=3),
        label("seName", "音效", rect(-100, -140, 700, 84), 44, WHITE, align=3),
        button("togSe", "开", 370, -140, 180, 70, GREEN, 36),
        label("shakeName", "震动", rect(-100, -230, 700, 84), 44, WHITE, align=3),
        button("togShake", "关", 370, -230, 180, 70, GREY, 36),
    ]},
    button("btnStart", "开始游戏", 0, -580, 700, 130, GREEN, 64),
    button("btnLvl", "关卡模式", -255, -730, 490, 110, BLUE),
    button("btnEndless", "无尽模式", 255, -730, 490, 110, ORANGE),
    button("btnSkin", "皮肤", -340, -870, 320, 100, PANEL, 40),
    button("btnEff", "特效", 0, -870, 320, 100, PANEL, 40),
    button("btnRank", "排行榜", 340, -870, 320, 100, PANEL, 40),
    button("btnMore", "更多游戏", -340, -990, 320, 100, PANEL, 40),
    button("btnShare", "分享", 0, -990, 320, 100, PANEL, 40),
    button("btnStar", "评价", 340, -990, 320, 100, PANEL, 40),
    # Result card
    {"name": "over", "components": [rect(0, -1230, 1000, 300), image(PANEL)], "children": [
        label("win", "关卡完成！", rect(0, -60, 900, 100), 56, GOLD),
        button("btnThreeRate", "三倍领取", -230, -170, 420, 100, ORANGE, 40),
        button("btnHome", "返回主页", 230, -170, 420, 100, BLUE, 40),
        label("noThanks", "不用了", rect(0, -255, 600, 66), 34, DIM),
    ]},
    # Quit box
    {"name": "MessageBox", "components": [rect(0, -1560, 1000, 300), image([0.95, 0.95, 0.97, 1])], "children": [
        label("title", "提示", rect(0, -50, 900, 84), 44, (0.2, 0.2, 0.3, 1)),
        label("content", "是否要退出游戏?", rect(0, -130, 900, 84), 42, (0.15, 0.15, 0.2, 1)),
        button("btnYes", "是", -200, -230, 340, 90, RED, 40),
        button("btnClose", "否", 200, -230, 340, 90, GREY, 40),
    ]},
    # Tip and share text: wrapping, start-aligned
    {"name": "MessageTip", "components": [rect(0, -1775, 1000, 90), image([0, 0, 0, 0.6])], "children": [
        label("tip", "没有可用视频", stretch(24, 6, 24, 6), 36, WHITE, align=3, wrap=True)]},
    label("share", "分享内容", rect(0, -1870, 1000, 84), 34, DIM, align=3, wrap=True),
]

# The whole canvas runs the way the language reads.
scene = [{"name": "Canvas", "components": [{"type": "Canvas", "fields": {}},
                                           {"type": "ZelLanguageDirection", "fields": {}}],
          "children": children}]
with open(OUT, "w", encoding="utf-8") as f:
    json.dump(scene, f, ensure_ascii=False, indent=1)
    f.write("\n")
