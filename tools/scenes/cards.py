# The card objects every table shares: the card template (a copy of the card prefab), the parent
# the deck's 52 cards are cloned under, the card manager with the deck and the grid, and the card
# area the grid tables lay their cards out in. Also copies of the template for a table's own views.
import copy
import json
import os

from scene_kit import ref, node

HERE = os.path.dirname(os.path.abspath(__file__))
PREFAB = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "scenes", "prefabs", "card.json"))

with open(PREFAB) as f:
    TEMPLATE = json.load(f)["objects"][0]

# Where the grid tables (Memory, Pairs, High-Low) lay out their cards: the grid's top and bottom.
CARD_AREA_TOP = [0, 640, 0]
CARD_AREA_BOTTOM = [0, -900, 0]
# Half-widths of the card grid for its row sizes, 2 to 9 (Pairs lays rows of up to nine).
GRID_WIDTHS = [200, 300, 400, 420, 440, 460, 465, 476]
# A dragged card rides above the finger so the card under the finger stays visible and free.
DRAG_OFFSET = [0, 100, 0]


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
    """A copy of the card prefab at `path`, its references moved with it; hidden until used."""
    o = retarget(copy.deepcopy(TEMPLATE), path)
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
                child["components"][0]["m_OnFinishedAnim"].insert(1, move_finish)
    if extra_children:
        o.setdefault("children", []).extend(extra_children)
    return o


def card_template():
    """The template the deck clones. Clock cards lie turned around the dial: the card object's
    rotation turns them, and a quad built while its card is turned must not bake that turn in a
    second time."""
    o = copy.deepcopy(TEMPLATE)
    turned = {"CardTemplate", "Face", "Back", "Outline"}
    for obj in [o] + o.get("children", []):
        if obj["name"] in turned:
            for c in obj["components"]:
                if c["type"] == "CSprite":
                    c["m_IgnoreRotation"] = True
    return o


def card_manager(tables):
    """The card manager (it hands card presses and the frame step to the current table), the deck
    and the grid. `tables` maps the manager's table fields to (path, component)."""
    manager = {"type": "CCardManager", "m_DeckOfCardsComp": "CardManager", "m_CardClickList": "Lists/Card",
               "m_TopColumnPosition": "CardArea/Top", "m_BottomColumnPosition": "CardArea/Bottom",
               "m_DragOffset": DRAG_OFFSET}
    for field, (path, component) in tables.items():
        manager[field] = ref(path, component)
    return node("CardManager", [
        manager,
        {"type": "CDeckOfCards", "m_CardPrefab": "CardTemplate", "m_Parent": "Cards", "m_CardManagerComp": "CardManager"},
        {"type": "CDynamicGrid", "m_CardManagerComp": ref("CardManager", "CCardManager"),
         "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards"), "m_Widths": GRID_WIDTHS}])


def card_area():
    return node("CardArea", children=[node("Top", pos=CARD_AREA_TOP), node("Bottom", pos=CARD_AREA_BOTTOM)])
