#!/usr/bin/env python3
# Writes assets/scenes/boot.json, the main scene: the root, the managers, the card objects, the
# title, the in-game shell with every table, its dialogs and rules pages, the backgrounds and the
# title's settings dialog. The splash of start.json loads it; it also runs alone (--scene boot).
# Run from anywhere with no arguments (or give another output file).
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache folder beside the generators
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import adverts  # noqa: E402
import cards  # noqa: E402
import clock  # noqa: E402
import help_pages  # noqa: E402
import high_low  # noqa: E402
import klondike  # noqa: E402
import localize  # noqa: E402
import managers  # noqa: E402
import memory  # noqa: E402
import pairs  # noqa: E402
import pyramid  # noqa: E402
import remote_config  # noqa: E402
import scores  # noqa: E402
import settings  # noqa: E402
import shell  # noqa: E402
import spider  # noqa: E402
import title  # noqa: E402
from scene_kit import H, lists, node, ref  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "scenes", "boot.json"))

# The click lists under the root, in the order the root hands each press to them. The tables'
# lists come before the cards' list: a Pyramid heap's click area sits under the heap's top card,
# so a press and release on a heap reach the heap.
CLICK_ROOTS = ["Title", "Main", "Hud", "Dialog", "GameType", "Card", "Help"]
# The click lists each under the list they belong to (every table's own list is under GameType).
TABLES = [klondike, memory, pairs, high_low, pyramid, clock]


# The lists' objects under Lists, in this order.
LIST_OBJECTS = ["Title", "Main", "Hud", "Dialog", "Card", "GameType", "Help"]


def walk(objects, path=""):
    """Every object with its path, parents first, in scene order."""
    for o in objects:
        p = path + "/" + o["name"] if path else o["name"]
        yield p, o
        yield from walk(o.get("children", []), p)


def fill_click_lists(objects):
    """Each list holds the buttons made for it (scene_kit.lists), in scene order, so that the order
    a list hands a press on never depends on the order the screens were built in."""
    order = {p: i for i, (p, _) in enumerate(walk(objects))}
    members = {name: list(lists.get(name, [])) for name in LIST_OBJECTS}
    members["GameType"] = [t.PATH + "/ClickList" for t in TABLES]
    members["Help"] = help_pages.ok_buttons()
    for name, paths in members.items():
        missing = [p for p in paths if p not in order]
        if missing:
            sys.exit("boot: list %s names missing objects %s" % (name, missing))
        paths.sort(key=order.get)
    for path, o in walk(objects):
        if path.startswith("Lists/"):
            o["components"][0]["m_ProcessGenericClicks"] = members[path[len("Lists/"):]]


def check_pins(objects):
    """An object pinned to the top edge must keep its designed place at the designed height: its
    anchor's offset is made from its position, which is its world position only while every parent
    sits unmoved at the origin."""
    for path, o in walk(objects):
        for c in o.get("components", []):
            if c["type"] != "CAnchorPosition":
                continue
            parents = [p for q, p in walk(objects) if path.startswith(q + "/")]
            if any(p.get("position", [0, 0, 0]) != [0, 0, 0] or "rotation" in p or "scale" in p for p in parents):
                sys.exit("boot: %s is pinned to the top edge but a parent is moved, turned or scaled" % path)
            x, y, z = o.get("position", [0, 0, 0])
            if c["m_OffsetPosition"] != [x / 2.0, y - H / 2, z]:
                sys.exit("boot: %s is pinned to the top edge at another place than its position" % path)


def anchors(objects):
    return [ref(path, "CAnchorPosition") for path, o in walk(objects)
            if any(c["type"] == "CAnchorPosition" for c in o.get("components", []))]


def click_lists():
    return node("Lists", [managers.KEEP], children=[node(n, [{"type": "CGenericClickList", "m_ProcessGenericClicks": []}])
                                   for n in LIST_OBJECTS])


def build():
    for v in lists.values():
        del v[:]
    shell_children = ([shell.hud(), klondike.screen(), settings.ingame_dialog(),
                       shell.pause_dialog({"m_SolitaireFadeComp": klondike.PATH,
                                           "m_MemoryFadeComp": memory.PATH, "m_PairsFadeComp": pairs.PATH,
                                           "m_HighLowComp": high_low.PATH, "m_SpiderSolitaireFadeComp": spider.PATH,
                                           "m_PyramidSolitaireFadeComp": pyramid.PATH,
                                           "m_ClockSolitaireFadeComp": clock.PATH})] +
                      klondike.dialogs() +
                      [memory.screen(), pairs.screen(), high_low.screen(), spider.screen()] +
                      memory.dialogs() + pairs.dialogs() + high_low.dialogs() +
                      help_pages.pages() +
                      [pyramid.screen(), clock.screen()] + pyramid.dialogs() + clock.dialogs())
    help_pages.add_rule_triggers(shell_children)
    title_screen = title.screen()
    shell_root = shell.shell(shell_children)
    title_settings = settings.title_dialog()
    objects = [
        managers.game(["Lists/" + n for n in CLICK_ROOTS]),
        managers.controller(),
        click_lists(),
        None,  # the managers, once the anchors are known
        cards.card_template(),
        node("Cards"),
        cards.card_manager({"m_SolitaireComp": (klondike.PATH, "CSolitaire"),
                            "m_MemoryComp": (memory.PATH, "CMemory"), "m_PairsComp": (pairs.PATH, "CPairs"),
                            "m_HighLowComp": (high_low.PATH, "CHighLow"),
                            "m_SpiderSolitaireComp": (spider.PATH, "CSpiderSolitaire"),
                            "m_PyramidSolitaireComp": (pyramid.PATH, "CPyramidSolitaire"),
                            "m_ClockSolitaireComp": (clock.PATH, "CClockSolitaire")}),
        shell.countdown(),
        title_screen,
        shell_root,
        cards.card_area(),
        settings.backgrounds(),
        title_settings,
        settings.clear_confirm(),
        scores.services(),
    ]
    objects[3] = managers.managers(anchors(objects[:3] + objects[4:]))
    adverts.wire(objects)
    remote_config.wire(objects)
    fill_click_lists(objects)
    check_pins(objects)
    return localize.localize({"objects": objects})


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUTPUT
    scene = build()
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        json.dump(scene, f, indent=1)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
