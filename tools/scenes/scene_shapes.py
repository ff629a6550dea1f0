# The shapes scene (cardgames --scene shapes): every vector shape, a ring whose end angle sweeps
# round and round, the quad modifiers (a circle and a grid of copies of one image, a bar stretched
# between two markers, a symbol drawn in a text) and the two text effects (a marquee and a
# typewriter).
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, ref, sprite, text
from widget_scenes import root, managers, heading, write

COLUMNS = [-390, -130, 130, 390]
SHAPE = 190                      # the shapes' width and height
CAPTION_DY = -135                # a shape's caption sits below it
ROWS = [560, 270, -20]
INK = [0.95, 0.77, 0.3]
TEAL = [0.3, 0.75, 0.7]
ROSE = [0.9, 0.42, 0.5]
SKY = [0.4, 0.62, 0.95]
STEP = 36                        # segments per turn of the round shapes

SWEEP_TIME = 3.0                 # seconds for the ring to fill
MODIFIER_Y = -330
CIRCLE_X, CIRCLE_RADIUS, CIRCLE_COPIES, ICON_SCALE = -330, 105, 8, 0.35
# Off the quarter turns: the mesh build turns a copy by exactly 180 degrees the other way round.
CIRCLE_START = 20
GRID_X, GRID = -60, (3, 2)       # columns, rows of 48-pixel icons
STRETCH_X, STRETCH_WIDTH, STRETCH_FROM, STRETCH_TO = 360, 36, -430, -230

MARQUEE_Y, MARQUEE_TEXT, MARQUEE_WINDOW, MARQUEE_STEP = -560, "Marquee: cards, shapes and blobs.  ", 22, 0.2
TYPEWRITER_Y, TYPEWRITER_TEXT, TYPEWRITER_STEP = -680, "A typewriter types this out", 0.09
SYMBOL_Y, SYMBOL_TEXT, SYMBOL_SCALE = -800, "Press ^ to go up, ^ again", 0.15


def caption(words):
    return node("Caption", [text(words, "Sans_32_Regular", colour=(0.75, 0.8, 0.88))], pos=[0, CAPTION_DY, -1])


def shape(name, x, y, words, colour, **fields):
    c = {"type": "CVectorShapes", "m_Filename": "panels/white.png", "m_IgnoreZOrder": True,
         "m_ColourAndMaterial": {"m_Colour": list(colour) + [1]}, "m_Size": [SHAPE, SHAPE], "m_StepAngle": STEP}
    c.update(fields)
    return node(name, [c], [caption(words)], pos=[x, y, 0])


shapes = [
    shape("Rectangle", COLUMNS[0], ROWS[0], "Rectangle", TEAL, m_Size=[SHAPE, SHAPE * 0.7]),
    shape("ThreeSliceH", COLUMNS[1], ROWS[0], "Three slices", SKY, m_Size=[SHAPE, SHAPE * 0.5],
          m_SliceType="Slice3_Horizontal", m_CornerSize=40),
    shape("ThreeSliceV", COLUMNS[2], ROWS[0], "Slices, tall", SKY, m_Size=[SHAPE * 0.5, SHAPE],
          m_SliceType="Slice3_Vertical", m_CornerSize=40),
    shape("Chamfer", COLUMNS[3], ROWS[0], "Rounded", TEAL, m_Type="ChamferRectangle",
          m_Size=[SHAPE, SHAPE * 0.7], m_CornerSize=36),
    shape("Triangle", COLUMNS[0], ROWS[1], "Triangle", INK, m_Type="Triangle"),
    shape("Circle", COLUMNS[1], ROWS[1], "Circle", ROSE, m_Type="Circle"),
    shape("Ellipse", COLUMNS[2], ROWS[1], "Ellipse", ROSE, m_Type="Circle", m_Size=[SHAPE, SHAPE * 0.6]),
    shape("Ring", COLUMNS[3], ROWS[1], "Ring", SKY, m_Type="Arc", m_InnerRadius=[SHAPE * 0.6, SHAPE * 0.6]),
    shape("Sector", COLUMNS[0], ROWS[2], "Arc, filled", TEAL, m_Type="Arc", m_StartEndAngles=[-60, 200]),
    # Points and teeth reach past the size the image is spread over: these two go untextured.
    shape("Star", COLUMNS[1], ROWS[2], "Star", INK, m_Type="Star", m_StepAngle=10, m_Filename="",
          m_Size=[SHAPE * 0.55, SHAPE * 0.55], m_PointHeightOffset=SHAPE * 0.3),
    shape("SawBlade", COLUMNS[2], ROWS[2], "Saw blade", ROSE, m_Type="SawBlade", m_StepAngle=24, m_Filename="",
          m_Size=[SHAPE * 0.8, SHAPE * 0.8], m_PointHeightOffset=SHAPE * 0.1),
    node("Sweep", [], [
        node("Track", [dict(shape("Track", 0, 0, "", [0.25, 0.3, 0.4], m_Type="Arc",
                                  m_InnerRadius=[SHAPE * 0.62, SHAPE * 0.62])["components"][0])], pos=[0, 0, 0]),
        node("Fill", [dict(shape("Fill", 0, 0, "", INK, m_Type="Arc", m_InnerRadius=[SHAPE * 0.62, SHAPE * 0.62],
                                 m_StartEndAngles=[0, 0])["components"][0]),
                      {"type": "CVectorAnim", "m_VectorShapeComp": ref("Sweep/Fill", "CVectorShapes"),
                       "m_StartAngle": 0, "m_EndAngle": 360, "m_Time": SWEEP_TIME}], pos=[0, 0, -1]),
        caption("Sweeping ring"),
    ], pos=[COLUMNS[3], ROWS[2], 0]),
]


def icon_sprite(name, filename, scale, modifiers):
    s = sprite(filename, scale=scale)
    s["m_Modifiers"] = modifiers
    return s


circle = node("CircleArray", [
    icon_sprite("CircleArray", "icons/star.png", ICON_SCALE, [ref("CircleArray", "CCircleArray")]),
    {"type": "CCircleArray", "m_StartAngle": CIRCLE_START, "m_EndAngle": CIRCLE_START + 360,
     "m_Amount": CIRCLE_COPIES, "m_Radius": CIRCLE_RADIUS, "m_RotateQuads": True},
], [dict(caption("Circle of copies"), position=[0, CAPTION_DY - 30, -1])], pos=[CIRCLE_X, MODIFIER_Y, 0])

grid = node("Grid", [], [
    node("Copies", [icon_sprite("Grid", "icons/check.png", 1.0, [ref("Grid/Copies", "CGridModifier")]),
                    {"type": "CGridModifier", "m_GridSize": list(GRID), "m_Padding": [-GRID[0] / 2, 0]}]),
    caption("Grid of copies"),
], pos=[GRID_X, MODIFIER_Y, 0])

# The bar keeps its width and reaches from one marker to the other. A one-cell grid listed first
# gives the mesh build its single quad.
stretch_length = STRETCH_TO - STRETCH_FROM
stretch = node("Stretch", [], [
    node("From", [sprite("buttons/round_grey.png", size=[44, 44])], pos=[0, STRETCH_FROM - MODIFIER_Y, -2]),
    node("To", [sprite("buttons/round_orange.png", size=[44, 44])], pos=[0, STRETCH_TO - MODIFIER_Y, -2]),
    node("Bar", [
        dict(sprite("panels/white.png", size=[STRETCH_WIDTH, stretch_length], colour=TEAL),
             m_Modifiers=[ref("Stretch/Bar", "CGridModifier"), ref("Stretch/Bar", "CResizeUsingAspect")]),
        {"type": "CGridModifier"},
        {"type": "CResizeUsingAspect", "m_BaseObject": "Stretch/From", "m_ScalePoint": "Stretch/To",
         "m_OriginalSize": [STRETCH_WIDTH, stretch_length], "m_TransformModifier": True},
    ], pos=[-8, (STRETCH_FROM + STRETCH_TO) / 2 - MODIFIER_Y + 8, -1]),
    node("Caption", [text("Stretched bar", "Sans_32_Regular", colour=(0.75, 0.8, 0.88))],
         pos=[0, STRETCH_FROM - MODIFIER_Y - 70, -1]),
], pos=[STRETCH_X, MODIFIER_Y, 0])

marquee = node("Marquee", [
    text("", "Sans_48_Regular", colour=INK),
    {"type": "CScrollText", "m_Font": ref("Marquee", "CBaseBitmapFont"), "m_TextToScroll": MARQUEE_TEXT,
     "m_MaxCharacters": MARQUEE_WINDOW, "m_ScrollSpeed": MARQUEE_STEP, "m_Offset": [0, MARQUEE_Y, 0]},
], pos=[0, MARQUEE_Y, -1])

typewriter = node("Typewriter", [
    text("", "Sans_48_Regular"),
    {"type": "CTextAppear", "m_Font": ref("Typewriter", "CBaseBitmapFont"), "m_TextToScroll": TYPEWRITER_TEXT,
     "m_Timer": TYPEWRITER_STEP, "m_AutoStart": True},
], pos=[0, TYPEWRITER_Y, -1])

# The symbol sprite comes before its text, so the text's layout has the last word on its quads.
symbol_text = text(SYMBOL_TEXT, "Sans_48_Regular")
symbol_text["m_FontModifiers"] = [ref("SymbolText", "CCharacterReplace")]
symbols = [
    node("Symbols", [sprite("icons/arrow_up.png", colour=INK)], pos=[0, SYMBOL_Y, -2]),
    node("SymbolText", [symbol_text, {
        "type": "CCharacterReplace", "m_SymbolSprite": ref("Symbols", "CSprite"),
        "m_Symbols": [{"m_Symbol": "^", "m_Resource": "icons/arrow_up.png", "m_OriginalScale": SYMBOL_SCALE}]}],
        pos=[0, SYMBOL_Y, -1]),
]

objects = [root([])] + managers() + [
    heading("Shapes", "Vector shapes, quad modifiers and text effects"),
] + shapes + [circle, grid, stretch, marquee, typewriter] + symbols

write("shapes", "every vector shape, the sweeping ring, the quad modifiers, the marquee and the typewriter",
      objects)
