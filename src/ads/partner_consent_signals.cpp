// GDPRConsent's hand-off of the consent outcome: the mediated networks' consent calls, the
// advertising SDK's cookie-consent entry, the "npa" request and the advert start on Game.
#include "ads/android_preferences.h"
#include "ads/gdpr_consent.h"
#include "core/game.h"
#include "core/util.h"
#include "engine/log.h"
#include "platform/platform.h"

#include <exception>
#include <functional>

namespace {

// The same key is looked up and deleted through AndroidPreferences and written through the
// partners' setInt, so all of these must keep using this one constant.
constexpr const char* kCookieConsentKey = "gad_has_consent_for_cookies";
// Goes with each setGDPRStatus call, the no-consent one included; setCCPAStatus takes no version.
constexpr const char* kLiftoffVersion = "v1.0.0";

bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return Util::ToLower(text).find(Util::ToLower(part)) != std::string::npos;
}

std::string trueFalse(bool value) { return value ? "True" : "False"; }
std::string upperTrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

// The last "|"-segment that names Android (any case), or "".
std::string lastAndroidSegment(const std::string& text) {
    // The loop has no break, so a later match replaces an earlier one: "android,a|ios,l|Android,m"
    // gives "Android,m". With no match the result stays empty, which callers read as nothing set
    // for this platform.
    std::string segment;
    for (const std::string& s : Util::Split(text, '|'))
        if (containsIgnoringCase(s, "android")) segment = s;
    return segment;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

engine::PartnerConsent& partners() { return engine::Platform::partners(); }

}  // namespace

// Takes the start-up route: with playerChanged false, the short cut in sendConsent may return
// before any network is called.
void GDPRConsent::SetConsent(bool value) { sendConsent(value, false); }

// Settles which laws apply and which values are forced, then either takes the short cut (cookie
// entry and advert start only) or goes on to the cookie entry, "npa", the enabled networks and the
// advert start, in that order.
void GDPRConsent::sendConsent(bool value, bool playerChanged) {
    // Recorded before the debug setting can overwrite `value`, so the list keeps what the caller
    // passed in.
    m_ConsentOutcomes.push_back(value);
    if (engine::Platform::consent().consentStatus() == engine::ConsentStatus::NotRequired &&
        m_AutoDisableConsentCodeIfNotNeeded)
        AutoDisableConsentCode();
    log("[ SetConsent: " + trueFalse(value) + " ]");

    // Read once and handed to each network. The first two decide whether a GDPR or CCPA call is
    // made at all, the forced pair only which value it carries. With "android,gdpr", no network
    // gets a CCPA call.
    const bool gdpr = CheckForConsentType(_ConsentType::GDPR);
    const bool ccpa = CheckForConsentType(_ConsentType::CCPA);
    const bool gdprForced = CheckIfGDPRIsForcedOn();
    const bool ccpaForced = CheckIfCCPAIsForcedOn();
    log("[ isGDPRRequired ( Or set via RemoteConfig ): " + trueFalse(gdpr) + " ]");
    log("[ isCCPARequried ( Or set via RemoteConfig ): " + trueFalse(ccpa) + " ]");

    bool tcf = false;
    // A stored TCF string counts only while this check is switched on; otherwise `tcf` stays false
    // and cannot trigger the short cut.
    if (m_CheckForTCFString) {
        tcf = m_DoWeHaveTCFConsentString;
        log(tcf ? "[ ADMOB: TCF: We have a TCF string so we don't need to go through the 'setconsent' calls ]"
                : "[ ADMOB: TCF: We don't have a TCF string so let's process the 'setconsent' calls ]");
    }
    // Must come before the short cut: from here on `value` feeds the cookie entry, "npa", the
    // networks and m_State on both routes.
    if (m_ForceDebugConsent_Android) value = true;

    if (containsIgnoringCase(m_AdvertsDisabled, "ignoreCode") || containsIgnoringCase(m_AdvertsDisabled, "ignoreAllSettings") ||
        tcf) {
        log("[ Admob: ignoreCode, has been found so just ignore all SetConsent code ]");
        if (!playerChanged) {
            // The short cut skips only "npa" and the network calls. The cookie entry is still
            // handled, and adverts are still asked to start, even after a refusal.
            CheckSetGADFlag(value);
            if (!m_AdvertMediationServerComp) log("[ m_AdvertMediationServerComp = NULL ]");
            requestAdvertStart();
            if (value) m_State = _AdvertState::AdvertsAllowed;
            log("[ Admob: ignoreCode, Return without setting any AdPartner Consent Calls ]");
            return;
        }
        // The player has just changed their choice in the privacy options: the partners and "npa"
        // must hear of it, whatever the short cut says for the start-up pass.
        log("[ Admob: The player changed their consent, so pass it on to the AdPartners anyway ]");
    }

    log("[ AdMob: Recheck Consent Just Incase Forced Changed ( Consent: " + trueFalse(value) + " ) ]");
    // Has to run before the four m_Use...ConsentCode tests below, because it sets those flags from
    // the configured text.
    SplitAndSetConsentCodes();
    CheckSetGADFlag(value);

    log("[ AdMob: Check the 'NPA' flags ]");
    // Without a Game instance the "npa" step is passed over and the networks are still served.
    if (Game* game = Game::Instance()) {
        // Clearing wins when both settings are on: "D" is then sent and the player's choice is
        // not.
        if (m_ClearNPAPlayerPrefFlag) {
            game->NPAPlayerPrefsString("D");
            game->UpdateNPAPLayerPrefs(true);
        } else if (m_SetNPAPlayerPrefFlag) {
            // The sense is the reverse of consent, since "npa" asks for non-personalised adverts:
            // consent true gives "0", a refusal gives "1".
            game->NPAPlayerPrefsString(value ? "0" : "1");
            game->UpdateNPAPLayerPrefs(true);
        }
    }

    log("[ AdMob: Process AdPartner Consent Calls ]");
    // Each sender catches standard exceptions itself, so a failing network does not keep the ones
    // after it, or the advert start, from running.
    if (m_UseApplovinConsentCode) sendAppLovin(value, gdpr, ccpa, gdprForced, ccpaForced);
    if (m_UseUnity3DConsentCode) sendUnityAds(value, gdpr, ccpa, gdprForced, ccpaForced);
    if (m_UseMintegralConsentCode) sendMintegral(value, gdpr, ccpa, gdprForced, ccpaForced);
    if (m_UseLiftOffConsentCode) sendLiftoff(value, gdpr, ccpa, gdprForced, ccpaForced);

    // Only consent moves m_State here; a refusal leaves it as it was, yet the start below is
    // requested either way.
    if (value) {
        log("[ SetConsent ] Adverts Allowed, Set to allow Consented Adverts");
        m_State = _AdvertState::AdvertsAllowed;
    }
    requestAdvertStart();
}

void GDPRConsent::requestAdvertStart() {
    if (Game* game = Game::Instance()) game->ShowAdvertOnMainThread(true);
}

// ---- the four networks ------------------------------------------------------------------------------

namespace {

// One network's calls. When one fails, the network is told there is no consent (each call on its
// own, so one failing again does not stop the others) and the next network is still served.
void guarded(const char* network, const std::function<void()>& send, const std::vector<std::function<void()>>& noConsent,
             const std::function<void(const std::string&)>& log) {
    // `send` may fail halfway. If the GDPR call went through with true and the CCPA call then
    // threw, the no-consent list runs from its beginning and so also replaces the value already
    // sent. Only exceptions derived from std::exception are caught.
    try {
        send();
    } catch (const std::exception& e) {
        log(std::string("[ SetConsent: ") + network + " failed ( " + e.what() + " ), so send no consent ]");
        for (const auto& call : noConsent) {
            try {
                call();
            } catch (const std::exception& again) {
                log(std::string("[ SetConsent: ") + network + " failed again ( " + again.what() + " ) ]");
            }
        }
    }
}

}  // namespace

// AppLovin's two calls have opposite senses: consent true becomes setHasUserConsent(true) and
// setDoNotSell(false). Forcing sends those same two values whatever the choice was.
void GDPRConsent::sendAppLovin(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced) {
    auto& appLovin = partners().appLovin;
    auto send = [&] {
        const std::vector<std::string> items = Util::Split(m_OverrideApplovinValues, ',');
        // The empty test comes first so that items[0] is not relied on for an empty setting. Empty
        // or "0" follows the player's choice, "1" uses the configured items, and any other first
        // item sends nothing.
        if (m_OverrideApplovinValues.empty() || items[0] == "0") {
            log("[ Set Applovin Consented ( Auto ) ( " + trueFalse(value) + " ) ]");
            if (gdpr) appLovin.setHasUserConsent(gdprForced ? true : value);
            if (ccpa) appLovin.setDoNotSell(ccpaForced ? false : !value);
        } else if (items[0] == "1") {
            // The log line reads both items before any call is made, so "1,true", which lacks a
            // third item, throws here and ends in the no-consent calls, even where only GDPR
            // applies.
            log("[ Set Applovin Consented ( Manual ) ( " + items.at(1) + "," + items.at(2) + " ) ]");
            if (gdpr) appLovin.setHasUserConsent(gdprForced ? true : Util::ParseBool(items.at(1)));
            if (ccpa) appLovin.setDoNotSell(ccpaForced ? false : !Util::ParseBool(items.at(2)));
        }
    };
    // Holds a call only for a law that applies, so the fallback does not raise one that `send`
    // would have left out. The lambdas capture by reference and are run before this method
    // returns.
    std::vector<std::function<void()>> noConsent;
    if (gdpr) noConsent.push_back([&] { appLovin.setHasUserConsent(false); });
    if (ccpa) noConsent.push_back([&] { appLovin.setDoNotSell(true); });
    guarded("AppLovin", send, noConsent, [this](const std::string& t) { log(t); });
}

// Both Unity keys mean consent when true, so nothing is negated here, unlike AppLovin's
// do-not-sell value.
void GDPRConsent::sendUnityAds(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced) {
    auto& unity = partners().unityAds;
    auto send = [&] {
        const std::vector<std::string> items = Util::Split(m_OverrideUnityValues, ',');
        if (m_OverrideUnityValues.empty() || items[0] == "0") {
            log("[ Set UnityAds Consented ( Auto ) ( " + trueFalse(value) + " ) ]");
            if (gdpr) unity.setConsentMetaData("gdpr.consent", gdprForced ? true : value);
            if (ccpa) unity.setConsentMetaData("privacy.consent", ccpaForced ? true : value);
        } else {
            log("[ Set UnityAds Consented ( Manual ) ( " + items.at(1) + "," + items.at(2) + " ) ]");
            if (gdpr) unity.setConsentMetaData("gdpr.consent", gdprForced ? true : Util::ParseBool(items.at(1)));
            if (ccpa) unity.setConsentMetaData("privacy.consent", ccpaForced ? true : Util::ParseBool(items.at(2)));
        }
    };
    std::vector<std::function<void()>> noConsent;
    if (gdpr) noConsent.push_back([&] { unity.setConsentMetaData("gdpr.consent", false); });
    if (ccpa) noConsent.push_back([&] { unity.setConsentMetaData("privacy.consent", false); });
    guarded("UnityAds", send, noConsent, [this](const std::string& t) { log(t); });
}

void GDPRConsent::sendMintegral(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced) {
    auto& mintegral = partners().mintegral;
    auto send = [&] {
        const std::vector<std::string> items = Util::Split(m_OverrideMintegralValues, ',');
        if (m_OverrideMintegralValues.empty() || items[0] == "0") {
            log("[ Set Mintegral Consented ( Auto ) ( " + trueFalse(value) + " ) ]");
            if (gdpr) mintegral.setConsentStatus(gdprForced ? true : value);
            if (ccpa) mintegral.setDoNotTrackStatus(ccpaForced ? false : !value);
        } else if (items[0] == "1") {
            log("[ Set Mintegral Consented ( Manual ) ( " + items.at(1) + " ) ]");
            // One item serves both laws: it is the consent status as it stands and the
            // do-not-track status negated. Two items are therefore enough.
            const bool v = Util::ParseBool(items.at(1));
            if (gdpr) mintegral.setConsentStatus(gdprForced ? true : v);
            if (ccpa) mintegral.setDoNotTrackStatus(ccpaForced ? false : !v);
        }
    };
    std::vector<std::function<void()>> noConsent;
    if (gdpr) noConsent.push_back([&] { mintegral.setConsentStatus(false); });
    if (ccpa) noConsent.push_back([&] { mintegral.setDoNotTrackStatus(true); });
    guarded("Mintegral", send, noConsent, [this](const std::string& t) { log(t); });
}

void GDPRConsent::sendLiftoff(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced) {
    auto& liftoff = partners().liftoff;
    log("[ SetConsent ] LiftOff: Check for Consented Adverts");
    bool manualCCPA = true;
    std::string pair1 = "1";
    bool forceModify = m_ModifyLiftOffConsent_Android;
    try {
        // The lower-cased text is stored back, which lets the plain, case-sensitive searches for
        // "android" below match any spelling.
        m_LiftOffManuallySetCCPAValue = Util::ToLower(m_LiftOffManuallySetCCPAValue);
        // Here the first segment naming the platform counts.
        for (const std::string& segment : Util::Split(m_LiftOffManuallySetCCPAValue, '|')) {
            if (segment.find("android") == std::string::npos) continue;
            forceModify = m_ModifyLiftOffConsent_Android;
            // Dropping the platform name leaves the two values: "android,0,1" becomes "0,1", so
            // `first` is "0" and pair1 is "1".
            const std::vector<std::string> pair = Util::Split(replaceAll(segment, "android,", ""), ',');
            const std::string first = pair.at(0);
            // With fewer than two values this throws before pair1 or manualCCPA has changed, and
            // the method carries on with their defaults.
            pair1 = pair.at(1);
            manualCCPA = Util::ParseBool(first);
            break;
        }
    } catch (const std::exception&) {
        log("[ SetConsent ] LiftOff: Failed to Parse 'm_LiftOffManuallySetCCPAValue_IOS / "
            "m_LiftOffManuallySetCCPAValue_Android'");
    }
    log("[ SetConsent ] LiftOff: manuallySetCCPAValue = " + upperTrueFalse(manualCCPA));

    auto send = [&] {
        // On this branch the values come from the settings alone and `value` is not used. A
        // configured CCPA value of true with its inversion on is sent as false.
        if (forceModify) {
            log("[ SetConsent ] LiftOff: forceModifyConsent = TRUE");
            // The inversions apply to this call's copies: the stored settings stay as configured, so
            // every call sends the same values.
            bool forceCCPA = m_LiftOffForceCCPA_Consent_Android;
            bool forceGDPR = m_LiftOffForceGDPR_Consent_Android;
            if (m_LiftOffInvertCCPAConsent) {
                log("[ SetConsent ] LiftOff: m_LiftOffInvertCCPAConsent = TRUE");
                forceCCPA = !forceCCPA;
            }
            if (m_LiftOffInvertGDPRConsent) {
                log("[ SetConsent ] LiftOff: m_LiftOffInvertGDPRConsent = TRUE");
                forceGDPR = !forceGDPR;
            }
            log("[ SetConsent ] LiftOff: m_LiftOffForceGDPR_Consent_Android = " + upperTrueFalse(forceGDPR));
            if (gdpr) liftoff.setGDPRStatus(forceGDPR, kLiftoffVersion);
            log("[ SetConsent ] LiftOff: m_LiftOffForceCCPA_Consent_Android = " + upperTrueFalse(forceCCPA));
            if (ccpa) liftoff.setCCPAStatus(forceCCPA);
        } else {
            log("[ SetConsent ] LiftOff: forceModifyConsent = FALSE");
            // A forced value goes out as configured; the inversion applies only to the player's
            // choice.
            if (gdpr)
                liftoff.setGDPRStatus(gdprForced ? m_LiftOffForceGDPR_Consent_Android : (m_LiftOffInvertGDPRConsent ? !value : value),
                                      kLiftoffVersion);
            if (ccpa) {
                bool status = value;
                // The order sets the precedence: forced value, then manual value, then inversion,
                // then the plain choice. Unforced, with manual off and inversion on, a choice of
                // true is sent as false.
                if (ccpaForced) status = m_LiftOffForceCCPA_Consent_Android;
                else if (manualCCPA) status = Util::ParseBool(pair1);
                else if (m_LiftOffInvertCCPAConsent) status = !value;
                liftoff.setCCPAStatus(status);
            }
        }
    };
    std::vector<std::function<void()>> noConsent;
    if (gdpr) noConsent.push_back([&] { liftoff.setGDPRStatus(false, kLiftoffVersion); });
    if (ccpa) noConsent.push_back([&] { liftoff.setCCPAStatus(false); });
    guarded("LiftOff", send, noConsent, [this](const std::string& t) { log(t); });
}

// ---- the rules ------------------------------------------------------------------------------------

bool GDPRConsent::CheckForConsentType(_ConsentType type) {
    // Only this platform's segment counts: "android,gdpr|ios,ccpa" requires GDPR but not CCPA. The
    // match is on part of the text, so "forceGDPRConsentOn" in that segment also makes GDPR
    // required.
    const std::string segment = lastAndroidSegment(m_GeneralConsentCodeRequried);
    if (type == _ConsentType::GDPR) return containsIgnoringCase(segment, "gdpr");
    if (type == _ConsentType::CCPA) return containsIgnoringCase(segment, "ccpa");
    return false;
}

// Searches the whole setting, not just the Android segment. A match in another platform's segment
// has no effect on the networks unless the Android one also names GDPR.
bool GDPRConsent::CheckIfGDPRIsForcedOn() { return containsIgnoringCase(m_GeneralConsentCodeRequried, "forceGDPRConsentOn"); }

bool GDPRConsent::CheckIfCCPAIsForcedOn() { return containsIgnoringCase(m_GeneralConsentCodeRequried, "forceCCPAConsentOn"); }

void GDPRConsent::SplitAndSetConsentCodes() {
    log("[ SplitAndSetConsentCodes: " + m_DeviceAdSourceConsentCode + " ]");
    // A text this short counts as not configured, and the four flags keep their present values.
    if (m_DeviceAdSourceConsentCode.size() < 3) return;
    try {
        const std::string segment = lastAndroidSegment(m_DeviceAdSourceConsentCode);
        // All are cleared first, so a network is on only if the segment lists it; with no Android
        // segment, all four stay off.
        m_UseApplovinConsentCode = m_UseLiftOffConsentCode = m_UseMintegralConsentCode = m_UseUnity3DConsentCode = false;
        if (segment.size() < 2) return;
        const std::vector<std::string> items = Util::Split(segment, ',');
        // Starts at 1 because the first item is the platform name. "android,a,mintegral" switches
        // on AppLovin and Mintegral only.
        for (std::size_t i = 1; i < items.size(); ++i) {
            const std::string& item = items[i];
            // A full name may be part of an item, but a single letter must be the whole item;
            // otherwise the "l" in "applovin" would switch on LiftOff.
            if (containsIgnoringCase(item, "applovin") || item == "a" || item == "A") m_UseApplovinConsentCode = true;
            if (containsIgnoringCase(item, "liftoff") || item == "l" || item == "L") m_UseLiftOffConsentCode = true;
            if (containsIgnoringCase(item, "mintegral") || item == "m" || item == "M") m_UseMintegralConsentCode = true;
            if (containsIgnoringCase(item, "unity3D") || item == "u" || item == "U") m_UseUnity3DConsentCode = true;
        }
    } catch (const std::exception&) {
        // If reading the text throws, every network is switched on, so each is told the outcome
        // rather than left out.
        m_UseApplovinConsentCode = m_UseLiftOffConsentCode = m_UseMintegralConsentCode = m_UseUnity3DConsentCode = true;
    }
}

void GDPRConsent::CheckSetGADFlag(bool consentValue) {
    const std::string& text = m_SetGADConsentFlagManually;
    const std::vector<std::string> items = Util::Split(text, ',');
    bool setEvenIfZero = true;
    if (AndroidPreferences::HasKey(kCookieConsentKey)) {
        log("[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag ]");
        // Deleting comes before the "ignore" test, so a text holding both words removes the entry
        // and then returns without writing a new one.
        if (containsIgnoringCase(text, "delete")) {
            log("[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag, we are now deleting it ]");
            AndroidPreferences::DeleteKey(kCookieConsentKey);
        } else {
            log("[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag, ignoring it for the moment ]");
        }
    } else {
        log("[ AdMob: 'gad_has_consent_for_cookies' Flag Not Present ]");
    }
    if (containsIgnoringCase(text, "ignore")) {
        log("[ SetGADConsentFlagManually: ( ignore ) so just return, it is optional anyway ]");
        return;
    }
    // With a third item of "0", a refusal writes nothing while consent still writes 1. If "delete"
    // has just removed the entry, a refusal then puts nothing in its place.
    if (items.size() >= 3 && items[2] == "0") setEvenIfZero = false;
    engine::Console::write("[ GDPRConsent: SetGADConsentFlagManually ( " + text + " )]");
    engine::Console::write("[ GDPRConsent: SetGADConsentCookiePrefFlag ( " + trueFalse(m_SetGADConsentCookiePrefFlag) + " )]");
    engine::Console::write("[ GDPRConsent: setGADEvenIfZero ( " + trueFalse(setEvenIfZero) + " )]");
    // This switch governs only the writing; a deletion asked for above has already happened.
    if (!m_SetGADConsentCookiePrefFlag) return;
    // The entry follows the player's choice: 1 for consent, 0 for a refusal (left unwritten when the
    // third item asks not to write zeros). A refusal is never written as 1.
    try {
        // A failed write is logged and goes no further, so sendConsent can still reach its later
        // steps.
        if (consentValue) partners().setInt(kCookieConsentKey, 1);
        else if (setEvenIfZero) partners().setInt(kCookieConsentKey, 0);
    } catch (const std::exception& e) {
        log(std::string("[ SetGADConsentFlagManually: the cookie entry could not be written ( ") + e.what() + " ) ]");
    }
}
