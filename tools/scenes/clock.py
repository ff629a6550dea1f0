# The Clock table: twelve stacks around a dial and the King stack in the middle, each with its
# count and suit icons, the highlight of the picked stack, the stack-complete flashes, and its
# completion and game-over dialogs.
import math

from boot_kit import CARD_SCALE, MOVES_X, SCORE_X, TIME_X, caption_graphics, captions, dialog, end_buttons, table_fade, trophy, value_labels
from scene_kit import call, fade, node, ref, sprite, text, act

PATH = "Shell/Clock"
COMPLETED = "Shell/ClockCompletedDialog"
GAME_OVER = "Shell/ClockGameOverDialog"
C = PATH

CAPTIONS = [("Score", "Score", SCORE_X, "00000"), ("Moves", "Moves", MOVES_X, "0000"), ("Time", "Time", TIME_X, "0m 00s")]
# Twelve stacks around a dial centred at (0, 100), Ace at one o'clock to Queen at twelve, each card's
# long side pointing at the centre; the King stack in the middle. Each stack's count and suit icons
# sit upright just outside the dial.
CENTRE_Y = 100
RADIUS = 380
INFO_RX, INFO_RY = 488, 525
INFO_DY = 16
KING_INFO_DY = -150
ICON_SCALE = 0.56  # 64-pixel suit art shown at about 36 units, on a light chip so black suits read on the felt
CHIP = 46
CHIP_COLOUR = (0.95, 0.96, 0.93)
SUIT_ICONS = ["icons/suit_heart.png", "icons/suit_diamond.png", "icons/suit_spade.png", "icons/suit_club.png"]
SUIT_COLOURS = [(0.86, 0.16, 0.2), (0.86, 0.16, 0.2), (0.12, 0.12, 0.14), (0.12, 0.12, 0.14)]
# Local places of the icons in arrival order: a two-by-two block under the count.
SMALL_CARD_POSITIONS = [[-25, -40, -1], [25, -40, -1], [-25, -88, -1], [25, -88, -1]]
STACK_COMPLETE_Y = -560
OUTLINE_COMPLETE_Y = -650


def dial_angle(i):
    return math.radians(90 - 30 * (i + 1))


def outline(name, pos, alpha, rot):
    c = sprite("cards/outline.png", scale=CARD_SCALE, alpha=alpha)
    if rot:
        # The object's rotation turns the outline; the quad itself stays unturned.
        c["m_IgnoreRotation"] = True
    return node(name, [c], pos=pos, rot=rot)


def flash(name, components, pos):
    # Shown by the table when a stack fills up: fades in, then out, then hides itself.
    path = C + "/" + name
    f = fade(scan_from=path, speed=2.5, on_fade_in=[call(path, "CFadeGraphicsArray", "FadeOff")],
             on_fade_out=[act(path, "Disable")])
    return node(name, components + [f], pos=pos, active=False)


def screen():
    children = captions(C, CAPTIONS)
    stacks = []
    for i in range(13):
        if i < 12:
            th = dial_angle(i)
            pos = [round(RADIUS * math.cos(th), 2), round(CENTRE_Y + RADIUS * math.sin(th), 2), 0]
            info_pos = [round(INFO_RX * math.cos(th), 2), round(CENTRE_Y + INFO_RY * math.sin(th), 2) + INFO_DY, -1]
            rot = [0, 0, -30 * (i + 1)]
        else:
            pos = [0, CENTRE_Y, 0]
            info_pos = [0, CENTRE_Y + KING_INFO_DY, -1]
            rot = [0, 0, 0]
        children.append(outline("Stack%d" % i, pos, 0.6, rot))
        info = "%s/Info%d" % (C, i)
        icons = [node("Icon%d" % k, [sprite(SUIT_ICONS[k], scale=ICON_SCALE, colour=SUIT_COLOURS[k])],
                      [node("Chip", [sprite("widgets/toggle_knob.png", size=[CHIP, CHIP], colour=CHIP_COLOUR)],
                            pos=[0, 0, 0.5])],
                      pos=SMALL_CARD_POSITIONS[k], active=False) for k in range(4)]
        children.append(node("Info%d" % i, children=[node("Count", [text("0", "Sans_48_Bold")], pos=[0, 0, -1])] + icons,
                             pos=info_pos))
        stacks.append({"m_StackOutline": ref("%s/Stack%d" % (C, i), "CSprite"),
                       "m_StackAmountValue": ref(info + "/Count", "CBaseBitmapFont"),
                       "m_SmallCards": [ref("%s/Icon%d" % (info, k), "CSprite") for k in range(4)]})

    highlight = sprite("cards/glow.png", scale=CARD_SCALE, alpha=0.9)
    highlight["m_IgnoreRotation"] = True  # turned with the stack it marks, by its object
    children += [
        node("Highlight", [highlight], active=False),
        flash("StackComplete", [text("Stack complete!", "Sans_48_Bold", (1.0, 0.85, 0.3))], [0, STACK_COMPLETE_Y, -3]),
        flash("OutlineComplete", [sprite("icons/star.png", scale=0.8, colour=(1.0, 0.85, 0.3))],
              [0, OUTLINE_COMPLETE_Y, -3]),
        node("ClickList", [{"type": "CGenericClickList"}]),
    ]
    graphics = (caption_graphics(C, ("Score", "Moves", "Time")) +
                [ref("%s/Stack%d" % (C, i), "CSprite") for i in range(13)] +
                [ref("%s/Info%d/Count" % (C, i), "CBaseBitmapFont") for i in range(13)])
    return node("Clock", [
        dict({"type": "CClockSolitaire",
              "m_DealButton": ref(C + "/Stack12", "CSprite"),
              "m_SelectedStack": ref(C + "/Highlight", "CSprite"),
              "m_Stacks": stacks,
              "m_SmallCardPosition": SMALL_CARD_POSITIONS,
              "m_ClickList": ref(C + "/ClickList", "CGenericClickList"),
              "m_CardManagerClickList": ref("Lists/Card", "CGenericClickList"),
              "m_StackCompleteFeedback": C + "/StackComplete",
              "m_StackOutlineCompleteFeedback": C + "/OutlineComplete",
              "m_PauseDialog": "Shell/PauseDialog",
              "m_SettingsDialog": "Shell/SettingsDialog",
              "m_GameOverDialog": GAME_OVER,
              "m_CompletedDialog": COMPLETED,
              "m_CardManagerComp": ref("CardManager", "CCardManager"),
              "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")}, **value_labels(C)),
        table_fade(C, graphics),
    ], children, active=False)


def clock_dialog(path, heading, extra):
    return dialog(path, {"type": "CIngameDialogs", "m_GameClickList": ref(C + "/ClickList", "CGenericClickList"),
                         "m_CardManagerComp": ref("CardManager", "CCardManager")}, heading,
                  end_buttons(path, "CIngameDialogs", C, "CClockSolitaire"), extra)


def dialogs():
    return [clock_dialog(COMPLETED, "Solved!", [trophy()]),
            clock_dialog(GAME_OVER, "Game over", [
                node("Reason", [text("The Kings came out first", "Sans_48_Regular", (0.2, 0.25, 0.3))],
                     pos=[0, 120, -2])])]
