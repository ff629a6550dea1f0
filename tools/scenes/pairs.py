# The Pairs table: rows of face-down cards in the card area, a slider for the number of pairs,
# score, moves and time in the top band, and its completion dialog (the Memory one's kind).
from boot_kit import MOVES_X, SCORE_X, SLIDER_X, TIME_X, caption_graphics, captions, slider, table_fade, value_labels
from memory import completed_dialog
from scene_kit import call, node, ref

PATH = "Shell/Pairs"
DIALOG = "Shell/PairsCompletedDialog"
P = PATH

CAPTIONS = [("Score", "Score", SCORE_X, "00000"), ("Moves", "Moves", MOVES_X, "00000"), ("Time", "Time", TIME_X, "0m 00s")]
SLIDER_Y = -900
PAIRS = (6, (1, 13))  # the slider's default and bounds
# For each number of pairs, the cards in each row. Rows fall 400 apart from the top, so a fourth
# row would run into the slider: the largest games lay three longer rows.
ROWS = [[2], [2, 2], [3, 3], [4, 4], [5, 5], [6, 6], [7, 7], [6, 5, 5], [6, 6, 6], [7, 7, 6], [8, 7, 7],
        [8, 8, 8], [9, 9, 8]]


def screen():
    count = slider(P + "/Slider", "pairsCount", PAIRS[0], PAIRS[1], "Pairs", [call(P, "CPairs", "RedealCards")],
                   [SLIDER_X, SLIDER_Y, -2])
    return node("Pairs", [
        dict({"type": "CPairs",
              "m_SliderComp": ref(P + "/Slider", "CSlider"),
              "m_RowCount": [{"m_PairsNeeded": n + 1, "m_Rows": rows} for n, rows in enumerate(ROWS)],
              "m_GameCompleteDialog": DIALOG,
              "m_PauseDialog": "Shell/PauseDialog",
              "m_SettingsDialog": "Shell/SettingsDialog",
              "m_CardManagerComp": ref("CardManager", "CCardManager"),
              "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards"),
              "m_DynamicGridComp": ref("CardManager", "CDynamicGrid"),
              "m_GameClickList": ref(P + "/ClickList", "CGenericClickList"),
              "m_GeneralClickLists": [ref("Lists/Card", "CGenericClickList")]}, **value_labels(P)),
        table_fade(P, caption_graphics(P, ("Score", "Moves", "Time"))),
    ], captions(P, CAPTIONS) + [
        node("ClickList", [{"type": "CGenericClickList", "m_ProcessGenericClicks": [P + "/Slider"]}]), count],
        active=False)


def dialogs():
    return [completed_dialog(DIALOG, "All pairs!", P, "CPairs")]
