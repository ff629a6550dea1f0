# The game services and the local score tables, in the boot scene so that their start-up runs with
# the game's: the tables load once the user data has, the game services read their data file at
# start (Import), seed the leaderboard keys and build the boards from the high-score table. Both
# live for the whole run. No screen shows them yet and no table posts a score.
from scene_kit import call, node, ref

KEEP = {"type": "CDontDestroyOnLoad"}
PATH = "GameServices"
SERVICES = "GameServices.CGameServices"  # the registry's name: the global placeholder is another class
LOCAL_SCORES = PATH + "/LocalScores"
DATA_FILE = "gameservices/gameservices.xml"
# Rows per table and the day the weekly table starts again.
MAX_SCORES = 10
WEEKLY_RESET = "Monday"


def services():
    return node("GameServices", [
        {"type": SERVICES,
         "m_XmlDataFile": DATA_FILE,
         # No online back-end: the boards are built on the device whatever the network says.
         "m_InternetSettings": {"m_LocalLeaderboardOnly": True},
         "m_Components": {"m_LocalScoresComp": ref(LOCAL_SCORES, "CLocalScores")}},
        # The data file is read before the first physics step, so the start-up sequence works on
        # its lists.
        {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [call(PATH, SERVICES, "Import")]},
        KEEP,
    ], [node("LocalScores", [{"type": "CLocalScores", "m_MaxScoresStored": MAX_SCORES,
                              "m_ResetWeeklyOnDay": WEEKLY_RESET}])])
