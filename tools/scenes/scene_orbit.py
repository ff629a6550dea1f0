# The orbit scene (cardgames --scene orbit): a perspective camera circling a pivot above a tiled
# floor with two boxes and a gem. A one-finger drag pans the pivot; a tap on a shape is a ray cast
# against its collider, and the status line names what was hit. Shapes are drawn face by face, so
# the far faces of each are drawn first.
import math
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref, text
from widget_scenes import root, managers, heading, write, ROW_LAYER

FLOOR_LAYER = 11
SHAPES = [  # name, layer, centre, half size, colour, kind
    ("Red box", 8, (-14, 5, 6), 5, (0.9, 0.3, 0.28), "box"),
    ("Blue box", 9, (12, 4, -8), 4, (0.28, 0.52, 0.92), "box"),
    ("Gem", 10, (4, 6, 14), 6, (0.98, 0.78, 0.25), "gem"),
]
CAMERA_LAYERS = sum(1 << s[1] for s in SHAPES) | (1 << FLOOR_LAYER)
UI_CULLING = ~((1 << ROW_LAYER) | CAMERA_LAYERS)
FLOOR_TILES, TILE = 8, 8        # an 8 x 8 floor of 8-unit tiles about the origin
ORBIT = {"angle": 250, "radius": 75, "height": 0.6, "zoom": [30, 100], "pan_gain": 0.04}
FIELD_OF_VIEW = 50
SKY = [0.55, 0.72, 0.88, 1]
LIGHT = (0.4, 0.8, -0.45)       # towards the light
STATUS_Y = -820


def shade(colour, normal):
    n = math.sqrt(sum(c * c for c in normal))
    length = math.sqrt(sum(c * c for c in LIGHT))
    lit = max(0.0, sum(a * b for a, b in zip(normal, LIGHT)) / (n * length))
    k = 0.5 + 0.5 * lit
    return [round(c * k, 3) for c in colour] + [1]


def polygon(name, points, colour, layer, order=0):
    """One flat face as its own object, so faces sort by their own depth."""
    a, b, c = points[0], points[1], points[2]
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    normal = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    tris = []
    for i in range(1, len(points) - 1):
        tris += [0, i, i + 1]
    o = node(name, [{"type": "StaticMesh", "vertices": [list(p) for p in points], "triangles": tris,
                     "color": shade(colour, normal), "sortingOrder": order}])
    o["layer"] = layer
    return o


def box(name, layer, centre, h, colour):
    corners = lambda sx, sy, sz: (sx * h, sy * h, sz * h)
    faces = {  # outward normals by the corner order
        "Top": [corners(-1, 1, -1), corners(-1, 1, 1), corners(1, 1, 1), corners(1, 1, -1)],
        "Bottom": [corners(-1, -1, -1), corners(1, -1, -1), corners(1, -1, 1), corners(-1, -1, 1)],
        "Front": [corners(-1, -1, -1), corners(-1, 1, -1), corners(1, 1, -1), corners(1, -1, -1)],
        "Back": [corners(-1, -1, 1), corners(1, -1, 1), corners(1, 1, 1), corners(-1, 1, 1)],
        "Left": [corners(-1, -1, -1), corners(-1, -1, 1), corners(-1, 1, 1), corners(-1, 1, -1)],
        "Right": [corners(1, -1, -1), corners(1, 1, -1), corners(1, 1, 1), corners(1, -1, 1)],
    }
    o = node(name, [{"type": "BoxCollider", "size": [2 * h, 2 * h, 2 * h]}],
             [polygon(f, pts, colour, layer) for f, pts in faces.items()], pos=list(centre))
    o["layer"] = layer
    return o


def gem(name, layer, centre, r, colour):
    top, bottom = (0, r, 0), (0, -r, 0)
    ring = [(r, 0, 0), (0, 0, r), (-r, 0, 0), (0, 0, -r)]
    faces = []
    for i in range(4):
        a, b = ring[i], ring[(i + 1) % 4]
        faces.append(("Upper%d" % i, [top, b, a]))
        faces.append(("Lower%d" % i, [bottom, a, b]))
    o = node(name, [{"type": "SphereCollider", "radius": r * 0.8}],
             [polygon(f, pts, colour, layer) for f, pts in faces], pos=list(centre))
    o["layer"] = layer
    return o


def floor():
    tiles = []
    half = FLOOR_TILES * TILE / 2
    for i in range(FLOOR_TILES):
        for j in range(FLOOR_TILES):
            x0, z0 = -half + i * TILE, -half + j * TILE
            colour = (0.36, 0.55, 0.34) if (i + j) % 2 else (0.44, 0.64, 0.4)
            pts = [(x0, 0, z0), (x0, 0, z0 + TILE), (x0 + TILE, 0, z0 + TILE), (x0 + TILE, 0, z0)]
            tiles.append(polygon("Tile%d_%d" % (i, j), pts, colour, FLOOR_LAYER, order=-1))
    o = node("Floor", children=tiles)
    o["layer"] = FLOOR_LAYER
    return o


def scene_root():
    r = root([])
    game = r["components"][0]
    game["m_3DCameraArray"] = [ref("Pivot/Camera3D", "Camera")]
    ui_camera = r["children"][0]["components"][0]
    ui_camera["cullingMask"] = UI_CULLING
    ui_camera["depth"] = 1
    return r


def orbit():
    return node("Orbit", [{
        "type": "CCameraLookAt", "m_Camera": ref("Pivot/Camera3D", "Camera"), "m_CameraPivot": "Pivot",
        "CurrentAngle": ORBIT["angle"], "m_DollyDistance": ORBIT["radius"], "m_DollyHeight": ORBIT["height"],
        "m_MinMaxZoom": ORBIT["zoom"], "m_StoredCameraPosition": [0, 0, 0],
        # The camera faces the pivot from the far side of the floor: flipped, the floor follows the finger.
        "m_FlipXControls": True, "m_FlipYControls": True,
        "m_MouseTouchSettings": {"m_RotationSpeed": 0.1,
                                 "m_SpeedViaDistance": {"keys": [[0, ORBIT["pan_gain"]], [1, ORBIT["pan_gain"]]]}},
    }])


def pivot():
    camera = node("Camera3D", [{"type": "Camera", "orthographic": False, "fieldOfView": FIELD_OF_VIEW,
                                "nearClipPlane": 0.5, "farClipPlane": 400, "depth": 0, "cullingMask": CAMERA_LAYERS,
                                "backgroundColor": SKY}])
    return node("Pivot", children=[camera])


def click_list(name, layer):
    return {"type": "C3DClickList", "m_3DClickLayer": 1 << layer,
            "m_OnClickMessages": [call("Status", "CSceneStatus", "Say", name + " clicked")],
            "m_OnReleasedMessages": [call("Status", "CSceneStatus", "Say", name + " released")]}


objects = [scene_root()] + managers() + [
    heading("Orbit camera", "Drag to move around; tap a shape"),
    pivot(),
    orbit(),
    floor(),
] + [box(n, l, c, h, col) if kind == "box" else gem(n, l, c, h, col) for n, l, c, h, col, kind in SHAPES] + [
    node("Clicks", [click_list(n, l) for n, l, _, _, _, _ in SHAPES]),
    node("Status", [{"type": "CSceneStatus", "m_Label": ref("Status/Label", "CBaseBitmapFont")}],
         [node("Label", [text("Tap a shape", "Sans_48_Bold")], pos=[0, STATUS_Y, -1])]),
]

write("orbit", "the orbit camera, 3D clicks and colliders", objects)
