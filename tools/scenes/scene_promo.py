# The cross-promotion scene (cardgames --scene promo): four rows of other apps, shuffled each time
# the panel opens, whose screenshots change every three seconds; tapping a row opens the app's
# store page (headless runs log the link instead). The apps come from assets/promo/apps.json,
# which also names the art tools/artgen draws for them.
import json
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref, sprite, text
from widget_scenes import root, managers, heading, write

APPS_FILE = "assets/promo/apps.json"
ROWS = 4
ROW_TOP, ROW_STEP, ROW_SIZE = 470, 360, (1000, 330)
ICON_X, LABEL_X, SHOT_X = -390, -40, 330
SWITCH_SECONDS = 3
PANEL = "Panel"


def entries():
    with open(APPS_FILE) as f:
        apps = json.load(f)["apps"]
    out = []
    for app in apps:
        shots = ["promo/%s_%d.png" % (app["id"], i + 1) for i in range(app["screenshots"])] + ["", "", ""]
        out.append({"m_Name": app["name"], "m_IconResourceName": "promo/%s_icon.png" % app["id"],
                    "m_ScreenshotResourceName": shots[0], "m_ScreenshotResourceName2": shots[1],
                    "m_ScreenshotResourceName3": shots[2], "m_AndroidLink": app["android"],
                    "m_iOSLink": app["ios"], "m_Enabled": app.get("enabled", True)})
    return out


def row(i):
    path = "%s/Row%d" % (PANEL, i)
    return node("Row%d" % i, [
        sprite("panels/white.png", size=list(ROW_SIZE), colour=[0.2, 0.25, 0.33],
               on_click=[call(PANEL, "CAppSelectionManager", "Clicked", str(i))]),
        {"type": "CAppSelectionPrefab", "m_Label": ref(path + "/Label", "CBaseBitmapFont"),
         "m_Icon": ref(path + "/Icon", "CSprite"), "m_ScreenShot": ref(path + "/Shot", "CSprite")},
    ], [
        node("Icon", [sprite("buttons/missing_screenshot.png", size=[160, 160])], pos=[ICON_X, 0, -1]),
        node("Label", [text("", "Sans_48_Bold", align="LEFT")], pos=[ICON_X + 110, 0, -1]),
        node("Shot", [sprite("buttons/missing_screenshot.png", size=[180, 300])], pos=[SHOT_X, 0, -1]),
    ], pos=[0, ROW_TOP - i * ROW_STEP, 0])


def panel():
    return node(PANEL, [{
        "type": "CAppSelectionManager", "m_UpdateTimer": SWITCH_SECONDS, "m_OpenUrlComp": ref("Links", "COpenURL"),
        "m_Prefabs": [ref("%s/Row%d" % (PANEL, i), "CAppSelectionPrefab") for i in range(ROWS)],
        "m_DataItems": entries(),
    }], [row(i) for i in range(ROWS)])


def with_promo_atlas(objects):
    for o in objects:
        for c in o.get("components", []):
            if c["type"] == "CAtlasManager":
                c["m_AtlasData"].append({"m_Name": "promo", "m_AtlasData": "atlases/promo.xml"})
    return objects


objects = [root(["%s/Row%d" % (PANEL, i) for i in range(ROWS)])] + with_promo_atlas(managers()) + [
    heading("More games", "Tap a game to open its store page"),
    node("Links", [{"type": "COpenURL", "m_UrlData": [{"m_StoreId": "Google", "m_URL": ""},
                                                      {"m_StoreId": "Apple", "m_URL": ""}]}]),
    panel(),
    # The panel fills its rows as it opens, before the atlases are loaded; once they are (the
    # managers' first step), it fills them again with the images.
    node("Refill", [{"type": "CSendMessages", "m_OnStart": True,
                     "m_Messages": [call(PANEL, "CAppSelectionManager", "Refresh")]}]),
]

write("promo", "the cross-promotion panel", objects)
