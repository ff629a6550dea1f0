#!/usr/bin/env python3
# The consent scene (`cardgames --scene consent`): the root object with its camera and the
# on-screen log, and the consent component on an inactive object that a starter switches on at
# start, as the start-up gate does in the game. In a window the simulated consent SDK asks with its
# dialog; the log on the screen shows the flow and its outcome. Run from the repository root.
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_kit import W, H, node, ref  # noqa: E402

OUT = "assets/scenes/consent.json"
BACKGROUND = [0.05, 0.3, 0.16, 1]
PACKAGE = "org.cardtable.solitairecollection"
ALL_LOG_TYPES = (1 << 18) - 1

game = node("Game", [{
    "type": "Game",
    "m_UIData": {"m_ScaleType": "ScaleToFitWidth", "m_FitWholeDesign": True,
                 "m_DesignedScreenWidth": W, "m_DesignedScreenHeight": H,
                 "m_AspectModifier": {"keys": [[0, 1], [10, 1]]}, "m_ShowFPS": False},
    "m_LogSettings": {"m_OnScreen": True, "m_LogTypes": ALL_LOG_TYPES},
    "m_2DCameraArray": [{"m_Camera": {"object": "Game/Camera", "component": "Camera"}}],
    "m_ProductSettings": {"m_PackageName": PACKAGE},
}], [node("Camera", [{"type": "Camera", "orthographicSize": H / 2, "backgroundColor": BACKGROUND}],
          pos=[0, 0, -100])])

# Switches the consent object on at start; the flow runs 0.15 s later.
starter = node("ConsentStarter", [{"type": "CSendMessages", "m_OnStart": True,
                                   "m_Messages": [{"m_Script": ref("Consent", "GDPRConsent"),
                                                   "m_Type": "Enable"}]}])

consent = node("Consent", [{"type": "GDPRConsent"}], active=False)

scene = {"objects": [game, starter, consent]}

if __name__ == "__main__":
    with open(OUT, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
