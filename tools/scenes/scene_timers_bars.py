# The timers and bars scene (cardgames --scene timers_bars): a disc timer counting down ten seconds
# and starting again, a progress bar counting down with a time label, a marker running along a
# distance bar and a dial easing between its two ends.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref, sprite, text
from widget_scenes import root, managers, heading, panel, write

CAPTION_DY = 150         # a caption sits this far above its widget
DISC_Y, DISC_SIZE, DISC_TIME = 420, 360, 10
BAR_Y, BAR_SIZE, BAR_TIME, BAR_SPEED = 20, (800, 48), 30, 3   # 30 units at 3 a second: ten seconds
DISTANCE_Y, DISTANCE_SIZE, DISTANCE_MAX = -300, (800, 28), 10
DIAL_Y, DIAL_SIZE, DIAL_MAX, DIAL_SPEED = -640, 260, 60, 60
DEMO_PERIOD = 6          # seconds for the marker to run there and back
HALF = (DISC_SIZE / 2, DISC_SIZE)


def caption(name, y, words):
    return node(name, [text(words, "Sans_32_Regular", colour=(0.75, 0.8, 0.88))], pos=[0, y + CAPTION_DY, -1])


def half(name, colour):
    # Turns about the disc's middle: the quad's left edge sits on it.
    return node(name, [dict(sprite("panels/white.png", size=list(HALF), colour=colour), m_Origin="LeftCenter")],
                pos=[0, 0, -1])


disc = node("Disc", [
    {"type": "CDiscTimer", "m_TimerSettings": {"m_Time": DISC_TIME},
     "m_LeftBar": ref("Disc/Left", "CSprite"), "m_RightBar": ref("Disc/Right", "CSprite"),
     "m_Overlay": ref("Disc/Overlay", "CSprite"),
     "m_OnFinishMessages": [call("Disc", "CDiscTimer", "Restart")]},
], [
    # Our art has no half-disc images: the halves are half panels, so the disc reads as a square.
    node("Back", [panel([0.2, 0.25, 0.33], (DISC_SIZE, DISC_SIZE))]),
    half("Left", [0.95, 0.65, 0.2]),
    half("Right", [0.3, 0.7, 0.45]),
    node("Overlay", [dict(sprite("panels/white.png", size=list(HALF), colour=[0.3, 0.5, 0.85]),
                          m_Origin="LeftCenter")], pos=[0, 0, -2]),
], pos=[0, DISC_Y, 0])

progress = node("Progress", [
    {"type": "CProgressBar", "m_Bar": ref("Progress/Bar", "CSprite"), "m_Label": ref("Progress/Label", "CBaseBitmapFont"),
     "m_ValueType": "Time", "m_MinMaxValues": [0, BAR_TIME], "m_MaxSize": list(BAR_SIZE),
     "m_TimerSettings": {"m_TimeOrValue": BAR_TIME, "m_Speed": BAR_SPEED},
     "m_OnMinValueReached": [call("Progress", "CProgressBar", "ResetValue"),
                             call("Progress", "CProgressBar", "Set", "%d,%d" % (BAR_TIME, BAR_TIME))]},
], [
    node("Track", [panel([0.2, 0.25, 0.33], BAR_SIZE)]),
    node("Bar", [dict(panel([0.3, 0.7, 0.45], BAR_SIZE), m_Origin="LeftCenter")], pos=[-BAR_SIZE[0] / 2, 0, -1]),
    node("Label", [text("", "Sans_48_Bold")], pos=[0, -70, -1]),
], pos=[0, BAR_Y, 0])

distance = node("Distance", [
    {"type": "CDistanceBar", "m_Bar": ref("Distance/Track", "CSprite"), "m_Marker": ref("Distance/Track/Marker", "CSprite"),
     "m_MinMaxBarValues": [0, DISTANCE_MAX]},
], [
    node("Track", [sprite("widgets/slider_track.png", size=list(DISTANCE_SIZE))], [
        node("Marker", [sprite("widgets/slider_knob.png", size=[80, 80])], pos=[0, 0, -1])]),
], pos=[0, DISTANCE_Y, 0])

dial = node("Dial", [
    {"type": "CRotationTimer", "m_ObjectToRotate": "Dial/Hand", "m_AnimateToValue": True,
     "m_AnimateSpeed": DIAL_SPEED, "m_minMaxAngles": [0, 360], "m_MinMaxValues": [0, DIAL_MAX]},
], [
    node("Face", [sprite("buttons/round_grey.png", size=[DIAL_SIZE, DIAL_SIZE])]),
    node("Hand", children=[node("Needle", [panel([0.85, 0.33, 0.31], (14, DIAL_SIZE * 0.4))],
                                pos=[0, DIAL_SIZE * 0.2, -1])], pos=[0, 0, -1]),
], pos=[0, DIAL_Y, 0])

objects = [root([])] + managers() + [
    heading("Timers and bars", "Each one moves by itself"),
    caption("DiscCaption", DISC_Y + DISC_SIZE / 2 - CAPTION_DY + 40, "Disc timer, ten seconds"),
    disc,
    caption("BarCaption", BAR_Y - 60, "Progress bar"),
    progress,
    caption("DistanceCaption", DISTANCE_Y - 60, "Distance bar"),
    distance,
    caption("DialCaption", DIAL_Y + DIAL_SIZE / 2 - CAPTION_DY + 40, "Rotation dial"),
    dial,
    node("Demo", [{"type": "CTimersBarsDemo", "m_DistanceBar": ref("Distance", "CDistanceBar"),
                   "m_RotationTimer": ref("Dial", "CRotationTimer"), "m_Period": DEMO_PERIOD}]),
]

write("timers_bars", "the disc timer, progress and distance bars and the rotation dial, which no table uses",
      objects)
