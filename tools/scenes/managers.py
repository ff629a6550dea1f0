# The root object, the input controller and the managers: the asset preloader, atlases, fonts,
# sounds, the user-data store, the build date, localisation, the game manager hub, the help
# manager, the anchor manager and the settings' managers.
import help_pages
import settings
import shell
from scene_kit import H, W, call, node, ref

# The product the store pages name (the Apple id needs more than eight characters to be complete).
PRODUCT = {"m_CompanyName": "Card Table Games", "m_ProductName": "Solitaire Collection",
           "m_PackageName": "org.cardtable.solitairecollection", "m_AppleAppStoreId": "1512345678"}
CLEAR_COLOUR = [0.05, 0.3, 0.16, 1]
ATLASES = ["cards", "ui", "backgrounds"]
FONTS = [("Sans_32_Regular", "sans32"), ("Sans_48_Regular", "sans48"), ("Sans_48_Bold", "sans48bold"),
         ("Sans_96_Bold", "sans96bold")]
SOUNDS = ["music", "chime", "stackComplete", "complete", "gameover", "wrongButton", "correctHighLow", "multiplier",
          "tap", "flip"]
MUSIC = "music,1,1,0.5"  # the music loops from the start at half volume
# What lives for the whole run survives later scene loads.
KEEP = {"type": "CDontDestroyOnLoad"}
PRELOADER = "Managers/Preloader"
STRING_TABLE = "localization/strings"
# Files the preloader confirms it can read from the streaming assets folder before the registries
# load; the game has none, so the fonts and atlases load on the third physics step.
PRELOAD_FILES = []


def game(click_roots):
    """The root: screen metrics, the 2D camera, logging, the click roots in the order they get each
    press, the user-data store and the product settings."""
    return node("Game", [{
        "type": "Game",
        "m_UIData": {"m_ScaleType": "ScaleToFitWidth", "m_FitWholeDesign": True, "m_DesignedScreenWidth": W,
                     "m_DesignedScreenHeight": H, "m_AspectModifier": {"keys": [[0, 1], [10, 1]]}, "m_ShowFPS": False},
        "m_LogSettings": {"m_OnScreen": False, "m_LogTypes": 262143},
        "m_2DCameraArray": [{"m_Camera": ref("Game/Camera", "Camera")}],
        "m_ProcessGenericClicks": click_roots,
        "m_MetaDataComp": "Managers/MetaData",
        "m_ProductSettings": PRODUCT,
    }, KEEP], [node("Camera", [{"type": "Camera", "orthographicSize": H / 2, "backgroundColor": CLEAR_COLOUR}],
              pos=[0, 0, -100])])


def controller():
    return node("Controller", [{"type": "CGame_Controller"}, KEEP])


def game_manager():
    return node("GameManager", [{
        "type": "CGameManager",
        "m_MetaData": "Managers/MetaData",
        "m_HudComp": ref("Shell/HUD", "CHUD"),
        "m_TitleComp": ref("Title", "CTitle"),
        "m_MainComp": ref("Shell", "CMain"),
        "m_CardManagerComp": ref("CardManager", "CCardManager"),
        "m_SettingDialogComp": ref(settings.SD, "CSettingsDialog"),
        "m_TitleClickList": ref("Lists/Title", "CGenericClickList"),
        "m_MainClickList": ref("Lists/Main", "CGenericClickList"),
        "m_HudClickList": ref("Lists/Hud", "CGenericClickList"),
        "m_DialogClickList": ref("Lists/Dialog", "CGenericClickList"),
        "m_CardManagerClickList": ref("Lists/Card", "CGenericClickList"),
        "m_GameTypeClickList": ref("Lists/GameType", "CGenericClickList"),
        "m_HelpManagerClickList": ref("Lists/Help", "CGenericClickList"),
        "m_HelpManagerComp": ref("Managers/Help", "CHelpManager"),
        "m_ThemeManagerComp": ref("Managers/Theme", "CTheme"),
        "m_AudioCheckComp": ref("Managers/AudioCheck", "CAudioCheck"),
        "m_RedealComp": ref("Managers/Redeal", "CRedealAdvert"),
        "m_TitleSettingsComp": ref(settings.TS, "CTitleSettings"),
    }])


def managers(anchors):
    """The managers; `anchors` are the scene's anchored components the anchor manager refreshes."""
    return node("Managers", [KEEP], [
        # The start-up loader: once its files are confirmed it has the font registry and then the
        # atlas registry load and rebuild every text and sprite already made, wherever it stands
        # in the scene.
        node("Preloader", [{"type": "CAssetBundleManager", "m_State": "PreLoad",
                            "m_AtlasManager": ref("Managers/Atlases", "CAtlasManager"),
                            "m_FontManager": ref("Managers/Fonts", "CFontManager"),
                            "m_AudioLibrary": ref("Managers/Audio", "CAudioLibrary"),
                            "m_PreLoadAssets": PRELOAD_FILES}]),
        node("Atlases", [
            {"type": "CAtlasManager", "m_AssetBundleManager": ref(PRELOADER, "CAssetBundleManager"), "m_AtlasData": [
                {"m_Name": n, "m_AtlasData": "atlases/%s.xml" % n} for n in ATLASES]}]),
        node("Fonts", [
            {"type": "CFontManager", "m_ScanViaInspector": True, "m_InitialFontList": [
                {"m_Name": n, "m_AssetName": a, "m_FontXmlFile": "textures/fonts/" + a} for n, a in FONTS]}]),
        node("Audio", [
            {"type": "CAudioLibrary", "m_AudioItems": [
                {"m_Name": n, "m_AudioFile": "sounds/" + n, "m_AudioType": "Music" if n == "music" else "SFX"}
                for n in SOUNDS]},
            {"type": "CSendMessages", "m_OnStart": True, "m_Messages": [
                call("Managers/Audio", "CAudioLibrary", "Play", MUSIC)]}]),
        node("MetaData", [{"type": "CMetaData", "m_Groups": [{"m_Name": "default", "m_Data": [
            {"m_Type": "_String", "m_ValueLabel": "concurrentGames", "m_Value": "0"},
            {"m_Type": "_String", "m_ValueLabel": "highestScore", "m_Value": "0"}]}]}]),
        node("BuildDate", [{"type": "BuildDate"}]),
        # The string table and the language choice ("localizationId", first run "en_UK"); the
        # scene's texts are written in English already, so none waits for it.
        node("Localization", [{"type": "CLocalization", "m_LocalizationData": STRING_TABLE}]),
        game_manager(),
        help_pages.manager(),
        shell.lozenge_pools(),
        # Gives every anchor the root's test device and places it once when the scene starts.
        node("Anchors", [{"type": "CAnchorManager", "m_GameComp": ref("Game", "Game"), "m_AnchorComps": anchors}]),
    ] + settings.managers())
