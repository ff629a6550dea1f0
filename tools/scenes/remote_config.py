# The boot scene's start-up gate of the adverts: it applies the stored ad-unit strings, fetches the
# remote configuration and then switches the consent object on (which starts inactive), or switches
# it on anyway when offline, switched off or out of time. wire(objects) adds it to the managers.
from scene_kit import node, ref

GATE = "Managers/RemoteConfig"
CONSENT = "Managers/Consent"
FRONT_DOOR = "Managers/AdMediationServer"


def gate():
    return node("RemoteConfig", [{
        "type": "CConsentFormSelection",
        "m_GDPRConsentComp": ref(CONSENT, "GDPRConsent"),
        "m_AdServerComp": ref(FRONT_DOOR, "CAdMediationServer"),
    }])


def wire(objects):
    """Puts the gate under the managers, after the consent object and the front door it points at."""
    managers_node = next(o for o in objects if o["name"] == "Managers")
    managers_node["children"].append(gate())
