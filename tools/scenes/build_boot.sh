#!/bin/sh
# Regenerates assets/scenes/boot.json from the generator and every patch file, in a fixed order.
set -e
cd "$(dirname "$0")/../.."
python3 tools/scenes/boot_scene.py assets/scenes/prefabs/card.json assets/scenes/boot.json
python3 tools/scenes/help_pages.py
python3 tools/scenes/pyramid_clock.py
patches="tables help"
for extra in pyramid_clock settings; do
    [ -f "tools/scenes/patches/$extra.json" ] && patches="$patches $extra"
done
python3 tools/scenes/settings.py
files=""
for p in $patches; do files="$files tools/scenes/patches/$p.json"; done
python3 tools/scenes/apply_patches.py assets/scenes/boot.json $files
# Last: what follows the window's shape (by name, over every screen the patches added).
python3 tools/scenes/anchoring.py assets/scenes/boot.json
