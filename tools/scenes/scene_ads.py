#!/usr/bin/env python3
# The advertising SDK scene (`cardgames --scene ads`): the root with its camera and a showcase of
# buttons that load and show a banner (each tap moves it to the next of the six positions), an
# interstitial, a rewarded and an app-open advert of the simulated SDK, as a player would see them.
# The platform settings' "ads" fields decide fill, latency and show time. Run from the repository root.
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_kit import W, H, node  # noqa: E402

OUT = "assets/scenes/ads.json"
BACKGROUND = [0.05, 0.3, 0.16, 1]

game = node("Game", [{
    "type": "Game",
    "m_UIData": {"m_ScaleType": "ScaleToFitWidth", "m_FitWholeDesign": True,
                 "m_DesignedScreenWidth": W, "m_DesignedScreenHeight": H,
                 "m_AspectModifier": {"keys": [[0, 1], [10, 1]]}, "m_ShowFPS": False},
    "m_LogSettings": {"m_OnScreen": False, "m_LogTypes": 0},
    "m_2DCameraArray": [{"m_Camera": {"object": "Game/Camera", "component": "Camera"}}],
}], [node("Camera", [{"type": "Camera", "orthographicSize": H / 2, "backgroundColor": BACKGROUND}],
          pos=[0, 0, -100])])

showcase = node("Showcase", [{"type": "CAdsSdkShowcase"}])

scene = {"objects": [game, showcase]}

if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
