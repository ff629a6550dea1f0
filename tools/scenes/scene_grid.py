# The grid scene (cardgames --scene grid): copies of one item fill an area row by row; the grid
# scrolls with the finger once it is taller than the area, and items scrolled out of the area are
# hidden (whole items: an item shows while its middle lies in the area, or up to a row above it).
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref, sprite
from widget_scenes import root, managers, heading, panel, write

ITEMS = 24
STEP = (300, 300)                  # the cell step
ICON = 200
AREA_SIZE = (1000, 1100)           # a little wider than three steps, so three fit in a row
AREA_Y = -250                      # low enough that items shown a row above the area stay clear of the heading
COLUMN_SHIFT = -STEP[0]            # the three columns sit at -300, 0 and 300
FIRST_ROW_Y = AREA_SIZE[1] / 2 - STEP[1] / 2   # from the area's middle to the first row's
FILL_DELAY = 0.2                   # the area must have been drawn once before the grid reads its size

template = node("ItemTemplate", [
    {"type": "CBaseGridItem", "m_Items": [
        {"m_Id": 0, "m_Type": "Graphic", "m_Name": "icon", "m_Object": ref("ItemTemplate/Button", "CSprite")}]},
], [
    node("Button", [sprite("buttons/round_blue.png", size=[ICON, ICON])], [
        node("Icon", [sprite("icons/star.png", scale=ICON / 150.0)], pos=[0, 0, -1])]),
], active=False)

grid = node("Grid", [
    {"type": "CGridLayout", "m_Prefab": "ItemTemplate", "m_ItemParent": "Grid/Items",
     "m_RenderArea": ref("Area", "CSprite"), "m_Swiper": ref("Grid", "CSwiper"), "m_IsScrollable": True,
     "m_Offsets": list(STEP), "m_IconOffset": [COLUMN_SHIFT, FIRST_ROW_Y]},
    {"type": "CSwiper", "m_ObjectToUpdate": "Grid/Items", "m_SwipeArea": ref("Area", "CSprite"),
     "m_LockedAxis": 8},
    {"type": "CSendMessages", "m_OnStart": True, "m_TimedEvent": FILL_DELAY, "m_Messages":
        [call("Grid", "CGridLayout", "ClearItems")] + [call("Grid", "CGridLayout", "AddItem")] * ITEMS},
], [node("Items")])

objects = [root(["Grid"])] + managers() + [
    heading("Grid", "Drag the grid up and down"),
    node("Area", [panel([0.2, 0.25, 0.33], AREA_SIZE)], pos=[0, AREA_Y, 1]),
    template,
    grid,
]

write("grid", "the grid layout on a drag scroller, which no table uses", objects)
