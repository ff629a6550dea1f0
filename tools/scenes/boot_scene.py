#!/usr/bin/env python3
# Writes assets/scenes/boot.json: root, managers, title, in-game shell with the Klondike table,
# HUD, pause and completion dialogs.
import copy, json, sys

CARD_SCALE = 0.6111111
TOP_ROW_Y = 640
COLUMN_Y = 470
COLUMN_BOTTOM_Y = -720

from scene_kit import *  # noqa: F401,F403  (ref, call, act, node, sprite, text, fade, button, lists, ...)

# ---- card copies ---------------------------------------------------------------------------------
template = json.load(open(sys.argv[1]))["objects"][0]

def retarget(value, path):
    if isinstance(value, str):
        if value == "CardTemplate" or value.startswith("CardTemplate/"):
            return path + value[len("CardTemplate"):]
        return value
    if isinstance(value, list):
        return [retarget(v, path) for v in value]
    if isinstance(value, dict):
        return {k: retarget(v, path) for k, v in value.items()}
    return value

def card_copy(path, name, pos=None, manual=True, extra_children=None, move_finish=None):
    o = retarget(copy.deepcopy(template), path)
    o["name"] = name
    o["active"] = False
    if pos is not None:
        o["position"] = pos
    for c in o["components"]:
        if c["type"] == "CCard":
            c["m_ManualPosition"] = manual
    # The view's own press area stays silent: no list holds it.
    if move_finish:
        for child in o["children"]:
            if child["name"] == "Move":
                finished = child["components"][0]["m_OnFinishedAnim"]
                finished.insert(1, move_finish)
    if extra_children:
        o.setdefault("children", []).extend(extra_children)
    return o

# ---- root ----------------------------------------------------------------------------------------
objects = []
objects.append(node("Game", [{
    "type": "Game",
    "m_UIData": {"m_ScaleType": "ScaleToFitWidth", "m_FitWholeDesign": True, "m_DesignedScreenWidth": W, "m_DesignedScreenHeight": H,
                 "m_AspectModifier": {"keys": [[0, 1], [10, 1]]}, "m_ShowFPS": False},
    "m_LogSettings": {"m_OnScreen": False, "m_LogTypes": 262143},
    "m_2DCameraArray": [{"m_Camera": ref("Game/Camera", "Camera")}],
    "m_ProcessGenericClicks": ["Lists/Title", "Lists/Main", "Lists/Hud", "Lists/Dialog", "Lists/Card",
                               "Lists/GameType", "Lists/Help"],
    "m_MetaDataComp": "Managers/MetaData",
}], [node("Camera", [{"type": "Camera", "orthographicSize": H / 2, "backgroundColor": [0.05, 0.3, 0.16, 1]}],
          pos=[0, 0, -100])]))
objects.append(node("Controller", [{"type": "CGame_Controller"}]))

managers = [
    node("Atlases", [
        {"type": "CAtlasManager", "m_AtlasData": [
            {"m_Name": "cards", "m_AtlasData": "atlases/cards.xml"},
            {"m_Name": "ui", "m_AtlasData": "atlases/ui.xml"},
            {"m_Name": "backgrounds", "m_AtlasData": "atlases/backgrounds.xml"}]},
        {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
            call("Managers/Atlases", "CAtlasManager", "LoadTexturesFromAssetBundleManager", n)
            for n in ["cards", "ui", "backgrounds"]]}]),
    node("Fonts", [
        {"type": "CFontManager", "m_ScanViaInspector": True, "m_InitialFontList": [
            {"m_Name": n, "m_AssetName": a, "m_FontXmlFile": "textures/fonts/" + a}
            for n, a in [("Sans_32_Regular", "sans32"), ("Sans_48_Regular", "sans48"),
                         ("Sans_48_Bold", "sans48bold"), ("Sans_96_Bold", "sans96bold")]]},
        {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
            call("Managers/Fonts", "CFontManager", "ScanAndBuild", "all")]}]),
    node("Audio", [
        {"type": "CAudioLibrary", "m_AudioItems": [
            {"m_Name": n, "m_AudioFile": "sounds/" + n, "m_AudioType": "Music" if n == "music" else "SFX"}
            for n in ["music", "chime", "stackComplete", "complete", "gameover", "wrongButton",
                      "correctHighLow", "multiplier", "tap", "flip"]]},
        {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
            call("Managers/Audio", "CAudioLibrary", "Play", "music,1,1,0.5")]}]),
    node("MetaData", [{"type": "CMetaData", "m_Groups": [{"m_Name": "default", "m_Data": [
        {"m_Type": "_String", "m_ValueLabel": "concurrentGames", "m_Value": "0"},
        {"m_Type": "_String", "m_ValueLabel": "highestScore", "m_Value": "0"}]}]}]),
    node("BuildDate", [{"type": "BuildDate"}]),
    node("GameManager", [{
        "type": "CGameManager",
        "m_MetaData": "Managers/MetaData",
        "m_HudComp": ref("Shell/HUD", "CHUD"),
        "m_TitleComp": ref("Title", "CTitle"),
        "m_MainComp": ref("Shell", "CMain"),
        "m_CardManagerComp": ref("CardManager", "CCardManager"),
        "m_SettingDialogComp": ref("Shell/SettingsDialog", "CSettingsDialog"),
        "m_TitleClickList": ref("Lists/Title", "CGenericClickList"),
        "m_MainClickList": ref("Lists/Main", "CGenericClickList"),
        "m_HudClickList": ref("Lists/Hud", "CGenericClickList"),
        "m_DialogClickList": ref("Lists/Dialog", "CGenericClickList"),
        "m_CardManagerClickList": ref("Lists/Card", "CGenericClickList"),
        "m_GameTypeClickList": ref("Lists/GameType", "CGenericClickList"),
        "m_HelpManagerClickList": ref("Lists/Help", "CGenericClickList"),
    }]),
]
objects.append(node("Managers", children=managers))

# ---- card manager and deck -----------------------------------------------------------------------
cardtemplate = copy.deepcopy(template)
objects.append(cardtemplate)
objects.append(node("Cards"))
objects.append(node("CardManager", [
    {"type": "CCardManager", "m_DeckOfCardsComp": "CardManager", "m_CardClickList": "Lists/Card",
     "m_SolitaireComp": ref("Shell/Klondike", "CSolitaire"),
     "m_TopColumnPosition": "Shell/Klondike/ColumnTop", "m_BottomColumnPosition": "Shell/Klondike/ColumnBottom"},
    {"type": "CDeckOfCards", "m_CardPrefab": "CardTemplate", "m_Parent": "Cards", "m_CardManagerComp": "CardManager"}]))


# ---- title ---------------------------------------------------------------------------------------
T = "Title"
title_children = [
    node("Logo", [text("Solitaire", "Sans_96_Bold")], pos=[0, 780, -2]),
    node("Tagline", [text("Collection", "Sans_48_Regular", (0.85, 0.95, 0.88))], pos=[0, 670, -2]),
    node("FanLeft", [sprite("cards/spades_1.png", scale=1.0, rotation=14)], pos=[-150, 390, -3]),
    node("FanMiddle", [sprite("cards/hearts_13.png", scale=1.0)], pos=[0, 420, -4]),
    node("FanRight", [sprite("cards/diamonds_12.png", scale=1.0, rotation=-14)], pos=[150, 390, -5]),
    button(T, "KlondikeButton", [0, 160, -2], "Klondike", [
        act("Title", "Disable"), act("Shell", "Enable"), act("Shell/Klondike", "Enable"),
        act("Shell/HUD/PauseButton", "Enable"),
        call("Managers/GameManager", "CGameManager", "SetState", "InGame")], "Title"),
    node("BuildLabel", [text("", "Sans_32_Regular", (0.8, 0.9, 0.85))], pos=[0, -860, -2]),
]
objects.append(node("Title", [{"type": "CTitle", "m_BuildVersionLabel": ref("Title/BuildLabel", "CBaseBitmapFont"),
                               "m_MainObject": "Shell", "m_ClickListComp": ref("Lists/Title", "CGenericClickList")}],
                    title_children))

# ---- shell ---------------------------------------------------------------------------------------
S = "Shell"
K = "Shell/Klondike"

hud = node("HUD", [{"type": "CHUD", "m_PauseButton": "Shell/HUD/PauseButton",
                    "m_ClickList": ref("Lists/Hud", "CGenericClickList")}], [
    node("Bar", [sprite("panels/dark.png", size=[W, 190], slice_=40, max_alpha=0.55)], pos=[0, 870, 5]),
    icon_button("Shell/HUD", "PauseButton", [450, 868, -2], "icons/pause.png", "blue",
                [act("Shell/PauseDialog", "Enable")], "Hud", active=False),
    icon_button("Shell/HUD", "SettingsButton", [310, 868, -2], "icons/settings.png", "grey",
                [act("Shell/SettingsDialog", "Enable")], "Hud"),
])

def column_positions(n):
    pitch = min(150.0, 1060.0 / n)
    return [[round((i - (n - 1) / 2.0) * pitch, 2), COLUMN_Y, 0] for i in range(n)]

columns = []
for i in range(9):
    hit = node("Hit", [sprite(size=[112, 1240], alpha=0, on_click=[call(K, "CSolitaire", "ClickedColumn", str(i))])],
               pos=[0, -540, -0.5])
    lists["Klondike"].append("%s/Column%d/Hit" % (K, i))
    offset = column_positions(7)[i] if i < 7 else [0, COLUMN_Y, 0]
    columns.append(node("Column%d" % i, [sprite("cards/outline.png", scale=CARD_SCALE, anchor="_3DSpace",
                                                offset=offset, alpha=0.9)], [hit], active=i < 7))

stock = node("Stock", [sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.9,
                              on_click=[call(K, "CSolitaire", "DeckClicked")])], pos=[-450, TOP_ROW_Y, 0])
lists["Klondike"].append(K + "/Stock")
waste = node("Waste", [sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.6)], pos=[-300, TOP_ROW_Y, 0])
waste_hit = node("WasteHit", [sprite(size=[190, 160], alpha=0, on_click=[call(K, "CSolitaire", "DealtClicked")])],
                 pos=[-265, TOP_ROW_Y, -0.5])
lists["Klondike"].append(K + "/WasteHit")
foundations = []
for j in range(4):
    foundations.append(node("Foundation%d" % j, [sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.9,
                                                        on_click=[call(K, "CSolitaire", "TopStackClicked", str(j))])],
                            pos=[j * 150, TOP_ROW_Y, 0]))
    lists["Klondike"].append("%s/Foundation%d" % (K, j))

waste_views = [card_copy("%s/WasteView%d" % (K, k), "WasteView%d" % k, pos=[-300 + 35 * k, TOP_ROW_Y, -1 - k])
               for k in range(3)]
dealer = card_copy(K + "/DealerCard", "DealerCard", pos=[-450, TOP_ROW_Y, -3])

# Thirteen proxies, each a child of the one before.
proxy_paths = []
path = K
chain = None
for k in range(13):
    path = path + "/Proxy%d" % k
    proxy_paths.append(path)
proxies = []
for k in reversed(range(13)):
    finish = call(K, "CSolitaire", "StoppedMovingCard") if k == 0 else None
    kids = [chain] if chain else None
    chain = card_copy(proxy_paths[k], "Proxy%d" % k, pos=[0, 0, -70] if k == 0 else [0, -60, -1],
                      extra_children=kids, move_finish=finish)

def caption(name, label, x):
    return [node(name + "Caption", [text(label, "Sans_32_Regular", (0.8, 0.9, 0.85))], pos=[x, 905, -2]),
            node(name + "Value", [text("00000" if name != "Time" else "0m 00s", "Sans_48_Bold")], pos=[x, 852, -2])]

slider = node("ColumnSlider", [{
    "type": "CSlider", "m_PlayerPrefVar": "solitaireColumns", "m_ActualValue": 7, "m_MinMaxValues": [4, 9],
    "m_SliderBar": ref(K + "/ColumnSlider/Track", "CSprite"), "m_SliderDisc": ref(K + "/ColumnSlider/Knob", "CSprite"),
    "m_Label": ref(K + "/ColumnSlider/Value", "CBaseBitmapFont"),
    "m_OnValueChangeMessages": [call(K, "CSolitaire", "ModifyColumnAmount")]}], [
    node("Track", [sprite("widgets/slider_track.png", size=[560, 28])], pos=[0, 0, 0]),
    node("Knob", [sprite("widgets/slider_knob.png", size=[84, 84], anchor="_3DSpace", offset=[0, 0, -1])], pos=[0, 0, -1]),
    node("Caption", [text("Columns", "Sans_32_Regular", (0.8, 0.9, 0.85))], pos=[-410, 2, -1]),
    node("Value", [text("7", "Sans_48_Bold")], pos=[385, 2, -1]),
], pos=[80, -860, -2])
lists["Klondike"].append(K + "/ColumnSlider")

klondike_children = (caption("Score", "Score", -380) + caption("Moves", "Moves", -130) + caption("Time", "Time", 140) +
                     [stock, waste, waste_hit] + foundations + columns + waste_views + [dealer, chain, slider,
                      node("ColumnTop", pos=[0, COLUMN_Y, 0]), node("ColumnBottom", pos=[0, COLUMN_BOTTOM_Y, 0]),
                      node("ClickList", [{"type": "CGenericClickList"}])])

klondike = node("Klondike", [
    {"type": "CSolitaire",
     "m_CardHeightOffset": 62,
     "m_DealButton": ref(K + "/Stock", "CSprite"),
     "m_DealerStackOutline": ref(K + "/Stock", "CSprite"),
     "m_DealtStackOutline": ref(K + "/Waste", "CSprite"),
     "m_ScoreValueLabel": ref(K + "/ScoreValue", "CBaseBitmapFont"),
     "m_MovesValueLabel": ref(K + "/MovesValue", "CBaseBitmapFont"),
     "m_TimeValueLabel": ref(K + "/TimeValue", "CBaseBitmapFont"),
     "m_DealerCardUI": ref(K + "/DealerCard", "CCard"),
     "m_SliderComp": ref(K + "/ColumnSlider", "CSlider"),
     "m_DealtCardsUI": [ref("%s/WasteView%d" % (K, k), "CCard") for k in range(3)],
     "m_ColumnsPositions": [{"m_Positions": column_positions(n)} for n in range(4, 10)],
     "m_TopStackColumnObject": K + "/ColumnTop",
     "m_BottomStackColumnObject": K + "/ColumnBottom",
     "m_Stacks": [{"m_StackOutline": ref("%s/Foundation%d" % (K, j), "CSprite")} for j in range(4)],
     "m_Columns": [{"m_StackOutline": ref("%s/Column%d" % (K, i), "CSprite")} for i in range(9)],
     "m_Dealers": {"m_StackOutline": ref(K + "/Stock", "CSprite")},
     "m_Dealt": {"m_StackOutline": ref(K + "/Waste", "CSprite")},
     "m_CardToMoves": [ref(p, "CCard") for p in proxy_paths],
     "m_PauseDialog": "Shell/PauseDialog",
     "m_SettingsDialog": "Shell/SettingsDialog",
     "m_GameOverDialog": "Shell/WonDialog",
     "m_CardManagerComp": ref("CardManager", "CCardManager"),
     "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")},
    fade(graphics=[ref(K + "/" + n, c) for n, c in
                   [("ScoreCaption", "CBaseBitmapFont"), ("ScoreValue", "CBaseBitmapFont"),
                    ("MovesCaption", "CBaseBitmapFont"), ("MovesValue", "CBaseBitmapFont"),
                    ("TimeCaption", "CBaseBitmapFont"), ("TimeValue", "CBaseBitmapFont"),
                    ("Stock", "CSprite"), ("Waste", "CSprite")] +
                   [("Foundation%d" % j, "CSprite") for j in range(4)] +
                   [("Column%d" % i, "CSprite") for i in range(9)]],
         on_fade_out=[act(K, "Disable"), act("Title", "Enable")]),
], klondike_children, active=False)

def dialog(name, component, heading, buttons, extra=None):
    P = "Shell/" + name
    kids = [
        node("Overlay", [sprite("panels/dark.png", size=[W, 2600], slice_=40, max_alpha=0.6)], pos=[0, 0, 0]),
        node("Panel", [sprite("panels/dialog.png", size=[820, 760], slice_=60)], pos=[0, 0, -1]),
        node("Heading", [text(heading, "Sans_96_Bold", (0.15, 0.2, 0.25))], pos=[0, 250, -2]),
    ] + (extra or []) + buttons
    comp = dict(component)
    comp["m_FadeComp"] = ref(P, "CFadeGraphicsArray")
    return node(name, [comp, fade(scan_from=P, on_fade_out=[act(P, "Disable")], speed=5)], kids,
                pos=[0, 0, -85], active=False)

pause = dialog("PauseDialog", {"type": "CPauseDialog", "m_CardManagerComp": ref("CardManager", "CCardManager"),
                               "m_SolitaireFadeComp": ref(K, "CFadeGraphicsArray")}, "Paused", [
    button("Shell/PauseDialog", "ResumeButton", [0, 30, -3], "Resume",
           [call("Shell/PauseDialog", "CPauseDialog", "BackToGame")], "Dialog"),
    button("Shell/PauseDialog", "HomeButton", [0, -170, -3], "Home",
           [call("Shell/PauseDialog", "CPauseDialog", "FadeToTitle")], "Dialog", image="buttons/button_blue.png"),
])
won = dialog("WonDialog", {"type": "CCompletedSolitaire", "m_GameClickList": ref(K + "/ClickList", "CGenericClickList"),
                           "m_CardManagerComp": ref("CardManager", "CCardManager")}, "Solved!", [
    button("Shell/WonDialog", "RedealButton", [0, -60, -3], "Redeal",
           [call("Shell/WonDialog", "CCompletedSolitaire", "Redeal"), call(K, "CSolitaire", "RedealCards")], "Dialog"),
    button("Shell/WonDialog", "HomeButton", [0, -230, -3], "Home",
           [call("Shell/WonDialog", "CCompletedSolitaire", "FadeToHomePage")], "Dialog", image="buttons/button_blue.png"),
], extra=[node("Trophy", [sprite("icons/trophy.png", scale=1.3, colour=(0.95, 0.7, 0.15))], pos=[0, 110, -2])])

SD = "Shell/SettingsDialog"
toggle_path = SD + "/DrawMode/Toggle"
lists["Dialog"].append(toggle_path + "/Track")
draw_mode = node("DrawMode", children=[
    node("Caption", [text("Draw three", "Sans_48_Regular", (0.15, 0.2, 0.25))], pos=[-130, 40, -3]),
    node("Toggle", [{"type": "CToggleFlip", "m_CurrentState": True, "m_PlayerPrefVar": "cardsToDeal",
                     "m_Disc": toggle_path + "/Knob", "m_OnPosition": toggle_path + "/On",
                     "m_OffPosition": toggle_path + "/Off",
                     "m_TransformAnimComp": ref(toggle_path + "/Anim", "CMoveToTargetAnimation"),
                     "m_OnToggleOnMessages": [act(toggle_path + "/OnMark", "Enable"), act(toggle_path + "/OffMark", "Disable")],
                     "m_OnToggleOffMessages": [act(toggle_path + "/OffMark", "Enable"), act(toggle_path + "/OnMark", "Disable")]}], [
        node("OnMark", [text("On", "Sans_32_Regular", (1, 1, 1))], pos=[-30, 2, -2]),
        node("OffMark", [text("Off", "Sans_32_Regular", (0.15, 0.2, 0.25))], pos=[30, 2, -2], active=False),
        node("Track", [sprite("widgets/toggle_track.png", size=[160, 80], colour=(0.62, 0.68, 0.74),
                              on_click=[call(toggle_path, "CToggleFlip", "Toggle")])], pos=[0, 0, 0]),
        node("On", pos=[40, 0, -1]),
        node("Off", pos=[-40, 0, -1]),
        node("Knob", [sprite("widgets/toggle_knob.png", size=[72, 72], colour=(0.2, 0.7, 0.35))], pos=[40, 0, -1]),
        node("Anim", [{"type": "CMoveToTargetAnimation", "m_ObjectToMove": toggle_path + "/Knob",
                       "m_StartPosition": toggle_path + "/Knob", "m_LocalPosition": True,
                       "m_TargetOffset": [0, 0, -1], "m_DistanceToTarget": {"keys": [[0, 0], [0.15, 1]]},
                       "m_OnFinishedAnim": [call(toggle_path, "CToggleFlip", "AnimFinished")]}]),
    ], pos=[230, 40, -3]),
])
settings = dialog("SettingsDialog", {"type": "CSettingsDialog", "m_SolitaireObject": SD + "/DrawMode",
                                     "m_ToggleFlipComp": ref(toggle_path, "CToggleFlip")}, "Settings", [
    button(SD, "DoneButton", [0, -200, -3], "Done", [call(SD, "CSettingsDialog", "FadeOff")], "Dialog"),
], extra=[draw_mode])

shell = node("Shell", [{"type": "CMain", "m_OnBackKeyMessages": [act("Shell/PauseDialog", "Enable"),
                                                                  call("Shell/PauseDialog", "CPauseDialog", "FadeToTitle")]}],
             [hud, klondike, settings, pause, won], active=False)
objects.append(shell)

# ---- lists ---------------------------------------------------------------------------------------
def click_list(name, members):
    return node(name, [{"type": "CGenericClickList", "m_ProcessGenericClicks": members}])

lists["GameType"] = [K + "/ClickList"]
list_nodes = [click_list(n, lists[n]) for n in ["Title", "Main", "Hud", "Dialog", "Card", "GameType", "Help"]]
objects.insert(2, node("Lists", children=list_nodes))
# The Klondike table's own list lives on its screen.
for c in klondike["children"]:
    if c["name"] == "ClickList":
        c["components"][0]["m_ProcessGenericClicks"] = lists["Klondike"]

json.dump({"objects": objects}, open(sys.argv[2], "w"), indent=1)
