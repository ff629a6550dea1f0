# The Memory table: the grid of face-down cards (laid out by the card manager's grid in the card
# area), the card to find, the flip button, the grid-size slider, moves and time in the top band,
# and its completion dialog.
from boot_kit import CARD_SCALE, SLIDER_X, TIME_X, SLIDER_Y, caption_graphics, captions, dialog, end_buttons, table_fade, trophy, \
    slider, value_labels
from scene_kit import act, button, call, lists, node, ref

PATH = "Shell/Memory"
DIALOG = "Shell/MemoryCompletedDialog"
M = PATH

CAPTIONS = [("Moves", "Moves", -140, "0000"), ("Time", "Time", TIME_X, "0m 00s")]
FLIP_Y = -730  # the flip button, and the card to find shown in its place once it is pressed
GRID_SIZE = (4, (2, 5))  # the slider's default and bounds


def screen():
    lists.setdefault("Memory", [])
    flip = button(M, "FlipButton", [0, FLIP_Y, -2], "Flip",
                  [call(M, "CMemory", "Flip"), act(M + "/FlipButton", "Disable")], "Memory")
    target = node("Target", [{"type": "CSprite", "m_Scale": CARD_SCALE, "m_IgnoreZOrder": True,
                              "m_Misc": {"m_Filename": "cards/back_blue.png"}}], pos=[0, FLIP_Y, -2], active=False)
    grid = slider(M + "/Slider", "memoryGridSize", GRID_SIZE[0], GRID_SIZE[1], "Grid",
                  [call(M, "CMemory", "ModifyGridSize")], [SLIDER_X, SLIDER_Y, -2])
    table_list = ["%s/FlipButton" % M, "%s/Slider" % M]
    return node("Memory", [
        dict({"type": "CMemory",
              "m_FlipButton": M + "/FlipButton",
              "m_CardToFind": ref(M + "/Target", "CSprite"),
              "m_SliderComp": ref(M + "/Slider", "CSlider"),
              "m_CompletedDialog": DIALOG,
              "m_PauseDialog": "Shell/PauseDialog",
              "m_SettingsDialog": "Shell/SettingsDialog",
              "m_CardManagerComp": ref("CardManager", "CCardManager"),
              "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards"),
              "m_DynamicGridComp": ref("CardManager", "CDynamicGrid"),
              "m_GameClickList": ref(M + "/ClickList", "CGenericClickList"),
              "m_GeneralClickLists": [ref("Lists/Card", "CGenericClickList")]}, **value_labels(M, ("Moves", "Time"))),
        table_fade(M, caption_graphics(M, ("Moves", "Time"))),
    ], captions(M, CAPTIONS) + [node("ClickList", [{"type": "CGenericClickList", "m_ProcessGenericClicks": table_list}]),
                                flip, target, grid], active=False)


def completed_dialog(path, heading, table, table_component):
    return dialog(path, {"type": "CMemoryCompletedDialog", "m_GameClickList": ref(table + "/ClickList", "CGenericClickList"),
                         "m_CardManagerComp": ref("CardManager", "CCardManager"),
                         "m_CardManagerClickList": ref("Lists/Card", "CGenericClickList")}, heading,
                  end_buttons(path, "CMemoryCompletedDialog", table, table_component), [trophy()])


def dialogs():
    return [completed_dialog(DIALOG, "All found!", M, "CMemory")]
