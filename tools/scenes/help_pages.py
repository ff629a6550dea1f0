# The help manager and one rules page per built table, each shown once per install when its table
# first opens, closed by a tap on its OK button.
import os
import sys
import xml.etree.ElementTree as ET

STRINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "localization", "strings.xml")

PAGES = [  # page name, component, string id, heading, table screen
    ("solitaireHelp", "CHelpSolitaire", "help_klondike", "Klondike", "Klondike"),
    ("pyramidSolitaireHelp", "CHelpPyramidSolitaire", "help_pyramid", "Pyramid", "Pyramid"),
    ("clockSolitaireHelp", "CHelpClockSolitaire", "help_clock", "Clock", "Clock"),
    ("memoryHelp", "CHelpMemory", "help_memory", "Memory", "Memory"),
    ("pairsHelp", "CHelpPairs", "help_pairs", "Pairs", "Pairs"),
    ("highLowHelp", "CHelpHighLow", "help_highlow", "High-Low", "HighLow"),
]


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


def page(name, component, text, heading):
    path = f"Shell/{name}"
    return {"name": name, "active": False, "position": [0, 0, -88], "components": [
        {"type": component, "m_FadeComp": {"object": path, "component": "CFadeGraphicsArray"},
         "m_ClickLists": [{"object": p, "component": "CGenericClickList"} for p in ("Lists/Hud", "Lists/GameType", "Lists/Card")]},
        {"type": "CFadeGraphicsArray", "m_FadeTypeOnEnable": "FadeOn",
         "m_FadeOnAnim": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}, "m_FadeOffAnim": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
         "m_SpeedMultiplier": 5, "m_ScanFromParent": path, "m_OnFadeOut": [{"m_Object": path, "m_Type": "Disable"}]}],
        "children": [
            {"name": "Overlay", "position": [0, 0, 0], "components": [{"type": "CSprite", "m_Scale": 1.0, "m_IgnoreZOrder": True,
             "m_Misc": {"m_Filename": "panels/dark.png", "m_SetAsActualSize": True, "m_AddToSize": [1080, 2600], "m_SliceCornerSize": 40},
             "m_ColourAndMaterial": {"m_Colour": [1, 1, 1, 1.0], "m_MaxAlpha": 0.6}}, {"type": "CScaleToCoverScreen"}]},
            {"name": "Panel", "position": [0, 0, -1], "components": [{"type": "CSprite", "m_Scale": 1.0, "m_IgnoreZOrder": True,
             "m_Misc": {"m_Filename": "panels/dialog.png", "m_SetAsActualSize": True, "m_AddToSize": [940, 1100], "m_SliceCornerSize": 60},
             "m_ColourAndMaterial": {"m_Colour": [1, 1, 1, 1.0]}}]},
            label("Heading", [0, 400, -2], heading, "Sans_96_Bold", [0.15, 0.2, 0.25, 1], 29),
            label("Rules", [0, 270, -2], wrap(text), "Sans_32_Regular", [0.2, 0.25, 0.3, 1], 10),
            {"name": "OkButton", "position": [0, -430, -3], "components": [{"type": "CSprite", "m_Scale": 1.0, "m_IgnoreZOrder": True,
             "m_Misc": {"m_Filename": "buttons/button_green.png", "m_SetAsActualSize": True, "m_AddToSize": [440, 132]},
             "m_ColourAndMaterial": {"m_Colour": [1, 1, 1, 1.0]},
             "m_ButtonData": {"m_ButtonType": "Single",
                              "m_OnClick": [{"m_Script": {"object": path, "component": component}, "m_Methods": ["Clicked"]}],
                              "m_AudioSettings": {"m_Audio": "tap", "m_Volume": 0.4}}}],
             "children": [label("Label", [0, 4, -1], "OK", "Sans_48_Bold", [1, 1, 1, 1], 14)]},
        ]}


def pages():
    table = ET.parse(STRINGS).getroot()
    return [page(name, comp, english(table, sid), heading) for name, comp, sid, heading, _ in PAGES]


def manager():
    return {"name": "Help", "components": [{"type": "CHelpManager", "m_Dialogs": [
        {"m_Name": name, "m_PlayerPrefs": name, "m_SingleUse": True,
         "m_FadeComp": {"object": f"Shell/{name}", "component": "CFadeGraphicsArray"}} for name, *_ in PAGES]}]}


def ok_buttons():
    return [f"Shell/{name}/OkButton" for name, *_ in PAGES]
