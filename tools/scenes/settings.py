# The settings: the five table backgrounds behind everything and the theme store that switches
# them, the sound check, the redeal pacing, the consent component, the in-game settings dialog
# (sound, draw three, card backs, backgrounds) and the title's settings dialog (sound, privacy, card
# backs, backgrounds).
import os
import sys
import xml.etree.ElementTree as ET

from boot_kit import DIALOG_Z, INK, overlay
from metaball_theme import metaball_background
from scene_kit import H, W, act, button, call, fade, lists, node, ref, sprite, text

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
STRINGS = ET.parse(os.path.join(ROOT, "assets", "localization", "strings.xml")).getroot()


def english(string_id):
    for s in STRINGS.iter("string"):
        if s.get("id") == string_id:
            return s.get("text")
    sys.exit(f"settings: no string {string_id}")


BACKGROUNDS = ["default", "light", "dark", "metaballs", "space"]  # ids 0..4, the theme store's order
BACKS = ["blue", "red", "magenta", "dark", "light"]                # ids 0..4, the deck's order
HUB = "Managers/GameManager"
SD = "Shell/SettingsDialog"
TS = "TitleSettings"

# Rows of both dialogs, top to bottom: heading, sound, draw three (in-game) or privacy (title),
# the card backs, the card fronts, the backgrounds, the languages, the done button.
HEADING_Y = 330
SOUND_Y = 210
DRAW_MODE_Y = 100
CONSENT_Y = 100
BACK_CAPTION_Y = -10
BACK_Y = -130
FRONT_Y = -265
BACKGROUND_CAPTION_Y = -385
BACKGROUND_Y = -515
LANGUAGE_Y = -660
DONE_Y = -800
PANEL = (900, 1360)
PANEL_Y = -225  # the panel spans 455 .. -905
PITCH = 160
SWITCH_X = 230      # a row's switch, right of its caption
CAPTION_X = -130
# A resting switch's move animation holds its knob at the world depth of its target offset; both
# dialogs sit at -85 and their switches' tracks at -88, so the knobs rest just in front of them.
KNOB_Z = -89
KNOB_ON = (0.2, 0.7, 0.35)
KNOB_OFF = (0.93, 0.94, 0.95)
BACK_SCALE = 0.55                 # 99 x 139 of the 180 x 252 backs
PREVIEW = (96, 170)               # a screen's 1080 x 1920 shape, small
BACKGROUND_Z = 50                 # behind every screen


def xs():
    return [(i - 2) * PITCH for i in range(5)]


def switch(T, pref, on_messages, off_messages, press, on_text, off_text):
    """An on/off switch stored under `pref`: marks, track (its press runs `press`), the knob's two
    places and the animation that slides the knob between them."""
    return node("Toggle", [{"type": "CToggleFlip", "m_CurrentState": True, "m_PlayerPrefVar": pref,
                            "m_Disc": T + "/Knob", "m_OnPosition": T + "/On", "m_OffPosition": T + "/Off",
                            "m_TransformAnimComp": ref(T + "/Anim", "CMoveToTargetAnimation"),
                            "m_OnToggleOnMessages": [act(T + "/OnMark", "Enable"), act(T + "/OffMark", "Disable"),
                                                     act(T + "/Knob/Lit", "Enable")] + on_messages,
                            "m_OnToggleOffMessages": [act(T + "/OffMark", "Enable"), act(T + "/OnMark", "Disable"),
                                                      act(T + "/Knob/Lit", "Disable")] + off_messages}], [
        node("OnMark", [text(on_text, "Sans_32_Regular", (1, 1, 1))], pos=[-30, 2, -2]),
        node("OffMark", [text(off_text, "Sans_32_Regular", INK)], pos=[30, 2, -2], active=False),
        node("Track", [sprite("widgets/toggle_track.png", size=[160, 80], colour=(0.62, 0.68, 0.74), on_click=press)],
             pos=[0, 0, 0]),
        node("On", pos=[40, 0, -1]),
        node("Off", pos=[-40, 0, -1]),
        # The knob is grey; its green face shows only while the switch is on.
        node("Knob", [sprite("widgets/toggle_knob.png", size=[72, 72], colour=KNOB_OFF)],
             [node("Lit", [sprite("widgets/toggle_knob.png", size=[72, 72], colour=KNOB_ON)], pos=[0, 0, -0.5])],
             pos=[40, 0, -1]),
        node("Anim", [{"type": "CMoveToTargetAnimation", "m_ObjectToMove": T + "/Knob",
                       "m_StartPosition": T + "/Knob", "m_LocalPosition": True,
                       "m_TargetOffset": [0, 0, KNOB_Z], "m_ZOffset": -1, "m_DistanceToTarget": {"keys": [[0, 0], [0.15, 1]]},
                       "m_OnFinishedAnim": [call(T, "CToggleFlip", "AnimFinished")]}]),
    ], pos=[SWITCH_X, 0, 0])


def sound_row(P, component):
    """Caption, speaker icon and switch. The switch stores "audioenabled"; its press flips it and
    then lets the dialog hand the new state to the hub's sound check."""
    R = P + "/Sound"
    T = R + "/Toggle"
    lists["Dialog"].append(T + "/Track")
    return node("Sound", children=[
        node("Caption", [text(english("sound"), "Sans_48_Regular", INK)], pos=[CAPTION_X, 0, -3]),
        node("IconOn", [sprite("icons/sound_on.png", scale=0.75, colour=INK)], pos=[60, 0, -3]),
        node("IconOff", [sprite("icons/sound_off.png", scale=0.75, colour=INK)], pos=[60, 0, -3], active=False),
        switch(T, "audioenabled", [act(R + "/IconOn", "Enable"), act(R + "/IconOff", "Disable")],
               [act(R + "/IconOff", "Enable"), act(R + "/IconOn", "Disable")],
               [call(T, "CToggleFlip", "Toggle"), call(P, component, "ToggleVolume")], english("on"), english("off")),
    ], pos=[0, SOUND_Y, -3])


def draw_mode_row():
    """Klondike's draw-three switch, stored under "cardsToDeal"."""
    T = SD + "/DrawMode/Toggle"
    lists["Dialog"].append(T + "/Track")
    toggle = switch(T, "cardsToDeal", [], [], [call(T, "CToggleFlip", "Toggle")], "On", "Off")
    toggle["position"] = [SWITCH_X, DRAW_MODE_Y, -3]
    return node("DrawMode", children=[
        node("Caption", [text("Draw three", "Sans_48_Regular", INK)], pos=[CAPTION_X, DRAW_MODE_Y, -3]), toggle])


MARK = (0.98, 0.76, 0.18)   # the gold frame behind the current choice
MARK_BORDER = 9
BACK_SIZE = (99, 139)


def choice_mark(size):
    """The frame behind a picker item; the dialog shows it on the current choice only."""
    return node("Mark", [sprite("panels/white.png", size=[size[0] + 2 * MARK_BORDER, size[1] + 2 * MARK_BORDER],
                                colour=MARK)], pos=[0, 0, 0.7], active=False)


def pickers(P, component):
    """Five card backs and five background previews, each a button sending its id."""
    backs, previews = [], []
    for i, (name, x) in enumerate(zip(BACKS, xs())):
        lists["Dialog"].append("%s/Backs/Back%d" % (P, i))
        backs.append(node("Back%d" % i, [sprite("cards/back_%s.png" % name, scale=BACK_SCALE,
                                                on_click=[call(P, component, "SetCardTheme", str(i))])],
                          [choice_mark(BACK_SIZE)], pos=[x, 0, -1]))
    for i, (name, x) in enumerate(zip(BACKGROUNDS, xs())):
        lists["Dialog"].append("%s/Backgrounds/Background%d" % (P, i))
        previews.append(node("Background%d" % i, [sprite("backgrounds/%s.png" % name, size=list(PREVIEW),
                                                         on_click=[call(P, component, "SetBackgroundTheme", str(i))])],
                             [node("Frame", [sprite("panels/dark.png", size=[PREVIEW[0] + 10, PREVIEW[1] + 10],
                                                    slice_=8, max_alpha=0.55)], pos=[0, 0, 0.5]),
                              choice_mark((PREVIEW[0] + 10, PREVIEW[1] + 10))],
                             pos=[x, 0, -1]))
    return [
        node("BackCaption", [text(english("cardback"), "Sans_48_Regular", INK)], pos=[0, BACK_CAPTION_Y, -3]),
        node("Backs", children=backs, pos=[0, BACK_Y, -3]),
        node("BackgroundCaption", [text(english("background"), "Sans_48_Regular", INK)],
             pos=[0, BACKGROUND_CAPTION_Y, -3]),
        node("Backgrounds", children=previews, pos=[0, BACKGROUND_Y, -3]),
    ]


# ---- the card-front row ---------------------------------------------------------------------------
# The card fronts (ids 0..2), each shown as an Ace of spades on that front; the tints are those the
# cards take (CCard::FrontTint).
FRONT_TINTS = [(1, 1, 1), (1.0, 0.92, 0.76), (0.78, 0.87, 1.0)]
FRONT_SCALE = 0.4                 # 72 x 101 of the 180 x 252 faces
FRONT_SIZE = (72, 101)
FRONT_CAPTION_X = -250
FRONT_XS = [20, 160, 300]


def front_row(P, component):
    """Caption and the fronts, each a button sending its id."""
    fronts = []
    for i, (tint, x) in enumerate(zip(FRONT_TINTS, FRONT_XS)):
        lists["Dialog"].append("%s/Fronts/Front%d" % (P, i))
        fronts.append(node("Front%d" % i, [sprite("cards/spades_1.png", scale=FRONT_SCALE, colour=tint,
                                                  on_click=[call(P, component, "SetCardFrontTheme", str(i))])],
                           [node("Frame", [sprite("panels/dark.png", size=[FRONT_SIZE[0] + 8, FRONT_SIZE[1] + 8],
                                                  slice_=8, max_alpha=0.45)], pos=[0, 0, 0.5]),
                            choice_mark((FRONT_SIZE[0] + 8, FRONT_SIZE[1] + 8))], pos=[x, 0, -1]))
    return [node("FrontCaption", [text("Card front", "Sans_48_Regular", INK)], pos=[FRONT_CAPTION_X, FRONT_Y, -3]),
            node("Fronts", children=fronts, pos=[0, FRONT_Y, -3])]


# ---- the language row ------------------------------------------------------------------------------
# One button per language of the string table, each labelled in its own language; the chosen one is
# green (a per-language object group, switched by the localisation on every change).
LANGUAGES = [("en_UK", "English", "english"), ("fr_FR", "French", "french"),
             ("de_DE", "German", "german"), ("es_ES", "Spanish", "spanish")]
LANGUAGE_BUTTON = (196, 84)
LANGUAGE_PITCH = 210


def language_row(P):
    R = P + "/Languages"
    buttons, groups = [], []
    for i, (code, name, string_id) in enumerate(LANGUAGES):
        x = (i - (len(LANGUAGES) - 1) / 2.0) * LANGUAGE_PITCH
        b = button(R, name, [x, 0, -1], english(string_id),
                   [call("Managers/Localization", "CLocalization", "SetLanguageCode", code)], "Dialog",
                   image="buttons/button_grey.png", size=LANGUAGE_BUTTON, font="Sans_32_Regular")
        b["children"].insert(0, node("Chosen", [sprite("buttons/button_green.png", size=list(LANGUAGE_BUTTON))],
                                     pos=[0, 0, -0.5], active=False))
        buttons.append(b)
        groups.append({"m_ISOCode": code, "m_Objects": ["%s/%s/Chosen" % (R, name)]})
    return node("Languages", [{"type": "CLocalizedObjects", "m_Groups": groups}], buttons, pos=[0, LANGUAGE_Y, -3])


def panel_sprite():
    c = sprite("panels/dialog.png", size=list(PANEL), slice_=60)
    c["m_Anchor"] = "_3DSpace"
    c["m_Offset"] = [0, PANEL_Y, -1]
    return c


def done_button(P, on_click, anchored):
    b = button(P, "DoneButton", [0, DONE_Y, -3], english("done"), on_click, "Dialog")
    if anchored:
        b["components"][0].update({"m_Anchor": "_3DSpace", "m_Offset": [0, DONE_Y, -3]})
    return b


# ---- backgrounds: behind everything ---------------------------------------------------------------
# The art is stored at half the screen's size and drawn scaled up to it, and scaled to cover
# windows of other shapes.
def backgrounds():
    return node("Backgrounds", children=[
        node(name.capitalize(), [sprite("backgrounds/%s.png" % name, size=[W, H]), {"type": "CScaleToCoverScreen"}],
             pos=[0, 0, BACKGROUND_Z], active=i == 0) if name != "metaballs" else metaball_background(BACKGROUND_Z)
        for i, name in enumerate(BACKGROUNDS)])


def managers():
    return [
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
    ]


def ingame_dialog():
    comp = {"type": "CSettingsDialog", "m_SolitaireObject": SD + "/DrawMode",
            "m_ToggleFlipComp": ref(SD + "/DrawMode/Toggle", "CToggleFlip"),
            "m_AudioOnOffFlipComp": ref(SD + "/Sound/Toggle", "CToggleFlip"),
            "m_FadeComp": ref(SD, "CFadeGraphicsArray")}
    kids = [overlay(), node("Panel", [panel_sprite()], pos=[0, PANEL_Y, -1]),
            node("Heading", [text("Settings", "Sans_96_Bold", INK)], pos=[0, HEADING_Y, -2]),
            draw_mode_row(), done_button(SD, [call(SD, "CSettingsDialog", "FadeOff")], True),
            sound_row(SD, "CSettingsDialog")] + pickers(SD, "CSettingsDialog") + front_row(SD, "CSettingsDialog") + \
           [language_row(SD)]
    return node("SettingsDialog", [comp, fade(scan_from=SD, on_fade_out=[act(SD, "Disable")], speed=5)], kids,
                pos=[0, 0, DIALOG_Z], active=False)


def title_dialog():
    consent = button(TS, "ConsentButton", [0, CONSENT_Y, -3], english("privacy"),
                     [call("Managers/Consent", "GDPRConsent", "ResetConsentForm")], "Dialog",
                     image="buttons/button_blue.png", size=(520, 110), font="Sans_48_Regular", active=False)
    done = done_button(TS, [call(TS, "CFadeGraphicsArray", "Fade", "off")], False)
    return node(TS, [
        {"type": "CTitleSettings", "m_FadeComp": ref(TS, "CFadeGraphicsArray"),
         "m_AudioOnOffFlipComp": ref(TS + "/Sound/Toggle", "CToggleFlip"),
         "m_ConsentButton": TS + "/ConsentButton", "m_GDPRConsentComp": ref("Managers/Consent", "GDPRConsent")},
        fade(scan_from=TS, on_fade_out=[act(TS, "Disable")], speed=5)], [
        overlay(),
        node("Panel", [panel_sprite()], pos=[0, PANEL_Y, -1]),
        node("Heading", [text(english("settings"), "Sans_96_Bold", INK)], pos=[0, HEADING_Y, -2]),
        sound_row(TS, "CTitleSettings"), consent] + pickers(TS, "CTitleSettings") + front_row(TS, "CTitleSettings") +
        [language_row(TS), done],
        pos=[0, 0, DIALOG_Z], active=False)
