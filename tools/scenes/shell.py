# The in-game shell: the screen every table lives in, the HUD band (pause and settings buttons) and
# the pause dialog, which can leave any table for the title.
import help_pages
from boot_kit import dialog, pin_to_top
from scene_kit import W, act, button, call, fade, icon_button, node, ref, sprite, text

PATH = "Shell"
HUD = "Shell/HUD"
PAUSE = "Shell/PauseDialog"

HUD_BAR = [0, 870, 5]
HUD_BAR_HEIGHT = 190
PAUSE_BUTTON = [450, 868, -2]
SETTINGS_BUTTON = [310, 868, -2]
INFORMATION_BUTTON = [-495, 880, -2]  # the top left corner, clear of the score
INFORMATION_DIAMETER = 76
RESUME_Y = 30
HOME_Y = -170


def hud():
    # The whole HUD follows the top edge; its buttons and bar keep their places inside it.
    return node("HUD", [{"type": "CHUD", "m_PauseButton": HUD + "/PauseButton",
                         "m_InformationButton": HUD + "/InformationButton",
                         "m_ClickList": ref("Lists/Hud", "CGenericClickList")}, pin_to_top([0, 0, 0])], [
        node("Bar", [sprite("panels/dark.png", size=[W, HUD_BAR_HEIGHT], slice_=40, max_alpha=0.55)], pos=HUD_BAR),
        icon_button(HUD, "PauseButton", PAUSE_BUTTON, "icons/pause.png", "blue",
                    [act(PAUSE, "Enable")], "Hud", active=False),
        icon_button(HUD, "SettingsButton", SETTINGS_BUTTON, "icons/settings.png", "grey",
                    [act("Shell/SettingsDialog", "Enable")], "Hud"),
        icon_button(HUD, "InformationButton", INFORMATION_BUTTON, "icons/help.png", "grey",
                    help_pages.show_again(), "Hud", active=False, diameter=INFORMATION_DIAMETER),
    ])


def pause_dialog(table_fades):
    """The pause dialog; `table_fades` maps its fields to the tables' fades it stops while up."""
    comp = {"type": "CPauseDialog", "m_CardManagerComp": ref("CardManager", "CCardManager")}
    for field, table in table_fades.items():
        comp[field] = ref(table, "CFadeGraphicsArray")
    return dialog(PAUSE, comp, "Paused", [
        button(PAUSE, "ResumeButton", [0, RESUME_Y, -3], "Resume", [call(PAUSE, "CPauseDialog", "BackToGame")], "Dialog"),
        button(PAUSE, "HomeButton", [0, HOME_Y, -3], "Home", [call(PAUSE, "CPauseDialog", "FadeToTitle")], "Dialog",
               image="buttons/button_blue.png"),
    ])


def shell(children):
    return node("Shell", [{"type": "CMain", "m_OnBackKeyMessages": [act(PAUSE, "Enable")]}],
                children, active=False)


# ---- the countdown -------------------------------------------------------------------------------
# A table's button runs it first: the third symbol's fade-out list puts the hub in play and the
# countdown hides itself at once, switching the HUD and shell lists on before the shell comes up.
COUNTDOWN = "Countdown"
COUNTDOWN_SYMBOLS = ["3", "2", "1"]


def countdown():
    symbols = []
    for i, label in enumerate(COUNTDOWN_SYMBOLS):
        path = "%s/Symbol%d" % (COUNTDOWN, i)
        out = [call("Managers/GameManager", "CGameManager", "SetState", "InGame")] if i == 2 else []
        symbols.append(node("Symbol%d" % i, [text(label, "Sans_96_Bold"),
                                             fade(graphics=[ref(path, "CBaseBitmapFont")], on_fade_out=out)],
                            pos=[0, 0, -90]))
    return node(COUNTDOWN, [{"type": "CCountdown", "m_SymbolFadeComps": [
        ref("%s/Symbol%d" % (COUNTDOWN, i), "CFadeGraphicsArray") for i in range(len(COUNTDOWN_SYMBOLS))]}],
        symbols, active=False)


# ---- score lozenges ------------------------------------------------------------------------------
# The pooled lozenges CMain.AddToScore hands out: each fades in where the points were scored, holds
# a moment, fades out and hides, which frees it for the next score. The bonus lozenge carries the
# multiplier badge.
POOLS = "Managers/Pools"
# Group, template, copies, pill art and colour, text colour.
LOZENGES = [("scoreLozenge", "ScoreLozenge", 6, "panels/dark.png", (1, 1, 1), (1, 1, 1)),
            ("scoreLozengeBonus", "ScoreLozengeBonus", 4, "panels/white.png", (0.98, 0.76, 0.18), (0.15, 0.2, 0.25))]
LOZENGE_SIZE = [176, 72]
BADGE = [86, 34, -2]
LOZENGE_HOLD = 0.6


def lozenge(name, art, colour, ink, bonus):
    path = "%s/%s" % (POOLS, name)
    comp = {"type": "CStackLozenge", "m_ValueLabel": ref(path + "/Value", "CBaseBitmapFont")}
    kids = [node("Pill", [sprite(art, size=list(LOZENGE_SIZE), slice_=30 if art == "panels/dark.png" else 0,
                                 colour=colour)]),
            node("Value", [text("+0", "Sans_48_Bold", ink)], pos=[0, -2, -1])]
    if bonus:
        comp.update({"m_MultiplierCircle": path + "/Badge",
                     "m_MultiplierValueLabel": ref(path + "/Badge/Label", "CBaseBitmapFont")})
        kids.append(node("Badge", [sprite("buttons/round_blue.png", size=[64, 64])],
                         [node("Label", [text("x2", "Sans_32_Regular")], pos=[0, -2, -1])], pos=BADGE, active=False))
    hold = dict(fade(scan_from=path, on_fade_in=[call(path, "CFadeGraphicsArray", "Fade", "off")],
                     on_fade_out=[act(path, "Disable")], speed=6), m_FadeOutOffsetTime=LOZENGE_HOLD)
    return node(name, [comp, hold], kids, active=False)


def lozenge_pools():
    return node("Pools", [{"type": "CPoolManager", "m_Prefabs": [
        {"m_Name": group, "m_Amount": amount, "m_Object": "%s/%s" % (POOLS, name)}
        for group, name, amount, *_ in LOZENGES]}],
        [lozenge(name, art, colour, ink, group.endswith("Bonus")) for group, name, _, art, colour, ink in LOZENGES])
