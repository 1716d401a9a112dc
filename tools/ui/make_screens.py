#!/usr/bin/env python3
"""Writes the screens' node trees: the screens template assets/ui/uis.json
(GameUI, OverUI, SkinUI, RankUI, MoreUI, StarUI), the screen root prefab assets/prefabs/ui.json (the screen
manager, the loading screen, the pop-ups' parent and the input blocker) and
the pop-up templates assets/MessageBox.json and assets/MessageTip.json.

Layout: a 1080 x 1920 portrait canvas that grows taller on longer phones (up
to 20:9, 1080 x 2400): top bars hang from the top edge, button rows stand on
the bottom edge, cards sit in the middle. Every text is a language key.
Pictures come from tools/ui/make_art.py.

    python3 tools/ui/make_screens.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
ASSETS = os.path.join(ROOT, "assets")

NAVY = [0.2, 0.25, 0.37, 1]
WHITE = [1, 1, 1, 1]
CLEAR = [1, 1, 1, 0]
DIM = [0.12, 0.15, 0.3, 0.55]
PINK_TXT = [0.93, 0.38, 0.55, 1]

# Nine-slice borders of the pictures (left, bottom, right, top).
BORDERS = {
    "ui/panel": [80, 80, 80, 80],
    "ui/panel_tint": [56, 56, 56, 56],
    "ui/frame": [56, 56, 56, 56],
    "ui/bar_bg": [28, 28, 28, 28],
    "ui/bar_fill": [24, 24, 24, 24],
    "ui/bar_fill_green": [24, 24, 24, 24],
    "ui/bar_fill_pink": [24, 24, 24, 24],
}
for c in ("green", "yellow", "pink", "blue", "purple", "orange", "grey"):
    BORDERS["ui/btn_" + c] = [64, 76, 64, 44]


# Node helpers -------------------------------------------------------------------

def rt(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax if amax else amin), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def stretch(left=0, bottom=0, right=0, top=0):
    return rt((0, 0), (1, 1), (0.5, 0.5), ((left - right) / 2, (bottom - top) / 2),
              (-(left + right), -(bottom + top)))


def comp(kind, **fields):
    return {"type": kind, "fields": fields}


def image(sprite="", color=WHITE, raycast=False, **more):
    f = {"sprite": sprite, "color": color, "raycastTarget": raycast}
    if sprite in BORDERS:
        f["type"] = 1
        f["border"] = BORDERS[sprite]
    f.update(more)
    return comp("Image", **f)


def text(txt, size=48, color=NAVY, align=4, fit=True):
    f = {"text": txt, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if fit:
        f.update({"bestFit": True, "minSize": max(16, size // 2), "maxSize": size})
    return comp("Text", **f)


def lang(key):
    return comp("ZelLanguageComponent", key=key)


def node(name, *comps, children=(), active=True):
    n = {"name": name, "components": list(comps)}
    if not active:
        n["active"] = False
    if children:
        n["children"] = list(children)
    return n


def label(name, key, rect, size=48, color=NAVY, align=4):
    """A localised label."""
    return node(name, rect, text(key, size, color, align), lang(key))


def click(**f):
    return comp("ZelClickComponent", **f)


def pill(name, colour, key, rect, icon=None, size=52, txt_name="txt", extra=(), children=()):
    """A pill button with a localised label and an optional icon at its left."""
    kids = []
    if icon:
        kids.append(node("icon", rt((0, 0.5), (0, 0.5), (0.5, 0.5), (84, 6), (84, 84)),
                         image("ui/icon_" + icon)))
        rect_txt = stretch(130, 14, 40, 0)
    else:
        rect_txt = stretch(40, 14, 40, 0)
    lab = [text(key, size, WHITE), lang(key)] if key else [text("", size, WHITE)]
    kids.append(node(txt_name, rect_txt, *lab))
    kids.extend(children)
    return node(name, rect, image("ui/btn_" + colour, raycast=True), click(), *extra, children=kids)


def round_btn(name, colour, icon, rect, caption=None):
    kids = [node("icon", rt((0.5, 0.5), pos=(0, 6), size=(92, 92)), image("ui/icon_" + icon))]
    if caption:
        kids.append(label("caption", caption, rt((0.5, 0), pos=(0, -26), size=(220, 52)), 34, NAVY))
    return node(name, rect, image("ui/round_" + colour, raycast=True), click(), children=kids)


def canvas_group(alpha=1.0):
    return comp("CanvasGroup", alpha=alpha, interactable=True, blocksRaycasts=True)


# The screens ----------------------------------------------------------------------

def game_ui():
    # Top bar of the home view: the coin balance and the settings button.
    money = node("money", rt((0, 1), pivot=(0, 1), pos=(36, -40), size=(330, 104)),
                 image("ui/panel_tint", [1, 1, 1, 0.92]),
                 children=[node("coin", rt((0, 0.5), pos=(58, 0), size=(92, 92)), image("ui/coin")),
                           node("moneyTxt", stretch(112, 0, 24, 0), text("0", 54, NAVY, 3))])
    top_bar = node("topBar", stretch(), comp("UIPosAdapter", isOnlyIos=False, normalTop=0, adpateTop=80),
                   children=[money,
                             round_btn("btnSetting", "blue", "settings",
                                       rt((1, 1), pivot=(1, 1), pos=(-36, -30), size=(136, 143)))])
    modes = node("modes", rt((0.5, 0.5), pos=(0, -40), size=(900, 150)), children=[
        pill("btnLvl", "blue", "关卡模式", rt((0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(430, 140)), "play",
             children=[node("on", rt((1, 1), pos=(-30, -18), size=(72, 72)), image("ui/icon_rate", [1, 0.85, 0.3, 1]))]),
        pill("btnEndless", "purple", "无尽模式", rt((1, 0.5), pivot=(1, 0.5), pos=(0, 0), size=(430, 140)), "replay",
             children=[node("on", rt((1, 1), pos=(-30, -18), size=(72, 72)), image("ui/icon_rate", [1, 0.85, 0.3, 1]))]),
    ])
    row = []
    buttons = [("btnSkin", "pink", "skin", "皮肤"), ("btnRank", "green", "rank", "排行榜"),
               ("btnShare", "yellow", "share", "分享"), ("btnStar", "purple", "rate", "评价"),
               ("btnMore", "orange", "more", "更多游戏")]
    for i, (name, col, ic, key) in enumerate(buttons):
        row.append(round_btn(name, col, ic, rt((0.5, 0.5), pos=((i - 2) * 196, 20), size=(150, 158)), key))
    menu = node("menu", rt((0.5, 0), pivot=(0.5, 0), pos=(0, 190), size=(1000, 230)), children=row)
    home = node("home", stretch(), children=[
        top_bar,
        node("logo", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -420), size=(900, 300)), image("ui/logo")),
        modes, menu])

    # The settings panel.
    def row_of(name, icon, colour, key, y, control):
        return node(name, rt((0.5, 1), pivot=(0.5, 1), pos=(0, y), size=(700, 130)), children=[
            node("icon", rt((0, 0.5), pos=(56, 0), size=(104, 110)), image("ui/round_" + colour),
                 children=[node("glyph", rt((0.5, 0.5), pos=(0, 4), size=(64, 64)), image("ui/icon_" + icon))]),
            # Ends before the widest control, the language list, whichever side the text keeps to.
            label("label", key, rt((0, 0.5), pivot=(0, 0.5), pos=(130, 0), size=(220, 90)), 50, NAVY, 3),
            control])

    def toggle(name):
        return node(name, rt((1, 0.5), pivot=(1, 0.5), pos=(0, 0), size=(164, 96)),
                    image("ui/toggle_off", raycast=True), comp("Toggle", graphic="./on"),
                    comp("ZelSwitchTogComponent"),
                    children=[node("on", stretch(), image("ui/toggle_on"))])

    dropdown = node("pop_LAN", rt((1, 0.5), pivot=(1, 0.5), pos=(0, 0), size=(320, 100)),
                    image("ui/btn_blue", raycast=True),
                    comp("Dropdown", captionText="./caption", itemHeight=76, itemFontSize=40),
                    children=[node("caption", stretch(24, 14, 24, 0), text("English", 42, WHITE))])
    panel = node("panel", rt((0.5, 0.5), pos=(0, 40), size=(860, 820)), image("ui/panel", raycast=True),
                 comp("ZelTweenScale", **{"from": [0.2, 0.2, 1], "to": [1, 1, 1], "duration": 0.3, "easeType": 11}),
                 children=[
                     node("head", rt((0.5, 1), pivot=(0.5, 0.5), pos=(0, -20), size=(520, 130)),
                          image("ui/btn_yellow"),
                          children=[label("title", "设置", stretch(30, 16, 30, 0), 60, WHITE)]),
                     row_of("sound", "sound", "pink", "音效", -150, toggle("togSe")),
                     row_of("vibration", "vibration", "green", "震动", -310, toggle("togShake")),
                     row_of("language", "language", "blue", "语言", -470, dropdown),
                     pill("btnSettingClose", "green", "关闭", rt((0.5, 0), pos=(0, 120), size=(420, 132))),
                 ])
    setting = node("setting", stretch(), children=[
        node("dim", stretch(), image("", DIM, raycast=True), canvas_group(1.0),
             comp("ZelTweenAlpha", **{"from": 0, "to": 1, "duration": 0.2})),
        panel], active=False)
    setting["components"].append(comp("TweenGroupCtrl", tws=["screens/GameUI/setting/dim",
                                                             "screens/GameUI/setting/panel"],
                                      isSameTime=True))

    # The level bar over both views: this level, the progress, the next level.
    def level_badge(name, x, colour):
        return node(name + "Badge", rt((0.5, 0.5), pos=(x, 0), size=(128, 128)), image("ui/badge"),
                    children=[node("ring", stretch(14, 18, 14, 10), image("ui/dot", colour)),
                              node(name, stretch(20, 24, 20, 16), text("1", 60, WHITE))])
    bar = node("bar", rt((0.5, 0.5), pos=(0, 4), size=(560, 56)), image("ui/bar_bg"),
               children=[node("slider", rt((0, 0.5), pivot=(0, 0.5), pos=(4, 0), size=(552, 44)),
                              image("ui/bar_fill"), comp("CircleAngleBar", defaultWidth=552))])
    lvl_bar = node("lvlBar", stretch(), comp("UIPosAdapter", isOnlyIos=False, normalTop=0, adpateTop=80),
                   children=[node("row", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -190), size=(860, 140)), children=[
                       level_badge("l1", -360, [0.36, 0.75, 1, 1]), bar,
                       level_badge("l2", 360, [1, 0.56, 0.69, 1])])])
    game = node("game", stretch(), children=[
        node("scoreTop", stretch(), comp("UIPosAdapter", isOnlyIos=False, normalTop=0, adpateTop=80), children=[
            node("score", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -340), size=(700, 170)),
                 text("0", 150, NAVY, 4, fit=False))])], active=False)
    guide = node("guide", stretch(), children=[
        node("hint", rt((0.5, 0), pivot=(0.5, 0.5), pos=(0, 560), size=(900, 240)), children=[
            node("track", rt((0.5, 0.5), pos=(0, 40), size=(520, 120)), image("ui/icon_swipe", [1, 1, 1, 0.95])),
            node("finger", rt((0.5, 0.5), pos=(0, 40), size=(110, 110)), image("ui/icon_finger"),
                 comp("ZelTweenPos", **{"from": [-170, 40, 0], "to": [170, 40, 0], "duration": 0.9,
                                        "playType": 3, "easeType": 6, "autoPlay": True})),
            node("back", rt((0.5, 0.5), pos=(0, -70), size=(620, 84)), image("ui/panel_tint", [0.2, 0.25, 0.4, 0.55]),
                 children=[label("txt", "按住拖动开始", stretch(30, 6, 30, 6), 44, WHITE)])])])
    dragger = node("dragger", stretch(), image("", CLEAR, raycast=True), comp("DragElement"))
    fields = {
        "home": "screens/GameUI/home", "game": "screens/GameUI/game", "guide": "screens/GameUI/guide",
        "setting": "screens/GameUI/setting", "money": "screens/GameUI/home/topBar/money",
        "btnEndless": "screens/GameUI/home/modes/btnEndless", "btnLvl": "screens/GameUI/home/modes/btnLvl",
        "lvlOn": "screens/GameUI/home/modes/btnLvl/on", "endlessOn": "screens/GameUI/home/modes/btnEndless/on",
        "btnSetting": "screens/GameUI/home/topBar/btnSetting",
        "btnSettingClose": "screens/GameUI/setting/panel/btnSettingClose",
        "pop_LAN": "screens/GameUI/setting/panel/language/pop_LAN",
        "sp": "screens/GameUI/setting/panel/language/icon/glyph",
        "dragger": "screens/GameUI/dragger",
        "moneyTxt": "screens/GameUI/home/topBar/money/moneyTxt",
        "l1": "screens/GameUI/lvlBar/row/l1Badge/l1", "l2": "screens/GameUI/lvlBar/row/l2Badge/l2",
        "slider": "screens/GameUI/lvlBar/row/bar/slider",
        "togSe": "screens/GameUI/setting/panel/sound/togSe",
        "togShake": "screens/GameUI/setting/panel/vibration/togShake",
        "score": "screens/GameUI/game/scoreTop/score",
        "twgroup": "screens/GameUI/setting",
    }
    for name, *_ in buttons:
        fields[name] = "screens/GameUI/home/menu/" + name
    return node("GameUI", stretch(), comp("GameUI", **fields),
                children=[dragger, lvl_bar, game, guide, home, setting])


def over_ui():
    P = "screens/OverUI/content/"

    def heading(name, key, colour, y, width=700):
        return node(name, rt((0.5, 0.5), pos=(0, y), size=(width, 150)), image("ui/btn_" + colour),
                    children=[label("txt", key, stretch(40, 20, 40, 0), 68, WHITE)])

    # Revive panel
    cd = node("cd", stretch(), comp("CutDown"), children=[
        node("card", rt((0.5, 0.5), pos=(0, 60), size=(840, 960)), image("ui/panel", raycast=True), children=[
            heading("title", "复活", "pink", 470, 560),
            node("txtCompleted", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -130), size=(720, 90)),
                 text("0% COMPLETED", 56, PINK_TXT)),
            node("clock", rt((0.5, 0.5), pos=(0, 90), size=(300, 300)), image("ui/round_yellow"), children=[
                node("txt", stretch(30, 40, 30, 20), text("9", 150, WHITE, 4, fit=False))]),
            node("cdBar", rt((0.5, 0.5), pos=(0, -120), size=(640, 56)), image("ui/bar_bg"),
                 comp("Slider", fillRect="./fillArea/fill", interactable=False), comp("CutDownBarPlus", bar=P + "cd/card/cdBar",
                                                                  txt=P + "cd/card/clock/txt"),
                 children=[node("fillArea", stretch(4, 6, 4, 6), children=[
                     node("fill", stretch(), image("ui/bar_fill_pink"))])]),
            pill("btnReplay", "green", "看视频复活", rt((0.5, 0), pos=(0, 200), size=(700, 150)), "video", 48),
            node("btnClose", rt((0.5, 0), pos=(0, 70), size=(420, 90)), image("", CLEAR, raycast=True), click(),
                 children=[label("txt", "不用了", stretch(), 46, [0.55, 0.6, 0.72, 1])]),
        ])])
    # Result panel
    top = node("top", rt((0.5, 1), pos=(0, -300), size=(1000, 300)), children=[
        node("bar", rt((0.5, 0.5), pos=(0, 0), size=(1000, 300)), comp("ZelTweenPos", duration=0.45, easeType=11),
             children=[
                 node("effMoney", rt((0.5, 0.5), size=(760, 760)), image("ui/glow"),
                      comp("ZelRotationExcuter", rotate=[0, 0, 0.6])),
                 node("win", rt((0.5, 0.5), size=(760, 170)), image("ui/btn_yellow"),
                      children=[label("txt", "关卡完成！", stretch(40, 22, 40, 0), 74, WHITE)]),
                 node("lose", rt((0.5, 0.5), size=(700, 170)), image("ui/btn_pink"),
                      children=[label("txt", "游戏结束", stretch(40, 22, 40, 0), 74, WHITE)]),
             ])])
    card = node("card", rt((0.5, 0.5), pos=(0, 40), size=(840, 760)), image("ui/panel", raycast=True),
                comp("ZelTweenScale", duration=0.4, easeType=11), children=[
        label("scoreTitle", "分数", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(600, 70)), 48, [0.55, 0.6, 0.72, 1]),
        node("txt", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -110), size=(700, 160)), text("0", 140, NAVY, 4, fit=False),
             comp("ZelTweenNumber", duration=1.0, text=P + "over/card/txt")),
        node("coins", rt((0.5, 0.5), pos=(0, -40), size=(560, 130)), image("ui/panel_tint", [1, 0.95, 0.78, 1]), children=[
            node("coin", rt((0, 0.5), pos=(80, 0), size=(100, 100)), image("ui/coin")),
            node("txtMoney", stretch(150, 0, 30, 0), text("0", 80, [0.92, 0.58, 0.1, 1], 4, fit=False),
                 comp("ZelTweenNumber", duration=1.0, text=P + "over/card/coins/txtMoney", forwardSuffix="+"))]),
        node("giftRow", rt((0.5, 0), pos=(0, 130), size=(680, 120)), children=[
            node("gift", rt((0, 0.5), pos=(50, 0), size=(104, 110)), image("ui/round_blue"),
                 children=[node("glyph", rt((0.5, 0.5), pos=(0, 4), size=(66, 66)), image("ui/icon_gift"))]),
            node("giftBar", rt((0, 0.5), pivot=(0, 0.5), pos=(120, 0), size=(540, 56)), image("ui/bar_bg"),
                 comp("Slider", fillRect="./fillArea/fill", interactable=False), comp("ZelProgressBar", slider=P + "over/card/giftRow/giftBar"),
                 children=[node("fillArea", stretch(4, 6, 4, 6), children=[node("fill", stretch(), image("ui/bar_fill_green"))]),
                           node("pct", stretch(), text("0%", 36, NAVY, 4, fit=False))])]),
    ])
    bottom = node("bottom", rt((0.5, 0), pos=(0, 360), size=(1000, 400)), children=[
        node("bar", rt((0.5, 0.5), size=(1000, 400)), comp("ZelTweenPos", duration=0.45, easeType=11), children=[
            pill("btnThreeRate", "orange", "三倍领取", rt((0.5, 0.5), pos=(0, 90), size=(640, 150)), "video", 56),
            pill("btnHome", "green", "继续", rt((0.5, 0.5), pos=(0, -90), size=(460, 140)), "home", 54),
        ])])
    over = node("over", stretch(), children=[top, card, bottom], active=False)
    # Gift panel
    gtop = node("top", rt((0.5, 1), pos=(0, -330), size=(1000, 200)), children=[
        node("bar", rt((0.5, 0.5), size=(1000, 200)), comp("ZelTweenPos", duration=0.45, easeType=11), children=[
            heading("title", "恭喜获得", "purple", 0, 720)])])
    gcard = node("card", rt((0.5, 0.5), pos=(0, 60), size=(720, 720)), image("ui/panel", raycast=True), children=[
        node("glow", rt((0.5, 0.5), pos=(0, 40), size=(700, 700)), image("ui/glow"),
             comp("ZelRotationExcuter", rotate=[0, 0, 0.5])),
        node("gradeBg", rt((0.5, 0.5), pos=(0, 60), size=(380, 380)), image("ui/panel_tint")),
        node("icon", rt((0.5, 0.5), pos=(0, 60), size=(320, 320)), image("skin/10001")),
        node("coin", rt((0.5, 0.5), pos=(0, 60), size=(300, 300)), image("ui/coin")),
        node("titleTxt", rt((0.5, 0), pos=(0, 110), size=(640, 120)), text("+300", 84, [0.92, 0.58, 0.1, 1])),
    ])
    gcard["components"].append(comp("GiftUIComponent", icon=P + "gift/card/icon", gradeBg=P + "gift/card/gradeBg",
                                    titleTxt=P + "gift/card/titleTxt", coin=P + "gift/card/coin",
                                    colorList=P + "gift/card"))
    gcard["components"].append(comp("ColorList", colors=[
        [0.85, 0.92, 1, 1], [0.78, 0.95, 0.86, 1], [0.8, 0.9, 1, 1], [0.9, 0.84, 1, 1],
        [1, 0.88, 0.7, 1], [1, 0.8, 0.86, 1], [1, 0.93, 0.6, 1]]))
    gbottom = node("bottom", rt((0.5, 0), pos=(0, 330), size=(1000, 360)), children=[
        node("bar", rt((0.5, 0.5), size=(1000, 360)), comp("ZelTweenPos", duration=0.45, easeType=11), children=[
            pill("btnGetGift", "green", "领取", rt((0.5, 0.5), pos=(0, 70), size=(560, 150)), "video", 56),
            # A quiet button, but one that reads over any part of the track.
            node("btnGiveupGift", rt((0.5, 0.5), pos=(0, -90), size=(380, 92)),
                 image("ui/panel_tint", [0.2, 0.25, 0.4, 0.6], raycast=True), click(),
                 children=[label("txt", "放弃", stretch(30, 8, 30, 8), 46, WHITE)]),
        ])])
    gift = node("gift", stretch(), children=[gtop, gcard, gbottom], active=False)
    content = node("content", stretch(), comp("ZelTweenScale", duration=0.3), children=[cd, over, gift])
    fields = {
        "cd": P + "cd", "over": P + "over", "gift": P + "gift", "cdClose": P + "cd",
        "cdBar": P + "cd/card/cdBar", "btnReplay": P + "cd/card/btnReplay", "btnClose": P + "cd/card/btnClose",
        "btnHome": P + "over/bottom/bar/btnHome", "btnGetGift": P + "gift/bottom/bar/btnGetGift",
        "btnThreeRate": P + "over/bottom/bar/btnThreeRate", "btnGiveupGift": P + "gift/bottom/bar/btnGiveupGift",
        "tw": "screens/OverUI/content", "txt": P + "over/card/txt", "txtCompleted": P + "cd/card/txtCompleted",
        "txtMoney": P + "over/card/coins/txtMoney", "twScore": P + "over/card/txt",
        "twMoney": P + "over/card/coins/txtMoney", "twTop": P + "over/top/bar", "twBottom": P + "over/bottom/bar",
        "twTopGift": P + "gift/top/bar", "twBottomGift": P + "gift/bottom/bar", "twGift": P + "over/card",
        "giftComponent": P + "gift/card", "effMoney": P + "over/top/bar/effMoney", "win": P + "over/top/bar/win",
        "lose": P + "over/top/bar/lose", "giftBar": P + "over/card/giftRow/giftBar",
        "topToPos": [0, 700, 0], "bottomToPos": [0, -1364, 0], "topToPosGift": [0, 933, 0],
        "bottomToPosGift": [0, -813, 0],
    }
    return node("OverUI", stretch(), comp("OverUI", **fields),
                children=[node("dim", stretch(), image("", DIM, raycast=True)), content])


# The display layer of screen previews: only their own cameras see it.
UI_LAYER = 5


def stage_node(name, pos=(0, 0, 0), rot=(0, 0, 0), comps=(), children=()):
    n = {"name": name, "position": list(pos), "rotation": list(rot), "layer": UI_LAYER,
         "components": list(comps)}
    if children:
        n["children"] = list(children)
    return n


def preview_stage():
    """The skin screen's 3D preview: the ball, lit by the world's light and slowly
    turning, its effect around it, and the camera that draws them into the
    preview's picture (with a clear background, so the panel shows around it)."""
    # It draws into its target from the start (never into the window); the
    # preview's picture gives the target its size.
    camera = stage_node("camera", (0, 0, -1.05), comps=[comp(
        "Camera", fieldOfView=30, nearClip=0.05, farClip=10, background=[0, 0, 0, 0],
        cullingMask=1 << UI_LAYER, depth=-10, targetTexture="skinPreview")])
    ball = stage_node("ball", comps=[
        comp("MeshRenderer", mesh="meshes/world/ball", material="materials/world/ball", mainTexture="mat/10000"),
        comp("ZelRotationExcuter", rotate=[0, -0.6, 0])])
    # Tipped towards the camera, so the turning shows on the top of the ball too.
    pivot = stage_node("pivot", rot=(-18, 0, 0), children=[ball])
    return stage_node("stage", children=[camera, pivot, stage_node("effPar")])


def skin_ui():
    P = "screens/SkinUI/"
    B = P + "body/"
    # Top bar: the title, the coin balance with its free-coins video, the close button.
    top = node("topBar", stretch(), comp("UIPosAdapter", isOnlyIos=False, normalTop=0, adpateTop=80), children=[
        node("money", rt((0, 1), pivot=(0, 1), pos=(36, -40), size=(330, 104)), image("ui/panel_tint", [1, 1, 1, 0.92]),
             children=[node("coin", rt((0, 0.5), pos=(58, 0), size=(92, 92)), image("ui/coin")),
                       node("txtMoney", stretch(112, 0, 24, 0), text("0", 54, NAVY, 3),
                            comp("ZelTweenNumber", duration=0.5, text=P + "topBar/money/txtMoney"))]),
        pill("btnAddMoeny", "orange", "免费金币", rt((0, 1), pivot=(0, 1), pos=(386, -44), size=(380, 100)), "video", 40),
        round_btn("btnClose", "pink", "close", rt((1, 1), pivot=(1, 1), pos=(-36, -30), size=(136, 143))),
    ])
    # The preview and its status panel.
    status = node("state", rt((0.5, 0), pos=(0, 60), size=(760, 140)), children=[
        node("has", stretch(), image("ui/panel_tint", [0.78, 0.95, 0.86, 1]),
             children=[label("txt", "已拥有", stretch(30, 10, 30, 10), 52, [0.2, 0.55, 0.4, 1])]),
        node("no", stretch(), image("ui/panel_tint", [0.9, 0.91, 0.95, 1]),
             children=[label("txt", "暂不可获得", stretch(30, 10, 30, 10), 48, [0.5, 0.55, 0.66, 1])]),
        node("money", stretch(), children=[
            node("buyBtn", rt((0.5, 0.5), size=(520, 140)), image("ui/btn_green", raycast=True),
                 click(enableType=1),
                 children=[node("coin", rt((0, 0.5), pos=(90, 6), size=(84, 84)), image("ui/coin")),
                           node("txtMoney", stretch(150, 14, 40, 0), text("0", 60, WHITE))])]),
        pill("video", "blue", "看视频解锁", rt((0.5, 0.5), size=(620, 140)), "video", 48),
    ])
    status["components"].append(comp("SkinStatusComponent", has=B + "preview/state/has", no=B + "preview/state/no",
                                     money=B + "preview/state/money", video=B + "preview/state/video",
                                     txtMoney=B + "preview/state/money/buyBtn/txtMoney",
                                     buyBtn=B + "preview/state/money/buyBtn", btnMoney=B + "preview/state/money/buyBtn",
                                     videoBtn=B + "preview/state/video"))
    preview = node("preview", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -230), size=(940, 640)),
                   image("ui/panel", raycast=True), children=[
        node("glow", rt((0.5, 1), pos=(0, -230), size=(520, 520)), image("ui/glow"),
             comp("ZelRotationExcuter", rotate=[0, 0, 0.4])),
        # What the preview stage's camera sees, drawn into a texture the size of this rectangle.
        node("ball", rt((0.5, 1), pos=(0, -240), size=(560, 560)),
             comp("RawImage", raycastTarget=False, camera=P + "stage/camera")),
        status])
    stage = preview_stage()
    # The tab bar: looks and effects.
    tab_src = node("tabSrc", rt((0.5, 0.5), size=(300, 110)), image("ui/btn_grey", raycast=True),
                   comp("Toggle", graphic="./on"),
                   children=[node("on", stretch(), image("ui/btn_yellow")),
                             node("txt", stretch(30, 16, 30, 0), text("", 50, WHITE))])
    tab_src["components"].append(comp("ZelTabElement", txt=B + "tabs/tabSrc/txt", toggle=B + "tabs/tabSrc"))
    tabs = node("tabs", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -900), size=(640, 120)),
                comp("ZelTab", elementSrc=B + "tabs/tabSrc", elementWidth=300, elementHeight=110, space=24),
                children=[tab_src])

    # A grid of tiles in a scroll view.
    def grid(name):
        L = B + "sheet/lists/" + name
        tile = node("tile", rt((0.5, 0.5), size=(220, 220)), image("ui/panel_tint", raycast=True), children=[
            node("icon", rt((0.5, 0.5), size=(180, 180)), image("skin/10000")),
            node("lock", rt((1, 0), pos=(-36, 36), size=(64, 64)), image("ui/round_grey"),
                 children=[node("glyph", rt((0.5, 0.5), pos=(0, 3), size=(40, 40)), image("ui/icon_lock"))]),
            node("sel", stretch(-12, -12, -12, -12), image("ui/frame", [1, 0.7, 0.15, 1])),
            node("btnVideo", rt((0.5, 0), pos=(0, 30), size=(160, 60)), image("ui/btn_blue", raycast=True), click(),
                 active=False),
        ])
        g = L + "/view/Content/tile/"
        tile["components"].append(comp("SkinUIItem", beSelected=g + "sel", icon=g + "icon", unLockIcon=g + "lock",
                                       bg=g, btnVideo=g + "btnVideo", lockColor=[0.45, 0.48, 0.58, 1]))
        content = node("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                       comp("GridLayoutGroup", cellSize=[220, 220], spacing=[30, 30], padding=[20, 20, 20, 20],
                            constraint=1, constraintCount=4, childAlignment=1),
                       children=[tile])
        view = node("view", stretch(), comp("RectMask2D"), image("", CLEAR, raycast=True),
                    comp("ScrollRect", content=L + "/view/Content", horizontal=False, vertical=True),
                    children=[content])
        return node(name, stretch(),
                    comp("ZelListView", sr=L + "/view", content=L + "/view/Content",
                         layoutGroup=L + "/view/Content", item=g[:-1]),
                    children=[view])
    lists = node("lists", stretch(10, 30, 10, 30), children=[grid("looks"), grid("effects")])
    # The grids' sheet fills what is left under the tabs, from 16:9 to 20:9.
    sheet = node("sheet", rt((0.5, 0), (0.5, 1), (0.5, 0.5), (0, -505), (1040, -1090)),
                 image("ui/panel", [1, 1, 1, 0.96]), children=[lists])
    fields = {
        "tab": B + "tabs", "state": B + "preview/state", "list": B + "sheet/lists/looks", "listEffs": B + "sheet/lists/effects",
        "render": P + "stage/pivot/ball", "effPar": P + "stage/effPar", "colorList": P + "grades", "btnClose": P + "topBar/btnClose",
        "txtMoney": P + "topBar/money/txtMoney", "twT": P + "topBar/money/txtMoney",
        "btnAddMoeny": P + "topBar/btnAddMoeny", "skinTitle": ["皮肤", "特效"],
    }
    grades = node("grades", rt(), comp("ColorList", colors=[
        [0.85, 0.92, 1, 1], [0.78, 0.95, 0.86, 1], [0.8, 0.9, 1, 1], [0.9, 0.84, 1, 1],
        [1, 0.88, 0.7, 1], [1, 0.8, 0.86, 1], [1, 0.93, 0.6, 1]]))
    return node("SkinUI", stretch(), comp("SkinUI", **fields), children=[
        node("bg", stretch(), image("ui/bg_sky", raycast=True)), grades, stage, top,
        node("body", stretch(), comp("UIPosAdapter", isOnlyIos=False, normalTop=0, adpateTop=80),
             children=[preview, tabs, sheet])])


def rank_ui():
    P = "screens/RankUI/"
    C = P + "body/card/"

    def row(name, bg, rect):
        return node(name, rect, image("ui/panel_tint", bg, raycast=True), children=[
            node("rankBg", rt((0, 0.5), pos=(80, 0), size=(96, 96)), image("ui/round_yellow"),
                 children=[node("rank", stretch(8, 14, 8, 8), text("1", 46, WHITE))]),
            node("nam", stretch(160, 0, 270, 0), text("Player", 46, NAVY, 3)),
            node("score", rt((1, 0.5), pivot=(1, 0.5), pos=(-36, 0), size=(240, 90)), text("0", 48, NAVY, 5))])
    item = row("row", [0.95, 0.96, 1, 1], rt((0.5, 0.5), size=(780, 120)))
    g = C + "list/view/Content/row/"
    item["components"].append(comp("RankItem", nam=g + "nam", rank=g + "rankBg/rank", score=g + "score"))
    content = node("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                   comp("VerticalLayoutGroup", spacing=16, padding=[10, 10, 10, 10], childControlWidth=True,
                        childForceExpandWidth=True), children=[item])
    view = node("view", stretch(), comp("RectMask2D"), image("", CLEAR, raycast=True),
                comp("ScrollRect", content=C + "list/view/Content", horizontal=False, vertical=True),
                children=[content])
    lst = node("list", stretch(40, 290, 40, 170),
               comp("ZelListView", sr=C + "list/view", content=C + "list/view/Content",
                    layoutGroup=C + "list/view/Content", item=g[:-1]), children=[view])
    mine = row("self", [1, 0.93, 0.72, 1], rt((0.5, 0), pos=(0, 150), size=(800, 130)))
    m = C + "self/"
    mine["components"].append(comp("RankItem", nam=m + "nam", rank=m + "rankBg/rank", score=m + "score"))
    card = node("card", stretch(60, 180, 60, 300), image("ui/panel", raycast=True), children=[
        node("head", rt((0.5, 1), pivot=(0.5, 0.5), pos=(0, -20), size=(620, 140)), image("ui/btn_green"),
             children=[label("title", "排行榜", stretch(30, 20, 30, 0), 64, WHITE)]),
        lst,
        label("mine", "我的排名", rt((0.5, 0), pos=(0, 250), size=(700, 60)), 40, [0.55, 0.6, 0.72, 1]),
        mine,
        node("busy", rt((0.5, 0.5), pos=(0, 60), size=(600, 100)), image("ui/panel_tint", [0.2, 0.25, 0.4, 0.7]),
             children=[label("txt", "加载中...", stretch(30, 8, 30, 8), 46, WHITE)]),
        label("empty", "暂无排名", rt((0.5, 0.5), pos=(0, 160), size=(700, 80)), 46, [0.55, 0.6, 0.72, 1]),
        node("error", rt((0.5, 0.5), pos=(0, 60), size=(700, 110)), image("ui/panel_tint", [0.93, 0.38, 0.55, 0.92]),
             children=[label("txt", "网络连接失败", stretch(30, 8, 30, 8), 46, WHITE)]),
        round_btn("btnClose", "pink", "close", rt((1, 1), pivot=(0.5, 0.5), pos=(-30, -30), size=(130, 136))),
    ])
    return node("RankUI", stretch(), comp("RankUI", list=C + "list", self=C + "self", btnClose=C + "btnClose",
                                          error=C + "error", empty=C + "empty", loading=C + "busy"),
                children=[node("dim", stretch(), image("", DIM, raycast=True)),
                          node("body", stretch(), comp("UIPosAdapter", isOnlyIos=False, normalTop=0, adpateTop=80),
                               children=[card])])


def star_ui():
    P = "screens/StarUI/"
    C = P + "panel/"
    GOLD = [1, 0.78, 0.2, 1]
    OFF = [0.82, 0.85, 0.92, 1]
    stars = []
    refs = []
    for i in range(5):
        name = "star%d" % i
        S = C + "stars/" + name
        st = node(name, rt((0.5, 0.5), pos=((i - 2) * 140, 0), size=(128, 128)), image("ui/icon_rate", OFF, raycast=True),
                  click(), children=[node("high", stretch(), image("ui/icon_rate", GOLD), active=False)])
        st["components"].append(comp("StarItem", high=S + "/high", btn=S))
        stars.append(st)
        refs.append(S)
    panel = node("panel", rt((0.5, 0.5), pos=(0, 60), size=(900, 860)), image("ui/panel", raycast=True),
                 comp("ZelTweenScale", duration=0.3, easeType=11), children=[
        node("head", rt((0.5, 1), pivot=(0.5, 0.5), pos=(0, -20), size=(620, 140)), image("ui/btn_purple"),
             children=[label("title", "评价", stretch(30, 20, 30, 0), 64, WHITE)]),
        label("ask", "喜欢这个游戏吗？", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(780, 90)), 60, NAVY),
        label("hint", "给我们五星好评吧！", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -250), size=(780, 80)), 48,
              [0.55, 0.6, 0.72, 1]),
        node("stars", rt((0.5, 0.5), pos=(0, 20), size=(720, 140)), children=stars),
        pill("btnRate", "green", "去评分", rt((0.5, 0), pos=(0, 250), size=(560, 140)), "rate", 52),
        pill("btnClose", "grey", "以后再说", rt((0.5, 0), pos=(0, 90), size=(560, 120)), None, 46),
    ])
    return node("StarUI", stretch(), comp("StarUI", stars=refs, btnClose=C + "btnClose", btnRate=C + "btnRate",
                                          tw=C),
                children=[node("dim", stretch(), image("", DIM, raycast=True)), panel])


def more_ui():
    P = "screens/MoreUI/"
    C = P + "body/card/"
    L = C + "list"
    g = L + "/view/Content/row/"

    def badge(name, colour, key, x):
        return node(name, rt((0, 1), pivot=(0, 1), pos=(x, -14), size=(130, 54)), image("ui/btn_" + colour),
                    children=[label("txt", key, stretch(10, 8, 10, 0), 32, WHITE)], active=False)
    item = node("row", rt((0.5, 0.5), size=(820, 200)), image("ui/panel_tint", [0.95, 0.96, 1, 1], raycast=True), children=[
        node("iconBg", rt((0, 0.5), pos=(110, 0), size=(168, 168)), image("ui/panel_tint", [0.85, 0.88, 0.96, 1])),
        node("icon", rt((0, 0.5), pos=(110, 0), size=(160, 160)),
             comp("RawImage", texture="ui/icon_more", color=[0.6, 0.65, 0.8, 1], raycastTarget=False)),
        node("title", stretch(220, 20, 250, 70), text("", 46, NAVY, 3)),
        # The badges shown pack to the left of their row.
        node("badges", rt((0, 1), (1, 1), (0.5, 1), (-20, -14), (-460, 54)),
             comp("HorizontalLayoutGroup", spacing=14, childAlignment=0),
             children=[badge("state1", "green", "新", 0), badge("state2", "orange", "热门", 0),
                       badge("adIcon", "grey", "广告", 0)]),
        pill("btnInstall", "green", "安装", rt((1, 0.5), pivot=(1, 0.5), pos=(-24, 0), size=(220, 110)), None, 42),
    ])
    item["components"].append(comp("InterpolateNewComponent", title=g + "title", rawImg=g + "icon",
                                   state1=g + "badges/state1", state2=g + "badges/state2",
                                   adIcon=g + "badges/adIcon", btnInstall=g + "btnInstall", pos=2))
    item["components"].append(comp("MoreGameItem", interCom=g[:-1]))
    content = node("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                   comp("VerticalLayoutGroup", spacing=20, padding=[10, 10, 10, 10], childControlWidth=True,
                        childForceExpandWidth=True), children=[item])
    view = node("view", stretch(), comp("RectMask2D"), image("", CLEAR, raycast=True),
                comp("ScrollRect", content=L + "/view/Content", horizontal=False, vertical=True),
                children=[content])
    lst = node("list", stretch(40, 60, 40, 170),
               comp("ZelListView", sr=L + "/view", content=L + "/view/Content",
                    layoutGroup=L + "/view/Content", item=g[:-1]), children=[view])
    card = node("card", stretch(60, 180, 60, 300), image("ui/panel", raycast=True), children=[
        node("head", rt((0.5, 1), pivot=(0.5, 0.5), pos=(0, -20), size=(620, 140)), image("ui/btn_blue"),
             children=[label("title", "更多游戏", stretch(30, 20, 30, 0), 64, WHITE)]),
        lst,
        label("noApps", "暂无更多游戏", rt((0.5, 0.5), pos=(0, 60), size=(760, 90)), 50, [0.55, 0.6, 0.72, 1]),
        round_btn("btnClose", "pink", "close", rt((1, 1), pivot=(0.5, 0.5), pos=(-30, -30), size=(130, 136))),
    ])
    return node("MoreUI", stretch(), comp("MoreUI", list=C + "list", noApps=C + "noApps", btnClose=C + "btnClose"),
                children=[node("dim", stretch(), image("", DIM, raycast=True)),
                          node("body", stretch(), comp("UIPosAdapter", isOnlyIos=False, normalTop=0, adpateTop=80),
                               children=[card])])


def screens():
    return node("screens", stretch(), children=[game_ui(), over_ui(), skin_ui(), rank_ui(), more_ui(), star_ui()])


def ui_root():
    bar = node("bar", rt((0.5, 0), pos=(0, 420), size=(720, 60)), image("ui/bar_bg"),
               comp("Slider", fillRect="./fillArea/fill", interactable=False), comp("ZelProgressBar", slider="ui/LoadingUI/bar"),
               children=[node("fillArea", stretch(4, 6, 4, 6), children=[node("fill", stretch(), image("ui/bar_fill"))]),
                         node("pct", rt((0.5, 0.5), pos=(0, 80), size=(300, 70)), text("0%", 44, NAVY, 4, fit=False))])
    loading = node("LoadingUI", stretch(), comp("LoadingUI", bar="ui/LoadingUI/bar", btnRetry="ui/LoadingUI/btnRetry"),
                   children=[
                       node("bg", stretch(), image("ui/bg_sky", raycast=True)),
                       node("logo", rt((0.5, 0.5), pos=(0, 260), size=(900, 300)), image("ui/logo")),
                       node("ball", rt((0.5, 0.5), pos=(0, -120), size=(260, 260)), image("skin/10001")),
                       bar,
                       label("txt", "加载中...", rt((0.5, 0), pos=(0, 300), size=(700, 80)), 48, NAVY),
                       pill("btnRetry", "blue", "重试", rt((0.5, 0), pos=(0, 620), size=(640, 140)), "replay", 46),
                   ])
    # Every screen, panel and pop-up runs the way the language reads.
    return node("ui", comp("Canvas", sortOrder=10),
                comp("UIManager", uis="ui/uis", loadingUI="ui/LoadingUI", top="ui/top", msg="ui/msg"),
                comp("ZelLanguageDirection"),
                children=[node("uis", stretch()), loading, node("msg", stretch()),
                          node("top", stretch(), image("", CLEAR, raycast=True), active=False)])


def message_box():
    panel = node("panel", rt((0.5, 0.5), pos=(0, 40), size=(860, 640)), image("ui/panel", raycast=True),
                 comp("ZelTweenScale", duration=0.25, easeType=11), children=[
        node("title", rt((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(720, 80)), text("", 56, PINK_TXT)),
        node("content", stretch(60, 230, 60, 120), text("", 54, NAVY)),
        pill("btnYes", "green", None, rt((0.5, 0), pos=(-190, 120), size=(340, 140)), size=56),
        pill("btnClose", "grey", None, rt((0.5, 0), pos=(190, 120), size=(340, 140)), size=56),
    ])
    return node("MessageBox", stretch(), comp("MessageBox", btnYes="MessageBox/panel/btnYes",
                                               btnYesTxt="MessageBox/panel/btnYes/txt",
                                               btnClose="MessageBox/panel/btnClose",
                                               btnCloseTxt="MessageBox/panel/btnClose/txt",
                                               content="MessageBox/panel/content", title="MessageBox/panel/title",
                                               tween="MessageBox/panel"),
                children=[node("dim", stretch(), image("", DIM, raycast=True)), panel])


def message_tip():
    return node("MessageTip", rt((0.5, 0.5), pos=(0, -420), size=(920, 150)), canvas_group(1.0),
                comp("ZelTweenAlpha", **{"from": 1, "to": 0, "duration": 0.35}),
                comp("MessageTip", sp="MessageTip/bg", tip="MessageTip/bg/tip", inTw="MessageTip/bg",
                     outTw="MessageTip"),
                children=[node("bg", stretch(), image("ui/panel_tint", [0.2, 0.25, 0.4, 0.9]),
                               comp("ZelTweenScale", **{"from": [0.7, 0.7, 1], "to": [1, 1, 1], "duration": 0.22,
                                                        "easeType": 11}), children=[
                    node("tip", stretch(40, 10, 40, 10), text("", 46, WHITE))])])


def write(path, tree):
    with open(os.path.join(ASSETS, path), "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("ui/uis.json", screens())
    write("prefabs/ui.json", ui_root())
    write("MessageBox.json", message_box())
    write("MessageTip.json", message_tip())
    print("wrote the screens")


if __name__ == "__main__":
    main()
