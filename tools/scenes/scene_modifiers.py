# The modifiers scene (cardgames --scene modifiers): the debug overlay showing live values of the
# utility components beside it. A timer counts down three seconds and, each time it runs out, makes
# a new GUID and a new list of spread-out seeds and starts again. The camera sways from side to
# side on a looping camera animation (the overlay, drawn in screen pixels, stays put).
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref
from widget_scenes import root, managers, heading, write

TIMER_SECONDS = 3
SEED_COUNT = 4
OVERLAY_FONT = 14          # immediate labels, screen pixels: the lines fit a 540-pixel-wide window
SWAY, SWAY_SECONDS = 120, 4  # the camera goes this far right and back, in this time
OVERLAY_X, OVERLAY_Y, OVERLAY_W, LINE = 16, 160, 1000, 24


def data(row, label, obj, comp, field):
    return {"m_Rect": [OVERLAY_X, OVERLAY_Y + row * LINE, OVERLAY_W, LINE], "m_Label": label,
            "m_Component": ref(obj, comp), "m_VariableField": field}


utilities = node("Utilities", [
    {"type": "CTimer", "m_Timer": TIMER_SECONDS, "m_OnTimeOutMessages": [
        call("Utilities", "CGuidGenerator", "Generate"),
        call("Utilities", "CRandomSeed", "Generate"),
        call("Utilities", "CTimer", "ResetTimer")]},
    {"type": "CGuidGenerator"},
    {"type": "CRandomSeed", "m_Amount": SEED_COUNT},
    {"type": "CPassThru"},
    {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
        call("Utilities", "CGuidGenerator", "Generate"),
        call("Utilities", "CRandomSeed", "Generate"),
        call("Utilities", "CTimer", "ResetTimer")]},
])

overlay = node("Overlay", [{"type": "CDebugDataDisplay", "m_FontSize": OVERLAY_FONT, "m_DataVariables": [
    {"m_IsLabel": True, "m_Rect": [OVERLAY_X, OVERLAY_Y - LINE, OVERLAY_W, LINE], "m_Label": "Live values"},
    data(0, "Timer", "Utilities", "CTimer", "m_InternalTimer"),
    data(1, "GUID", "Utilities", "CGuidGenerator", "m_GUID"),
    data(2, "Seeds", "Utilities", "CRandomSeed", "m_Seeds"),
]}])

camera_sway = node("CameraSway", [{
    "type": "CCameraModifier", "m_Loop": True, "m_RunOnEnable": True, "m_2DCameras": [ref("Game/Camera", "Camera")],
    "m_Modifiers": [{"m_Type": "PositionX", "m_DataCurve": {"keys": [
        [0, 0, 0, 0], [SWAY_SECONDS / 2, SWAY, 0, 0], [SWAY_SECONDS, 0, 0, 0]]}}]}])

objects = [root([])] + managers() + [
    heading("Modifiers", "The debug overlay follows the timer"),
    utilities,
    overlay,
    camera_sway,
]

write("modifiers", "utility components and the debug overlay, which no table uses", objects)
