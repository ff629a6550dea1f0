# The sticks scene (cardgames --scene sticks): two touch sticks, one on each half of the screen,
# each steering a ship; "Swap hands" swaps their halves. "Pan" switches the sticks off and lets a
# drag move the map behind them within its bounds; "Sticks" switches back.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, act, ref, sprite, text, button
from widget_scenes import root, managers, heading, write

SHIPS = [("Left", "Ship", (-250, -100), [0.95, 0.65, 0.2]), ("Right", "Moon", (250, -100), [0.55, 0.8, 1.0])]
MAP_START = (-2000, -2000)      # inside the pan bounds (x -9280..-640, y -9280..-400)
MAP_TILES, MAP_TILE = 13, 800   # the map covers every place the bounds allow
BUTTONS_Y = -840
CAMERA_Z, STICK_Z = -100, -3     # the interface camera's depth (widget_scenes) and the knobs'
BUTTONS = [("Swap", "Swap hands", -340), ("Pan", "Pan", 0), ("Sticks", "Sticks", 340)]


def stick(side, ship):
    path = "Sticks/" + side
    return node(side, [
        {"type": "CTouchController", "m_ScreenSide": side, "m_Inverse": True, "m_OffsetCamera": "StickOffset",
         "m_ControllerGFX": path + "/Knob", "m_TrailRenderer": ref(path, "TrailRenderer"),
         "m_SpeedCurve": {"keys": [[0, 0], [1, 1]]},
         "m_OnClickMessages": [call(ship, "CTouchControllerTracker", "StartTracking")],
         "m_OnReleaseMessages": [call(ship, "CTouchControllerTracker", "StopTracking"), act(path + "/Knob", "Disable")]},
        {"type": "TrailRenderer"},
    ], [node("Knob", [sprite("widgets/slider_knob.png", size=[140, 140], alpha=0.8)], pos=[0, 0, STICK_Z], active=False)])


def ship(side, name, at, colour):
    return node(name, [
        sprite("buttons/round_grey.png", size=[150, 150], colour=colour),
        {"type": "CTouchControllerTracker", "m_TouchTrackerComp": ref("Sticks/" + side, "CTouchController"),
         "m_ClampToDisplay": True, "m_CalculatedPosition": [at[0], at[1], -2]},
    ], [node("Label", [text(name, "Sans_32_Regular", colour=(0.1, 0.1, 0.15))], pos=[0, 0, -1])],
        pos=[at[0], at[1], -2])


def world_map():
    tiles = []
    for i in range(MAP_TILES):
        for j in range(MAP_TILES):
            t = (i + j) / (2.0 * (MAP_TILES - 1))
            dark = (i + j) % 2 == 0
            colour = [round(0.15 + 0.35 * t, 3), round(0.3 + (0.12 if dark else 0.2), 3), round(0.45 - 0.25 * t, 3)]
            tiles.append(node("Tile%d_%d" % (i, j), [sprite("panels/white.png", size=[MAP_TILE - 20, MAP_TILE - 20],
                                                              colour=colour)],
                              pos=[i * MAP_TILE, j * MAP_TILE, 0]))
    return node("Map", children=tiles, pos=[MAP_START[0], MAP_START[1], 10])


def buttons():
    clicks = {
        "Swap": [call("Sticks", "CTouchControllerManager", "SwapHands")],
        "Pan": [act("Sticks", "Disable"), call("Pan", "CPanPinchZoomController", "AllowMovement", "1")],
        "Sticks": [act("Sticks", "Enable"), call("Pan", "CPanPinchZoomController", "AllowMovement", "0")],
    }
    return node("Buttons", children=[
        button("Buttons", name, [x, BUTTONS_Y, -5], label, clicks[name], "Main", size=(300, 120))
        for name, label, x in BUTTONS])


objects = [root(["Buttons/" + name for name, _, _ in BUTTONS])] + managers() + [
    world_map(),
    heading("Touch sticks and pan", "Drag on either half to steer"),
    # Finger points lie in the 2D camera's plane; the offset brings the stick's knob in front of the map.
    node("StickOffset", pos=[0, 0, STICK_Z - CAMERA_Z]),
    node("Sticks", [{"type": "CTouchControllerManager",
                     "m_TouchControllers": [ref("Sticks/" + s, "CTouchController") for s, _, _, _ in SHIPS]}],
         [stick(side, name) for side, name, _, _ in SHIPS]),
] + [ship(*s) for s in SHIPS] + [
    node("Pan", [{"type": "CPanPinchZoomController", "m_ObjectsToMove": [{"m_Object": "Map", "m_Speed": 1}]},
                 {"type": "CPanDrag", "m_PanComp": ref("Pan", "CPanPinchZoomController")}]),
    buttons(),
]

write("sticks", "touch sticks steering two ships, and a pan of the map", objects)
