# The Spider screen: a placeholder that only says it is coming.
from boot_kit import table_fade
from scene_kit import node, ref, text

PATH = "Shell/Spider"


def screen():
    return node("Spider", [
        {"type": "CSpiderSolitaire", "m_PauseDialog": "Shell/PauseDialog", "m_SettingsDialog": "Shell/SettingsDialog",
         "m_CardManagerComp": ref("CardManager", "CCardManager"), "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")},
        table_fade(PATH, [ref(PATH + "/Label", "CBaseBitmapFont")]),
    ], [node("Label", [text("Spider: coming soon", "Sans_48_Bold")], pos=[0, 0, -2])], active=False)
