# Turns the finished boot scene's captions into string ids. The screen modules write their texts in
# English; this pass looks each one up among the default (English) texts of the string table and
# replaces it with "@" + the string's id, so the game shows it in the player's language. A text a
# player reads that has no string fails the generation, naming the text and where it is.
#
# What counts as words: a text with two letters in a row. Numbers, times ("0m 00s"), counters
# ("x2") and single letters are left as they are; texts the code sets at run time start as such.
#
# Texts grow in other languages, so the pass also gives them room:
# - a button's label shrinks to fit its button, a dialog's heading to fit its panel;
# - the texts listed in FIT shrink to the width given there, those in WRAP wrap at it.
# The localisation's list of per-language object groups is filled from the finished scene.
import fnmatch
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
STRINGS = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "localization", "strings.xml"))
LOCALIZATION = "Managers/Localization"

BUTTON_MARGIN = 0.13  # a label keeps this share of its button's width clear on each side
PANEL_MARGIN = 70    # a heading keeps this far from each side of its panel

# Single-line texts that are not on a button or a dialog heading, by object path: the widest
# they may be drawn.
FIT = {
    "*/Toggle/OnMark": 76,        # left of the knob inside a 160-wide switch
    "*/Toggle/OffMark": 76,
    "*/Sound/Caption": 300,       # a settings row's caption, left of its icon and switch
    "*/DrawMode/Caption": 520,    # left of the switch
    "*/BackCaption": 760,
    "*/BackgroundCaption": 760,
    "*/Slider/Caption": 230,      # a table's slider caption, left of the track
    "*/ColumnSlider/Caption": 230,
    "Shell/HighLow/Caption": 480,  # between the HUD's buttons
    "*Caption": 240,              # the top band's captions, each in its own column
    "Title/Logo": 960,
    "Title/Tagline": 900,
    "Shell/Spider/Label": 960,
    "Shell/Clock/StackComplete": 960,
    "*/Reason": 740,              # a line on a dialog's panel
    "*/RatePrompt/Line": 780,
}
# Multi-line texts that wrap at run time, in every language: the pen width past which the next
# space breaks the line (a line ends at most one word past it).
WRAP = {
    "Shell/*Help/Rules": 640,
}

WORDS = re.compile(r"[^\W\d_]{2}")


def normalised(text):
    """English as the table and the screens write it, compared without its line breaks: the table
    breaks with a backslash-n, the screens with "|" where they wrap."""
    return " ".join(text.replace("\\n", " ").replace("|", " ").split())


def read_table(path=STRINGS):
    """(id by normalised English text, every id in lower case). The first string with a text wins."""
    root = ET.parse(path).getroot()
    by_text, ids = {}, set()
    strings = root.find("strings")
    for s in (strings if strings is not None else []):
        if not isinstance(s.tag, str):
            continue
        attributes = list(s.attrib.values())
        if len(attributes) < 2:
            continue
        ids.add(attributes[0].lower())
        by_text.setdefault(normalised(attributes[1]), attributes[0])
    return by_text, ids


def walk(objects, path=""):
    for o in objects:
        p = path + "/" + o["name"] if path else o["name"]
        yield p, o
        yield from walk(o.get("children", []), p)


def button_width(o):
    for c in o.get("components", []):
        if c["type"] == "CSprite" and "m_ButtonData" in c and c.get("m_Misc", {}).get("m_AddToSize"):
            return c["m_Misc"]["m_AddToSize"][0]
    return None


def panel_width(siblings):
    for s in siblings:
        if s["name"] != "Panel":
            continue
        for c in s.get("components", []):
            if c["type"] == "CSprite" and c.get("m_Misc", {}).get("m_AddToSize"):
                return c["m_Misc"]["m_AddToSize"][0]
    return None


def matching(table, path):
    for pattern, width in table.items():
        if fnmatch.fnmatchcase(path, pattern):
            return width
    return None


def fit_width(path, o, parent, siblings):
    if parent is not None and o["name"] == "Label" and button_width(parent):
        return round(button_width(parent) * (1 - 2 * BUTTON_MARGIN))
    if o["name"] == "Heading" and panel_width(siblings):
        return panel_width(siblings) - 2 * PANEL_MARGIN
    return matching(FIT, path)


def texts(objects, parent=None, path=""):
    """(path, object, its parent, its siblings, text component) for every text, in scene order."""
    for o in objects:
        p = path + "/" + o["name"] if path else o["name"]
        for c in o.get("components", []):
            if c["type"] == "CBaseBitmapFont":
                yield p, o, parent, objects, c
        yield from texts(o.get("children", []), o, p)


def localize(scene, table_path=STRINGS):
    by_text, ids = read_table(table_path)
    missing, unknown = [], []
    for path, o, parent, siblings, c in texts(scene["objects"]):
        settings = c["m_Settings"]
        value = settings.get("m_UnmodifiedText", "")
        if value.startswith("@"):
            if value[1:].lower() not in ids:
                unknown.append((value, path))
            continue
        if not WORDS.search(value):
            continue
        string_id = by_text.get(normalised(value))
        if string_id is None:
            missing.append((value, path))
            continue
        settings["m_UnmodifiedText"] = "@" + string_id
        wrap = matching(WRAP, path)
        if wrap:
            # The screen broke the English into lines; each language now wraps at the same width.
            settings["m_MaxWordWrapWidth"] = wrap
            continue
        width = fit_width(path, o, parent, siblings)
        if width:
            settings["m_ScaleToFit"] = True
            settings["m_MaxWordWrapWidth"] = width
    if missing or unknown:
        lines = ["localize: these texts have no string in %s:" % os.path.relpath(table_path)]
        lines += ['  "%s"  (%s)' % (text.replace("\n", "\\n"), path) for text, path in missing]
        lines += ['  %s names no string  (%s)' % (text, path) for text, path in unknown]
        lines.append("add each with its English text and every language's translation")
        sys.exit("\n".join(lines))

    groups = [{"object": path, "component": "CLocalizedObjects"} for path, o in walk(scene["objects"])
              if any(c["type"] == "CLocalizedObjects" for c in o.get("components", []))]
    for path, o in walk(scene["objects"]):
        if path == LOCALIZATION:
            for c in o["components"]:
                if c["type"] == "CLocalization":
                    c["m_LocalizedObjectComps"] = groups
            break
    else:
        sys.exit("localize: the scene has no %s" % LOCALIZATION)
    return scene
