#!/usr/bin/env python3
# Writes assets/scenes/cards_gallery.json (cardgames --scene cards_gallery): all 52 faces in suit
# rows and one card per back, laid out by the deck and the card grid on a landscape screen. Run from
# the repository root with no arguments.
import copy
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cards import TEMPLATE  # noqa: E402
from scene_kit import call, node, ref  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "scenes", "cards_gallery.json"))

W, H = 1600, 900
CLEAR_COLOUR = [0.06, 0.33, 0.17, 1]
GRID_TOP = [0, 340, 0]
GRID_BOTTOM = [0, -2000, 0]   # far below: the rows are laid from the top down
CARD_PITCH = 170              # a row's card to card, and one suit row to the next
BACK_SPACING = 130
GRID_WIDTHS = [60.0 * (i + 1) for i in range(12)]


def build():
    return {"objects": [
        node("Game", [{"type": "Game",
                       "m_UIData": {"m_ScaleType": "ScaleToFitWidth", "m_DesignedScreenWidth": W,
                                    "m_DesignedScreenHeight": H, "m_AspectModifier": {"keys": [[0, 1], [10, 1]]},
                                    "m_ShowFPS": False},
                       "m_LogSettings": {"m_OnScreen": False},
                       "m_2DCameraArray": [{"m_Camera": ref("Game/Camera", "Camera")}],
                       "m_ProcessGenericClicks": ["CardList"]}],
             [node("Camera", [{"type": "Camera", "orthographicSize": H // 2, "backgroundColor": CLEAR_COLOUR}],
                   pos=[0, 0, -100])]),
        node("Controller", [{"type": "CGame_Controller"}]),
        node("Atlases", [{"type": "CAtlasManager", "m_AtlasData": [{"m_Name": "cards", "m_AtlasData": "atlases/cards.xml"}]},
                         {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
                             call("Atlases", "CAtlasManager", "LoadTexturesFromAssetBundleManager", "cards")]}]),
        copy.deepcopy(TEMPLATE),
        node("CardList", [{"type": "CGenericClickList"}]),
        node("Cards"),
        node("Markers", children=[node("Top", pos=GRID_TOP), node("Bottom", pos=GRID_BOTTOM)]),
        node("CardManager", [
            {"type": "CCardManager", "m_DeckOfCardsComp": "CardManager", "m_CardClickList": "CardList",
             "m_TopColumnPosition": "Markers/Top", "m_BottomColumnPosition": "Markers/Bottom"},
            {"type": "CDeckOfCards", "m_CardPrefab": "CardTemplate", "m_Parent": "Cards", "m_CardManagerComp": "CardManager"},
            {"type": "CDynamicGrid", "m_CardManagerComp": "CardManager", "m_DeckOfCardsComp": "CardManager",
             "m_CardOffset": CARD_PITCH, "m_Widths": GRID_WIDTHS}]),
        node("Gallery", [{"type": "CCardGallery", "m_DeckOfCardsComp": "CardManager", "m_GridComp": "CardManager",
                          "m_RowPitch": CARD_PITCH, "m_BackSpacing": BACK_SPACING}]),
    ]}


def main():
    tmp = OUTPUT + ".tmp"
    with open(tmp, "w") as f:
        json.dump(build(), f, indent=1)
    os.replace(tmp, OUTPUT)


if __name__ == "__main__":
    main()
