# The pager scene (cardgames --scene pager): four pages side by side; a swipe moves them with the
# finger and the release snaps to the nearest page, never past the first or the last.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import W, node, call, ref, text
from widget_scenes import root, managers, heading, panel, write

PAGES = [("1", [0.85, 0.33, 0.31]), ("2", [0.95, 0.65, 0.2]), ("3", [0.3, 0.7, 0.45]), ("4", [0.3, 0.5, 0.85])]
PAGE_WIDTH = W                       # one page per screen width
PAGE_SIZE = (820, 1300)
PAGE_Y = -60
SNAP_SPEED = 3                       # a snap takes a third of a second
LAST_PAGE_X = -PAGE_WIDTH * (len(PAGES) - 1)

pages = [node("Page%s" % label, [panel(colour, PAGE_SIZE)], [
    node("Number", [text(label, "Sans_96_Bold")], pos=[0, 0, -1])], pos=[PAGE_WIDTH * i, 0, 0])
    for i, (label, colour) in enumerate(PAGES)]

pager = node("Pager", [
    {"type": "CSwiper", "m_ObjectToUpdate": "Pager/Pages", "m_AllowSwipeOutSideArea": True,
     "m_LockedAxis": 16, "m_MinPosition": [LAST_PAGE_X, 0, 0], "m_OffsetTransformPosition": [0, PAGE_Y, 0],
     "m_Snap": {"m_Value": -PAGE_WIDTH, "m_Speed": SNAP_SPEED,
                "m_SnapCurve": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}}},
], [node("Pages", children=pages, pos=[0, PAGE_Y, 0])])

objects = [root(["Pager"])] + managers() + [
    heading("Pager", "Swipe left or right; it settles on a page"),
    pager,
]

write("pager", "the drag scroller paging along x, which no table uses", objects)
