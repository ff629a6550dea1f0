/*
 * Runs the consent pass: a short timer after enabling, a status request to the consent SDK, the
 * SDK's form when one is required, and a single yes or no handed on through SetConsent. The form's
 * callbacks lead back to UpdateConsentAfterFormSelection, which either ends the pass or arms a
 * retry timer that FixedUpdate counts down. ResetConsentForm is a separate path for changing the
 * choice later, and it reports through sendConsent. Callbacks reach the component through a Ref
 * and do nothing when it is gone. Apart from the flow, IsAdvertDisabled reads the advert switches
 * afresh from m_AdvertsDisabled on each call.
 */
#include "ads/gdpr_consent.h"

#include "ads/iab_data_access.h"
#include "core/game.h"
#include "core/util.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "platform/platform.h"

#include <exception>

ENGINE_COMPONENT(GDPRConsent, void)
ENGINE_COMPONENT(CConsentClear, void)
ENGINE_COMPONENT(CCustomConsentForm, void)

namespace {

// With no runtime the timers are given zero seconds and stay where they are.
float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return Util::ToLower(text).find(Util::ToLower(part)) != std::string::npos;
}

const char* trueFalse(bool value) { return value ? "True" : "False"; }

// A failed write is only logged, so that the callers still go on to the SDK and the pass is not
// cut off by a storage problem.
void savePrefs(engine::Preferences& prefs) {
    try {
        prefs.save();
    } catch (const std::exception& e) {
        engine::Console::error(std::string("[ GDPRConsent: cannot save the preferences ] ") + e.what());
    }
}

}  // namespace

// What a pass keeps for itself, such as m_FormBeenShown and m_FormRetries, is not registered. The
// targets at the end are methods made available under a name.
void GDPRConsent::describe(engine::ClassInfo& info) {
    using C = GDPRConsent;
    info.field("m_State", &C::m_State);
    info.field("m_DebugCountry", &C::m_DebugCountry);
    info.field("m_DebugBlueStacksId", &C::m_DebugBlueStacksId);
    info.field("m_TestAdsEnabled", &C::m_TestAdsEnabled);
    info.field("m_RemoteConfigEnabled", &C::m_RemoteConfigEnabled);
    info.field("m_HideAdvertBannersWhenPlaying", &C::m_HideAdvertBannersWhenPlaying);
    info.field("m_SetNPAPlayerPrefFlag", &C::m_SetNPAPlayerPrefFlag);
    info.field("m_ClearNPAPlayerPrefFlag", &C::m_ClearNPAPlayerPrefFlag);
    info.field("m_SetGADConsentCookiePrefFlag", &C::m_SetGADConsentCookiePrefFlag);
    info.field("m_CheckForTCFString", &C::m_CheckForTCFString);
    info.field("m_DisplayNotes", &C::m_DisplayNotes);
    info.field("m_DisplayNotesDate", &C::m_DisplayNotesDate);
    info.field("m_HaveWeShownNotes", &C::m_HaveWeShownNotes);
    info.field("m_RemoteConfigTimeOut", &C::m_RemoteConfigTimeOut);
    info.field("m_ForceDebugConsent_Android", &C::m_ForceDebugConsent_Android);
    info.field("m_AdvertsDisabled", &C::m_AdvertsDisabled);
    info.field("m_DeviceAdSourceConsentCode", &C::m_DeviceAdSourceConsentCode);
    info.field("m_UseApplovinConsentCode", &C::m_UseApplovinConsentCode);
    info.field("m_UseLiftOffConsentCode", &C::m_UseLiftOffConsentCode);
    info.field("m_UseUnity3DConsentCode", &C::m_UseUnity3DConsentCode);
    info.field("m_UseMintegralConsentCode", &C::m_UseMintegralConsentCode);
    info.field("m_ModifyLiftOffConsent_Android", &C::m_ModifyLiftOffConsent_Android);
    info.field("m_LiftOffForceGDPR_Consent_Android", &C::m_LiftOffForceGDPR_Consent_Android);
    info.field("m_LiftOffForceCCPA_Consent_Android", &C::m_LiftOffForceCCPA_Consent_Android);
    info.field("m_OverrideApplovinValues", &C::m_OverrideApplovinValues);
    info.field("m_OverrideUnityValues", &C::m_OverrideUnityValues);
    info.field("m_OverrideMintegralValues", &C::m_OverrideMintegralValues);
    info.field("m_AdvertMediationServerComp", &C::m_AdvertMediationServerComp);
    info.field("m_NoConsentDialog", &C::m_NoConsentDialog);
    info.field("m_IsConsentRequried", &C::m_IsConsentRequried);
    info.target("ResetConsentForm", &C::ResetConsentFormTarget);  // any argument; it is not read
    info.target("DebugReset", &C::DebugReset);
    info.target("ClearNotesDisplayedValue", &C::ClearNotesDisplayedValue);
}

void GDPRConsent::log(const std::string& text) { Util::Log(this, text, &object(), Logging::_LogType::Advertising); }

// Each enabling arms the timer again, but m_FormBeenShown lets only the first expiry start the
// form.
void GDPRConsent::OnEnable() {
    log("[ GDPRConsent: Enabled ]");
    // With steps of 0.02 s the timer runs out on the eighth, since seven steps leave 0.01 s.
    m_InitTimer = 0.15f;
}

// For both timers, above zero means running and zero means idle. The retry timer stays idle until
// offerFormAgain arms it.
void GDPRConsent::FixedUpdate() {
    const float dt = stepTime();
    if (m_InitTimer > 0) {
        m_InitTimer -= dt;
        if (m_InitTimer <= 0) {
            log("[ GDPRConsent: Timer Expired ]");
            m_InitTimer = 0;
            // Only before the first pass: switched on again later, the player's refusal stands.
            if (!m_FormBeenShown) {
                // Both assignments come before ShowForm, because the pass can end inside that
                // call. Setting the state afterwards could overwrite a refusal.
                m_State = _AdvertState::AdvertsAllowed;
                m_FormBeenShown = true;
                ShowForm(false);
            }
        }
    }
    if (m_RetryTimer > 0) {
        m_RetryTimer -= dt;
        if (m_RetryTimer <= 0) {
            // Zeroed before the form is loaded, because a load that fails at once can come back
            // through offerFormAgain and arm the timer again. Clearing it afterwards would wipe
            // out that new wait.
            m_RetryTimer = 0;
            LoadAndShowConsentForm();
        }
    }
}

// ---- the flow ------------------------------------------------------------------------------------

void GDPRConsent::ShowForm(bool forceShow) {
    IABDataAccess::UsePackageOfGame();
    // Each pass starts with the full number of retries, including one forced by a button after an
    // earlier pass used them up.
    m_FormRetries = 0;
    log("[ AdMob: We Are Trying to Show the GDPR / CCPA Form on Android / iOS ]");
    // The text switches the dialog off wherever it occurs and in any letter case, and the pass
    // then ends without contacting the SDK. A forced call ignores the switch, so the form stays
    // reachable from the settings page.
    if (!forceShow && containsIgnoringCase(m_GeneralConsentCodeRequried, "disableconsentdialog")) {
        log("[ Admob: Don't show the Form at the start anymore. Moved to the settings page via a button ]");
        SetConsent(true);
        return;
    }
    log(forceShow ? "[ Admob: Force Showing the Admob Consent form, this can be cause by the press of the button ]"
                  : "[ Admob: Not a CCPA / GDPR country so just ignore and carry on with the flow ]");

    engine::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    // The debug settings are attached only when a debug country is chosen; otherwise the request
    // goes out without them.
    if (m_DebugCountry != _DebugCountry::None) {
        log("[ Admob: ( GDPR ) ( BlueStacks / DeviceId ): " + m_DebugBlueStacksId + " ]");
        engine::ConsentDebugSettings debug;
        // A debug country other than the two named here maps to Disabled, so a value added to the
        // enum needs its own branch.
        debug.geography = m_DebugCountry == _DebugCountry::EEU            ? engine::DebugGeography::EEA
                          : m_DebugCountry == _DebugCountry::US_Regulated ? engine::DebugGeography::RegulatedUSState
                                                                          : engine::DebugGeography::Disabled;
        debug.testDeviceHashedIds.push_back(m_DebugBlueStacksId);
        parameters.debug = debug;
        log("[ AdMob: Set DEBUG ConsentRequest ]");
    }

    log("[ AdMob: ConsentInformation.Update ]");
    // The answer arrives later, perhaps after the component is gone, so the callback holds a Ref
    // and tests it before use.
    engine::Ref<GDPRConsent> self(this);
    try {
        engine::Platform::consent().requestInfoUpdate(parameters, [self](std::optional<engine::FormError> error) {
            if (GDPRConsent* consent = self.get()) consent->onInfoUpdated(error);
        });
    } catch (const std::exception& e) {
        log("[ AdMob: (ERROR) ShowForm: " + Util::ToLower(e.what()) + " ]");
        // When the request itself throws, this call takes the place of the callback: the pass goes
        // on with the status the SDK reports now, since start-up would otherwise wait for an
        // answer.
        UpdateConsentAfterFormSelection();
    }
}

void GDPRConsent::onInfoUpdated(const std::optional<engine::FormError>& error) {
    engine::ConsentSdk& sdk = engine::Platform::consent();
    if (error) {
        // A failed update says nothing about the player's choice: go on without consent.
        engine::Console::write("[ (ERROR) We have an error so we should just return ] " + error->message);
        SetConsent(false);
        return;
    }
    engine::Console::write(std::string("[ AdMob: Consent Status: ") + engine::consentStatusName(sdk.consentStatus()) + " ]");
    engine::Console::write(std::string("[ AdMob: Is Consent Form Available: ") + trueFalse(sdk.isConsentFormAvailable()) +
                           " ]");
    // The regulated-US debug setting forces the form whatever the status says, so that it can be
    // tried anywhere. Otherwise the status must be Required and a form must be available.
    if (m_DebugCountry == _DebugCountry::US_Regulated ||
        (sdk.consentStatus() == engine::ConsentStatus::Required && sdk.isConsentFormAvailable())) {
        LoadAndShowConsentForm();
    } else {
        engine::Console::write("[ AdMob: Consent form not required or not available ]");
        // This branch also takes a status of Required with no form available. The switch in
        // UpdateConsentAfterFormSelection then lands on Required and offerFormAgain arms a retry,
        // so a form that turns up late can still be shown.
        UpdateConsentAfterFormSelection();
    }
}

// The meeting point of the form's outcomes and of the passes that need no form. It trusts only the
// status that the SDK reports at this moment, not the error or success of the step before it.
void GDPRConsent::UpdateConsentAfterFormSelection() {
    engine::ConsentSdk& sdk = engine::Platform::consent();
    if (m_DebugCountry == _DebugCountry::US_Regulated) {
        if (engine::Preferences* prefs = engine::Preferences::current()) {
            prefs->setString("usDebugActivated", "1");
            savePrefs(*prefs);
        }
    }
    switch (sdk.consentStatus()) {
    case engine::ConsentStatus::NotRequired:
        log("[ Consent: ConsentInformation.ConsentStatus == ConsentStatus.NotRequired ]");
        m_IsConsentRequried = false;
        log("[ Consent: Not Required, so move on ]");
        SetConsent(true);
        break;
    case engine::ConsentStatus::Obtained:
        log("[ GDPR: ConsentInformation.ConsentStatus == ConsentStatus.Obtained ]");
        // Obtained says that the player has answered, not that the answer was yes. canRequestAds
        // tells the two apart.
        if (!sdk.canRequestAds()) {
            // The player said no: the front door and the fallback adverts must know before the
            // hand-off that SetConsent raises.
            m_State = _AdvertState::AdvertsDisabled;
            log("[ OnConsentInfoUpdated ] ( Obtained: False ) ( We are not allowed to show the adverts, boo hoo.. "
                "'Internal It Is Then', or Limited )");
            SetConsent(false);
        } else {
            log("[ OnConsentInfoUpdated ] ( Obtained: True ) ( Adverts are allowed, yay.. ), reset the NPA = 0");
            // m_State is not touched here; it still holds the value that FixedUpdate or an earlier
            // refusal gave it.
            SetConsent(true);
        }
        break;
    case engine::ConsentStatus::Required:
        log("[ OnConsentInfoUpdated ] ( Required )");
        // Still Required after the form means that no answer was given, so neither a yes nor a no
        // is handed on yet.
        offerFormAgain();
        break;
    default:
        // Nobody knows what the player chose: go on without consent.
        log("[ OnConsentInfoUpdated ] ( Unknown )");
        SetConsent(false);
        break;
    }
}

// A form that failed to load or was closed unanswered is offered again a few times, each after a
// longer wait, and then the pass goes on without consent, so start-up never hangs on it.
void GDPRConsent::offerFormAgain() {
    // The count is of retries and does not include the first showing, so a form that is never
    // answered can be tried kFormRetries + 1 times in a pass.
    if (m_FormRetries >= kFormRetries) {
        log("[ Consent: No answer after " + std::to_string(kFormRetries) + " more tries, so carry on without consent ]");
        SetConsent(false);
        return;
    }
    // The wait doubles each time: with m_FormRetries at 0, 1 and 2 it is 1, 2 and 4 times
    // kFirstRetryWait. The count is raised only afterwards, so the first retry gets the single
    // wait. The test above keeps the shift below kFormRetries.
    m_RetryTimer = kFirstRetryWait * static_cast<float>(1 << m_FormRetries);
    ++m_FormRetries;
    log("[ Consent: Showing the form again in " + engine::formatNumber(m_RetryTimer) + " seconds ( " +
        std::to_string(m_FormRetries) + " of " + std::to_string(kFormRetries) + " ) ]");
}

// Used for the first showing and for each retry. It asks for a new form every time and keeps none
// between tries.
void GDPRConsent::LoadAndShowConsentForm() {
    if (m_DebugCountry == _DebugCountry::US_Regulated)
        engine::Console::write("[ ADMOB: We are forcing Debug Force US_Regulated ]");
    engine::Console::write("Loading Consent Form...");
    engine::Ref<GDPRConsent> self(this);
    engine::Platform::consent().loadForm(
        [self](std::shared_ptr<engine::ConsentForm> form, std::optional<engine::FormError> error) {
            GDPRConsent* consent = self.get();
            if (!consent) return;
            // A missing form without an error counts as a failed load too, which also keeps
            // form->show from being called on null.
            if (error || !form) {
                engine::Console::error("Form Load Error: " + (error ? error->message : std::string()));
                // If the status is still Required, this leads to offerFormAgain and so to another
                // try after a wait.
                consent->UpdateConsentAfterFormSelection();
                return;
            }
            engine::Console::write("Consent Form Loaded. Showing...");
            // The callback takes the same path with and without an error, because the status read
            // afterwards shows whether an answer was given.
            form->show([self](std::optional<engine::FormError> showError) {
                GDPRConsent* c = self.get();
                if (!c) return;
                if (showError) engine::Console::error("Form Show Error: " + showError->message);
                else engine::Console::write("Consent Form Shown Successfully.");
                c->UpdateConsentAfterFormSelection();
            });
        });
}

// The argument is there for the caller's sake and is not read. This path shows the privacy options
// form directly, without a new status request and without the retries of the start-up pass.
void GDPRConsent::ResetConsentForm(const std::string&) {
    IABDataAccess::UsePackageOfGame();
    if (engine::Preferences* prefs = engine::Preferences::current()) {
        // Removed before the form opens, so an old record does not outlive a form that fails or is
        // left without a result.
        prefs->deleteKey("androidConsentObtained");
        savePrefs(*prefs);
    }
    log("[ ADMOB: ResetConsentForm ]");
    engine::Ref<GDPRConsent> self(this);
    engine::Platform::consent().showPrivacyOptionsForm([self](std::optional<engine::FormError> error) {
        GDPRConsent* consent = self.get();
        if (!consent) return;
        consent->log("[ ADMOB: ConsentForm.LoadAndShowConsentFormIfRequired ]");
        if (error) {
            // The form failed: the player has not confirmed anything, so go on without consent.
            consent->sendConsent(false, true);
            consent->log("[ ADMOB: ERROR ] " + error->message);
            return;
        }
        consent->log(IABDataAccess::GetHumanReadableTCString());
        // No error is passed on, because the failing case has already returned above.
        consent->UpdateAndCheckNPAConsent(std::nullopt);
        // Hidden only after the form has worked; after an error the dialog stays as it was.
        if (engine::SceneObject* dialog = consent->m_NoConsentDialog.get()) dialog->setActive(false);
    });
}

void GDPRConsent::UpdateAndCheckNPAConsent(const std::optional<engine::FormError>& formError) {
    if (formError) {
        sendConsent(false, true);
        return;
    }
    engine::ConsentSdk& sdk = engine::Platform::consent();
    log(IABDataAccess::GetHumanReadableTCString());
    log(std::string("[ After Selection Consent Status: ") + engine::consentStatusName(sdk.consentStatus()) + " ]");
    log(std::string("[ After Selection Privacy Consent Status: ") +
        engine::privacyOptionsName(sdk.privacyOptionsRequirementStatus()) + " ]");
    // Asked once, so that the log, the state and the value handed on cannot disagree.
    const bool allowed = sdk.canRequestAds();
    log(allowed ? "[ OnConsentInfoUpdated ] ( Adverts are allowed, yay.. ), reset the NPA = 0"
                : "[ OnConsentInfoUpdated ] ( We are not allowed to show the adverts, boo hoo.. 'Internal It Is Then', "
                  "or Limited )");
    // Set before sendConsent, so that whoever reacts to the hand-off already finds the refusal in
    // m_State.
    if (!allowed) m_State = _AdvertState::AdvertsDisabled;
    sendConsent(allowed, true);
}

// The preferences and the SDK each hold a record, so both are cleared, and the SDK is reset even
// without preferences. m_FormBeenShown stays set, so in this run the form comes back only through
// a direct call such as ShowForm(true).
void GDPRConsent::DebugReset() {
    if (engine::Preferences* prefs = engine::Preferences::current()) {
        prefs->deleteKey("androidConsentObtained");
        savePrefs(*prefs);
        prefs->deleteKey("npa");
        savePrefs(*prefs);
    }
    engine::Platform::consent().reset();
}

// With the key gone, CheckProcessNotes starts again from 1 January 2025, so notes dated later than
// that count as new once more.
void GDPRConsent::ClearNotesDisplayedValue() {
    if (engine::Preferences* prefs = engine::Preferences::current()) {
        prefs->deleteKey("displayedNotesDate");
        savePrefs(*prefs);
    }
}

// Adds the code at most once: "android,b" becomes "android,b,ignoreCode", and a second call finds
// it and returns. The search is case-sensitive, so the spelling here and in the appended text must
// match.
void GDPRConsent::AutoDisableConsentCode() {
    if (m_AdvertsDisabled.find("ignoreCode") != std::string::npos) return;
    log("[ Admob: AutoDisableConsentCode. Adding 'ignoreCode' code to string ]");
    m_AdvertsDisabled += ",ignoreCode";
    log("m_AdvertsDisabled: " + m_AdvertsDisabled);
}

// With "ios,f|android,b,BT30", a question about Banner picks the second segment, meets "b" and
// returns true. A question about Fullscreen passes "b", hands 30 seconds to the front door for
// "BT30" and returns false. So a query can also set the banner timer. Without an Android segment
// nothing is disabled.
bool GDPRConsent::IsAdvertDisabled(_AdvertType type) {
    // The last "|"-segment naming Android holds the switches; its first item is the tag.
    std::string segment;
    bool found = false;
    for (const std::string& s : Util::Split(m_AdvertsDisabled, '|')) {
        if (containsIgnoringCase(s, "android")) {
            segment = s;
            found = true;
        }
    }
    if (!found || segment.size() <= 1) return false;
    const std::vector<std::string> items = Util::Split(segment, ',');
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::string& item = items[i];
        // The whole item has to be the letter, so a longer word that contains it disables nothing.
        if (((item == "o" || item == "O") && type == _AdvertType::OpenAtStart) ||
            ((item == "b" || item == "B") && type == _AdvertType::Banner) ||
            ((item == "f" || item == "F") && type == _AdvertType::Fullscreen) ||
            ((item == "r" || item == "R") && type == _AdvertType::Rewarded))
            return true;
        if (containsIgnoringCase(item, "BT")) {
            try {
                // The number is read from the third character on, right after "BT". Values below
                // 15 are ignored, so "BT10" leaves the timer alone. Text that cannot be parsed is
                // logged, and the loop goes on with the next item.
                const float seconds = Util::ParseFloat(item.substr(2));
                if (seconds >= 15) {
                    if (IAdvertBannerTimer* frontDoor = IAdvertBannerTimer::FrontDoor()) frontDoor->SetBannerTimer(seconds);
                }
            } catch (const std::exception&) {
                log("[ ERROR: Parsing Banner Timer From Remote Config ( 'AdvertTypesDisabled' ) ]");
            }
        }
    }
    return false;
}
