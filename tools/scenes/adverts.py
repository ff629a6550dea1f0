# The boot scene's adverts: the advert front door (switched on by Game once consent is settled),
# the game's own fallback adverts and their banners and full-screen panels, shown while the device
# is offline or the player has refused adverts. wire(objects) adds them to the finished object list.
from boot_kit import DIALOG_PANEL, INK, overlay
from scene_kit import H, act, button, call, fade, node, ref, sprite, text

FRONT_DOOR = "Managers/AdMediationServer"
CHECKS = "Managers/InternalAdverts"
CONSENT = "Managers/Consent"
ROOT = "Adverts"
# Where the advertising SDK places its banner: along the bottom edge, where the fallback banners
# stand in for it, clear of the title's logo and the tables' top band.
BANNER_LOCATION = "Bottom"
NO_WIFI_BANNER = ROOT + "/NoWifiBanner"
NO_CONSENT_BANNER = ROOT + "/NoConsentBanner"
NO_WIFI_FULLSCREEN = ROOT + "/NoWifiFullscreen"
NO_CONSENT_FULLSCREEN = ROOT + "/NoConsentFullscreen"

# The click lists a full-screen panel holds off while it is up; its close button is on the dialog list.
HELD_LISTS = ["Lists/Hud", "Lists/Main", "Lists/Card", "Lists/Title"]

PANEL_Z = -95        # in front of every dialog
BANNER_Z = -80
BANNER_SIZE = [1080, 96]
BANNER_Y = -H / 2 + 48  # along the bottom edge of the design, clear of the HUD at the top
HEADING_Y = 175
REASON_Y = 20
CLOSE_Y = -220


def fullscreen(path, heading, reason):
    """A panel over the game: the dimmed view, the dialog art, a heading, a line and Close."""
    name = path.split("/")[-1]
    return node(name, [
        {"type": "CInternalFullscreen", "m_GeneralClickLists": [ref(l, "CGenericClickList") for l in HELD_LISTS]},
        fade(scan_from=path, on_fade_out=[act(path, "Disable")], speed=5),
    ], [
        overlay(),
        node("Panel", [sprite("panels/dialog.png", size=[DIALOG_PANEL[0], 620], slice_=60)], pos=[0, 0, -1]),
        node("Heading", [text(heading, "Sans_96_Bold", INK)], pos=[0, HEADING_Y, -2]),
        node("Reason", [text(reason, "Sans_48_Regular", INK)], pos=[0, REASON_Y, -2]),
        button(path, "CloseButton", [0, CLOSE_Y, -3], "Close",
               [call(path, "CFadeGraphicsArray", "Fade", "off")], "Dialog"),
    ], pos=[0, 0, PANEL_Z], active=False)


def banner(path, caption, colour):
    # No fade: the checks switch a banner off and on again at every check, which would replay it.
    name = path.split("/")[-1]
    return node(name, None, [
        node("Strip", [sprite("panels/dark.png", size=BANNER_SIZE, slice_=40, max_alpha=0.85)], pos=[0, 0, 0]),
        node("Reason", [text(caption, "Sans_32_Regular", colour)], pos=[0, -4, -1]),
    ], pos=[0, BANNER_Y, BANNER_Z], active=False)


def fallbacks():
    return node(ROOT, [{"type": "CDontDestroyOnLoad"}], [
        banner(NO_WIFI_BANNER, "No connection", (1, 1, 1)),
        banner(NO_CONSENT_BANNER, "Adverts are off", (1, 1, 1)),
        fullscreen(NO_WIFI_FULLSCREEN, "You are offline", "Adverts help keep this game free."),
        fullscreen(NO_CONSENT_FULLSCREEN, "No adverts", "You can change this in Privacy choices."),
    ])


def back_end():
    """The advertising back-end. Its app-open lists (loaded, closed) come once the app-open step is
    over, whichever way it ended, and again on every later app-open advert. The title is up from
    the start, so nothing waits on them yet: a record that brought the title in would, coming after
    the player has opened a table, put the title over the table."""
    return {"type": "CAdmob", "m_AndroidRefocusedAds": True, "m_IsChildFriendly": False,
            "m_OpenAtStartDetails": {"m_OnClosedMessages": [], "m_OnLoadedMessages": []}}


def managers():
    """The front door, inactive until Game's hand-off, and the fallback checks beside it."""
    return [
        node("AdMediationServer", [
            {"type": "CAdMediationServer", "m_BannerLocation": BANNER_LOCATION,
             "m_GDPRConsentComp": ref(CONSENT, "GDPRConsent"),
             "m_InternalAdvertisingComp": ref(CHECKS, "CInternalAdvertChecks"),
             "m_AdvertisingComp": ref(FRONT_DOOR, "CAdmob")},
            back_end(),
        ], active=False),
        node("InternalAdverts", [{
            "type": "CInternalAdvertChecks",
            "m_ConsentComp": ref(CONSENT, "GDPRConsent"),
            "m_AdvertisingComp": ref(FRONT_DOOR, "CAdMediationServer"),
            "m_AdmobComp": ref(FRONT_DOOR, "CAdmob"),
            "m_NoWifiBanner": NO_WIFI_BANNER, "m_NoConsentBanner": NO_CONSENT_BANNER,
            "m_NoWifiFullscreen": NO_WIFI_FULLSCREEN, "m_NoConsentFullscreen": NO_CONSENT_FULLSCREEN}]),
    ]


def find(objects, path):
    names = path.split("/")
    level = objects
    found = None
    for n in names:
        found = next(o for o in level if o["name"] == n)
        level = found.get("children", [])
    return found


def component(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)


def wire(objects):
    """Adds the adverts to the boot scene's objects and points Game and the consent at the front door."""
    managers_node = find(objects, "Managers")
    managers_node["children"].extend(managers())
    objects.append(fallbacks())
    component(find(objects, "Game"), "Game")["m_AdvertMediationServerComp"] = ref(FRONT_DOOR, "CAdMediationServer")
    component(find(objects, CONSENT), "GDPRConsent")["m_AdvertMediationServerComp"] = ref(FRONT_DOOR, "CAdMediationServer")
    find(objects, CONSENT)["active"] = False  # the remote-configuration gate switches it on
