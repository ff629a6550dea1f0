#!/usr/bin/env python3
# Writes tools/scenes/patches/settings.json: the five table backgrounds, the theme store, the sound
# check, the redeal pacing and the consent component under Managers, the rows of the in-game
# settings dialog (sound, card backs, backgrounds around the draw-three switch), the title's
# settings dialog with its gear button, the rate-the-app prompt on the title and the product
# settings its store pages come from.
import json
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_kit import *  # noqa: F401,F403,E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
STRINGS = ET.parse(os.path.join(ROOT, "assets", "localization", "strings.xml")).getroot()


def english(string_id):
    for s in STRINGS.iter("string"):
        if s.get("id") == string_id:
            return s.get("text")
    sys.exit(f"settings: no string {string_id}")


INK = (0.15, 0.2, 0.25)
BACKGROUNDS = ["default", "light", "dark", "metaballs", "space"]  # ids 0..4, the theme store's order
BACKS = ["blue", "red", "magenta", "dark", "light"]                # ids 0..4, the deck's order
HUB = "Managers/GameManager"
SD = "Shell/SettingsDialog"
TS = "TitleSettings"

# Rows of both dialogs, top to bottom. The in-game dialog's heading and draw-three row stay where
# the dialog was first laid out (250 and 40); the sound row goes between them and the pickers below.
SOUND_Y = 140
BACK_CAPTION_Y = -75
BACK_Y = -200
BACKGROUND_CAPTION_Y = -330
BACKGROUND_Y = -470
DONE_Y = -665
PANEL = (900, 1140)
PANEL_Y = -195  # the panel spans 375 .. -765
PITCH = 160
# A resting switch's move animation holds its knob at the world depth of its target offset; both
# dialogs sit at -85 and their switches' tracks at -88, so the knobs rest just in front of them.
KNOB_Z = -89
BACK_SCALE = 0.55                 # 99 x 139 of the 180 x 252 backs
PREVIEW = (96, 170)               # a screen's 1080 x 1920 shape, small


def xs():
    return [(i - 2) * PITCH for i in range(5)]


def sound_row(P, component):
    """Caption, speaker icon and switch. The switch stores "audioenabled"; its press flips it and
    then lets the dialog hand the new state to the hub's sound check."""
    R = P + "/Sound"
    T = R + "/Toggle"
    lists["Dialog"].append(T + "/Track")
    return node("Sound", children=[
        node("Caption", [text(english("sound"), "Sans_48_Regular", INK)], pos=[-130, 0, -3]),
        node("IconOn", [sprite("icons/sound_on.png", scale=0.75, colour=INK)], pos=[60, 0, -3]),
        node("IconOff", [sprite("icons/sound_off.png", scale=0.75, colour=INK)], pos=[60, 0, -3], active=False),
        node("Toggle", [{"type": "CToggleFlip", "m_CurrentState": True, "m_PlayerPrefVar": "audioenabled",
                         "m_Disc": T + "/Knob", "m_OnPosition": T + "/On", "m_OffPosition": T + "/Off",
                         "m_TransformAnimComp": ref(T + "/Anim", "CMoveToTargetAnimation"),
                         "m_OnToggleOnMessages": [act(T + "/OnMark", "Enable"), act(T + "/OffMark", "Disable"),
                                                  act(R + "/IconOn", "Enable"), act(R + "/IconOff", "Disable")],
                         "m_OnToggleOffMessages": [act(T + "/OffMark", "Enable"), act(T + "/OnMark", "Disable"),
                                                   act(R + "/IconOff", "Enable"), act(R + "/IconOn", "Disable")]}], [
            node("OnMark", [text(english("on"), "Sans_32_Regular", (1, 1, 1))], pos=[-30, 2, -2]),
            node("OffMark", [text(english("off"), "Sans_32_Regular", INK)], pos=[30, 2, -2], active=False),
            node("Track", [sprite("widgets/toggle_track.png", size=[160, 80], colour=(0.62, 0.68, 0.74),
                                  on_click=[call(T, "CToggleFlip", "Toggle"), call(P, component, "ToggleVolume")])],
                 pos=[0, 0, 0]),
            node("On", pos=[40, 0, -1]),
            node("Off", pos=[-40, 0, -1]),
            node("Knob", [sprite("widgets/toggle_knob.png", size=[72, 72], colour=(0.2, 0.7, 0.35))], pos=[40, 0, -1]),
            node("Anim", [{"type": "CMoveToTargetAnimation", "m_ObjectToMove": T + "/Knob",
                           "m_StartPosition": T + "/Knob", "m_LocalPosition": True,
                           "m_TargetOffset": [0, 0, KNOB_Z], "m_ZOffset": -1, "m_DistanceToTarget": {"keys": [[0, 0], [0.15, 1]]},
                           "m_OnFinishedAnim": [call(T, "CToggleFlip", "AnimFinished")]}]),
        ], pos=[230, 0, 0]),
    ], pos=[0, SOUND_Y, -3])


def pickers(P, component):
    """Five card backs and five background previews, each a button sending its id."""
    backs, previews = [], []
    for i, (name, x) in enumerate(zip(BACKS, xs())):
        lists["Dialog"].append("%s/Backs/Back%d" % (P, i))
        backs.append(node("Back%d" % i, [sprite("cards/back_%s.png" % name, scale=BACK_SCALE,
                                                on_click=[call(P, component, "SetCardTheme", str(i))])],
                          pos=[x, 0, -1]))
    for i, (name, x) in enumerate(zip(BACKGROUNDS, xs())):
        lists["Dialog"].append("%s/Backgrounds/Background%d" % (P, i))
        previews.append(node("Background%d" % i, [sprite("backgrounds/%s.png" % name, size=list(PREVIEW),
                                                         on_click=[call(P, component, "SetBackgroundTheme", str(i))])],
                             [node("Frame", [sprite("panels/dark.png", size=[PREVIEW[0] + 10, PREVIEW[1] + 10],
                                                    slice_=8, max_alpha=0.55)], pos=[0, 0, 0.5])],
                             pos=[x, 0, -1]))
    return [
        node("BackCaption", [text(english("cardback"), "Sans_48_Regular", INK)], pos=[0, BACK_CAPTION_Y, -3]),
        node("Backs", children=backs, pos=[0, BACK_Y, -3]),
        node("BackgroundCaption", [text(english("background"), "Sans_48_Regular", INK)],
             pos=[0, BACKGROUND_CAPTION_Y, -3]),
        node("Backgrounds", children=previews, pos=[0, BACKGROUND_Y, -3]),
    ]


def panel_sprite():
    c = sprite("panels/dialog.png", size=list(PANEL), slice_=60)
    c["m_Anchor"] = "_3DSpace"
    c["m_Offset"] = [0, PANEL_Y, -1]
    return c


patches = []

# ---- backgrounds: behind everything, after the managers so the atlas is loaded when they start ----
# The art is stored at half the screen's size and drawn scaled up to it; the anchoring pass makes
# each cover windows of other shapes.
def background(name, active):
    return node(name.capitalize(), [sprite("backgrounds/%s.png" % name, size=[W, H]), {"type": "CScaleToCoverScreen"}],
                pos=[0, 0, 50], active=active)


patches.append({"op": "addRoots", "objects": [node("Backgrounds", children=[
    background(name, i == 0) for i, name in enumerate(BACKGROUNDS)])]})

# ---- managers ----------------------------------------------------------------------------------
patches.append({"op": "addChildren", "path": "Managers", "objects": [
    node("Theme", [{"type": "CTheme",
                    "m_DefaultObject": "Backgrounds/Default", "m_LightObject": "Backgrounds/Light",
                    "m_DarkObject": "Backgrounds/Dark", "m_MetaballsObject": "Backgrounds/Metaballs",
                    "m_SpaceObject": "Backgrounds/Space",
                    "m_GameManagerComp": ref(HUB, "CGameManager"),
                    "m_CardManagerComp": ref("CardManager", "CCardManager"),
                    "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")}]),
    node("AudioCheck", [{"type": "CAudioCheck", "m_AudioOnButtonOn": TS + "/Sound/IconOn",
                         "m_AudioOnButtonOff": TS + "/Sound/IconOff"}]),
    # Counts the redeals of every table that deals again (Klondike, Pyramid, Clock).
    node("Redeal", [{"type": "CRedealAdvert", "m_AdvertOnRedeal": 5}]),
    node("Consent", [{"type": "GDPRConsent"}]),
]})
patches.append({"op": "setFields", "path": HUB, "component": "CGameManager", "fields": {
    "m_ThemeManagerComp": ref("Managers/Theme", "CTheme"),
    "m_AudioCheckComp": ref("Managers/AudioCheck", "CAudioCheck"),
    "m_RedealComp": ref("Managers/Redeal", "CRedealAdvert"),
    "m_TitleSettingsComp": ref(TS, "CTitleSettings"),
    "m_SettingDialogComp": ref(SD, "CSettingsDialog"),
}})

# ---- in-game settings dialog -------------------------------------------------------------------
patches.append({"op": "addChildren", "path": SD,
                "objects": [sound_row(SD, "CSettingsDialog")] + pickers(SD, "CSettingsDialog")})
patches.append({"op": "setFields", "path": SD, "component": "CSettingsDialog", "fields": {
    "m_AudioOnOffFlipComp": ref(SD + "/Sound/Toggle", "CToggleFlip")}})
patches.append({"op": "setFields", "path": SD + "/Panel", "component": "CSprite", "fields": panel_sprite()})
patches.append({"op": "setFields", "path": SD + "/DrawMode/Toggle/Anim", "component": "CMoveToTargetAnimation",
                "fields": {"m_TargetOffset": [0, 0, KNOB_Z], "m_ZOffset": -1}})
patches.append({"op": "setFields", "path": SD + "/DoneButton", "component": "CSprite",
                "fields": {"m_Anchor": "_3DSpace", "m_Offset": [0, DONE_Y, -3]}})

# ---- title settings dialog ---------------------------------------------------------------------
consent = button(TS, "ConsentButton", [0, 40, -3], english("privacy"),
                 [call("Managers/Consent", "GDPRConsent", "ResetConsentForm")], "Dialog",
                 image="buttons/button_blue.png", size=(520, 110), font="Sans_48_Regular", active=False)
done = button(TS, "DoneButton", [0, DONE_Y, -3], english("done"),
              [call(TS, "CFadeGraphicsArray", "Fade", "off")], "Dialog")
title_settings = node(TS, [
    {"type": "CTitleSettings", "m_FadeComp": ref(TS, "CFadeGraphicsArray"),
     "m_AudioOnOffFlipComp": ref(TS + "/Sound/Toggle", "CToggleFlip"),
     "m_ConsentButton": TS + "/ConsentButton", "m_GDPRConsentComp": ref("Managers/Consent", "GDPRConsent")},
    fade(scan_from=TS, on_fade_out=[act(TS, "Disable")], speed=5)], [
    node("Overlay", [sprite("panels/dark.png", size=[W, 2600], slice_=40, max_alpha=0.6)], pos=[0, 0, 0]),
    node("Panel", [panel_sprite()], pos=[0, PANEL_Y, -1]),
    node("Heading", [text(english("settings"), "Sans_96_Bold", INK)], pos=[0, 250, -2]),
    sound_row(TS, "CTitleSettings"), consent] + pickers(TS, "CTitleSettings") + [done],
    pos=[0, 0, -85], active=False)
patches.append({"op": "addRoots", "objects": [title_settings]})

# The gear on the title, top right, like the HUD's settings button.
gear = icon_button("Title", "SettingsButton", [420, 860, -2], "icons/settings.png", "grey",
                   [act(TS, "Enable")], "Title")
patches.append({"op": "addChildren", "path": "Title", "objects": [gear]})

# ---- rate-the-app prompt -----------------------------------------------------------------------
# A child of the title that the title switches on each time it is shown (start-up and every return
# from a table): its CStoreReview counts those appearances and hides the prompt's own object on all
# but one in eleven. Being a child is not enough, since a hidden child stays hidden when its parent
# comes back; so a plain behaviour on the title enables it from the title's own enable, after
# CTitle has turned the title's click list back on. The review comes first on the prompt, so a
# hidden prompt never runs the fade's enable list. While it is up the title's buttons are held off
# through their click list, as the title settings dialog does.
RP = "Title/RatePrompt"
RATE_PANEL = (900, 780)


def lines(string_id):
    return english(string_id).replace("\\n", "|")


rate_prompt = node("RatePrompt", [
    {"type": "CStoreReview", "m_FadeArray": ref(RP, "CFadeGraphicsArray"), "m_OpenURLComp": ref(RP, "COpenURL"),
     "m_GameComp": ref("Game", "Game"), "m_ShowOnCount": 10, "m_MajorCountReset": -30,
     "m_PlayerPrefs": "ratePromptCount"},
    # The store entries are filled from the product settings just before the link opens; this build's
    # store is the Android one, so that entry is the one opened.
    {"type": "COpenURL", "m_UrlData": [{"m_StoreId": "Google"}, {"m_StoreId": "Apple"}]},
    dict(fade(scan_from=RP, on_fade_out=[act(RP, "Disable")], speed=5),
         m_OnEnableMessages=[call("Lists/Title", "CGenericClickList", "Enable", "0")],
         m_OnDisableMessages=[call("Lists/Title", "CGenericClickList", "Enable", "1")]),
], [
    node("Overlay", [sprite("panels/dark.png", size=[W, 2600], slice_=40, max_alpha=0.6)], pos=[0, 0, 0]),
    node("Panel", [sprite("panels/dialog.png", size=list(RATE_PANEL), slice_=60)], pos=[0, 0, -1]),
    node("Heading", [text(english("rateheading"), "Sans_96_Bold", INK)], pos=[0, 230, -2]),
    node("Line", [text(lines("rateline"), "Sans_48_Regular", INK)], pos=[0, 100, -2]),
    button(RP, "RateButton", [0, -90, -3], english("rate"), [
        call(RP, "CStoreReview", "RateItClicked"), call(RP, "CStoreReview", "BuildAppStoreURL"),
        call(RP, "COpenURL", "OpenURL"), call(RP, "CFadeGraphicsArray", "Fade", "off")], "Dialog", size=(560, 132)),
    button(RP, "LaterButton", [0, -250, -3], english("later"), [call(RP, "CFadeGraphicsArray", "Fade", "off")],
           "Dialog", image="buttons/button_blue.png", size=(560, 132)),
], pos=[0, 0, -80], active=False)
patches.append({"op": "addChildren", "path": "Title", "objects": [rate_prompt]})
patches.append({"op": "addComponent", "path": "Title",
                "component": {"type": "CBaseBehaviour", "m_OnEnableMessages": [act(RP, "Enable")]}})

# The product the store pages name (the Apple id needs more than eight characters to be complete).
patches.append({"op": "setFields", "path": "Game", "component": "Game", "fields": {
    "m_ProductSettings": {"m_CompanyName": "Card Table Games", "m_ProductName": "Solitaire Collection",
                          "m_PackageName": "org.cardtable.solitairecollection", "m_AppleAppStoreId": "1512345678"}}})

patches.append({"op": "append", "path": "Lists/Title", "component": "CGenericClickList",
                "field": "m_ProcessGenericClicks", "values": lists["Title"]})
patches.append({"op": "append", "path": "Lists/Dialog", "component": "CGenericClickList",
                "field": "m_ProcessGenericClicks", "values": lists["Dialog"]})

out = os.path.join(HERE, "patches", "settings.json")
tmp = out + ".tmp"
with open(tmp, "w") as f:
    json.dump({"patches": patches}, f, indent=1)
os.replace(tmp, out)
