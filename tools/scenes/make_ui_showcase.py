#!/usr/bin/env python3
"""Writes the widget showcase: assets/scenes/ui_showcase.json, one portrait
screen with every control of the UI toolkit: a tab bar that picks the rows of
a scrolling list, a snapping carousel, buttons (one disabled), switches and
toggles, a slider, a language drop-down, progress bars, a running countdown,
a radial fill, a spinner and a picture animation, and one line of text in each
of the game's eleven languages. The controls' labels come from the language
table, so the screen shows any of the languages (the drop-down switches it).
Its output is committed; run it again after a change here.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes",
                   "ui_showcase.json")


def rect(x, y, w, h, ax=0.5, ay=1.0, px=0.5, py=0.5):
    # x, y: offset of the pivot from the anchor (top centre by default), canvas units
    return {"type": "RectTransform", "fields": {"anchorMin": [ax, ay], "anchorMax": [ax, ay],
            "pivot": [px, py], "anchoredPosition": [x, y], "sizeDelta": [w, h]}}


def stretch(l=0, b=0, r=0, t=0, px=0.5, py=0.5):
    # margins from the parent's edges; the anchored position is the pivot's
    w, h = -(l + r), -(b + t)
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
            "pivot": [px, py], "anchoredPosition": [l + w * px, b + h * py],
            "sizeDelta": [w, h]}}


def image(color, sprite="@round", sliced=True, raycast=True, corner=24, **extra):
    f = {"sprite": sprite, "color": list(color)}
    if sliced and sprite == "@round":
        f.update({"type": 1, "border": [corner] * 4})
    if not raycast:
        f["raycastTarget"] = False
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(s, size, color=(1, 1, 1, 1), align=4, wrap=False, best=True):
    f = {"text": s, "fontSize": size, "color": list(color), "alignment": align, "wrap": wrap,
         "raycastTarget": False}
    if best:
        f.update({"bestFit": True, "minSize": 16, "maxSize": size})
    return {"type": "Text", "fields": f}


def lang(key):
    return {"type": "ZelLanguageComponent", "fields": {"key": key}}


def label(name, key, r, size, color=(1, 1, 1, 1), align=4):
    return {"name": name, "components": [r, text("", size, color, align), lang(key)]}


def plain(name, s, r, size, color=(1, 1, 1, 1), align=4, best=True):
    return {"name": name, "components": [r, text(s, size, color, align, best=best)]}


def node(name, comps, children=None, active=True):
    n = {"name": name, "components": comps}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


WHITE = (1, 1, 1, 1)
GOLD = (1, 0.85, 0.3, 1)
DIM = (0.72, 0.76, 0.86, 1)
BG = (0.13, 0.15, 0.22, 1)
PANEL = (0.2, 0.23, 0.32, 1)
DARK = (0.1, 0.12, 0.18, 1)
GREEN = (0.22, 0.7, 0.42, 1)
BLUE = (0.25, 0.5, 0.9, 1)
ORANGE = (0.95, 0.55, 0.2, 1)
GREY = (0.4, 0.43, 0.52, 1)
RED = (0.85, 0.3, 0.32, 1)
PURPLE = (0.6, 0.38, 0.85, 1)

P = "Canvas/"  # references start at the file's top node

# -- the tab bar: a hidden template the bar clones once per title ----------------------------
tab_template = node("tab", [
    rect(0, 0, 320, 84),
    image(PANEL),
    {"type": "Toggle", "fields": {"targetGraphic": "./", "graphic": "./on", "transition": 0}},
    {"type": "ZelTabElement", "fields": {"bg": "./", "forward": "./on", "txt": "./label",
                                         "toggle": "./", "offsetObject": "./label",
                                         "selectedPosOffset": [0, 4, 0]}},
], [
    node("on", [stretch(0, 0, 0, 0), image(BLUE, raycast=False)]),
    node("label", [stretch(12, 6, 12, 6), text("", 40, WHITE)]),
])
tabs = node("tabs", [
    rect(0, -185, 1000, 84),
    {"type": "ZelTab", "fields": {"titles": ["皮肤", "特效", "排行榜"], "elementWidth": 320,
                                  "elementHeight": 84, "space": 20, "elementSrc": P + "tabs/tab"}},
], [tab_template])


# -- buttons, switches, toggles, slider, drop-down --------------------------------------------
def button(name, key, x, y, w, h, color, size=44, enabled=True):
    # A disabled button shows a dark cover over itself.
    click = {"cd": 200, "hasClickSe": False, "enabled_Editor": enabled, "_enabled": enabled,
             "enableType": 2, "enabledCoverObj": P + "controls/" + name + "/cover"}
    return node(name, [rect(x, y, w, h), image(color), {"type": "ZelClickComponent", "fields": click}],
                [label("Text", key, stretch(16, 6, 16, 6), size),
                 node("cover", [stretch(), image((0.08, 0.09, 0.13, 0.6), raycast=False)],
                      active=not enabled)])


def switch(name, x, y):
    # The switch's two pictures: "off" is the toggle's background, "on" its check mark.
    return node(name, [
        rect(x, y, 200, 76),
        image(GREY),
        {"type": "Toggle", "fields": {"targetGraphic": "./", "graphic": "./on", "isOn": True,
                                      "transition": 0}},
        {"type": "ZelSwitchTogComponent", "fields": {}},
    ], [
        label("offText", "关", stretch(10, 4, 10, 4), 34),
        node("on", [stretch(), image(GREEN, raycast=False)],
             [label("onText", "开", stretch(10, 4, 10, 4), 34)]),
    ])


def check(name, key, x, y):
    return node(name, [
        rect(x, y, 300, 76),
        image(DARK),
        {"type": "ZelBtnToggle", "fields": {"targetGraphic": "./box", "graphic": "./box/mark",
                                            "isOn": False, "transition": 0}},
    ], [
        node("box", [rect(18, 0, 56, 56, ax=0, ay=0.5, px=0, py=0.5), image(WHITE, corner=12)], [
            node("mark", [stretch(6, 6, 6, 6), image(GREEN, sprite="@check", raycast=False)]),
        ]),
        label("Text", key, stretch(90, 4, 12, 4), 36, WHITE, align=3),
    ])


slider = node("slider", [
    rect(-250, -275, 440, 56),
    image(DARK),
    {"type": "Slider", "fields": {"fillRect": "./fill", "handleRect": "./handleArea/handle",
                                  "value": 0.6}},
], [
    node("fill", [stretch(), image(ORANGE, raycast=False)]),
    node("handleArea", [stretch(28, 0, 28, 0)], [
        node("handle", [rect(0, 0, 68, 12, ax=0.5, ay=0.5), image(WHITE, sprite="@circle", raycast=False)]),
    ]),
])

LANGS = ["English", "中文", "中文(繁體)", "日本語", "한국어", "русский язык", "أرابيا", "Nederland",
         "Pilipinas", "Việt Nam", "हिन्दी"]
dropdown = node("language", [
    rect(250, -275, 440, 76),
    image(BLUE),
    {"type": "Dropdown", "fields": {"options": LANGS, "captionText": P + "controls/language/caption",
                                    "itemHeight": 64, "itemFontSize": 34}},
], [
    plain("caption", "", stretch(20, 4, 70, 4), 36),
    node("arrow", [rect(-40, 0, 36, 36, ax=1, ay=0.5), image(WHITE, sprite="@arrow", raycast=False)]),
])

controls = node("controls", [rect(0, -430, 1000, 340), image(PANEL)], [
    button("btnPlay", "开始游戏", -250, -70, 440, 100, GREEN, 48),
    button("btnLocked", "未解锁", 250, -70, 440, 100, GREEN, 44, enabled=False),
    label("soundName", "音效", rect(-360, -175, 240, 76), 40, WHITE, align=3),
    switch("togSound", -100, -175),
    check("togVibrate", "震动", 300, -175),
    slider,
    dropdown,
])


# -- bars, countdown, fills, spinner, picture animation ---------------------------------------
def bar_track(name, x, y, w, h, color, fill_name="fill"):
    return node(name, [rect(x, y, w, h), image(DARK)], [
        node(fill_name, [stretch(), image(color, raycast=False)]),
    ])


percent = node("percentBar", [
    rect(-170, -60, 620, 44),
    image(DARK, sprite=""),
    {"type": "ZelProgressBar", "fields": {"sliderImg": "./fill", "txt": P + "bars/percentText",
                                          "max": 100, "isInt": True}},
], [
    node("fill", [stretch(), image(GREEN, sprite="", raycast=False, type=2, fillMethod=0,
                                   fillOrigin=0, fillAmount=0.0)]),
])
# The label rides on the fill: its position is measured from the bar's left edge.
gift = node("giftBar", [
    rect(-480, -130, 620, 44, px=0, py=0.5),
    image(DARK),
    {"type": "Slider", "fields": {"fillRect": "./fill", "interactable": False, "value": 0}},
    {"type": "ZelProgressBar", "fields": {"txt": "", "canDrag": False}},
    {"type": "ZelProssBarPro", "fields": {"bar": P + "bars/giftBar", "txt": P + "bars/giftBar/label",
                                          "form": 2, "textShowType": 1, "offsetX": -60,
                                          "offsetY": 0}},
], [
    node("fill", [stretch(), image(ORANGE, raycast=False)]),
    node("label", [rect(0, 0, 110, 40, ax=0, ay=0.5), text("", 30, WHITE, best=False)]),
])
circle = node("circleBar", [
    rect(-480, -200, 620, 44, ax=0.5, ay=1, px=0, py=0.5),
    image(PURPLE),
    {"type": "CircleAngleBar", "fields": {"defaultWidth": 620}},
])
countdown = node("countdown", [
    rect(-170, -270, 620, 44),
    image(DARK),
    {"type": "Slider", "fields": {"fillRect": "./fill", "value": 1}},
    {"type": "ZelCutDownBar", "fields": {"bar": "./", "txt": P + "bars/countdownText",
                                         "cutDownType": 1}},
], [node("fill", [stretch(), image(RED, raycast=False)])])

bars = node("bars", [rect(0, -770, 1000, 310), image(PANEL)], [
    percent,
    plain("percentText", "", rect(280, -60, 200, 50), 38, GOLD),
    gift,
    circle,
    plain("circleText", "70%", rect(280, -200, 200, 50), 34, DIM),
    countdown,
    plain("countdownText", "", rect(280, -270, 200, 50), 38, GOLD),
    node("ring", [rect(405, -95, 120, 120),
                  image((0.3, 0.34, 0.45, 1), sprite="@circle", raycast=False)], [
        node("ringFill", [stretch(), image(GOLD, sprite="@circle", raycast=False, type=2,
                                           fillMethod=4, fillOrigin=2, fillAmount=0.65)]),
        node("ringHole", [stretch(22, 22, 22, 22), image(PANEL, sprite="@circle", raycast=False)]),
    ]),
    node("spinner", [rect(345, -225, 80, 80), image(WHITE, sprite="@arrow", raycast=False),
                     {"type": "ZelRotationExcuter", "fields": {"rotate": [0, 0, -6]}}]),
    node("anim", [rect(445, -225, 80, 80), image(GOLD, sprite="@circle", raycast=False),
                  {"type": "ZelSpriteAnimation", "fields": {
                      "image": "./", "list": ["@circle", "@check", "@arrow", "@check"],
                      "framePerSecond": 4, "playType": 2, "isAutoSize": False,
                      "isPlaying": True}}]),
])

# -- the list of the selected tab, and the carousel -------------------------------------------
row = node("row", [rect(0, 0, 460, 80), image(BLUE), {"type": "ZelListItem", "fields": {}}], [
    plain("label", "", stretch(16, 4, 16, 4), 36),
])
scroll_list = node("list", [
    rect(-255, -220, 490, 440),
    image(DARK),
    {"type": "ScrollRect", "fields": {"content": P + "lists/list/viewport/content",
                                      "viewport": P + "lists/list/viewport", "horizontal": False,
                                      "vertical": True}},
    {"type": "ZelListView", "fields": {"item": P + "lists/list/viewport/content/row",
                                       "sr": P + "lists/list",
                                       "layoutGroup": P + "lists/list/viewport/content"}},
], [
    # Scrolled to the start, the content's top-left corner sits at the viewport's.
    node("viewport", [stretch(10, 10, 10, 10, 0, 1), {"type": "RectMask2D", "fields": {}}], [
        node("content", [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                                 "pivot": [0, 1], "anchoredPosition": [0, 0],
                                                 "sizeDelta": [0, 0]}},
            {"type": "VerticalLayoutGroup", "fields": {"spacing": 10, "childControlWidth": True,
                                                       "childForceExpandWidth": True,
                                                       "childControlHeight": False,
                                                       "childForceExpandHeight": False}},
        ], [row]),
    ]),
])
CELL_COLORS = [GREEN, BLUE, ORANGE, PURPLE, RED]
cells = [node("cell%d" % i, [rect(0, 0, 1, 1), image(c)], [
    plain("num", str(i + 1), stretch(), 120),
]) for i, c in enumerate(CELL_COLORS)]
carousel = node("carousel", [
    rect(255, -195, 490, 390),
    image(DARK),
    {"type": "ScrollRect", "fields": {"content": P + "lists/carousel/viewport/grid",
                                      "viewport": P + "lists/carousel/viewport",
                                      "horizontal": True, "vertical": False}},
    {"type": "ZelGridCenterOnChild", "fields": {"dragOffset": 50, "CurIndex": 0}},
], [
    node("viewport", [stretch(10, 10, 10, 10, 0, 1), {"type": "RectMask2D", "fields": {}}], [
        node("grid", [
            rect(0, 0, 5 * 300 + 4 * 30, 370, ax=0, ay=1, px=0, py=1),
            {"type": "GridLayoutGroup", "fields": {"cellSize": [300, 370], "spacing": [30, 0],
                                                   "constraint": 2, "constraintCount": 1}},
        ], cells),
    ]),
])
lists = node("lists", [rect(0, -1160, 1000, 440)], [
    scroll_list,
    carousel,
    plain("cellText", "", rect(255, -415, 300, 40), 32, DIM),
])

# -- one line in each language ----------------------------------------------------------------
LINES = [
    "English: The ball rolls on and grows bigger and bigger.",
    "中文: 小球一路向前滚动，越滚越大。",
    "中文(繁體): 小球一路向前滾動，越滾越大。",
    "日本語: ボールは転がりながらどんどん大きくなる。",
    "한국어: 공이 굴러가면서 점점 더 커집니다.",
    "русский язык: Шар катится вперёд и становится всё больше.",
    "أرابيا: الكرة تتدحرج إلى الأمام وتكبر أكثر فأكثر.",
    "Nederland: De bal rolt verder en wordt steeds groter.",
    "Pilipinas: Gumugulong ang bola at lalo itong lumalaki.",
    "Việt Nam: Quả bóng lăn về phía trước và ngày càng lớn hơn.",
    "हिन्दी: गेंद आगे लुढ़कती है और बड़ी होती जाती है।",
]
langs = node("langs", [
    rect(0, -1655, 1000, 11 * 42 + 10 * 2 + 24),
    image(PANEL),
    {"type": "VerticalLayoutGroup", "fields": {"padding": [24, 24, 12, 12], "spacing": 2,
                                               "childControlWidth": True,
                                               "childForceExpandWidth": True,
                                               "childControlHeight": False,
                                               "childForceExpandHeight": False}},
], [plain("lang%d" % i, s, rect(0, 0, 952, 42), 30, WHITE, align=5 if i == 6 else 3, best=False)
    for i, s in enumerate(LINES)])

showcase = {"type": "UiShowcase", "fields": {
    "tabs": P + "tabs", "list": P + "lists/list", "rowKeys": ["皮肤", "特效", "玩家"],
    "rowCount": 12, "percentBar": P + "bars/percentBar", "percent": 0.456,
    "giftBar": P + "bars/giftBar", "giftValue": 7, "giftMax": 10,
    "circleBar": P + "bars/circleBar", "circleValue": 0.7,
    "countdown": P + "bars/countdown", "countdownSeconds": 90,
    "carousel": P + "lists/carousel", "carouselLabel": P + "lists/cellText",
    "language": P + "controls/language"}}

children = [
    node("bg", [stretch(), image(BG, sprite="", sliced=False, raycast=False)]),
    plain("title", "Glomer UI", rect(0, -80, 1000, 110), 76, GOLD),
    tabs,
    controls,
    bars,
    lists,
    langs,
]

# The whole canvas runs the way the language chosen reads.
scene = [{"name": "Canvas", "components": [{"type": "Canvas", "fields": {}}, showcase,
                                           {"type": "ZelLanguageDirection", "fields": {}}],
          "children": children}]
with open(OUT, "w", encoding="utf-8") as f:
    json.dump(scene, f, ensure_ascii=False, indent=1)
    f.write("\n")
