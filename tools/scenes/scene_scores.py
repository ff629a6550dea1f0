# The score tables scene (cardgames --scene scores): the local score tables' panel, which no
# screen shows yet. Each start posts random scores into tables of their own ("demoScore" keys, so
# the game's tables are never touched); the three buttons show the all-time, this week's and
# today's table, and the star marks the row of the latest post.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import W, node, call, ref, sprite, text, LABEL_Y
from widget_scenes import root, managers, heading, panel, write

SCORES = "Scores"
ROWS = 10
ROW_HEIGHT = 120
ROW_SIZE = (960, 108)
FIRST_ROW_Y = 520
BUTTON_Y = -800
BUTTON_X = [-330, 0, 330]
TABLES = [("HighScores", "Best", "highScore"), ("Weekly", "Week", "weekly"), ("Daily", "Today", "daily")]
BAR_COLOURS = [[0.93, 0.95, 0.98, 1], [0.82, 0.87, 0.94, 1]]
INK = (0.12, 0.16, 0.24)
# The columns of a row: position, score, level, game time, date, tick.
COLUMNS = {"Position": -400, "Score": -210, "Level": -30, "Time": 120, "Date": 320, "Tick": 440}
# Random scores posted at every start (the table takes the best ten).
RANDOM_MIN, RANDOM_MAX = 100, 5000
MARKER_X = -500

template = "RowTemplate"


def label(name, value):
    return node(name, [dict(text(value, "Sans_32_Regular", colour=INK), m_UseLocalPosition=True)],
                pos=[COLUMNS[name], -10, -1])


row_template = node(template, [
    {"type": "CLocalScorePrefab",
     "m_Background": ref(template + "/Bar", "CSprite"),
     "m_PositionLabel": ref(template + "/Position", "CBaseBitmapFont"),
     "m_ScoreLabel": ref(template + "/Score", "CBaseBitmapFont"),
     "m_GameTimeLabel": ref(template + "/Time", "CBaseBitmapFont"),
     "m_DateValueLabel": ref(template + "/Date", "CBaseBitmapFont"),
     "m_LevelValueLabel": ref(template + "/Level", "CBaseBitmapFont"),
     "m_CompletionIcon": ref(template + "/Tick", "CSprite")},
], [
    node("Bar", [dict(panel(BAR_COLOURS[0][:3], ROW_SIZE), m_UseLocalPosition=True)]),
    label("Position", "1st"), label("Score", "0000000"), label("Level", "01"), label("Time", "00m 00s"),
    label("Date", "01/01/1970"),
    node("Tick", [dict(sprite("icons/check.png", scale=0.5, colour=(0.1, 0.55, 0.25)), m_UseLocalPosition=True)],
         pos=[COLUMNS["Tick"], 0, -1]),
], active=False)


def table_button(name, caption, argument, x):
    return node(name, [sprite("buttons/button_blue.png", size=[300, 120],
                              on_click=[call(SCORES, "CLocalScores", "ShowLeaderboard", argument)])],
                [node("Label", [text(caption, "Sans_48_Bold")], pos=[0, LABEL_Y, -1])], pos=[x, BUTTON_Y, -1])


scores = node(SCORES, [
    {"type": "CLocalScores",
     "m_DailyButton": ref("Daily", "CSprite"), "m_WeeklyButton": ref("Weekly", "CSprite"),
     "m_HighscoreButton": ref("HighScores", "CSprite"),
     "m_LastScoredPositionObject": "Marker", "m_PrefabParent": "Rows", "m_Prefab": template,
     "m_SwiperMaxScrollAreaComp": ref(SCORES, "CSwiperMaxScrollArea"),
     "m_MaxScoresStored": ROWS, "m_PrefixPlayerPref": "demoScore", "m_BarColours": BAR_COLOURS,
     "m_DebugScores": {"m_AddRandomScore": True, "m_MinScore": RANDOM_MIN, "m_MaxScore": RANDOM_MAX},
     "m_OnLoadedMessages": [call(SCORES, "CLocalScores", "ShowLeaderboard", "highScore")]},
    {"type": "CSwiperMaxScrollArea", "m_ItemHeightOffset": ROW_HEIGHT},
])

objects = [root(["Clicks"])] + managers() + [
    node("MetaData", [{"type": "CMetaData"}]),
    heading("Score tables", "Random scores at every start; the star marks the latest"),
    node("Panel", [panel([0.2, 0.25, 0.33], (W - 40, ROWS * ROW_HEIGHT + 60))],
         pos=[0, FIRST_ROW_Y - (ROWS - 1) * ROW_HEIGHT / 2, 1]),
    row_template,
    node("Rows", pos=[0, FIRST_ROW_Y, 0]),
    # Moved onto the row of the latest post; the star sits just left of the row's bar.
    node("Marker", [], [node("Star", [dict(sprite("icons/star.png", scale=0.45, colour=(1, 0.8, 0.2)),
                                            m_UseLocalPosition=True)], pos=[MARKER_X, 0, -3])], active=False),
] + [table_button(n, c, a, x) for (n, c, a), x in zip(TABLES, BUTTON_X)] + [
    node("Clicks", [{"type": "CGenericClickList", "m_ProcessGenericClicks": [n for n, _, _ in TABLES]}]),
    scores,
]

write("scores", "the local score tables' panel, which no screen shows yet", objects)
