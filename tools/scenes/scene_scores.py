# The score tables scene (cardgames --scene scores): the local score tables' panel and the game
# services' panels, which no screen shows yet. Each start posts random scores into tables of their
# own ("demoScore" keys, so the game's tables are never touched); the three buttons show the
# all-time, this week's and today's table, and the star marks the row of the latest post.
# "Leaderboard", "Achievements" and "Stats" open the game services' panels over it (tabs on the
# shared frame switch between them, Close or Escape closes): the leaderboard shows this week's
# demo rows or, after "Best", the all-time board with the device's own row, whose Edit button asks
# for the player's name. "Unlock" unlocks the next demo achievement (its banner slides in from the
# top and goes after a few seconds; the second needs two taps) and "Notify" raises a banner
# notification.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import W, H, node, call, ref, act, sprite, text, fade, LABEL_Y
import scores as game_scores
from widget_scenes import ROW_LAYER, root, managers, heading, panel, rule, with_layer, write

SCORES = "Scores"
ROWS = 10
ROW_HEIGHT = 104
ROW_SIZE = (960, 94)
FIRST_ROW_Y = 560
BUTTON_Y = -590
PANEL_BUTTON_Y = -720
EXTRA_BUTTON_Y = -850
EXTRA_BUTTON_X = [-250, 250]
SERVICES = "GameServices"
# The demo achievements, unlocked in this order by "Unlock" (progress is kept under the device's
# key, so a later start goes on where this one stopped).
ACHIEVEMENTS = [
    ("demo_first", "First steps", "You opened the score tables", 10, 1),
    ("demo_twice", "Twice is nice", "Tapped Unlock {0} of {1} times", 20, 2),
    ("demo_third", "Collector", "Every demo achievement unlocked", 50, 1),
]
BANNER = "AchievementBanner"     # the banners' place, size and slide are the game's (scores.py)
NOTE = "NotificationBanner"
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

# The same banners the game shows over every screen, at the root of this scene.
achievement_banner = game_scores.achievement_banner(BANNER, -5)
notification_banner = game_scores.notification_banner(NOTE, -5)


def achievement(index):
    aid, title, description, points, count = ACHIEVEMENTS[index]
    # Each needs the one before it, so a tap that asks for all of them moves only the first
    # incomplete one on (the later ones are dropped from the queue without progress).
    before = [ACHIEVEMENTS[index - 1][0]] if index else []
    return {"m_ID": aid, "m_Title": title, "m_Description": description, "m_Filename": "icons/star.png",
            "m_Points": points, "m_UnlockCompletedCount": count, "m_ShowOnCompleted": before}


# ---- the game services' panels ---------------------------------------------------------------------
GS = "GameServices.CGameServices"
PANELS = "Panels"                  # the shared frame
PANEL_Z = -20
FRAME_SIZE = (1000, 1620)
FRAME_Y = -20
TAB_Y = 680                        # the panel tabs along the frame's top
TAB_X = [-320, 0, 320]
TAB_SIZE = (300, 110)
CLOSE_Y = -720
PANEL_TITLE_Y = 490
LEADERBOARD = PANELS + "/Leaderboard"
ACH_PANEL = PANELS + "/Achievements"
STATS = PANELS + "/Stats"
# The two leaderboards: this week's demo rows first (the board the start-up shows and the demo rows
# go to), then the all-time board refilled from the high-score table, with the device's own row.
BOARDS = [
    {"m_Name": "weekly", "m_Description": "Demo rows for this week; Best shows the all-time board",
     "m_Duration": "Weekly", "m_Type": "Local", "m_DummyDataAmount": 12},
    {"m_Name": "best", "m_Description": "All-time best", "m_Duration": "Infinite", "m_Type": "Global"},
]
LIST_SIZE = (900, 880)             # the leaderboard's and the achievements' display areas
LIST_Y = -180
LB_ROW_HEIGHT = 110
LB_ROW_SIZE = (880, 100)
LB_COLUMNS = {"Ranking": -385, "PlayerIcon": -318, "Title": -272, "Score": 262, "EditName": 392}
EDIT_SIZE = (100, 76)
BOARD_BUTTON_Y = 330
BOARD_BUTTON_X = {"Weekly": -200, "Best": 200}
ACH_ROW_HEIGHT = 170
ACH_ROW_SIZE = (880, 156)
STATS_ROW_HEIGHT = 100
STATS_TOP = 300
NAME = "EnterName"                  # the name dialog (the dialog service's entry "enterName")
NAME_PANEL = (960, 560)
NAME_Y = 330
# The keyboard draws its entry line in light text a third of the way down the screen; a dark box
# of the dialog's sits behind it.
ENTRY_BOX_Y = 240 - NAME_Y
ENTRY_BOX = (840, 130)
PLAYER_NAME_KEY = "playernameValue"
TAP_DISTANCE = 12                   # a finger that moves further swipes
ALL_LOG_TYPES = (1 << 18) - 1


def frame_button(path, name, caption, on_click, pos, size=TAB_SIZE, image="buttons/button_blue.png"):
    return node(name, [sprite(image, size=list(size), on_click=on_click)],
                [node("Label", [text(caption, "Sans_48_Bold")], pos=[0, LABEL_Y, -1])], pos=pos)


def display_list(path, row_height):
    """A list view over a display area: the swiper (its own object, a click root) moves the rows;
    the viewer lays them out and draws them with its own camera, cut at the area's edge."""
    top = LIST_Y + LIST_SIZE[1] / 2
    first = top - row_height / 2
    return [
        node("Display", [panel([0.93, 0.95, 0.98], LIST_SIZE)], pos=[0, LIST_Y, -1]),
        node("Swiper", [{"type": "CSwiper", "m_ObjectToUpdate": path + "/Viewer/Rows",
                         "m_SwipeArea": ref(path + "/Face/Display", "CSprite"), "m_LockedAxis": 8,
                         "m_OffsetTransformPosition": [0, first, 0],
                         "m_MinDistanceOnReleaseMessages": TAP_DISTANCE}]),
    ], first


def viewer(path, template, first):
    return node("Viewer", [
        {"type": "CScrollViewer", "m_ParentItem": path + "/Viewer/Rows",
         "m_DisplayArea": ref(path + "/Face/Display", "CSprite"), "m_Swiper": ref(path + "/Swiper", "CSwiper"),
         "m_AnchorToTop": False, "m_ContentTypes": [ref(template, "CScrollViewItem")]},
    ], [node("Rows", pos=[0, first, 0])])


def slot(kind, name, obj):
    return {"m_Type": kind, "m_Name": name, "m_Object": obj}


def row_text(name, value, font, x, path, align="CENTER", colour=INK):
    return node(name, [dict(text(value, font, colour=colour, align=align), m_UseLocalPosition=True)],
                pos=[x, -10, -1])


LB_TEMPLATE = LEADERBOARD + "/RowTemplate"
lb_row = with_layer(node("RowTemplate", [
    {"type": "CScrollViewItem", "m_ID": 0, "m_Size": [0, LB_ROW_HEIGHT, 0], "m_Items": [
        slot("Font", "ranking", LB_TEMPLATE + "/Ranking"), slot("Data", "playericon", LB_TEMPLATE + "/PlayerIcon"),
        slot("Font", "title", LB_TEMPLATE + "/Title"), slot("Font", "score", LB_TEMPLATE + "/Score"),
        slot("Data", "editname", LB_TEMPLATE + "/EditName")]},
], [
    node("Bar", [dict(panel([0.82, 0.87, 0.94], LB_ROW_SIZE), m_UseLocalPosition=True)]),
    row_text("Ranking", "1st", "Sans_32_Regular", LB_COLUMNS["Ranking"], LB_TEMPLATE),
    node("PlayerIcon", [dict(sprite("icons/star.png", scale=0.4, colour=(0.9, 0.55, 0.1)), m_UseLocalPosition=True)],
         pos=[LB_COLUMNS["PlayerIcon"], 0, -1]),
    row_text("Title", "player", "Sans_48_Regular", LB_COLUMNS["Title"], LB_TEMPLATE, align="LEFT"),
    row_text("Score", "0", "Sans_48_Bold", LB_COLUMNS["Score"], LB_TEMPLATE),
    # Only the device's row shows it; a tap (not a swipe) asks for the player's name.
    node("EditName", [dict(sprite("buttons/button_green.png", size=list(EDIT_SIZE)), m_UseLocalPosition=True,
                           m_ButtonData={"m_ButtonType": "Single",
                                         "m_Rules": [rule(LEADERBOARD + "/Swiper", "CSwiper", "IsTap")],
                                         "m_OnRelease": [call(LB_TEMPLATE, "CScrollViewItem", "EditName")],
                                         "m_AudioSettings": {"m_Audio": "tap", "m_Volume": 0.4}})],
         [node("Label", [dict(text("Edit", "Sans_32_Regular"), m_UseLocalPosition=True)], pos=[0, -6, -1])],
         pos=[LB_COLUMNS["EditName"], 0, -1]),
], active=False), ROW_LAYER)

lb_list, lb_first = display_list(LEADERBOARD, LB_ROW_HEIGHT)


def board_button(name):
    return frame_button(LEADERBOARD + "/Face", name, name,
                        [call(SERVICES, GS, "ShowLeaderboard", name.lower()), call(SERVICES, GS, "SwapLeaderboards")],
                        [BOARD_BUTTON_X[name], BOARD_BUTTON_Y, -1], size=(300, 96),
                        image="buttons/button_green.png")


def panel_fade(path):
    # Faded in: the game services switch its list on; faded out: the panel goes.
    return fade(scan_from=path + "/Face", on_fade_in=[call(SERVICES, GS, "DisplayScrollView")],
                on_fade_out=[act(path, "Disable")], speed=5)


leaderboard_panel = node("Leaderboard", [
    {"type": "CLeaderboardComp", "m_LeaderType": "Social",
     "m_Description": ref(LEADERBOARD + "/Face/Description", "CBaseBitmapFont"),
     "m_LoggedInNote": LEADERBOARD + "/Face/Offline",
     "m_FadeAnim": ref(LEADERBOARD, "CFadeGraphicsArray"),
     "m_LocalLeaderboardButton": LEADERBOARD + "/Face/Weekly",
     "m_GlobalLeaderboardButton": LEADERBOARD + "/Face/Best"},
    panel_fade(LEADERBOARD),
], [
    node("Face", [], [
        node("Heading", [text("Leaderboard", "Sans_96_Bold", colour=INK)], pos=[0, PANEL_TITLE_Y, -1]),
        node("Description", [text("", "Sans_32_Regular", colour=INK)], pos=[0, PANEL_TITLE_Y - 75, -1]),
        node("Offline", [text("Offline: only this device's scores", "Sans_32_Regular", colour=(0.7, 0.2, 0.1))],
             pos=[0, PANEL_TITLE_Y - 110, -1], active=False),
        board_button("Weekly"), board_button("Best"),
    ] + lb_list[:1]),
] + lb_list[1:] + [lb_row, viewer(LEADERBOARD, LB_TEMPLATE, lb_first)], pos=[0, 0, -2], active=False)

ACH_TEMPLATE = ACH_PANEL + "/RowTemplate"
ach_row = with_layer(node("RowTemplate", [
    {"type": "CScrollViewItem", "m_ID": 0, "m_Size": [0, ACH_ROW_HEIGHT, 0], "m_Items": [
        slot("Graphic", "icon", ACH_TEMPLATE + "/Icon"), slot("Font", "title", ACH_TEMPLATE + "/Title"),
        slot("Font", "description", ACH_TEMPLATE + "/Description"), slot("Font", "points", ACH_TEMPLATE + "/Points"),
        slot("Data", "tick", ACH_TEMPLATE + "/Tick")]},
], [
    node("Bar", [dict(panel([0.82, 0.87, 0.94], ACH_ROW_SIZE), m_UseLocalPosition=True)]),
    node("Icon", [dict(sprite("icons/trophy.png", scale=0.6, colour=(0.85, 0.45, 0.1)), m_UseLocalPosition=True)],
         pos=[-370, 0, -1]),
    node("Title", [dict(text("", "Sans_48_Bold", colour=INK, align="LEFT"), m_UseLocalPosition=True)],
         pos=[-290, 22, -1]),
    node("Description", [dict(text("", "Sans_32_Regular", colour=INK, align="LEFT"), m_UseLocalPosition=True)],
         pos=[-290, -44, -1]),
    node("Points", [dict(text("", "Sans_32_Regular", colour=INK), m_UseLocalPosition=True)], pos=[320, 30, -1]),
    node("Tick", [dict(sprite("icons/check.png", scale=0.5, colour=(0.1, 0.55, 0.25)), m_UseLocalPosition=True)],
         pos=[370, -30, -1]),
], active=False), ROW_LAYER)

ach_list, ach_first = display_list(ACH_PANEL, ACH_ROW_HEIGHT)

achievements_panel = node("Achievements", [
    {"type": "CAchievementComp", "m_CompletedLabel": ref(ACH_PANEL + "/Face/Completed", "CBaseBitmapFont"),
     "m_PointsLabel": ref(ACH_PANEL + "/Face/Points", "CBaseBitmapFont"),
     "m_FadeAnim": ref(ACH_PANEL, "CFadeGraphicsArray")},
    panel_fade(ACH_PANEL),
], [
    node("Face", [], [
        node("Heading", [text("Achievements", "Sans_96_Bold", colour=INK)], pos=[0, PANEL_TITLE_Y, -1]),
        node("Completed", [text("", "Sans_48_Regular", colour=INK)], pos=[0, PANEL_TITLE_Y - 80, -1]),
        node("Points", [text("", "Sans_32_Regular", colour=INK)], pos=[0, PANEL_TITLE_Y - 135, -1]),
    ] + ach_list[:1]),
] + ach_list[1:] + [ach_row, viewer(ACH_PANEL, ACH_TEMPLATE, ach_first)], pos=[0, 0, -2], active=False)

# The statistics: the frame alone in the game services; here it shows this week's table.
stats_panel = node("Stats", [
    {"type": "CLocalScoresUI", "m_HeightOffset": STATS_ROW_HEIGHT, "m_LocalScoreComp": ref(SCORES, "CLocalScores"),
     "m_PrefabParent": STATS + "/Rows", "m_LocalScorePrefab": ref(template, "CLocalScorePrefab"),
     "m_TopPoint": STATS + "/Top", "m_BottomPoint": STATS + "/Bottom"},
], [
    node("Heading", [text("This week", "Sans_96_Bold", colour=INK)], pos=[0, PANEL_TITLE_Y, -1]),
    node("Rows", pos=[0, STATS_TOP, -1]),
    node("Top", pos=[0, STATS_TOP + STATS_ROW_HEIGHT / 2, 0]),
    node("Bottom", pos=[0, STATS_TOP - 10 * STATS_ROW_HEIGHT, 0]),
], pos=[0, 0, -2], active=False)

SHOW_STATS = [act(STATS, "Enable"), call(STATS, "CLocalScoresUI", "Show", "weekly")]
HIDE_STATS = [act(STATS, "Disable")]

frame = node(PANELS, [
    fade(scan_from=PANELS + "/Face", on_fade_in=[call(SERVICES, GS, "DisplayScrollView")],
         on_fade_out=[act(PANELS, "Disable")], speed=5),
], [
    node("Face", [], [
        node("Dim", [sprite("panels/dark.png", size=[W * 2, H * 2], slice_=40, max_alpha=0.7)], pos=[0, 0, 0]),
        node("Frame", [sprite("panels/dialog.png", size=list(FRAME_SIZE), slice_=60)], pos=[0, FRAME_Y, -1]),
    ]),
    frame_button(PANELS, "BoardTab", "Board", HIDE_STATS + [call(SERVICES, GS, "DisplayLeaderboard")],
                 [TAB_X[0], TAB_Y, -3]),
    frame_button(PANELS, "AwardsTab", "Awards", HIDE_STATS + [call(SERVICES, GS, "DisplayAchievements")],
                 [TAB_X[1], TAB_Y, -3]),
    frame_button(PANELS, "StatsTab", "Stats", [call(SERVICES, GS, "DisplayStats")] + SHOW_STATS,
                 [TAB_X[2], TAB_Y, -3]),
    frame_button(PANELS, "Close", "Close", [call(SERVICES, GS, "Close")], [0, CLOSE_Y, -3],
                 image="buttons/button_green.png"),
    leaderboard_panel, achievements_panel, stats_panel,
], pos=[0, 0, PANEL_Z], active=False)

PANEL_CLICKS = [PANELS + "/" + n for n in ("BoardTab", "AwardsTab", "StatsTab", "Close")] + \
    [LEADERBOARD + "/Face/Weekly", LEADERBOARD + "/Face/Best"]
# The base screen takes no taps while the panels are up.
BASE_OFF = [call("Clicks", "CGenericClickList", "Enable", "0")]
BASE_ON = [call("Clicks", "CGenericClickList", "Enable", "1,0.25")]

# ---- the name entry and its dialog ------------------------------------------------------------------
name_dialog = node(NAME, [
    fade(scan_from=NAME, on_fade_out=[act(NAME, "Disable")], speed=5),
], [
    node("Panel", [sprite("panels/dialog.png", size=list(NAME_PANEL), slice_=60)]),
    node("Heading", [text("Your name", "Sans_96_Bold", colour=INK)], pos=[0, 170, -1]),
    node("EntryBox", [sprite("panels/dark.png", size=list(ENTRY_BOX), slice_=40)], pos=[0, ENTRY_BOX_Y, -1]),
    node("Hint", [text("Return keeps it, Escape keeps the old one", "Sans_32_Regular", colour=INK)],
         pos=[0, -200, -1]),
], pos=[0, NAME_Y, -60], active=False)

NAME_LISTS = ["PanelClicks", "EditClicks"]
# The list rows are drawn by the list's own camera, over everything else, so the leaderboard
# panel steps aside while the dialog is up.
name_entry = node("NameEntry", [
    {"type": "CMobileNameEntry", "m_DefaultValue": "Player", "m_PlayerPrefsValue": PLAYER_NAME_KEY,
     "m_OnShowEntryMessages": [call("Dialogs", "CDialogManager", "ShowDialog", "enterName")],
     "m_FinishEntryMessages": [{"m_ID": 0, "m_OnFinishEntryMessages": [
         call("GameManager", "CGameManager", "EnterNameCompleted")]}],
     "m_OnCancelEntryMessages": [call("Dialogs", "CDialogManager", "HideDialogViaName", "enterName")]},
])

dialogs = node("Dialogs", [
    {"type": "CDialogManager", "m_DialogData": [{
        "m_Name": "enterName", "m_MinTimeBeforeCloseAllowed": 0, "m_DialogObjects": [NAME],
        "m_Show": [act(NAME, "Enable"), act(LEADERBOARD, "Disable")] +
                  [call(n, "CGenericClickList", "Enable", "0") for n in NAME_LISTS],
        "m_Hide": [call(NAME, "CFadeGraphicsArray", "Fade", "off"), act(LEADERBOARD, "Enable")] +
                  [call(n, "CGenericClickList", "Enable", "1,0.25") for n in NAME_LISTS]}]},
])

services = node(SERVICES, [
    {"type": GS,
     "m_UI": {"m_CommonUIFadeComp": ref(PANELS, "CFadeGraphicsArray"), "m_NameEntryComp": ref("NameEntry", "CMobileNameEntry")},
     "m_InternetSettings": {"m_LocalLeaderboardOnly": True, "m_CheckConnection": False},
     "m_Components": {"m_LocalScoresComp": ref(SCORES, "CLocalScores")},
     "m_LeaderboardSettings": {"m_CheckAndModifyRanking": True, "m_ShowPlayerIcon": True,
                               "m_LeaderboardComp": ref(LEADERBOARD, "CLeaderboardComp"),
                               "m_ScrollViewer": ref(LEADERBOARD + "/Viewer", "CScrollViewer"),
                               "m_ClickList": ref("EditClicks", "CGenericClickList"),
                               "m_Leaderboards": BOARDS},
     "m_Notifications": {"m_DisplayTime": NOTE_SECONDS, "m_BannerComp": ref(NOTE, "CNotificationBannerComp")},
     "m_Achievements": {"m_AllowLocalAchievements": True, "m_BannerComp": ref(BANNER, "CAchievementBannerComp"),
                        "m_AchievementComp": ref(ACH_PANEL, "CAchievementComp"),
                        "m_ScrollViewer": ref(ACH_PANEL + "/Viewer", "CScrollViewer"),
                        "m_Data": [achievement(i) for i in range(len(ACHIEVEMENTS))]},
     "m_OnOpenMessages": BASE_OFF,
     "m_OnCloseMessages": BASE_ON + HIDE_STATS},
])


def services_button(name, caption, on_click, x, y=EXTRA_BUTTON_Y, size=(420, 110)):
    return node(name, [sprite("buttons/button_green.png", size=list(size), on_click=on_click)],
                [node("Label", [text(caption, "Sans_48_Bold")], pos=[0, LABEL_Y, -1])], pos=[x, y, -1])


# "Unlock" asks for every demo achievement (a completed one is not queued again).
unlock_button = services_button(
    "Unlock", "Unlock", [call(SERVICES, GS, "UnlockAchievement", a[0]) for a in ACHIEVEMENTS],
    EXTRA_BUTTON_X[0])
notify_button = services_button(
    "Notify", "Notify", [call(SERVICES, GS, "DisplayNotificationFromInspector",
                              "%d,Notification,Banners show one after another" % NOTE_SECONDS)], EXTRA_BUTTON_X[1])
PANEL_OPENERS = [("Leaderboard", "Board", [call(SERVICES, GS, "DisplayLeaderboard")]),
                 ("AchievementsButton", "Awards", [call(SERVICES, GS, "DisplayAchievements")]),
                 ("StatsButton", "Stats", [call(SERVICES, GS, "DisplayStats")] + SHOW_STATS)]
panel_buttons = [services_button(n, c, m, x, PANEL_BUTTON_Y, (300, 110)) for (n, c, m), x in zip(PANEL_OPENERS, BUTTON_X)]
BASE_BUTTONS = [n for n, _, _ in TABLES] + [n for n, _, _ in PANEL_OPENERS] + ["Unlock", "Notify"]

game_root = root(["Clicks", "PanelClicks", LEADERBOARD + "/Swiper", ACH_PANEL + "/Swiper", "EditClicks"])
# Every log type on the console, as in the game, so a run shows the game services' steps.
game_root["components"][0]["m_LogSettings"]["m_LogTypes"] = ALL_LOG_TYPES
objects = [game_root] + managers() + [
    # The player's name is user data, so the name entry and the leaderboard rows find it stored.
    node("MetaData", [{"type": "CMetaData", "m_Groups": [{"m_Name": "default", "m_Data": []}]}]),
    node("GameManager", [{"type": "CGameManager", "m_MetaData": "MetaData"}]),
    heading("Score tables", "Random scores at every start; the star marks the latest"),
    node("Panel", [panel([0.2, 0.25, 0.33], (W - 40, ROWS * ROW_HEIGHT + 60))],
         pos=[0, FIRST_ROW_Y - (ROWS - 1) * ROW_HEIGHT / 2, 1]),
    row_template,
    node("Rows", pos=[0, FIRST_ROW_Y, 0]),
    # Moved onto the row of the latest post; the star sits just left of the row's bar.
    node("Marker", [], [node("Star", [dict(sprite("icons/star.png", scale=0.45, colour=(1, 0.8, 0.2)),
                                            m_UseLocalPosition=True)], pos=[MARKER_X, 0, -3])], active=False),
] + [table_button(n, c, a, x) for (n, c, a), x in zip(TABLES, BUTTON_X)] + panel_buttons + [
    unlock_button, notify_button,
    node("Clicks", [{"type": "CGenericClickList", "m_ProcessGenericClicks": BASE_BUTTONS}]),
    node("PanelClicks", [{"type": "CGenericClickList", "m_ProcessGenericClicks": PANEL_CLICKS}]),
    node("EditClicks", [{"type": "CGenericClickList"}]),
    scores, services, frame, name_entry, dialogs, name_dialog, achievement_banner, notification_banner,
]

write("scores", "the score tables' panel and the game services' panels, which no screen shows yet", objects)
