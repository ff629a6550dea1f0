# Building blocks shared by the screens of the boot scene (on top of scene_kit's nodes, sprites,
# texts, fades and buttons): the top band's pinned labels, full-screen overlays, dialogs, sliders
# and a table screen's fade.
from scene_kit import H, W, act, button, call, fade, node, ref, sprite, text

CARD_SCALE = 0.6111111      # 180 x 252 card art shown as 110 x 154
CAPTION = (0.8, 0.9, 0.85)  # the light green-grey of captions on the felt
INK = (0.15, 0.2, 0.25)     # text on a dialog's panel

# The top band: each table's captions and values, the HUD bar and the title's gear. The cameras
# always show the whole designed screen; a taller window shows more around it, so these follow
# the top edge of the view instead of staying at their designed height.
CAPTION_Y = 905
VALUE_Y = 852
# Where the top band's score, moves and time sit: clear of the HUD's information button at the
# left and of its gear at the right.
SCORE_X, MOVES_X, TIME_X = -340, -100, 140


def pin_to_top(pos):
    """The anchor that keeps an object at its designed place relative to the top edge. TopCenter
    puts the object at half the view's height plus the offset (counting the offset's x twice), so
    at the designed height the object stays at `pos`. `pos` is the object's world position: every
    pinned object's parents sit unmoved at the origin (boot.py checks it)."""
    x, y, z = pos
    return {"type": "CAnchorPosition", "m_Anchor": "TopCenter", "m_OffsetPosition": [x / 2.0, y - H / 2, z]}


def top_label(name, component, pos):
    return node(name, [component, pin_to_top(pos)], pos=pos)


def captions(screen, columns):
    """A table's labels in the top band: for each (name, label, x, initial value) a caption and a
    value below it, both pinned to the top edge."""
    out = []
    for name, label, x, initial in columns:
        out.append(top_label(name + "Caption", text(label, "Sans_32_Regular", CAPTION), [x, CAPTION_Y, -2]))
        out.append(top_label(name + "Value", text(initial, "Sans_48_Bold"), [x, VALUE_Y, -2]))
    return out


def caption_graphics(screen, names):
    return [ref("%s/%s%s" % (screen, n, k), "CBaseBitmapFont") for n in names for k in ("Caption", "Value")]


def value_labels(screen, names=("Score", "Moves", "Time")):
    return {"m_%sValueLabel" % n: ref("%s/%sValue" % (screen, n), "CBaseBitmapFont") for n in names}


# ---- full-screen art -----------------------------------------------------------------------------

OVERLAY_SIZE = [W + 160, 2600]  # larger than the screen both ways (its soft rim stays outside the view); it is scaled to cover the view as well


def overlay():
    """A dialog's dimming overlay, scaled to cover the whole view whatever the window's shape."""
    return node("Overlay", [sprite("panels/dark.png", size=list(OVERLAY_SIZE), slice_=40, max_alpha=0.6),
                            {"type": "CScaleToCoverScreen"}], pos=[0, 0, 0])


# ---- dialogs -------------------------------------------------------------------------------------

DIALOG_Z = -85
DIALOG_PANEL = [820, 760]
HEADING_Y = 250


def dialog(path, component, heading, buttons, extra=(), fade_out_extra=(), panel=None):
    """A dialog in front of a screen: overlay, panel, heading, extra content, buttons. Its fade runs
    over every graphic under it and hides it when it has faded out."""
    name = path.split("/")[-1]
    kids = [overlay(),
            panel or node("Panel", [sprite("panels/dialog.png", size=list(DIALOG_PANEL), slice_=60)], pos=[0, 0, -1]),
            node("Heading", [text(heading, "Sans_96_Bold", INK)], pos=[0, HEADING_Y, -2])] + list(extra) + list(buttons)
    if component["type"] in END_OF_GAME:
        # The game's result, which the dialog writes when it opens.
        kids.append(node("Summary", [text("", "Sans_32_Regular", INK)], pos=[0, SUMMARY_Y, -2]))
    comp = dict(component)
    comp["m_FadeComp"] = ref(path, "CFadeGraphicsArray")
    return node(name, [comp, fade(scan_from=path, on_fade_out=[act(path, "Disable")] + list(fade_out_extra), speed=5)],
                kids, pos=[0, 0, DIALOG_Z], active=False)


END_OF_GAME = ("CIngameDialogs", "CCompletedSolitaire", "CCompletedPyramidSolitaire", "CMemoryCompletedDialog",
               "CHighLowDialog")
SUMMARY_Y = 15
REDEAL_Y = -95
HOME_Y = -255


def end_buttons(path, component, table, table_component):
    """An end-of-game dialog's Redeal (which also deals the table again) and Home buttons."""
    return [
        button(path, "RedealButton", [0, REDEAL_Y, -3], "Redeal",
               [call(path, component, "Redeal"), call(table, table_component, "RedealCards")], "Dialog"),
        button(path, "HomeButton", [0, HOME_Y, -3], "Home",
               [call(path, component, "FadeToHomePage")], "Dialog", image="buttons/button_blue.png"),
    ]


def trophy():
    return node("Trophy", [sprite("icons/trophy.png", scale=1.0, colour=(0.95, 0.7, 0.15))], pos=[0, 125, -2])


# ---- a table screen ------------------------------------------------------------------------------

def table_fade(screen, graphics):
    """A table screen's fade: it fades the listed graphics and, once faded out, hides the screen and
    brings the title back."""
    return fade(graphics=graphics, on_fade_out=[act(screen, "Disable"), act("Title", "Enable")])


SLIDER_X = 80  # the track's centre; the caption sits left of it, the value right, clear of the knob at its end
SLIDER_Y = -860


def slider(path, pref, value, bounds, caption, on_change, pos, caption_x=-410, value_x=385):
    """A persisted slider: track, knob, caption and value, the track centred on the slider. Its
    presses come through the slider object, which the table's click list names; the knob is placed
    along the track from the value, so the track stays at the slider's centre."""
    knob = {"anchor": "_3DSpace", "offset": [0, 0, -1]}
    return node(path.split("/")[-1], [{
        "type": "CSlider", "m_PlayerPrefVar": pref, "m_ActualValue": value, "m_MinMaxValues": list(bounds),
        "m_SliderBar": ref(path + "/Track", "CSprite"), "m_SliderDisc": ref(path + "/Knob", "CSprite"),
        "m_Label": ref(path + "/Value", "CBaseBitmapFont"), "m_OnValueChangeMessages": on_change}], [
        node("Track", [sprite("widgets/slider_track.png", size=[560, 28])]),
        node("Knob", [sprite("widgets/slider_knob.png", size=[84, 84], **knob)], pos=[0, 0, -1]),
        node("Caption", [text(caption, "Sans_32_Regular", CAPTION)], pos=[caption_x, 2, -1]),
        node("Value", [text(str(value), "Sans_48_Bold")], pos=[value_x, 2, -1]),
    ], pos=pos)
