#!/usr/bin/env python3
"""Writes assets/scenes/words.json: the word engine on a screen of its own (`--scene words`).

Letters are typed or drawn at random, the words they spell are found on a worker and listed with
their letter scores and a meaning, and a random category word is shown. Run from the repository
root with no arguments.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_kit import W, H, node, ref, text  # noqa: E402

OUT = "assets/scenes/words.json"
BACKGROUND = [0.09, 0.16, 0.3, 1]
ROWS = 16
ROW_TOP, ROW_STEP = 420, 62
LEFT = -W / 2 + 60
TITLE_Y, HELP_Y, LETTERS_Y, STATUS_Y, CATEGORY_Y = 840, 770, 640, 540, -720
LETTERS_DRAWN, LETTERS_TYPED, MEANING_CHARS = 7, 9, 44
WORD_SIZES = (3, 9)
# English letter frequencies in percent, most common first; the dictionary's letter table holds
# their running totals (0 to 1) in this order.
LETTER_FREQUENCIES = [
    ("E", 12.70), ("T", 9.06), ("A", 8.17), ("O", 7.51), ("I", 6.97), ("N", 6.75), ("S", 6.33),
    ("H", 6.09), ("R", 5.99), ("D", 4.25), ("L", 4.03), ("C", 2.78), ("U", 2.76), ("M", 2.41),
    ("W", 2.36), ("F", 2.23), ("G", 2.02), ("Y", 1.97), ("P", 1.93), ("B", 1.29), ("V", 0.98),
    ("K", 0.77), ("J", 0.15), ("X", 0.15), ("Q", 0.10), ("Z", 0.07)]
FONTS = [("Sans_32_Regular", "sans32"), ("Sans_48_Regular", "sans48"), ("Sans_48_Bold", "sans48bold"),
         ("Sans_96_Bold", "sans96bold")]


def letter_bias():
    total, running, rows = sum(f for _, f in LETTER_FREQUENCIES), 0.0, []
    for letter, frequency in LETTER_FREQUENCIES:
        running += frequency
        rows.append({"m_Letter": letter, "m_Bias": round(running / total, 4)})
    rows[-1]["m_Bias"] = 1.0
    return rows


def label(name, y, value, font="Sans_32_Regular", align="LEFT", colour=(1, 1, 1), x=LEFT):
    return node(name, [text(value, font, colour, align)], pos=[x, y, -1])


def scene():
    objects = [
        node("Game", [{
            "type": "Game",
            "m_UIData": {"m_ScaleType": "ScaleToFitWidth", "m_FitWholeDesign": True, "m_DesignedScreenWidth": W,
                         "m_DesignedScreenHeight": H, "m_AspectModifier": {"keys": [[0, 1], [10, 1]]},
                         "m_ShowFPS": False},
            "m_LogSettings": {"m_OnScreen": False},
            "m_2DCameraArray": [{"m_Camera": ref("Game/Camera", "Camera")}],
        }], [node("Camera", [{"type": "Camera", "orthographicSize": H / 2, "backgroundColor": BACKGROUND}],
                  pos=[0, 0, -100])]),
        node("Controller", [{"type": "CGame_Controller"}]),
        node("Fonts", [
            {"type": "CFontManager", "m_ScanViaInspector": True, "m_InitialFontList": [
                {"m_Name": n, "m_AssetName": a, "m_FontXmlFile": "textures/fonts/" + a} for n, a in FONTS]},
            {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
                {"m_Script": ref("Fonts", "CFontManager"), "m_Methods": ["ScanAndBuild"], "m_Arguments": "all"}]}]),
        node("Words", [
            {"type": "CDictionary", "m_Asset": "words/dictionary", "m_MinimumWordSize": WORD_SIZES[0],
             "m_MaximumWordSize": WORD_SIZES[1], "m_LetterBias": letter_bias(),
             "m_CustomDictionaryComp": ref("Words", "CCustomDictionary"),
             "m_ScrabbleDataComp": ref("Words", "CScrabbleData"),
             "m_CommonWordsComp": ref("Words", "CCommonWords"),
             "m_CategoriesComp": ref("Words", "CCategories")},
            {"type": "CCommonWords", "m_Asset": "words/common_words", "m_DictionaryComp": ref("Words", "CDictionary"),
             "m_CustomDictionaryComp": ref("Words", "CCustomDictionary")},
            {"type": "CCustomDictionary"},
            {"type": "CWordPot"},
            {"type": "CCategories", "m_TextResource": "words/categories"},
            {"type": "CScrabbleData"},
            {"type": "CWordsDemo",
             "m_DictionaryComp": ref("Words", "CDictionary"),
             "m_CategoriesComp": ref("Words", "CCategories"),
             "m_ScrabbleDataComp": ref("Words", "CScrabbleData"),
             "m_StatusText": ref("Screen/Status", "CBaseBitmapFont"),
             "m_LettersText": ref("Screen/Letters", "CBaseBitmapFont"),
             "m_CategoryText": ref("Screen/Category", "CBaseBitmapFont"),
             "m_Rows": [ref("Screen/Rows/Row%d" % i, "CBaseBitmapFont") for i in range(ROWS)],
             "m_LetterCount": LETTERS_DRAWN, "m_MaxLetters": LETTERS_TYPED, "m_MeaningLength": MEANING_CHARS},
        ]),
        node("Screen", children=[
            label("Title", TITLE_Y, "Words", "Sans_96_Bold", "CENTER", x=0),
            label("Help", HELP_Y, "Type letters and press Return, Space draws, Tab a category word",
                  align="CENTER", colour=(0.8, 0.85, 1), x=0),
            label("Letters", LETTERS_Y, "", "Sans_48_Bold", "CENTER", x=0),
            label("Status", STATUS_Y, "", colour=(0.8, 0.85, 1), align="CENTER", x=0),
            node("Rows", children=[label("Row%d" % i, ROW_TOP - i * ROW_STEP, "") for i in range(ROWS)]),
            label("Category", CATEGORY_Y, "", "Sans_48_Regular", "CENTER", colour=(1, 0.9, 0.5), x=0),
        ]),
    ]
    return {"objects": objects}


def main():
    with open(OUT, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
