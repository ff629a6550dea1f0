# The game services and the local score tables, in the boot scene so that their start-up runs with
# the game's: the tables load once the user data has, the game services read their data file at
# start (Import), seed the leaderboard keys and build the boards from the high-score table. Both
# live for the whole run, with the achievement and notification banners that slide in at the top
# over every screen. No screen shows the panels yet and no table posts a score.
from scene_kit import call, node, ref, sprite, text

KEEP = {"type": "CDontDestroyOnLoad"}
PATH = "GameServices"
SERVICES = "GameServices.CGameServices"  # the registry's name: the global placeholder is another class
LOCAL_SCORES = PATH + "/LocalScores"
DATA_FILE = "gameservices/gameservices.xml"
# Rows per table and the day the weekly table starts again.
MAX_SCORES = 10
WEEKLY_RESET = "Monday"
# The banners, in front of every screen and dialog; each slides down into its place.
BANNER = PATH + "/AchievementBanner"
BANNER_Y = 830
BANNER_Z = -95
BANNER_SIZE = (1000, 220)
BANNER_SLIDE = 320  # the banner starts this far above its place
NOTE = PATH + "/NotificationBanner"
NOTE_Y = 560
NOTE_SIZE = (900, 170)
INK = (0.12, 0.16, 0.24)


def slide_in(root_name, rise, on_enable):
    """Slides the object down into its place over half a second (backwards: up and out)."""
    return {"type": "CTransformAnimate", "m_Object": root_name,
            "m_VerticalAnimate": {"keys": [[0, rise], [0.35, -12], [0.5, 0]]},
            "m_Flags": {"m_RunOnEnable": on_enable, "m_UseLocalPosition": True}}


def banner_text(name, value, font, pos, colour=INK, align="CENTER"):
    return node(name, [dict(text(value, font, colour=colour, align=align), m_UseLocalPosition=True)], pos=pos)


def panel(colour, size):
    return sprite("panels/white.png", size=list(size), colour=colour)


def achievement_banner(path=BANNER, z=BANNER_Z):
    """The achievement banner at `path` (its last part names the object); the scores scene has one too."""
    return node(path.rsplit("/", 1)[-1], [
        {"type": "CAchievementBannerComp", "m_Object": path,
         "m_Title": ref(path + "/Title", "CBaseBitmapFont"), "m_UnlockText": ref(path + "/Unlock", "CBaseBitmapFont"),
         "m_Points": ref(path + "/Points", "CBaseBitmapFont"), "m_Icon": ref(path + "/Icon", "CSprite")},
        slide_in(path, BANNER_SLIDE, True),
    ], [
        node("Frame", [dict(panel([0.98, 0.86, 0.45], BANNER_SIZE), m_UseLocalPosition=True)]),
        node("Icon", [dict(sprite("icons/star.png", scale=0.55, colour=(0.85, 0.45, 0.1)), m_UseLocalPosition=True)],
             pos=[-400, 0, -1]),
        banner_text("Caption", "Achievement unlocked", "Sans_32_Regular", [60, 62, -1]),
        banner_text("Title", "", "Sans_48_Bold", [60, 6, -1]),
        banner_text("Unlock", "", "Sans_32_Regular", [60, -46, -1]),
        banner_text("Points", "", "Sans_32_Regular", [400, 62, -1]),
    ], pos=[0, BANNER_Y, z], active=False)


def notification_banner(path=NOTE, z=BANNER_Z):
    return node(path.rsplit("/", 1)[-1], [
        {"type": "CNotificationBannerComp", "m_Title": ref(path + "/Title", "CBaseBitmapFont"),
         "m_Description": ref(path + "/Text", "CBaseBitmapFont"), "m_TransformAnim": ref(path, "CTransformAnimate")},
        slide_in(path, BANNER_SLIDE + 200, False),
    ], [
        node("Frame", [dict(panel([0.16, 0.2, 0.3], NOTE_SIZE), m_UseLocalPosition=True)]),
        banner_text("Title", "", "Sans_48_Bold", [0, 30, -1], colour=(1, 1, 1)),
        banner_text("Text", "", "Sans_32_Regular", [0, -36, -1], colour=(0.85, 0.9, 0.96)),
    ], pos=[0, NOTE_Y, z])


def services():
    return node("GameServices", [
        {"type": SERVICES,
         "m_XmlDataFile": DATA_FILE,
         # No online back-end: the boards are built on the device whatever the network says.
         "m_InternetSettings": {"m_LocalLeaderboardOnly": True},
         "m_Components": {"m_LocalScoresComp": ref(LOCAL_SCORES, "CLocalScores")},
         "m_Notifications": {"m_BannerComp": ref(NOTE, "CNotificationBannerComp")},
         "m_Achievements": {"m_BannerComp": ref(BANNER, "CAchievementBannerComp")}},
        # The data file is read before the first physics step, so the start-up sequence works on
        # its lists.
        {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [call(PATH, SERVICES, "Import")]},
        KEEP,
    ], [node("LocalScores", [{"type": "CLocalScores", "m_MaxScoresStored": MAX_SCORES,
                              "m_ResetWeeklyOnDay": WEEKLY_RESET}]),
        achievement_banner(), notification_banner()])
