#!/usr/bin/env python3
# Writes tools/scenes/patches/pyramid_clock.json: the Pyramid and Clock screens with their
# end-of-game dialogs, their title buttons, and the wiring that lets the hub, the card dispatcher and
# the pause dialog treat them like the other tables.
import json
import math
import os

from scene_kit import W, act, button, call, fade, lists, node, ref, sprite, text

CARD_SCALE = 0.6111111  # 180 x 252 art shown as 110 x 154
CAPTION = (0.8, 0.9, 0.85)

P = "Shell/Pyramid"
C = "Shell/Clock"
PD = "Shell/PyramidCompletedDialog"
CD = "Shell/ClockCompletedDialog"
CO = "Shell/ClockGameOverDialog"

# ---- shared pieces -------------------------------------------------------------------------------

def outline(name, pos, alpha=0.9, rot=None):
    c = sprite("cards/outline.png", scale=CARD_SCALE, alpha=alpha)
    if rot:
        # The object's rotation turns the outline; the quad itself stays unturned.
        c["m_IgnoreRotation"] = True
    return node(name, [c], pos=pos, rot=rot)

def captions(screen):
    out = []
    for name, label, x in [("Score", "Score", -380), ("Moves", "Moves", -130), ("Time", "Time", 140)]:
        out.append(node(name + "Caption", [text(label, "Sans_32_Regular", CAPTION)], pos=[x, 905, -2]))
        value = "0m 00s" if name == "Time" else ("0000" if name == "Moves" and screen == C else "00000")
        out.append(node(name + "Value", [text(value, "Sans_48_Bold")], pos=[x, 852, -2]))
    return out

def labels(screen):
    return {"m_ScoreValueLabel": ref(screen + "/ScoreValue", "CBaseBitmapFont"),
            "m_MovesValueLabel": ref(screen + "/MovesValue", "CBaseBitmapFont"),
            "m_TimeValueLabel": ref(screen + "/TimeValue", "CBaseBitmapFont")}

CAPTION_GRAPHICS = [(n + k, "CBaseBitmapFont") for n in ("Score", "Moves", "Time") for k in ("Caption", "Value")]

def dialog(path, component, heading, buttons, extra, fade_out_extra=()):
    name = path.split("/")[-1]
    kids = [
        node("Overlay", [sprite("panels/dark.png", size=[W, 2600], slice_=40, max_alpha=0.6)], pos=[0, 0, 0]),
        node("Panel", [sprite("panels/dialog.png", size=[820, 760], slice_=60)], pos=[0, 0, -1]),
        node("Heading", [text(heading, "Sans_96_Bold", (0.15, 0.2, 0.25))], pos=[0, 250, -2]),
    ] + extra + buttons
    comp = dict(component)
    comp["m_FadeComp"] = ref(path, "CFadeGraphicsArray")
    return node(name, [comp, fade(scan_from=path, on_fade_out=[act(path, "Disable")] + list(fade_out_extra), speed=5)],
                kids, pos=[0, 0, -85], active=False)

def end_buttons(path, component, table, table_component):
    return [
        button(path, "RedealButton", [0, -60, -3], "Redeal",
               [call(path, component, "Redeal"), call(table, table_component, "RedealCards")], "Dialog"),
        button(path, "HomeButton", [0, -230, -3], "Home",
               [call(path, component, "FadeToHomePage")], "Dialog", image="buttons/button_blue.png"),
    ]

def trophy():
    return node("Trophy", [sprite("icons/trophy.png", scale=1.3, colour=(0.95, 0.7, 0.15))], pos=[0, 110, -2])

def title_button(name, y, screen):
    return button("Title", name, [0, y, -2], name[:-len("Button")], [
        act("Title", "Disable"), act("Shell", "Enable"), act(screen, "Enable"),
        act("Shell/HUD/PauseButton", "Enable"),
        call("Managers/GameManager", "CGameManager", "SetState", "InGame")], "Title")

# ---- Pyramid -------------------------------------------------------------------------------------
# Seven rows, the apex first. Rows are 125 apart: a card's two covering cards sit one row down and
# half a pitch aside (inside the free test's 230 x 150 window) while the card two rows straight
# below stays outside it. Lower rows lie nearer the camera so they overlap the rows above.
ROWS = 7
PITCH = 155
APEX_Y = 660
ROW_STEP = 125
HEAP_Y = -480  # more than the free test's reach below the bottom row

def position_index(r, j):
    return r * (r + 1) // 2 + j

positions = []
for r in range(ROWS):
    for j in range(r + 1):
        positions.append(outline("Position%d" % position_index(r, j),
                                 [round((j - r / 2.0) * PITCH, 2), APEX_Y - ROW_STEP * r, -float(r)], alpha=0.5))

stacks = []
for r in range(ROWS):
    for j in range(r + 1):
        s = {"m_StackOutline": ref("%s/Position%d" % (P, position_index(r, j)), "CSprite")}
        if r + 1 < ROWS:
            s["m_Child1Outline"] = ref("%s/Position%d" % (P, position_index(r + 1, j)), "CSprite")
            s["m_Child2Outline"] = ref("%s/Position%d" % (P, position_index(r + 1, j + 1)), "CSprite")
        stacks.append(s)

def heap(name, x, press=None, release=None):
    o = outline(name, [x, HEAP_Y, 0])
    if press:
        c = sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.9,
                   on_click=[call(P, "CPyramidSolitaire", press)])
        c["m_ButtonData"]["m_OnRelease"] = [call(P, "CPyramidSolitaire", release)]
        o["components"] = [c]
        lists.setdefault("Pyramid", []).append(P + "/" + name)
    return o

heap_nodes = [heap("Pile", -300, "PileClicked", "PileReleased"),
              heap("Dealt", -100, "DealtClicked", "DealtReleased"),
              heap("Paired", 300)]
heap_captions = [node(n + "Caption", [text(label, "Sans_32_Regular", CAPTION)], pos=[x, HEAP_Y - 112, -2])
                 for n, label, x in [("Pile", "Pile", -300), ("Dealt", "Dealt", -100), ("Paired", "Pairs", 300)]]
glow = node("Glow", [sprite("cards/glow.png", scale=CARD_SCALE, alpha=0.75)], active=False)

pyramid_graphics = ([ref(P + "/" + n, c) for n, c in CAPTION_GRAPHICS] +
                    [ref("%s/Position%d" % (P, i), "CSprite") for i in range(len(positions))] +
                    [ref(P + "/" + n, "CSprite") for n in ("Pile", "Dealt", "Paired")] +
                    [ref("%s/%sCaption" % (P, n), "CBaseBitmapFont") for n in ("Pile", "Dealt", "Paired")])

pyramid = node("Pyramid", [
    dict({"type": "CPyramidSolitaire",
          "m_DealerOutline": ref(P + "/Pile", "CSprite"),
          "m_DealtOutline": ref(P + "/Dealt", "CSprite"),
          "m_PairedOutline": ref(P + "/Paired", "CSprite"),
          "m_CardOutLineGlow": P + "/Glow",
          "m_Stacks": stacks,
          "m_PauseDialog": "Shell/PauseDialog",
          "m_SettingsDialog": "Shell/SettingsDialog",
          "m_CompletedDialog": PD,
          "m_CardManagerComp": ref("CardManager", "CCardManager"),
          "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")}, **labels(P)),
    fade(graphics=pyramid_graphics, on_fade_out=[act(P, "Disable"), act("Title", "Enable")]),
], captions(P) + positions + heap_nodes + heap_captions + [glow, node("ClickList", [{"type": "CGenericClickList"}])],
    active=False)
for c in pyramid["children"]:
    if c["name"] == "ClickList":
        c["components"][0]["m_ProcessGenericClicks"] = lists["Pyramid"]

# The completion dialog leaves the table's list off when it goes; its fade-out turns it back on
# for the redeal or for the next visit.
pyramid_done = dialog(PD, {"type": "CCompletedPyramidSolitaire",
                           "m_GameClickList": ref(P + "/ClickList", "CGenericClickList"),
                           "m_CardManagerComp": ref("CardManager", "CCardManager")}, "Cleared!",
                      end_buttons(PD, "CCompletedPyramidSolitaire", P, "CPyramidSolitaire"), [trophy()],
                      fade_out_extra=[call(P + "/ClickList", "CGenericClickList", "Enable", "1")])

# ---- Clock ---------------------------------------------------------------------------------------
# Twelve stacks around a dial centred at (0, 100), Ace at one o'clock to Queen at twelve, each card's
# long side pointing at the centre; the King stack in the middle. Each stack's count and suit icons
# sit upright just outside the dial.
CENTRE_Y = 100
RADIUS = 380
INFO_RX, INFO_RY = 488, 525
ICON_SCALE = 0.42  # 64-pixel suit art shown at about 27 units
SUIT_ICONS = ["icons/suit_heart.png", "icons/suit_diamond.png", "icons/suit_spade.png", "icons/suit_club.png"]
SUIT_COLOURS = [(0.86, 0.16, 0.2), (0.86, 0.16, 0.2), (0.12, 0.12, 0.14), (0.12, 0.12, 0.14)]
# Local places of the icons in arrival order: a two-by-two block under the count.
SMALL_CARD_POSITIONS = [[-15, -32, -1], [15, -32, -1], [-15, -62, -1], [15, -62, -1]]

def dial_angle(i):
    return math.radians(90 - 30 * (i + 1))

clock_children = captions(C)
clock_stacks = []
for i in range(13):
    if i < 12:
        th = dial_angle(i)
        pos = [round(RADIUS * math.cos(th), 2), round(CENTRE_Y + RADIUS * math.sin(th), 2), 0]
        info_pos = [round(INFO_RX * math.cos(th), 2), round(CENTRE_Y + INFO_RY * math.sin(th), 2) + 16, -1]
        rot = [0, 0, -30 * (i + 1)]
    else:
        pos = [0, CENTRE_Y, 0]
        info_pos = [0, CENTRE_Y - 150, -1]
        rot = [0, 0, 0]
    clock_children.append(outline("Stack%d" % i, pos, alpha=0.6, rot=rot))
    info = "%s/Info%d" % (C, i)
    icons = [node("Icon%d" % k, [sprite(SUIT_ICONS[k], scale=ICON_SCALE, colour=SUIT_COLOURS[k])],
                  pos=SMALL_CARD_POSITIONS[k], active=False) for k in range(4)]
    clock_children.append(node("Info%d" % i, children=[
        node("Count", [text("0", "Sans_48_Bold")], pos=[0, 0, -1])] + icons, pos=info_pos))
    clock_stacks.append({"m_StackOutline": ref("%s/Stack%d" % (C, i), "CSprite"),
                         "m_StackAmountValue": ref(info + "/Count", "CBaseBitmapFont"),
                         "m_SmallCards": [ref("%s/Icon%d" % (info, k), "CSprite") for k in range(4)]})

def flash(name, components, pos):
    # Shown by the table when a stack fills up: fades in, then out, then hides itself.
    path = C + "/" + name
    f = fade(scan_from=path, speed=2.5, on_fade_in=[call(path, "CFadeGraphicsArray", "FadeOff")],
             on_fade_out=[act(path, "Disable")])
    return node(name, components + [f], pos=pos, active=False)

highlight = sprite("cards/glow.png", scale=CARD_SCALE, alpha=0.9)
highlight["m_IgnoreRotation"] = True  # turned with the stack it marks, by its object
clock_children += [
    node("Highlight", [highlight], active=False),
    flash("StackComplete", [text("Stack complete!", "Sans_48_Bold", (1.0, 0.85, 0.3))], [0, -560, -3]),
    flash("OutlineComplete", [sprite("icons/star.png", scale=0.8, colour=(1.0, 0.85, 0.3))], [0, -650, -3]),
    node("ClickList", [{"type": "CGenericClickList"}]),
]

clock_graphics = ([ref(C + "/" + n, c) for n, c in CAPTION_GRAPHICS] +
                  [ref("%s/Stack%d" % (C, i), "CSprite") for i in range(13)] +
                  [ref("%s/Info%d/Count" % (C, i), "CBaseBitmapFont") for i in range(13)])

clock = node("Clock", [
    dict({"type": "CClockSolitaire",
          "m_DealButton": ref(C + "/Stack12", "CSprite"),
          "m_SelectedStack": ref(C + "/Highlight", "CSprite"),
          "m_Stacks": clock_stacks,
          "m_SmallCardPosition": SMALL_CARD_POSITIONS,
          "m_ClickList": ref(C + "/ClickList", "CGenericClickList"),
          "m_CardManagerClickList": ref("Lists/Card", "CGenericClickList"),
          "m_StackCompleteFeedback": C + "/StackComplete",
          "m_StackOutlineCompleteFeedback": C + "/OutlineComplete",
          "m_PauseDialog": "Shell/PauseDialog",
          "m_SettingsDialog": "Shell/SettingsDialog",
          "m_GameOverDialog": CO,
          "m_CompletedDialog": CD,
          "m_CardManagerComp": ref("CardManager", "CCardManager"),
          "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")}, **labels(C)),
    fade(graphics=clock_graphics, on_fade_out=[act(C, "Disable"), act("Title", "Enable")]),
], clock_children, active=False)

def clock_dialog(path, heading, extra):
    return dialog(path, {"type": "CIngameDialogs", "m_GameClickList": ref(C + "/ClickList", "CGenericClickList"),
                         "m_CardManagerComp": ref("CardManager", "CCardManager")}, heading,
                  end_buttons(path, "CIngameDialogs", C, "CClockSolitaire"), extra)

clock_done = clock_dialog(CD, "Solved!", [trophy()])
clock_over = clock_dialog(CO, "Game over", [
    node("Reason", [text("The Kings came out first", "Sans_48_Regular", (0.2, 0.25, 0.3))], pos=[0, 120, -2])])

# ---- patch ---------------------------------------------------------------------------------------
GAME_LISTS = ["Lists/Title", "Lists/Main", "Lists/Hud", "Lists/Dialog", "Lists/GameType", "Lists/Card", "Lists/Help"]

patches = [
    {"op": "addChildren", "path": "Shell", "objects": [pyramid, clock, pyramid_done, clock_done, clock_over]},
    {"op": "addChildren", "path": "Title", "objects": [title_button("PyramidButton", 20, P),
                                                       title_button("ClockButton", -120, C)]},
    # A heap's click area sits under the heap's top card: the tables' lists come before the cards'
    # list, so a press and release on a heap reach the heap.
    {"op": "setFields", "path": "Game", "component": "Game", "fields": {"m_ProcessGenericClicks": GAME_LISTS}},
    # A dragged card rides above the finger so the card under the finger stays visible and free.
    {"op": "setFields", "path": "CardManager", "component": "CCardManager", "fields": {
        "m_PyramidSolitaireComp": ref(P, "CPyramidSolitaire"),
        "m_ClockSolitaireComp": ref(C, "CClockSolitaire"),
        "m_DragOffset": [0, 100, 0]}},
] + [
    # Clock cards lie turned around the dial: the card object's rotation turns them, and a quad
    # built while its card is turned must not bake that turn in a second time.
    {"op": "setFields", "path": path, "component": "CSprite", "fields": {"m_IgnoreRotation": True}}
    for path in ("CardTemplate", "CardTemplate/Face", "CardTemplate/Back", "CardTemplate/Outline")
] + [
    {"op": "setFields", "path": "Shell/PauseDialog", "component": "CPauseDialog", "fields": {
        "m_PyramidSolitaireFadeComp": ref(P, "CFadeGraphicsArray"),
        "m_ClockSolitaireFadeComp": ref(C, "CFadeGraphicsArray")}},
    {"op": "append", "path": "Lists/Title", "component": "CGenericClickList", "field": "m_ProcessGenericClicks",
     "values": lists["Title"]},
    {"op": "append", "path": "Lists/GameType", "component": "CGenericClickList", "field": "m_ProcessGenericClicks",
     "values": [P + "/ClickList", C + "/ClickList"]},
    {"op": "append", "path": "Lists/Dialog", "component": "CGenericClickList", "field": "m_ProcessGenericClicks",
     "values": lists["Dialog"]},
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "patches", "pyramid_clock.json")
    temp = target + ".tmp"
    with open(temp, "w") as f:
        json.dump({"patches": patches}, f, indent=1)
    os.replace(temp, target)


if __name__ == "__main__":
    main()
