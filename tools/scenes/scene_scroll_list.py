# The scroll list scene (cardgames --scene scroll_list): a long list of rows in a panel that
# scrolls with the finger, glides on with inertia and springs back at both ends. Tapping a row
# collapses it (the rows after it hide) and tapping it again brings them back; a drag taps nothing.
# The rows are drawn by the list's own camera, so they are cut at the panel's edges.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import H, node, call, ref, sprite, text
from widget_scenes import ROW_LAYER, root, managers, heading, rule, panel, with_layer, write

ROWS = 40
ROW_HEIGHT = 150
ROW_SIZE = (760, 136)
VIEW_SIZE = (800, 1200)
VIEW_Y = -60
TAP_DISTANCE = 12  # a finger that moves further swipes
TITLE_Y = -14      # the text's middle on the row's middle

view_top = VIEW_Y + VIEW_SIZE[1] / 2
first_row_y = view_top - ROW_HEIGHT / 2

row_template = with_layer(node("RowTemplate", [
    {"type": "CScrollViewItem", "m_ID": 0, "m_Size": [0, ROW_HEIGHT, 0], "m_Items": [
        {"m_Type": "Graphic", "m_Name": "face", "m_Object": "RowTemplate/Face"},
        {"m_Type": "Font", "m_Name": "title", "m_Object": "RowTemplate/Title"}]},
], [
    node("Face", [dict(panel([0.93, 0.95, 0.98], ROW_SIZE), m_UseLocalPosition=True, m_ButtonData={
        "m_ButtonType": "Single",
        "m_Rules": [rule("Viewer", "CSwiper", "IsTap")],
        "m_OnRelease": [call("RowTemplate", "CScrollViewItem", "Clicked")]})]),
    node("Title", [dict(text("Row", "Sans_48_Regular", colour=(0.12, 0.16, 0.24)), m_UseLocalPosition=True)],
         pos=[0, TITLE_Y, -1]),
], active=False), ROW_LAYER)

viewer = node("Viewer", [
    {"type": "CSwiper", "m_ObjectToUpdate": "Viewer/Rows", "m_SwipeArea": ref("Display", "CSprite"),
     "m_LockedAxis": 8, "m_OffsetTransformPosition": [0, first_row_y, 0],
     "m_MinDistanceOnReleaseMessages": TAP_DISTANCE},
    {"type": "CScrollViewer", "m_ParentItem": "Viewer/Rows", "m_DisplayArea": ref("Display", "CSprite"),
     "m_Swiper": ref("Viewer", "CSwiper"), "m_AnchorToTop": False,
     "m_ContentTypes": [ref("RowTemplate", "CScrollViewItem")]},
    {"type": "CScrollViewDemo", "m_ScrollViewer": ref("Viewer", "CScrollViewer"),
     "m_DemoContent": [{"m_ContentName": "title", "m_Text": "Row %d" % (i + 1)} for i in range(ROWS)]},
], [node("Rows", pos=[0, first_row_y, 0])])

objects = [root(["Viewer"])] + managers() + [
    heading("Scroll list", "Drag or fling the rows; tap one to fold the rest"),
    node("Display", [panel([0.2, 0.25, 0.33], VIEW_SIZE)], pos=[0, VIEW_Y, 1]),
    row_template,
    viewer,
]

write("scroll_list", "the drag scroller and the scroll list view, which no table uses", objects)
