# The in-game shell: the screen every table lives in, the HUD band (pause and settings buttons) and
# the pause dialog, which can leave any table for the title.
from boot_kit import dialog, pin_to_top
from scene_kit import W, act, button, call, icon_button, node, ref, sprite

PATH = "Shell"
HUD = "Shell/HUD"
PAUSE = "Shell/PauseDialog"

HUD_BAR = [0, 870, 5]
HUD_BAR_HEIGHT = 190
PAUSE_BUTTON = [450, 868, -2]
SETTINGS_BUTTON = [310, 868, -2]
RESUME_Y = 30
HOME_Y = -170


def hud():
    # The whole HUD follows the top edge; its buttons and bar keep their places inside it.
    return node("HUD", [{"type": "CHUD", "m_PauseButton": HUD + "/PauseButton",
                         "m_ClickList": ref("Lists/Hud", "CGenericClickList")}, pin_to_top([0, 0, 0])], [
        node("Bar", [sprite("panels/dark.png", size=[W, HUD_BAR_HEIGHT], slice_=40, max_alpha=0.55)], pos=HUD_BAR),
        icon_button(HUD, "PauseButton", PAUSE_BUTTON, "icons/pause.png", "blue",
                    [act(PAUSE, "Enable")], "Hud", active=False),
        icon_button(HUD, "SettingsButton", SETTINGS_BUTTON, "icons/settings.png", "grey",
                    [act("Shell/SettingsDialog", "Enable")], "Hud"),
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
