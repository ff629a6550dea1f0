#!/usr/bin/env python3
# Writes assets/scenes/start.json, the scene the game starts with: the splash, which loads the main
# scene (boot) next to it on the first physics step. What lives for the whole run is marked in the
# main scene to survive later loads. Run from the repository root with no arguments.
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scene_kit import node  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "scenes", "start.json"))

MAIN_SCENE = "boot"
PAUSE_BEFORE_LOAD = 0  # seconds: the main scene loads on the first physics step


def build():
    return {"objects": [node("Splash", [{"type": "CSplash", "m_PauseBeforeLoad": PAUSE_BEFORE_LOAD,
                                         "m_SceneName": MAIN_SCENE, "m_OnSceneLoadedMessages": []}])]}


def main():
    tmp = OUTPUT + ".tmp"
    with open(tmp, "w") as f:
        json.dump(build(), f, indent=1)
    os.replace(tmp, OUTPUT)


if __name__ == "__main__":
    main()
