# The modifiers scene (cardgames --scene modifiers): the debug overlay showing live values of the
# utility components beside it. A timer counts down three seconds and, each time it runs out, makes
# a new GUID and a new list of spread-out seeds and starts again. The camera sways from side to
# side on a looping camera animation (the overlay, drawn in screen pixels, stays put). Below the
# overlay a suit symbol flips through the four suits, a window pans up and down the space
# background by its texture coordinates, and stars are scattered (with a fixed seed) under it.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref, sprite
from widget_scenes import root, managers, heading, write

TIMER_SECONDS = 3
SEED_COUNT = 4
OVERLAY_FONT = 14          # immediate labels, screen pixels: the lines fit a 540-pixel-wide window
SWAY, SWAY_SECONDS = 120, 4  # the camera goes this far right and back, in this time
OVERLAY_X, OVERLAY_Y, OVERLAY_W, LINE = 16, 160, 1000, 24

# The extra atlases the sprites below use (the shared managers load the interface atlas only).
EXTRA_ATLASES = [("cards", "atlases/cards.xml"), ("backgrounds", "atlases/backgrounds.xml")]

SUITS = ["icons/suit_spade.png", "icons/suit_heart.png", "icons/suit_diamond.png", "icons/suit_club.png"]
SUIT_Y, SUIT_SCALE, SUIT_FRAME_SECONDS = 250, 2.5, 0.5

# The space background is 540 x 960 pixels at (2, 2) on its own 1024 x 1024 sheet; the window shows
# a band of WINDOW_PIXELS rows of it and pans from the bottom of the picture to the top and back.
SHEET, IMAGE_X, IMAGE_Y, IMAGE_W, IMAGE_H = 1024, 2, 2, 540, 960
WINDOW_PIXELS = 300
WINDOW_SIZE, WINDOW_Y, PAN_SECONDS = [900, 500], -170, 10
U_LEFT, U_RIGHT = IMAGE_X / SHEET, (IMAGE_X + IMAGE_W) / SHEET
V_BOTTOM = 1 - (IMAGE_Y + IMAGE_H) / SHEET          # texture v counts from the bottom of the sheet
V_BAND = WINDOW_PIXELS / SHEET
PAN = (IMAGE_H - WINDOW_PIXELS) / SHEET

SCATTER_SEED, SCATTER_AMOUNT, SCATTER_RADIUS = 5, 16, 110
SCATTER_AREA, SCATTER_Y, SCATTER_SCALES = [900, 240], -720, [0.5, 1.1]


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

suit_anim = node("SuitAnim", [
    sprite(SUITS[0], scale=SUIT_SCALE),
    {"type": "CSpriteAnim", "m_SpriteQuad": ref("SuitAnim", "CSprite"), "m_Loop": True, "m_StartOnEnable": True,
     "m_FrameTime": SUIT_FRAME_SECONDS, "m_FrameData": [{"m_Resource": r} for r in SUITS]},
], pos=[0, SUIT_Y, -1])

space_window = node("SpaceWindow", [
    sprite("backgrounds/space.png", size=WINDOW_SIZE),
    {"type": "CSpriteUVManipulation", "m_Quad": ref("SpaceWindow", "CSprite"), "m_Loop": True,
     "m_RunOnCreate": True, "m_StartUV": [U_LEFT, V_BOTTOM, U_RIGHT, V_BOTTOM + V_BAND],
     "m_VAnimate": {"keys": [[0, 0, 0, 0], [PAN_SECONDS / 2, PAN, 0, 0], [PAN_SECONDS, 0, 0, 0]]}},
], pos=[0, WINDOW_Y, -1])

scattered = dict(sprite("icons/star.png", colour=(1, 0.85, 0.3)))
scattered["m_Modifiers"] = [ref("Stars", "CScatter")]
stars = node("Stars", [
    scattered,
    {"type": "CScatter", "m_Seed": SCATTER_SEED, "m_Amount": SCATTER_AMOUNT, "m_Radius": SCATTER_RADIUS,
     "m_MinMaxScale": SCATTER_SCALES, "m_SizeOfArea": SCATTER_AREA},
], pos=[0, SCATTER_Y, -1])


def with_extra_atlases(objects):
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "CAtlasManager":
                c["m_AtlasData"] = c["m_AtlasData"] + [{"m_Name": n, "m_AtlasData": a} for n, a in EXTRA_ATLASES]
    return objects


objects = [root([])] + with_extra_atlases(managers()) + [
    heading("Modifiers", "The debug overlay follows the timer"),
    utilities,
    overlay,
    camera_sway,
    suit_anim,
    space_window,
    stars,
]

write("modifiers", "utility components and the debug overlay, which no table uses", objects)
