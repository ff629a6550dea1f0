# The score tables scene (cardgames --scene scores): the local score tables' panel, which no
# screen shows yet. Each start posts random scores into tables of their own ("demoScore" keys, so
# the game's tables are never touched); the three buttons show the all-time, this week's and
# today's table, and the star marks the row of the latest post. "Unlock" unlocks the next demo
# achievement (its banner slides in from the top and goes after a few seconds; the second needs
# two taps) and "Notify" raises a banner notification.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import W, node, call, ref, sprite, text, LABEL_Y
from widget_scenes import root, managers, heading, panel, write

SCORES = "Scores"
ROWS = 10
ROW_HEIGHT = 120
ROW_SIZE = (960, 108)
FIRST_ROW_Y = 520
BUTTON_Y = -740
EXTRA_BUTTON_Y = -880
EXTRA_BUTTON_X = [-250, 250]
SERVICES = "GameServices"
# The demo achievements, unlocked in this order by "Unlock" (progress is kept under the device's
# key, so a later start goes on where this one stopped).
ACHIEVEMENTS = [
    ("demo_first", "First steps", "You opened the score tables", 10, 1),
    ("demo_twice", "Twice is nice", "Tapped Unlock {0} of {1} times", 20, 2),
    ("demo_third", "Collector", "Every demo achievement unlocked", 50, 1),
]
BANNER = "AchievementBanner"
BANNER_Y = 830
BANNER_SIZE = (1000, 220)
BANNER_SLIDE = 320  # the banner starts this far above its place
NOTE = "NotificationBanner"
NOTE_Y = 560
NOTE_SIZE = (900, 170)
NOTE_SECONDS = 3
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

def slide_in(root_name, rise, on_enable):
    """Slides the object down into its place over half a second (backwards: up and out)."""
    return {"type": "CTransformAnimate", "m_Object": root_name,
            "m_VerticalAnimate": {"keys": [[0, rise], [0.35, -12], [0.5, 0]]},
            "m_Flags": {"m_RunOnEnable": on_enable, "m_UseLocalPosition": True}}


def banner_text(name, value, font, pos, colour=INK, align="CENTER"):
    return node(name, [dict(text(value, font, colour=colour, align=align), m_UseLocalPosition=True)], pos=pos)


achievement_banner = node(BANNER, [
    {"type": "CAchievementBannerComp", "m_Object": BANNER,
     "m_Title": ref(BANNER + "/Title", "CBaseBitmapFont"), "m_UnlockText": ref(BANNER + "/Unlock", "CBaseBitmapFont"),
     "m_Points": ref(BANNER + "/Points", "CBaseBitmapFont"), "m_Icon": ref(BANNER + "/Icon", "CSprite")},
    slide_in(BANNER, BANNER_SLIDE, True),
], [
    node("Frame", [dict(panel([0.98, 0.86, 0.45], BANNER_SIZE), m_UseLocalPosition=True)]),
    node("Icon", [dict(sprite("icons/star.png", scale=0.55, colour=(0.85, 0.45, 0.1)), m_UseLocalPosition=True)],
         pos=[-400, 0, -1]),
    banner_text("Caption", "Achievement unlocked", "Sans_32_Regular", [60, 62, -1]),
    banner_text("Title", "", "Sans_48_Bold", [60, 6, -1]),
    banner_text("Unlock", "", "Sans_32_Regular", [60, -46, -1]),
    banner_text("Points", "", "Sans_32_Regular", [400, 62, -1]),
], pos=[0, BANNER_Y, -5], active=False)

notification_banner = node(NOTE, [
    {"type": "CNotificationBannerComp", "m_Title": ref(NOTE + "/Title", "CBaseBitmapFont"),
     "m_Description": ref(NOTE + "/Text", "CBaseBitmapFont"), "m_TransformAnim": ref(NOTE, "CTransformAnimate")},
    slide_in(NOTE, BANNER_SLIDE + 200, False),
], [
    node("Frame", [dict(panel([0.16, 0.2, 0.3], NOTE_SIZE), m_UseLocalPosition=True)]),
    banner_text("Title", "", "Sans_48_Bold", [0, 30, -1], colour=(1, 1, 1)),
    banner_text("Text", "", "Sans_32_Regular", [0, -36, -1], colour=(0.85, 0.9, 0.96)),
], pos=[0, NOTE_Y, -5])


def achievement(index):
    aid, title, description, points, count = ACHIEVEMENTS[index]
    # Each needs the one before it, so a tap that asks for all of them moves only the first
    # incomplete one on (the later ones are dropped from the queue without progress).
    before = [ACHIEVEMENTS[index - 1][0]] if index else []
    return {"m_ID": aid, "m_Title": title, "m_Description": description, "m_Filename": "icons/star.png",
            "m_Points": points, "m_UnlockCompletedCount": count, "m_ShowOnCompleted": before}


services = node(SERVICES, [
    {"type": "GameServices.CGameServices",
     "m_InternetSettings": {"m_LocalLeaderboardOnly": True, "m_CheckConnection": False},
     "m_Components": {"m_LocalScoresComp": ref(SCORES, "CLocalScores")},
     # The board the score tables post into once the game services exist.
     "m_LeaderboardSettings": {"m_Leaderboards": [{"m_Name": "best", "m_Duration": "Infinite"}]},
     "m_Notifications": {"m_DisplayTime": NOTE_SECONDS, "m_BannerComp": ref(NOTE, "CNotificationBannerComp")},
     "m_Achievements": {"m_AllowLocalAchievements": True, "m_BannerComp": ref(BANNER, "CAchievementBannerComp"),
                        "m_Data": [achievement(i) for i in range(len(ACHIEVEMENTS))]}},
])


def services_button(name, caption, on_click, x):
    return node(name, [sprite("buttons/button_green.png", size=[420, 110], on_click=on_click)],
                [node("Label", [text(caption, "Sans_48_Bold")], pos=[0, LABEL_Y, -1])], pos=[x, EXTRA_BUTTON_Y, -1])


# "Unlock" asks for every demo achievement (a completed one is not queued again).
unlock_button = services_button(
    "Unlock", "Unlock", [call(SERVICES, "GameServices.CGameServices", "UnlockAchievement", a[0]) for a in ACHIEVEMENTS],
    EXTRA_BUTTON_X[0])
notify_button = services_button(
    "Notify", "Notify", [call(SERVICES, "GameServices.CGameServices", "DisplayNotificationFromInspector",
                              "%d,Notification,Banners show one after another" % NOTE_SECONDS)], EXTRA_BUTTON_X[1])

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
    unlock_button, notify_button,
    node("Clicks", [{"type": "CGenericClickList",
                     "m_ProcessGenericClicks": [n for n, _, _ in TABLES] + ["Unlock", "Notify"]}]),
    scores, services, achievement_banner, notification_banner,
]

write("scores", "the local score tables' panel, which no screen shows yet", objects)
