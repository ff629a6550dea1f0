# The chat scene (cardgames --scene chat): a chat column whose lines shift up as "Say" adds a
# message, a player spawner, and the share buttons (a headless or desktop share keeps the message,
# and the picture of the screen, in the data folder). The holders of build-time settings and the
# empty placeholder managers are placed here too, so the scene shows them loading.
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref, sprite, text, button
from widget_scenes import root, managers, heading, write

LINE_HEIGHT = 64
COLUMN = (-480, -560)          # the bottom line's place
LINES = ["Hello there!", "Anyone for a game of Pyramid?", "I just cleared Klondike in 94 moves",
         "Clock is all luck", "Pairs next?", "Good game, everyone"]
BUTTONS_X, BUTTONS_Y, BUTTON_STEP = 250, 560, 150
SHARE = {"message": "Come and play the card games with me", "link": "https://example.com/cardgames"}
PLAYER_AT = (-250, 300)


def chat():
    return node("Chat", [{
        "type": "CChat", "m_TextHeight": LINE_HEIGHT, "m_TextLinePrefab": "Chat/LineTemplate",
        "m_Parent": "Chat/Column",
    }, {
        "type": "CChatLines", "m_ChatComp": ref("Chat", "CChat"), "m_Lines": LINES,
    }], [
        # Placed under the column by its offset, which the chat sets line by line.
        node("LineTemplate", [dict(text("", "Sans_32_Regular", align="LEFT"), m_Anchor="Inherited")], active=False),
        node("Column", pos=[COLUMN[0], COLUMN[1], -1]),
    ])


def players():
    return node("Players", [{
        "type": "CPlayers", "m_Parent": "Players/Team",
        "m_PlayerPrefabs": [{"m_State": "Idle", "m_Prefab": "Players/PlayerTemplate", "m_PlayerId": 1}],
    }], [
        node("PlayerTemplate", [sprite("buttons/round_blue.png", size=[120, 120])], [
            node("Face", [sprite("icons/star.png", scale=0.8)], pos=[0, 0, -1])], active=False),
        node("Team"),
    ], pos=[PLAYER_AT[0], PLAYER_AT[1], -2])


def share():
    return node("Share", [{
        "type": "CShareApp", "m_GameComp": ref("Game", "Game"), "m_DefaultSubject": "Card games",
        "m_DefaultMessage": SHARE["message"], "m_DefaultLink": SHARE["link"],
        "m_LocaleShareData": [{"m_DeviceType": "Android", "link": SHARE["link"]}],
    }])


def settings_holders():
    return node("Build settings", [
        {"type": "CPreBuildProcess", "m_ActualProductName": "Card games", "m_BundleIdentifier": "com.example.cardgames"},
        {"type": "CIconResize"},
        {"type": "ScreenShotManager"},
        {"type": "CActionManager"},
        {"type": "CKongregate"},
        {"type": "CTurnBasedMultiplayer"},
        {"type": "CGameServices"},
    ])


BUTTONS = [
    ("Say", "Say", [call("Chat", "CChatLines", "Say")]),
    ("Spawn", "Spawn", [call("Players", "CPlayers", "SpawnPlayer", "Default")]),
    ("ShareImage", "Share picture", [call("Share", "CShareApp", "Share", "image")]),
    ("ShareText", "Share text", [call("Share", "CShareApp", "Share", "text")]),
]


def buttons():
    return node("Buttons", children=[
        button("Buttons", name, [BUTTONS_X, BUTTONS_Y - i * BUTTON_STEP, 0], label, clicks, "Main")
        for i, (name, label, clicks) in enumerate(BUTTONS)])


objects = [root(["Buttons/" + name for name, _, _ in BUTTONS])] + managers() + [
    heading("Chat and sharing", "Say adds a line at the bottom"),
    chat(),
    players(),
    share(),
    settings_holders(),
    buttons(),
]

write("chat", "the chat column, the player spawner and sharing", objects)
