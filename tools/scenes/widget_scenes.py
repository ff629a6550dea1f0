# What the widget demonstration scenes share: the root with the 2D camera (which leaves the list
# rows' layer to the lists' own cameras), the touch controller, the interface atlas and the fonts,
# a heading, and writing the scene file. Each scene_NAME.py builds one scene from these.
import json
import os

from scene_kit import W, H, node, call, ref, sprite, text

ROW_LAYER = 25                       # the layer a list's own camera draws
UI_CULLING = ~(1 << ROW_LAYER)       # the interface camera sees every other layer
BACKGROUND = [0.11, 0.14, 0.2, 1]
HEADING_Y = H / 2 - 120

FONTS = [("Sans_32_Regular", "sans32"), ("Sans_48_Regular", "sans48"), ("Sans_48_Bold", "sans48bold"),
         ("Sans_96_Bold", "sans96bold")]


def root(click_roots):
    return node("Game", [{
        "type": "Game",
        "m_UIData": {"m_ScaleType": "ScaleToFitWidth", "m_FitWholeDesign": True, "m_DesignedScreenWidth": W,
                     "m_DesignedScreenHeight": H, "m_AspectModifier": {"keys": [[0, 1], [10, 1]]}, "m_ShowFPS": False},
        "m_LogSettings": {"m_OnScreen": False},
        "m_2DCameraArray": [{"m_Camera": ref("Game/Camera", "Camera")}],
        "m_ProcessGenericClicks": click_roots,
    }], [node("Camera", [{"type": "Camera", "orthographicSize": H / 2, "backgroundColor": BACKGROUND,
                          "cullingMask": UI_CULLING}], pos=[0, 0, -100])])


def managers():
    return [
        node("Controller", [{"type": "CGame_Controller"}]),
        node("Atlases", [
            {"type": "CAtlasManager", "m_AtlasData": [{"m_Name": "ui", "m_AtlasData": "atlases/ui.xml"}]},
            {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
                call("Atlases", "CAtlasManager", "LoadTexturesFromAssetBundleManager", "ui")]}]),
        node("Fonts", [
            {"type": "CFontManager", "m_ScanViaInspector": True, "m_InitialFontList": [
                {"m_Name": n, "m_AssetName": a, "m_FontXmlFile": "textures/fonts/" + a} for n, a in FONTS]},
            {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
                call("Fonts", "CFontManager", "ScanAndBuild", "all")]}]),
    ]


def heading(title, hint):
    return node("Heading", [text(title, "Sans_48_Bold")], [
        node("Hint", [text(hint, "Sans_32_Regular", colour=(0.75, 0.8, 0.88))], pos=[0, -70, 0])],
        pos=[0, HEADING_Y, -1])


def rule(obj, comp, method):
    """A button rule: asked by name, it answers through the root's rule flag."""
    r = call(obj, comp, method)
    r["m_Method"] = method
    return r


def panel(colour, size):
    return sprite("panels/white.png", size=list(size), colour=colour)


def with_layer(o, layer):
    o["layer"] = layer
    for child in o.get("children", []):
        with_layer(child, layer)
    return o


def write(name, note, objects):
    """Writes assets/scenes/NAME.json (run from the repository root). Its first object, empty, is
    named for what the scene shows, so the file says it in a line."""
    path = os.path.join("assets", "scenes", name + ".json")
    with open(path, "w") as f:
        json.dump({"objects": [node("About this scene: " + note)] + objects}, f, indent=1)
        f.write("\n")
