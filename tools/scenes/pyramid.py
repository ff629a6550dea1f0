# The Pyramid table: twenty-eight places in seven rows, the pile, the dealt heap and the paired
# heap with their captions, the glow that marks a pairing target, and its completion dialog.
from boot_kit import CARD_SCALE, CAPTION, MOVES_X, SCORE_X, TIME_X, caption_graphics, captions, dialog, end_buttons, table_fade, trophy, \
    value_labels
from scene_kit import call, lists, node, ref, sprite, text

PATH = "Shell/Pyramid"
DIALOG = "Shell/PyramidCompletedDialog"
P = PATH

CAPTIONS = [("Score", "Score", SCORE_X, "00000"), ("Moves", "Moves", MOVES_X, "00000"), ("Time", "Time", TIME_X, "0m 00s")]
# Seven rows, the apex first. Rows are 125 apart: a card's two covering cards sit one row down and
# half a pitch aside (inside the free test's 230 x 150 window) while the card two rows straight
# below stays outside it. Lower rows lie nearer the camera so they overlap the rows above.
ROWS = 7
PITCH = 155
APEX_Y = 660
ROW_STEP = 125
HEAP_Y = -480  # more than the free test's reach below the bottom row
HEAP_CAPTION_DY = -112
# name, caption, x, press and release handlers (none: the heap takes no press)
HEAPS = [("Pile", "Pile", -300, "PileClicked", "PileReleased"),
         ("Dealt", "Dealt", -100, "DealtClicked", "DealtReleased"),
         ("Paired", "Pairs", 300, None, None)]


def outline(name, pos, alpha=0.9):
    return node(name, [sprite("cards/outline.png", scale=CARD_SCALE, alpha=alpha)], pos=pos)


def position_index(r, j):
    return r * (r + 1) // 2 + j


def heap(name, x, press=None, release=None):
    o = outline(name, [x, HEAP_Y, 0])
    if press:
        c = sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.9, on_click=[call(P, "CPyramidSolitaire", press)])
        c["m_ButtonData"]["m_OnRelease"] = [call(P, "CPyramidSolitaire", release)]
        o["components"] = [c]
        lists.setdefault("Pyramid", []).append(P + "/" + name)
    return o


def screen():
    positions = []
    for r in range(ROWS):
        for j in range(r + 1):
            positions.append(outline("Position%d" % position_index(r, j),
                                     [round((j - r / 2.0) * PITCH, 2), APEX_Y - ROW_STEP * r, -float(r)], alpha=0.5))
    stacks = []
    for r in range(ROWS):
        for j in range(r + 1):
            s = {"m_StackOutline": ref("%s/Position%d" % (P, position_index(r, j)), "CSprite")}
            if r + 1 < ROWS:
                s["m_Child1Outline"] = ref("%s/Position%d" % (P, position_index(r + 1, j)), "CSprite")
                s["m_Child2Outline"] = ref("%s/Position%d" % (P, position_index(r + 1, j + 1)), "CSprite")
            stacks.append(s)

    heap_nodes = [heap(n, x, press, release) for n, _, x, press, release in HEAPS]
    heap_captions = [node(n + "Caption", [text(label, "Sans_32_Regular", CAPTION)], pos=[x, HEAP_Y + HEAP_CAPTION_DY, -2])
                     for n, label, x, _, _ in HEAPS]
    glow = node("Glow", [sprite("cards/glow.png", scale=CARD_SCALE, alpha=0.75)], active=False)
    graphics = (caption_graphics(P, ("Score", "Moves", "Time")) +
                [ref("%s/Position%d" % (P, i), "CSprite") for i in range(len(positions))] +
                [ref(P + "/" + n, "CSprite") for n, *_ in HEAPS] +
                [ref("%s/%sCaption" % (P, n), "CBaseBitmapFont") for n, *_ in HEAPS])
    return node("Pyramid", [
        dict({"type": "CPyramidSolitaire",
              "m_DealerOutline": ref(P + "/Pile", "CSprite"),
              "m_DealtOutline": ref(P + "/Dealt", "CSprite"),
              "m_PairedOutline": ref(P + "/Paired", "CSprite"),
              "m_CardOutLineGlow": P + "/Glow",
              "m_Stacks": stacks,
              "m_PauseDialog": "Shell/PauseDialog",
              "m_SettingsDialog": "Shell/SettingsDialog",
              "m_CompletedDialog": DIALOG,
              "m_CardManagerComp": ref("CardManager", "CCardManager"),
              "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")}, **value_labels(P)),
        table_fade(P, graphics),
    ], captions(P, CAPTIONS) + positions + heap_nodes + heap_captions +
        [glow, node("ClickList", [{"type": "CGenericClickList", "m_ProcessGenericClicks": lists["Pyramid"]}])],
        active=False)


def dialogs():
    # The completion dialog leaves the table's list off when it goes; its fade-out turns it back on
    # for the redeal or for the next visit.
    return [dialog(DIALOG, {"type": "CCompletedPyramidSolitaire",
                            "m_GameClickList": ref(P + "/ClickList", "CGenericClickList"),
                            "m_CardManagerComp": ref("CardManager", "CCardManager")}, "Cleared!",
                   end_buttons(DIALOG, "CCompletedPyramidSolitaire", P, "CPyramidSolitaire"), [trophy()],
                   fade_out_extra=[call(P + "/ClickList", "CGenericClickList", "Enable", "1")])]
