# Building blocks for scene data: object nodes, sprites, texts, fades, buttons and the message
# records the components read. Shared by the boot scene's modules and every scene_NAME.py.

W, H = 1080, 1920

def ref(obj, comp=None):
    return {"object": obj, "component": comp} if comp else obj

def call(obj, comp, method, args=None):
    r = {"m_Script": ref(obj, comp), "m_Methods": [method]}
    if args is not None:
        r["m_Arguments"] = args
    return r

def act(obj, kind):
    return {"m_Object": obj, "m_Type": kind}

def node(name, components=None, children=None, pos=None, active=True, rot=None, scale=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = pos
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o

def sprite(filename=None, scale=1.0, size=None, slice_=0, alpha=1.0, max_alpha=None, colour=None,
           on_click=None, anchor=None, offset=None, rotation=None, uselocal=False):
    c = {"type": "CSprite", "m_Scale": scale, "m_IgnoreZOrder": True}
    misc = {}
    if filename:
        misc["m_Filename"] = filename
    if size:
        misc["m_SetAsActualSize"] = True
        misc["m_AddToSize"] = size
    if slice_:
        misc["m_SliceCornerSize"] = slice_
    if misc:
        c["m_Misc"] = misc
    col = list(colour or [1, 1, 1]) + [alpha]
    cm = {"m_Colour": col}
    if max_alpha is not None:
        cm["m_MaxAlpha"] = max_alpha
    c["m_ColourAndMaterial"] = cm
    if on_click is not None:
        c["m_ButtonData"] = {"m_ButtonType": "Single", "m_OnClick": on_click,
                             "m_AudioSettings": {"m_Audio": "tap", "m_Volume": 0.4}}
    if anchor:
        c["m_Anchor"] = anchor
    if offset is not None:
        c["m_Offset"] = offset
    if rotation is not None:
        c["m_Rotation"] = rotation
    if uselocal:
        c["m_UseLocalPosition"] = True
    return c

FONT_SIZE = {"Sans_32_Regular": 32, "Sans_48_Regular": 48, "Sans_48_Bold": 48, "Sans_96_Bold": 96}

def text(value, font="Sans_48_Regular", colour=(1, 1, 1), align="CENTER"):
    size = FONT_SIZE[font]
    return {"type": "CBaseBitmapFont", "m_IgnoreZOrder": True,
            "m_ColourAndMaterial": {"m_Colour": list(colour) + [1]},
            "m_Settings": {"m_FontName": font, "m_UnmodifiedText": value, "m_Alignment": align,
                           "m_SpaceMultiplier": round(size * 0.3), "m_LetterSpacing": [-1, -round(size * 1.15)]}}

def fade(scan_from=None, graphics=None, on_fade_out=None, on_fade_in=None, speed=4.0, on_enable="FadeOn"):
    c = {"type": "CFadeGraphicsArray", "m_FadeTypeOnEnable": on_enable,
         "m_FadeOnAnim": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
         "m_FadeOffAnim": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
         "m_SpeedMultiplier": speed}
    if scan_from:
        c["m_ScanFromParent"] = scan_from
    if graphics:
        c["m_GraphicObjects"] = graphics
    if on_fade_out:
        c["m_OnFadeOut"] = on_fade_out
    if on_fade_in:
        c["m_OnFadeIn"] = on_fade_in
    return c

# ---- click lists ---------------------------------------------------------------------------------
# Every button made here is recorded under the click list that routes its presses; boot.py turns
# these into the lists' contents, in scene order.
lists = {k: [] for k in ["Title", "Main", "Hud", "Dialog", "Card", "GameType", "Help", "Klondike"]}

# A button's label sits a little below the middle: the button art's lower rim is its shadow, so the
# face the text belongs on is the part above it.
LABEL_Y = -6

def button(path, name, pos, label, on_click, list_name, image="buttons/button_green.png",
           size=(440, 132), font="Sans_48_Bold", active=True):
    lists[list_name].append(path + "/" + name)
    return node(name, [sprite(image, size=list(size), on_click=on_click)],
                [node("Label", [text(label, font)], pos=[0, LABEL_Y, -1])], pos=pos, active=active)

def icon_button(path, name, pos, icon, colour, on_click, list_name, active=True, diameter=120):
    lists[list_name].append(path + "/" + name)
    return node(name, [sprite("buttons/round_%s.png" % colour, size=[diameter, diameter], on_click=on_click)],
                [node("Icon", [sprite(icon, scale=diameter / 150.0)], pos=[0, 0, -1])], pos=pos, active=active)

