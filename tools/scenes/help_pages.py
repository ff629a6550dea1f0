# The help manager, the general how-to-play page the shell asks for whenever a table opens, and one
# rules page per built table; each is shown once per install (until the HUD's information button
# asks for them again) and closed by a tap on its OK button or by the back key.
import os
import sys
import xml.etree.ElementTree as ET

from boot_kit import overlay
from scene_kit import act, call, fade, node, ref, sprite

STRINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "localization", "strings.xml")

PAGES = [  # page name, component, string id, heading, table screen
    ("solitaireHelp", "CHelpSolitaire", "help_klondike", "Klondike", "Klondike"),
    ("pyramidSolitaireHelp", "CHelpPyramidSolitaire", "help_pyramid", "Pyramid", "Pyramid"),
    ("clockSolitaireHelp", "CHelpClockSolitaire", "help_clock", "Clock", "Clock"),
    ("memoryHelp", "CHelpMemory", "help_memory", "Memory", "Memory"),
    ("pairsHelp", "CHelpPairs", "help_pairs", "Pairs", "Pairs"),
    ("highLowHelp", "CHelpHighLow", "help_highlow", "High-Low", "HighLow"),
]


# The general page. While it is up a table's own page is refused; when it goes it asks for the
# rules of the table in play, so a new player reads the two one after the other.
GENERAL = "howToPlay1"
GENERAL_HEADING = "How to play"
GENERAL_TEXT = "help_general"  # its string id
GENERAL_Z = -89


def english(table, string_id):
    for s in table.iter("string"):
        if s.get("id") == string_id:
            return s.get("text")
    sys.exit(f"help_pages: no string {string_id}")


def wrap(text, width=44):
    # Lines of the rules text, each wrapped to about `width` characters, joined by the "|" break.
    out = []
    for line in text.replace("\\n", "\n").split("\n"):
        current = ""
        for word in line.split():
            if current and len(current) + 1 + len(word) > width:
                out.append(current)
                current = word
            else:
                current = f"{current} {word}".strip()
        if current:
            out.append(current)
    return "|".join(out)


def label(name, pos, text, font, colour, space):
    return {"name": name, "position": pos, "components": [{
        "type": "CBaseBitmapFont", "m_IgnoreZOrder": True, "m_ColourAndMaterial": {"m_Colour": colour},
        "m_Settings": {"m_FontName": font, "m_UnmodifiedText": text, "m_Alignment": "CENTER",
                       "m_SpaceMultiplier": space, "m_LetterSpacing": [-1, -46 if font == "Sans_32_Regular" else -110]}}]}


PAGE_Z = -88           # in front of the tables' dialogs
PAGE_PANEL = [940, 1100]
HEADING_Y = 400
RULES_Y = 270
OK_Y = -430
OK_LABEL_Y = 4
# While a page is up these lists are held off: the HUD, the tables' own lists and the cards.
HELD_LISTS = ("Lists/Hud", "Lists/GameType", "Lists/Card")


def page(name, component, text, heading, z=PAGE_Z, after=()):
    path = f"Shell/{name}"
    ok = node("OkButton", [sprite("buttons/button_green.png", size=[440, 132], on_click=[call(path, component, "Clicked")])],
              [label("Label", [0, OK_LABEL_Y, -1], "OK", "Sans_48_Bold", [1, 1, 1, 1], 14)], pos=[0, OK_Y, -3])
    return node(name, [
        {"type": component, "m_FadeComp": ref(path, "CFadeGraphicsArray"),
         "m_ClickLists": [ref(p, "CGenericClickList") for p in HELD_LISTS]},
        fade(scan_from=path, on_fade_out=[act(path, "Disable")] + list(after), speed=5)], [
        overlay(),
        node("Panel", [sprite("panels/dialog.png", size=list(PAGE_PANEL), slice_=60)], pos=[0, 0, -1]),
        label("Heading", [0, HEADING_Y, -2], heading, "Sans_96_Bold", [0.15, 0.2, 0.25, 1], 29),
        label("Rules", [0, RULES_Y, -2], wrap(text), "Sans_32_Regular", [0.2, 0.25, 0.3, 1], 10),
        ok], pos=[0, 0, z], active=False)


def pages():
    table = ET.parse(STRINGS).getroot()
    return ([page(name, comp, english(table, sid), heading) for name, comp, sid, heading, _ in PAGES] +
            [page(GENERAL, "CHelpHowToPlay", english(table, GENERAL_TEXT), GENERAL_HEADING, GENERAL_Z, table_rules())])


def names():
    return [name for name, *_ in PAGES] + [GENERAL]


def manager():
    return node("Help", [{"type": "CHelpManager", "m_Dialogs": [
        {"m_Name": name, "m_PlayerPrefs": name, "m_SingleUse": True,
         "m_FadeComp": ref(f"Shell/{name}", "CFadeGraphicsArray")} for name in names()]}])


def ok_buttons():
    return [f"Shell/{name}/OkButton" for name in names()]


# Each table screen holds a trigger that asks for its rules page; a message reaches only an active
# object, so the information button's call to every trigger shows the page of the table in play.
TRIGGER = "ShowRules"


def add_rule_triggers(screens):
    """Adds the trigger to each table screen among `screens` (the shell's children)."""
    by_name = {s["name"]: s for s in screens}
    for name, _, _, _, screen in PAGES:
        by_name[screen].setdefault("children", []).append(node(TRIGGER, [{
            "type": "CSendMessages", "m_RemoteOnly": True,
            "m_Messages": [call("Managers/Help", "CHelpManager", "ShowDialog", name)]}]))


def table_rules():
    """Asks for the rules page of the table in play."""
    return [call(f"Shell/{screen}/{TRIGGER}", "CSendMessages", "ForceProcessMessages") for *_, screen in PAGES]


def show_again():
    """The information button's messages: every seen flag cleared and the general page shown; the
    table's rules follow it."""
    return [call("Shell", "CMain", "ClearAndShowHelpPages")]
