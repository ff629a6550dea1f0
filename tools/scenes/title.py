# The title screen: the logo, the fanned cards, one button per table, the build label, the
# settings gear (which opens the title's settings dialog) and the rate-the-app prompt.
from boot_kit import INK, overlay, pin_to_top
from scene_kit import act, button, call, fade, icon_button, node, ref, sprite, text
from settings import TS, english
from shell import COUNTDOWN

import clock
import high_low
import klondike
import memory
import pairs
import pyramid
import spider

PATH = "Title"

# The table buttons, top to bottom: object name, label, designed height (x is 0), the table's
# screen. This is the one place a title button's height is set.
TABLE_BUTTONS = [
    ("KlondikeButton", "Klondike", 160, klondike.PATH),
    ("PyramidButton", "Pyramid", 20, pyramid.PATH),
    ("ClockButton", "Clock", -120, clock.PATH),
    ("MemoryButton", "Memory", -260, memory.PATH),
    ("PairsButton", "Pairs", -400, pairs.PATH),
    ("HighLowButton", "High-Low", -540, high_low.PATH),
    ("SpiderButton", "Spider", -680, spider.PATH),
]
BUTTON_Z = -2
GEAR = [420, 860, -2]  # top right, like the HUD's settings button; it follows the top edge
BUILD_LABEL_Y = -860

RP = "Title/RatePrompt"
RATE_PANEL = (900, 780)
RATE_Z = -80


def table_button(name, label, y, screen):
    # The countdown first: it puts the hub in play and switches the HUD and shell lists on, before
    # the shell's rules pages hold them off again.
    return button(PATH, name, [0, y, BUTTON_Z], label, [
        act(COUNTDOWN, "Enable"), act(PATH, "Disable"), act("Shell", "Enable"), act(screen, "Enable"),
        act("Shell/HUD/PauseButton", "Enable"),
        act("Shell/HUD/InformationButton", "Enable")], "Title")


def lines(string_id):
    return english(string_id).replace("\\n", "|")


def rate_prompt():
    # A child of the title that the title switches on each time it is shown (start-up and every
    # return from a table): its CStoreReview counts those appearances and hides the prompt's own
    # object on all but one in eleven. Being a child is not enough, since a hidden child stays hidden
    # when its parent comes back; so a plain behaviour on the title enables it from the title's own
    # enable, after CTitle has turned the title's click list back on. The review comes first on the
    # prompt, so a hidden prompt never runs the fade's enable list. While it is up the title's
    # buttons are held off through their click list, as the title settings dialog does.
    return node("RatePrompt", [
        {"type": "CStoreReview", "m_FadeArray": ref(RP, "CFadeGraphicsArray"), "m_OpenURLComp": ref(RP, "COpenURL"),
         "m_GameComp": ref("Game", "Game"), "m_ShowOnCount": 10, "m_MajorCountReset": -30,
         "m_PlayerPrefs": "ratePromptCount"},
        # The store entries are filled from the product settings just before the link opens; this
        # build's store is the Android one, so that entry is the one opened.
        {"type": "COpenURL", "m_UrlData": [{"m_StoreId": "Google"}, {"m_StoreId": "Apple"}]},
        dict(fade(scan_from=RP, on_fade_out=[act(RP, "Disable")], speed=5),
             m_OnEnableMessages=[call("Lists/Title", "CGenericClickList", "Enable", "0")],
             m_OnDisableMessages=[call("Lists/Title", "CGenericClickList", "Enable", "1")]),
    ], [
        overlay(),
        node("Panel", [sprite("panels/dialog.png", size=list(RATE_PANEL), slice_=60)], pos=[0, 0, -1]),
        node("Heading", [text(english("rateheading"), "Sans_96_Bold", INK)], pos=[0, 230, -2]),
        node("Line", [text(lines("rateline"), "Sans_48_Regular", INK)], pos=[0, 100, -2]),
        button(RP, "RateButton", [0, -90, -3], english("rate"), [
            call(RP, "CStoreReview", "RateItClicked"), call(RP, "CStoreReview", "BuildAppStoreURL"),
            call(RP, "COpenURL", "OpenURL"), call(RP, "CFadeGraphicsArray", "Fade", "off")], "Dialog", size=(560, 132)),
        button(RP, "LaterButton", [0, -250, -3], english("later"), [call(RP, "CFadeGraphicsArray", "Fade", "off")],
               "Dialog", image="buttons/button_blue.png", size=(560, 132)),
    ], pos=[0, 0, RATE_Z], active=False)


def screen():
    gear = icon_button(PATH, "SettingsButton", GEAR, "icons/settings.png", "grey", [act(TS, "Enable")], "Title")
    gear["components"].append(pin_to_top(GEAR))
    children = [
        node("Logo", [text("Solitaire", "Sans_96_Bold")], pos=[0, 780, -2]),
        node("Tagline", [text("Collection", "Sans_48_Regular", (0.85, 0.95, 0.88))], pos=[0, 670, -2]),
        node("FanLeft", [sprite("cards/spades_1.png", scale=1.0, rotation=14)], pos=[-150, 390, -3]),
        node("FanMiddle", [sprite("cards/hearts_13.png", scale=1.0)], pos=[0, 420, -4]),
        node("FanRight", [sprite("cards/diamonds_12.png", scale=1.0, rotation=-14)], pos=[150, 390, -5]),
    ] + [table_button(*b) for b in TABLE_BUTTONS] + [
        node("BuildLabel", [text("", "Sans_32_Regular", (0.8, 0.9, 0.85))], pos=[0, BUILD_LABEL_Y, -2]),
        gear,
        rate_prompt(),
    ]
    return node(PATH, [{"type": "CTitle", "m_BuildVersionLabel": ref(PATH + "/BuildLabel", "CBaseBitmapFont"),
                        "m_MainObject": "Shell", "m_ClickListComp": ref("Lists/Title", "CGenericClickList")},
                       {"type": "CBaseBehaviour", "m_OnEnableMessages": [act(RP, "Enable")]}], children)
