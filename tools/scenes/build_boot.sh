#!/bin/sh
# Regenerates assets/scenes/boot.json: the generator, the patch generators, the patches in a fixed
# order, then the pass that makes the screens follow the window's shape.
set -e
cd "$(dirname "$0")/../.."
python3 tools/scenes/boot_scene.py assets/scenes/prefabs/card.json assets/scenes/boot.json
python3 tools/scenes/help_pages.py
python3 tools/scenes/pyramid_clock.py
python3 tools/scenes/settings.py
# tables.json (Memory, Pairs, High-Low, Spider) is kept as data; the others are written above.
python3 tools/scenes/apply_patches.py assets/scenes/boot.json \
    tools/scenes/patches/tables.json tools/scenes/patches/help.json \
    tools/scenes/patches/pyramid_clock.json tools/scenes/patches/settings.json
# Last, by name over every screen the patches added.
python3 tools/scenes/anchoring.py assets/scenes/boot.json
