#!/usr/bin/env python3
# Last pass over the assembled boot scene: what must follow the window's shape.
#
#   python3 tools/scenes/anchoring.py assets/scenes/boot.json
#
# The cameras always show the whole designed screen (Game's m_FitWholeDesign); a window of another
# shape shows more around it. So:
# - full-screen art (the theme backgrounds, every dialog's dimming overlay) is scaled to cover the
#   whole view;
# - the HUD and each screen's top band of labels (score, moves, time) are pinned to the top edge
#   of the view, so a taller window has no band above them.
# Rules go by name, so screens added by any patch are covered without listing them here.
import json
import os
import sys

H = 1920


TOP_BAND = 800  # designed y from which a screen's labels belong to the HUD's band


def walk(objects, path="", origin=(0, 0, 0), plain=True):
    # Yields each object with its path, its parent's world position and whether every parent on
    # the way is unrotated and unscaled (only then is the world position a plain sum).
    for o in objects:
        p = path + "/" + o["name"] if path else o["name"]
        yield p, o, origin, plain
        pos = o.get("position", [0, 0, 0])
        world = tuple(a + b for a, b in zip(origin, pos))
        yield from walk(o.get("children", []), p, world, plain and "rotation" not in o and "scale" not in o)


def has(obj, kind):
    return any(c["type"] == kind for c in obj.get("components", []))


def covers_screen(obj):
    for c in obj.get("components", []):
        if c["type"] == "CSprite":
            size = c.get("m_Misc", {}).get("m_AddToSize")
            return bool(size) and size[0] >= 1080 and size[1] >= 1920
    return False


def pin_to_top(path, obj, origin, plain):
    # TopCenter puts the object at half the view height plus the offset (and counts the offset's x
    # twice): at the designed height the object stays where the layout put it.
    if not plain:
        sys.exit(f"anchoring: {path} has a rotated or scaled parent; pin it by hand")
    pos = obj.get("position", [0, 0, 0])
    world = [a + b for a, b in zip(origin, pos)]
    obj.setdefault("components", []).append({
        "type": "CAnchorPosition", "m_Anchor": "TopCenter",
        "m_OffsetPosition": [world[0] / 2.0, world[1] - H / 2, world[2]]})


def in_top_band(path, obj):
    parts = path.split("/")
    if path in ("Shell/HUD", "Title/SettingsButton"):
        return True
    # A screen's own labels: Shell/<screen>/<label>.
    return (len(parts) == 3 and parts[0] == "Shell" and parts[1] != "HUD" and has(obj, "CBaseBitmapFont")
            and obj.get("position", [0, 0, 0])[1] >= TOP_BAND)


def main():
    scene_path = sys.argv[1]
    with open(scene_path) as f:
        scene = json.load(f)
    covered, pinned = 0, 0
    for path, obj, origin, plain in walk(scene["objects"]):
        is_background = path.startswith("Backgrounds/")
        if (is_background or obj["name"] == "Overlay") and covers_screen(obj) and not has(obj, "CScaleToCoverScreen"):
            obj.setdefault("components", []).append({"type": "CScaleToCoverScreen"})
            covered += 1
        if in_top_band(path, obj) and not has(obj, "CAnchorPosition"):
            pin_to_top(path, obj, origin, plain)
            pinned += 1
    if pinned == 0:
        sys.exit("anchoring: nothing pinned to the top edge (no Shell/HUD?)")
    tmp = scene_path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(scene, f, indent=1)
    os.replace(tmp, scene_path)
    print(f"anchoring: {covered} full-screen sprites cover the view, {pinned} objects follow the top edge")


if __name__ == "__main__":
    main()
