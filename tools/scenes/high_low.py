# The High-Low table: a row of cards in the card area with an up and a down arrow between each two,
# a slider for the number of cards, its caption in the top band, and its completed and failed
# dialogs.
from boot_kit import SLIDER_X, SLIDER_Y, CAPTION, CAPTION_Y, dialog, end_buttons, slider, table_fade, top_label, trophy
from scene_kit import call, fade, node, ref, sprite, text

PATH = "Shell/HighLow"
COMPLETED = "Shell/HighLowCompletedDialog"
FAILED = "Shell/HighLowFailedDialog"
HL = PATH

CARDS = (5, (2, 7))  # the slider's default and bounds
ARROWS = 8           # one pair of arrows before each card after the first, for the most cards
ARROW_DY = 170       # the up arrow above the row, the down arrow below it
ARROW_SIZE = [96, 96]


def arrow(i):
    path = "%s/Arrow%d" % (HL, i)

    def part(name, image, dy, method):
        return node(name, [sprite(image, size=list(ARROW_SIZE), on_click=[call(path, "CArrow", method)])],
                    pos=[0, dy, -3])
    return node("Arrow%d" % i, [
        {"type": "CArrow", "m_ArrayId": i + 1, "m_UpArrow": path + "/Up", "m_DownArrow": path + "/Down",
         "m_HighLowComp": ref(HL, "CHighLow")},
        fade(graphics=[ref(path + "/Up", "CSprite"), ref(path + "/Down", "CSprite")], speed=3.0),
    ], [part("Up", "icons/arrow_up.png", ARROW_DY, "UpArrowClicked"),
        part("Down", "icons/arrow_down.png", -ARROW_DY, "DownArrowClicked")], active=False)


def screen():
    count = slider(HL + "/Slider", "highLowCards", CARDS[0], CARDS[1], "Cards", [call(HL, "CHighLow", "RedealCards")],
                   [SLIDER_X, SLIDER_Y, -2])
    return node("HighLow", [
        {"type": "CHighLow",
         "m_SliderComp": ref(HL + "/Slider", "CSlider"),
         "m_ArrowComps": [ref("%s/Arrow%d" % (HL, i), "CArrow") for i in range(ARROWS)],
         "m_CompletedDialog": COMPLETED,
         "m_FailedDialog": FAILED,
         "m_ArrowClickList": ref(HL + "/ArrowClickList", "CGenericClickList"),
         "m_PauseDialog": "Shell/PauseDialog",
         "m_SettingsDialog": "Shell/SettingsDialog",
         "m_CardManagerComp": ref("CardManager", "CCardManager"),
         "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards"),
         "m_GameClickList": ref(HL + "/ClickList", "CGenericClickList"),
         "m_GeneralClickLists": [ref("Lists/Card", "CGenericClickList")],
         "m_DynamicGridComp": ref("CardManager", "CDynamicGrid")},
        table_fade(HL, [ref(HL + "/Caption", "CBaseBitmapFont")]),
    ], [top_label("Caption", text("Higher or lower?", "Sans_32_Regular", CAPTION), [0, CAPTION_Y, -2]),
        node("ClickList", [{"type": "CGenericClickList",
                            "m_ProcessGenericClicks": [HL + "/Slider", HL + "/ArrowClickList"]}]),
        node("ArrowClickList", [{"type": "CGenericClickList"}]),
        count] + [arrow(i) for i in range(ARROWS)], active=False)


# The wrong-guess dialog sits below the row, so the card that beat the player stays in sight; it
# has no trophy.
FAILED_PANEL = [820, 640]
FAILED_PANEL_Y = -430
FAILED_HEADING_Y = -250
FAILED_REDEAL_Y = -425
FAILED_HOME_Y = -590


def high_low_dialog(path, heading, failed=False):
    buttons = end_buttons(path, "CHighLowDialog", HL, "CHighLow")
    panel = None
    if failed:
        buttons[0]["position"][1] = FAILED_REDEAL_Y
        buttons[1]["position"][1] = FAILED_HOME_Y
        panel = node("Panel", [sprite("panels/dialog.png", size=FAILED_PANEL, slice_=60)], pos=[0, FAILED_PANEL_Y, -1])
    d = dialog(path, {"type": "CHighLowDialog", "m_GameClickList": ref(HL + "/ClickList", "CGenericClickList"),
                      "m_CardManagerComp": ref("CardManager", "CCardManager"),
                      "m_CardManagerClickList": ref("Lists/Card", "CGenericClickList")}, heading,
               buttons, [] if failed else [trophy()], panel=panel)
    if failed:
        next(c for c in d["children"] if c["name"] == "Heading")["position"][1] = FAILED_HEADING_Y
    return d


def dialogs():
    return [high_low_dialog(COMPLETED, "Well done!"), high_low_dialog(FAILED, "Wrong guess", failed=True)]
