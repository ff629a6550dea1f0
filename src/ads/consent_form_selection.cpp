/*
 * Holds the advert chain back until the start-up settings are in place, then switches the consent
 * object on, whether or not a configuration arrives. FixedUpdate drives it with two countdowns: a
 * short wait before the fetch and a time-out kept in GDPRConsent. The fetch runs as a routine that
 * signs in, subscribes and asks; the service then calls ApplyRemoteSettings, which checks the
 * document as a whole, copies the recognised keys in table order and flattens the document into
 * m_Values. GDPRConsent is the shared state, and its settings should be final before its object
 * goes active, because its own steps start the consent form.
 */
#include "ads/consent_form_selection.h"

#include "ads/ad_mediation_server.h"
#include "core/util.h"
#include "engine/culture.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "platform/platform.h"

#include <exception>
#include <utility>

ENGINE_COMPONENT(CConsentFormSelection, void)
ENGINE_RECORD_NAMED(CConsentFormSelection::CValue, "CConsentFormSelection.CValue")

namespace {

using engine::OrderedJson;

// GDPRConsent::ClearNotesDisplayedValue deletes this same key through its own literal, so the two
// spellings must stay equal.
constexpr const char* kNotesDateKey = "displayedNotesDate";
// What a missing notes date starts as: 1 January 2025.
constexpr engine::CivilTime kFirstNotesDate{2025, 1, 1, 0, 0, 0};
// What an unreadable date counts as: nothing is earlier.
constexpr engine::CivilTime kEarliestDate{1, 1, 1, 0, 0, 0};
// No configuration nests this deep; a document that does is damaged or hostile.
constexpr std::size_t kDeepestNesting = 100;

// The recognised keys, in the order they are read. A line's "{0}" is the value.
struct RemoteKey {
    // Picks the branch in applyKeys. Text and AdvertSwitches rows must set text, and Flag rows
    // must set flag, because applyKeys uses those pointers without a null test. The other kinds
    // leave both null.
    enum Kind { Text, AdvertSwitches, Notes, Flag, AdUnitIos, AdUnitAndroid };
    const char* name;
    Kind kind;
    std::string GDPRConsent::*text = nullptr;
    bool GDPRConsent::*flag = nullptr;
    // Null keeps the value out of the log that applyKeys writes. Flag rows need no line, since
    // GetBoolValue logs them itself.
    const char* line = nullptr;
};

// A plain text or on/off setting needs only a row here to be read. ProblemWith walks the same
// rows, so a new key is also checked for holding a plain value. A key in the document without a
// row changes nothing in GDPRConsent and only ends up in m_Values.
const RemoteKey kRemoteKeys[] = {
    {"AdvertTypesDisabled", RemoteKey::AdvertSwitches, &GDPRConsent::m_AdvertsDisabled, nullptr,
     "Config: m_AdvertsDisabled: {0}"},
    {"DisplayNotes", RemoteKey::Notes},
    {"DeviceAdSourceConsentCode", RemoteKey::Text, &GDPRConsent::m_DeviceAdSourceConsentCode, nullptr,
     "Config: m_DeviceAdSourceConsentCode: {0}"},
    {"OverrideApplovinConsentValues", RemoteKey::Text, &GDPRConsent::m_OverrideApplovinValues, nullptr,
     "Config: m_OverrideApplovinValues: {0}"},
    {"OverrideUnityConsentValues", RemoteKey::Text, &GDPRConsent::m_OverrideUnityValues, nullptr,
     "Config: m_OverrideUnityValues"},
    {"OverrideMintegralConsentValue", RemoteKey::Text, &GDPRConsent::m_OverrideMintegralValues, nullptr,
     "Config: m_OverrideMintegralValues"},
    {"SetGADConsentFlagManually", RemoteKey::Text, &GDPRConsent::m_SetGADConsentFlagManually, nullptr,
     "Config: setGADConsentFlagManually [ {0} ]"},
    {"GeneralConsentCodeRequried", RemoteKey::Text, &GDPRConsent::m_GeneralConsentCodeRequried, nullptr,
     "Config: GeneralConsentCodeRequried [ {0} ]"},
    {"AutoDisableConsentCodeIfNotNeeded", RemoteKey::Flag, nullptr, &GDPRConsent::m_AutoDisableConsentCodeIfNotNeeded},
    {"forcedDebugConsent_Android", RemoteKey::Flag, nullptr, &GDPRConsent::m_ForceDebugConsent_Android},
    {"CheckForTCFString", RemoteKey::Flag, nullptr, &GDPRConsent::m_CheckForTCFString},
    {"LiftOffInvertCCPAConsent", RemoteKey::Flag, nullptr, &GDPRConsent::m_LiftOffInvertCCPAConsent},
    {"LiftOffInvertGDPRConsent", RemoteKey::Flag, nullptr, &GDPRConsent::m_LiftOffInvertGDPRConsent},
    {"UseApplovinConsentCode", RemoteKey::Flag, nullptr, &GDPRConsent::m_UseApplovinConsentCode},
    {"UseLiftOffConsentCode", RemoteKey::Flag, nullptr, &GDPRConsent::m_UseLiftOffConsentCode},
    {"UseUnity3DConsentCode", RemoteKey::Flag, nullptr, &GDPRConsent::m_UseUnity3DConsentCode},
    {"UseMintegralConsentCode", RemoteKey::Flag, nullptr, &GDPRConsent::m_UseMintegralConsentCode},
    {"SetNPAPlayerPrefFlag", RemoteKey::Flag, nullptr, &GDPRConsent::m_SetNPAPlayerPrefFlag},
    {"ClearNPAPlayerPrefFlag", RemoteKey::Flag, nullptr, &GDPRConsent::m_ClearNPAPlayerPrefFlag},
    {"SetGADConsentCookiePrefFlag", RemoteKey::Flag, nullptr, &GDPRConsent::m_SetGADConsentCookiePrefFlag},
    {"ModifyLiftOffConsent_Android", RemoteKey::Flag, nullptr, &GDPRConsent::m_ModifyLiftOffConsent_Android},
    {"LiftOffForceGDPR_Consent_Android", RemoteKey::Flag, nullptr, &GDPRConsent::m_LiftOffForceGDPR_Consent_Android},
    {"LiftOffForceCCPA_Consent_Android", RemoteKey::Flag, nullptr, &GDPRConsent::m_LiftOffForceCCPA_Consent_Android},
    {"LiftOffManuallySetCCPAValue", RemoteKey::Text, &GDPRConsent::m_LiftOffManuallySetCCPAValue, nullptr, nullptr},
    {"AdUnitId_iOS", RemoteKey::AdUnitIos},
    {"AdUnitId_Android", RemoteKey::AdUnitAndroid},
};

// Without a runtime a step counts as zero seconds, so the countdowns stand still.
float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

bool online() { return engine::isOnline(engine::Platform::reachability().current()); }

// Both sides are lowered, so the switch names may be passed in mixed case. An empty part is found
// in every text.
bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return Util::ToLower(text).find(Util::ToLower(part)) != std::string::npos;
}

// A failed write is logged and goes no further, because CheckProcessNotes runs in the middle of
// applyKeys and an exception from here would leave the remaining keys unread.
void savePrefs(engine::Preferences& prefs) {
    try {
        prefs.save();
    } catch (const std::exception& e) {
        engine::Console::error(std::string("[ CConsentFormSelection: cannot save the preferences ] ") + e.what());
    }
}

// How deep the document nests (a scalar is 0), counted without recursion.
std::size_t nesting(const OrderedJson& root, std::size_t stopAt) {
    // Each entry is a value still to be looked at, with the number of levels around it. The depth
    // is not yet known to be small, so a recursive count could exhaust the call stack that it is
    // meant to protect.
    std::vector<std::pair<const OrderedJson*, std::size_t>> open{{&root, 0}};
    std::size_t deepest = 0;
    while (!open.empty()) {
        // Copied out before the pop, which destroys the entry that back() refers to.
        auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_structured()) continue;
        // For {"a":{"b":1}} the root at depth 0 gives 1, the inner object at depth 1 gives 2 and
        // the scalar is passed over, so the result is 2. An empty object or array still counts as
        // a level.
        deepest = std::max(deepest, depth + 1);
        // Gives up at the first level past the limit, so for a deeper document the result is
        // stopAt + 1 and not the true depth.
        if (deepest > stopAt) return deepest;
        for (const OrderedJson& child : *value) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace

void CConsentFormSelection::CValue::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CValue::m_Name);
    info.field("m_Value", &CValue::m_Value);
}

// m_Subscription is left out: it is an id handed out by the running service and would mean nothing
// in another run.
void CConsentFormSelection::describe(engine::ClassInfo& info) {
    using C = CConsentFormSelection;
    info.field("m_GDPRConsentComp", &C::m_GDPRConsentComp);
    info.field("m_AdServerComp", &C::m_AdServerComp);
    info.field("m_Values", &C::m_Values);
    info.field("m_InitialisedRemoteSettings", &C::m_InitialisedRemoteSettings);
    info.field("m_ProcessTimer", &C::m_ProcessTimer);
    info.field("m_CheckedSavedUnitId", &C::m_CheckedSavedUnitId);
}

void CConsentFormSelection::log(const std::string& text) {
    Util::Log(this, text, &object(), Logging::_LogType::Advertising);
}

void CConsentFormSelection::OnEnable() {
    CAdMediationServer* frontDoor = m_AdServerComp.get();
    if (!frontDoor) return;
    if (engine::SceneObject* notch = frontDoor->m_NotchParent.get()) {
        GDPRConsent* consent = m_GDPRConsentComp.get();
        // The notch object is on while banners stay up during play, and off when they are to be
        // hidden or there is no consent component. The flag has no row in kRemoteKeys, so a later
        // fetch does not overturn the choice made here.
        notch->setActive(consent && !consent->m_HideAdvertBannersWhenPlaying);
    }
}

// Zero stands for no subscription, so a gate that never got as far as the fetch skips the call,
// and a second call finds nothing left to undo.
void CConsentFormSelection::OnDestroy() {
    if (m_Subscription != 0) engine::Platform::remoteConfig().unsubscribeFetchCompleted(m_Subscription);
    m_Subscription = 0;
}

// The time-out, the start without a fetch and the applied configuration all end here. Two of them
// can happen in one run, as when an answer follows the time-out, and GDPRConsent's m_FormBeenShown
// then keeps its pass from starting twice.
void CConsentFormSelection::activateConsent() {
    if (GDPRConsent* consent = m_GDPRConsentComp.get()) consent->object().setActive(true);
}

// The order matters: stored ad-unit strings once, then the exit for finished settings, then the
// time-out, then the short timer. When both countdowns end in the same step the time-out wins and
// no fetch is started.
void CConsentFormSelection::FixedUpdate() {
    GDPRConsent* consent = m_GDPRConsentComp.get();
    if (!consent) {
        // Nothing below can work without the consent component, so the gate turns itself off,
        // which also keeps this message from coming on every step.
        log("[ CConsentFormSelection: ERROR: no consent component, so the adverts cannot start ]");
        setEnabled(false);
        return;
    }
    const float dt = stepTime();

    // Done before the fetch can start, so a string from the configuration is processed after the
    // stored one. Without preferences both strings are logged as missing and the flag is still
    // set, so there is no second attempt.
    if (!m_CheckedSavedUnitId) {
        log("[ Check and Process Unit's ]");
        engine::Preferences* prefs = engine::Preferences::current();
        if (prefs && prefs->hasKey("appUnitId_IOS"))
            consent->ProcessDataString(GDPRConsent::_Platform::iOS, prefs->getString("appUnitId_IOS"));
        else
            log("[ Missing iOS Unit ID ]");
        if (prefs && prefs->hasKey("appUnitId_ANDROID"))
            consent->ProcessDataString(GDPRConsent::_Platform::Android, prefs->getString("appUnitId_ANDROID"));
        else
            log("[ Missing Android Unit ID ]");
        m_CheckedSavedUnitId = true;
    }

    // ApplyRemoteSettings sets this flag, which stops the time-out from running on once an answer
    // has been handled.
    if (m_InitialisedRemoteSettings) return;

    // The time-out runs from the first step, whatever the fetch is doing.
    if (consent->m_RemoteConfigTimeOut > 0) {
        // A starting value of zero or less means no time-out, since the countdown is entered only
        // above zero. When it runs out the component is disabled but its subscription stays, which
        // is how a late answer still reaches ApplyRemoteSettings.
        consent->m_RemoteConfigTimeOut -= dt;
        if (consent->m_RemoteConfigTimeOut <= 0) {
            log("[ CConsentFormSelection: TimeOut so just move on and go into the app ]");
            activateConsent();
            setEnabled(false);
            return;
        }
    }

    if (m_ProcessTimer > 0) {
        // From 0.1 s, steps of 0.02 s take about five rounds. Once the timer is at or below zero
        // the block is not entered again, so the routine is not started anew on later steps.
        m_ProcessTimer -= dt;
        if (m_ProcessTimer <= 0) {
            // Read once, so that both decisions below rest on the same answer even if the
            // connection changes.
            const bool isOnline = online();
            if (isOnline && consent->m_RemoteConfigEnabled) {
                // The gate stays enabled so that the time-out keeps running.
                if (engine::Runtime* runtime = engine::Runtime::current())
                    runtime->startRoutine(*this, StartConfigProcess());
                return;
            }
            // Online with the remote configuration off counts as settled. Offline leaves the flag
            // false, although the consent object is switched on in both cases.
            if (isOnline) m_InitialisedRemoteSettings = true;
            activateConsent();
            setEnabled(false);
        }
    }
}

// An early return here leaves the consent object untouched and relies on the time-out in
// FixedUpdate to switch it on. On the good path the routine ends once the fetch is asked for, and
// the result comes in through the subscription.
engine::Routine CConsentFormSelection::StartConfigProcess() {
    log("[ RemoteConfig: Start ]");
    if (!online()) co_return;
    std::shared_ptr<engine::RemoteConfigTask> ready = InitializeRemoteConfigAsync();
    co_await engine::waitFor(ready);
    if (ready->failed()) {
        // The settings stay as they are; the time-out lets the app go on.
        log("[ RemoteConfig: ERROR: " + ready->error() + " ]");
        co_return;
    }
    engine::RemoteConfigService& service = engine::Platform::remoteConfig();
    // The service may call back after this component is gone, so the handler holds a Ref and asks
    // it for the gate at each call instead of keeping a bare this.
    engine::Ref<CConsentFormSelection> self(this);
    // A second subscription would apply each answer twice and add its pairs to m_Values twice.
    // Subscribing comes before fetchConfigs, so an answer cannot arrive while no handler is in
    // place.
    if (m_Subscription == 0)
        m_Subscription = service.subscribeFetchCompleted([self](const engine::RemoteConfigResponse& response) {
            if (CConsentFormSelection* gate = self.get()) gate->ApplyRemoteSettings(response);
        });
    service.fetchConfigs(userAttributes{}, appAttributes{});
}

// Returns the task at once and leaves it to initialise to finish it. Without a runtime no routine
// can run, so the task is finished here with an error; otherwise whoever waits on it would never
// go on.
std::shared_ptr<engine::RemoteConfigTask> CConsentFormSelection::InitializeRemoteConfigAsync() {
    auto done = std::make_shared<engine::RemoteConfigTask>();
    if (engine::Runtime* runtime = engine::Runtime::current()) runtime->startRoutine(*this, initialise(done));
    else done->finish("no main loop");
    return done;
}

// Every path must finish done, because StartConfigProcess is waiting on it. The pointer is taken
// by value so that the routine shares ownership of the task across its own waits.
engine::Routine CConsentFormSelection::initialise(std::shared_ptr<engine::RemoteConfigTask> done) {
    engine::RemoteConfigService& service = engine::Platform::remoteConfig();
    std::shared_ptr<engine::RemoteConfigTask> started = service.initializeAsync();
    co_await engine::waitFor(started);
    if (started->failed()) {
        done->finish(started->error());
        co_return;
    }
    if (!service.isSignedIn()) {
        std::shared_ptr<engine::RemoteConfigTask> signedIn = service.signInAnonymouslyAsync();
        co_await engine::waitFor(signedIn);
        if (signedIn->failed()) {
            done->finish(signedIn->error());
            co_return;
        }
    }
    done->finish();
}

// Looks at the document before anything is copied from it. An array under "DisplayNotes" makes the
// whole configuration unusable, while an array under a key that has no row passes and is only
// flattened.
std::string CConsentFormSelection::ProblemWith(const OrderedJson& config) {
    if (!config.is_object()) return "the configuration is not a JSON object";
    // Exactly 100 levels pass and 101 do not. TraverseJObject recurses once or more per level, so
    // this test has to come before it.
    if (nesting(config, kDeepestNesting) > kDeepestNesting)
        return "the configuration nests deeper than " + std::to_string(kDeepestNesting) + " levels";
    for (const RemoteKey& key : kRemoteKeys) {
        auto it = config.find(key.name);
        if (it != config.end() && it->is_structured())
            return std::string("\"") + key.name + "\" holds " + (it->is_object() ? "an object" : "an array") +
                   " instead of a value";
    }
    return {};
}

bool CConsentFormSelection::GetBoolValue(const OrderedJson& token, const std::string& name) {
    // The word only has to occur in the text, so "TRUE" reads as true. A value without it, such as
    // 1 or "yes", reads as false.
    const bool value = containsIgnoringCase(engine::remoteValueText(token), "true");
    log("Config: " + name + (value ? " ( TRUE )" : " ( FALSE )"));
    return value;
}

// The table and not the document sets the order. An absent key leaves its setting as it was, so
// defaults and scene values survive a partial configuration.
void CConsentFormSelection::applyKeys(GDPRConsent& consent, const OrderedJson& config) {
    for (const RemoteKey& key : kRemoteKeys) {
        auto it = config.find(key.name);
        const bool present = it != config.end();
        const std::string value = present ? engine::remoteValueText(*it) : std::string();
        switch (key.kind) {
        case RemoteKey::Text:
        case RemoteKey::AdvertSwitches:
            if (present) {
                // A key that is present replaces the old text as a whole, even when its value is
                // empty.
                consent.*key.text = value;
                if (key.line) log(engine::replacePlaceholders(key.line, value));
            }
            // The two flags are derived after the copy above, because they have to be read from
            // the new text.
            if (key.kind == RemoteKey::AdvertSwitches) {
                // Recomputed whether or not the key came: they follow the switches as they now stand.
                consent.m_UseFullscreenRefocusAds = containsIgnoringCase(consent.m_AdvertsDisabled, "useFullscreenRefocusAds");
                if (consent.m_UseFullscreenRefocusAds)
                    log("Config: m_AdvertsDisabled: Use Fullscreen Ads instead of OpenAtStart");
                consent.m_EnableOpenAtStartErrorCheck =
                    containsIgnoringCase(consent.m_AdvertsDisabled, "EnableOpenAtStartErrorCheck");
            }
            break;
        case RemoteKey::Notes:
            if (present) {
                // "05-03-25,New levels" gives the date "05-03-25" and the notes "New levels".
                // Without a comma the whole text becomes the notes, and the date and the shown
                // flag stay as they were.
                const std::vector<std::string> items = Util::Split(value, ',');
                consent.m_DisplayNotes = items.front();
                if (items.size() >= 2) {
                    consent.m_DisplayNotesDate = items[0];
                    consent.m_DisplayNotes = items[1];
                    // Called only after both fields are set, because it reads the date and logs
                    // the notes from GDPRConsent.
                    CheckProcessNotes();
                }
            }
            break;
        case RemoteKey::Flag:
            if (present) consent.*key.flag = GetBoolValue(*it, key.name);
            break;
        case RemoteKey::AdUnitIos:
            if (present) consent.ProcessDataString(GDPRConsent::_Platform::iOS, value);
            break;
        case RemoteKey::AdUnitAndroid:
            if (present) consent.ProcessDataString(GDPRConsent::_Platform::Android, value);
            break;
        }
    }
}

// The response itself is not read. As long as there is a consent component, a configuration that
// is absent, refused or fails while being read still leads to activateConsent at the end.
void CConsentFormSelection::ApplyRemoteSettings(const engine::RemoteConfigResponse&) {
    log("[ RemoteConfig: Process Remove Config Settings ]");
    GDPRConsent* consent = m_GDPRConsentComp.get();
    if (!consent) {
        log("[ CConsentFormSelection: ERROR: no consent component to apply the configuration to ]");
        return;
    }
    const OrderedJson* config = engine::Platform::remoteConfig().appConfig();
    if (config) {
        // Half a configuration is worse than none: one that cannot be used is left out whole.
        if (const std::string problem = ProblemWith(*config); !problem.empty()) {
            log("[ RemoteConfig: ERROR: " + problem + "; the configuration is ignored and the defaults stand ]");
            config = nullptr;
        }
    }
    if (config) {
        try {
            applyKeys(*consent, *config);
            // Flattening comes after the settings, so a failure in it cannot keep a recognised key
            // from being applied.
            TraverseJObject(*config, "");
        } catch (const std::exception& e) {
            // Whatever went wrong, the consent step must still start.
            log(std::string("[ RemoteConfig: ERROR: ") + e.what() + " ]");
        }
    }
    log("[ RemoteConfig: Finished Processing Remote Config Settings ]");
    log("[ RemoteConfig: TimeOut Timer Value: " + engine::formatNumber(consent->m_RemoteConfigTimeOut) + " ]");
    log("[ ADMOB: TCF: Initial TCF String Check ]");

    // Cleared first, so that with the check switched off, or without preferences, the answer is
    // false and not one left from an earlier call.
    consent->m_DoWeHaveTCFConsentString = false;
    if (consent->m_CheckForTCFString) {
        engine::Preferences* prefs = engine::Preferences::current();
        // IABTCF_TCString is the key under which the IAB consent framework stores its consent
        // string. Only its presence is tested, not its content.
        consent->m_DoWeHaveTCFConsentString = prefs && prefs->hasKey("IABTCF_TCString");
        log(consent->m_DoWeHaveTCFConsentString
                ? "[ ADMOB: TCF: We have found a TCF string ]"
                : "[ ADMOB: TCF: We don't have a TCF string, either first install or not needed ]");
    }

    // Comes after the settings, because the consent component's steps lead to ShowForm, which
    // reads them.
    activateConsent();
    m_InitialisedRemoteSettings = true;
}

// {"a":{"b":1},"c":[2,{"d":3}]} adds the pairs a.b = 1, c = 2 and c[1].d = 3, in document order.
// An empty object or array adds nothing. The recursion has no limit of its own and depends on the
// depth test in ProblemWith.
void CConsentFormSelection::TraverseJObject(const OrderedJson& object, const std::string& parentKey) {
    for (const auto& [name, value] : object.items()) {
        const std::string path = parentKey.empty() ? name : parentKey + "." + name;
        if (value.is_object()) TraverseJObject(value, path);
        else if (value.is_array()) TraverseJArray(value, path);
        else m_Values.emplace_back(path, engine::remoteValueText(value));
    }
}

// Only an object element gets its index into the path. Plain elements share the array's path, so
// three texts in a list give three pairs of the same name. An array inside an array becomes a
// single pair.
void CConsentFormSelection::TraverseJArray(const OrderedJson& array, const std::string& parentKey) {
    for (std::size_t i = 0; i < array.size(); ++i) {
        const OrderedJson& element = array[i];
        if (element.is_object()) TraverseJObject(element, parentKey + "[" + std::to_string(i) + "]");
        else m_Values.emplace_back(parentKey, engine::remoteValueText(element));
    }
}

void CConsentFormSelection::CheckProcessNotes() {
    GDPRConsent* consent = m_GDPRConsentComp.get();
    if (!consent) return;
    // Shown is the starting answer, so without preferences, where no date can be remembered, the
    // notes are not announced as new.
    consent->m_HaveWeShownNotes = true;
    const engine::Culture& invariant = engine::Culture::invariant();
    // An unreadable notes date becomes 1 January of year 1. That is later than no stored date, so
    // such notes do not count as new.
    const engine::CivilTime notesDate =
        engine::Culture::parsePattern("dd-MM-yy", consent->m_DisplayNotesDate).value_or(kEarliestDate);

    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    // Stored in the invariant form, so a change of the player's locale never makes it unreadable;
    // one that cannot be read anyway counts as the earliest date.
    if (!prefs->hasKey(kNotesDateKey)) {
        prefs->setString(kNotesDateKey, invariant.formatShortDate(kFirstNotesDate));
        savePrefs(*prefs);
    }
    const engine::CivilTime stored = invariant.parseShortDate(prefs->getString(kNotesDateKey)).value_or(kEarliestDate);

    // Notes of 5 March 2025 against the starting 1 January 2025 are later, so they count as new
    // and 5 March is stored. On the next run the dates are equal and the notes count as shown.
    // Notes dated on or before the starting date are not announced on a fresh install.
    if (notesDate > stored) {
        consent->m_HaveWeShownNotes = false;
        prefs->setString(kNotesDateKey, invariant.formatShortDate(notesDate));
        savePrefs(*prefs);
        log("[ Notes To Show: " + consent->m_DisplayNotes + " ]");
    } else {
        log("[ Notes Have Already Been Shown ]");
    }
}
