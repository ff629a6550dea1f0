#pragma once
// GDPRConsent: the consent singleton. It holds the advert state and the consent and advert
// settings the remote configuration fills, and runs the consent SDK's flow once, shortly after its
// scene object is switched on: information update, the form while consent is required, and the
// outcome handed on through SetConsent, exactly once per pass. The settings screen's privacy
// button reopens the privacy options (ResetConsentForm). SetConsent passes the outcome on to the
// mediated networks, the advertising SDK's cookie entry and the "npa" preference, then lets Game
// start the adverts. It also answers which advert types the remote switches turn off
// (IsAdvertDisabled) and applies the encoded ad-unit strings to the advert back-end.
#include "ads/advert_types.h"
#include "ads/advert_unit_records.h"
#include "core/bases.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "platform/consent_sdk.h"

#include <optional>
#include <string>
#include <vector>

class GDPRConsent : public CSingleton<GDPRConsent> {
public:
    enum class _AdvertState { AdvertsAllowed = 0, AdvertsDisabled = 1, None = 2 };
    enum class _DebugCountry { None = 0, EEU = 1, US_Regulated = 2 };
    enum class _ConsentType { None = 0, GDPR = 1, CCPA = 2, COPPA = 3, OTHER = 4 };
    enum class _Platform { Android = 0, iOS = 1 };
    enum class _AdType { Banner = 0, Fullscreen = 1, Rewarded = 2, OpenAtStart = 3 };

    // How often a form that failed to load, or was closed unanswered, is offered again before the
    // pass goes on without consent; the waits between them double from the first.
    static constexpr int kFormRetries = 3;
    static constexpr float kFirstRetryWait = 0.5f;

    // ---- scene settings
    _AdvertState m_State = _AdvertState::AdvertsAllowed;
    _DebugCountry m_DebugCountry = _DebugCountry::None;
    std::string m_DebugBlueStacksId;
    bool m_TestAdsEnabled = false;
    bool m_RemoteConfigEnabled = true;
    bool m_HideAdvertBannersWhenPlaying = true;
    bool m_SetNPAPlayerPrefFlag = true;
    bool m_ClearNPAPlayerPrefFlag = false;
    bool m_SetGADConsentCookiePrefFlag = true;
    bool m_CheckForTCFString = true;
    std::string m_DisplayNotes;
    std::string m_DisplayNotesDate;
    bool m_HaveWeShownNotes = false;
    float m_RemoteConfigTimeOut = 6;
    // A debug switch: true sends consent whatever the player chose. Off unless a tester sets it.
    bool m_ForceDebugConsent_Android = false;
    std::string m_AdvertsDisabled;
    std::string m_DeviceAdSourceConsentCode =
        "iOS,Applovin,Unity3D,Mintegral,LiftOff|Android,Applovin,Unity3D,Mintegral,LiftOff";
    bool m_UseApplovinConsentCode = true;
    bool m_UseLiftOffConsentCode = true;
    bool m_UseUnity3DConsentCode = true;
    bool m_UseMintegralConsentCode = true;
    // Off by default: Liftoff then hears the player's own choice. On, it is sent the forced values
    // below whatever the player chose.
    bool m_ModifyLiftOffConsent_Android = false;
    bool m_LiftOffForceGDPR_Consent_Android = true;
    bool m_LiftOffForceCCPA_Consent_Android = true;
    std::string m_OverrideApplovinValues = "0";
    std::string m_OverrideUnityValues = "0";
    std::string m_OverrideMintegralValues = "0";
    engine::Ref<engine::Component> m_AdvertMediationServerComp;  // the advert front door
    engine::Ref<engine::SceneObject> m_NoConsentDialog;

    // ---- kept by the code (the remote configuration and the flow write them)
    bool m_DoWeHaveTCFConsentString = true;
    bool m_LiftOffInvertCCPAConsent = false;
    bool m_LiftOffInvertGDPRConsent = false;
    // "<platform>,<manual>,<value>": with manual 1 the CCPA value is sent instead of the player's.
    std::string m_LiftOffManuallySetCCPAValue = "Android,0,1|iOS,0,1";
    std::string m_SetGADConsentFlagManually = "1,1";
    std::string m_GeneralConsentCodeRequried = "Android,-,-|iOS,-,-";
    bool m_AutoDisableConsentCodeIfNotNeeded = true;
    bool m_EnableOpenAtStartErrorCheck = false;
    bool m_UseFullscreenRefocusAds = false;
    float m_InitTimer = 0.15f;
    bool m_IsConsentRequried = true;  // scene-configurable too
    bool m_FormBeenShown = false;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;

    // ---- the flow
    void ShowForm(bool forceShow);
    void UpdateConsentAfterFormSelection();
    void LoadAndShowConsentForm();
    void ResetConsentForm(const std::string& arguments);
    void UpdateAndCheckNPAConsent(const std::optional<engine::FormError>& formError);
    void DebugReset();
    void AutoDisableConsentCode();
    bool IsAdvertDisabled(_AdvertType type);

    // The outcome of a pass, handed to the advertising partners and to Game's advert start.
    void SetConsent(bool value);

    // ---- the partners' consent signals
    bool CheckForConsentType(_ConsentType type);
    bool CheckIfGDPRIsForcedOn();
    bool CheckIfCCPAIsForcedOn();
    void SplitAndSetConsentCodes();
    void CheckSetGADFlag(bool consentValue);

    // ---- the ad-unit strings
    void ProcessDataString(_Platform platform, const std::string& text);
    std::string Decode(const std::string& encodedWithChecksum);
    std::string GetHash(const std::string& input);
    bool IsStringAllowed(const std::string& text);
    void SetAddUnitId(_Platform platform, _AdType type, const std::string& text);

    // ---- the notes of the remote configuration
    bool HaveNotesBeenShown() const { return m_HaveWeShownNotes; }
    const std::string& GetDisplayNotes() const { return m_DisplayNotes; }
    void ClearNotesDisplayedValue();

    // ---- properties
    bool DoWeHaveTCFConsentString() const { return m_DoWeHaveTCFConsentString; }
    void DoWeHaveTCFConsentString(bool v) { m_DoWeHaveTCFConsentString = v; }
    bool LiftOffInvertCCPAConsent() const { return m_LiftOffInvertCCPAConsent; }
    void LiftOffInvertCCPAConsent(bool v) { m_LiftOffInvertCCPAConsent = v; }
    bool LiftOffInvertGDPRConsent() const { return m_LiftOffInvertGDPRConsent; }
    void LiftOffInvertGDPRConsent(bool v) { m_LiftOffInvertGDPRConsent = v; }
    const std::string& LiftOffManuallySetCCPAValue() const { return m_LiftOffManuallySetCCPAValue; }
    void LiftOffManuallySetCCPAValue(const std::string& v) { m_LiftOffManuallySetCCPAValue = v; }
    const std::string& SetGADConsentFlagManually() const { return m_SetGADConsentFlagManually; }
    void SetGADConsentFlagManually(const std::string& v) { m_SetGADConsentFlagManually = v; }
    const std::string& GeneralConsentCodeRequried() const { return m_GeneralConsentCodeRequried; }
    void GeneralConsentCodeRequried(const std::string& v) { m_GeneralConsentCodeRequried = v; }
    bool AutoDisableConsentCodeIfNotNeeded() const { return m_AutoDisableConsentCodeIfNotNeeded; }
    void AutoDisableConsentCodeIfNotNeeded(bool v) { m_AutoDisableConsentCodeIfNotNeeded = v; }
    bool EnableOpenAtStartErrorCheck() const { return m_EnableOpenAtStartErrorCheck; }
    void EnableOpenAtStartErrorCheck(bool v) { m_EnableOpenAtStartErrorCheck = v; }
    bool UseFullscreenRefocusAds() const { return m_UseFullscreenRefocusAds; }
    void UseFullscreenRefocusAds(bool v) { m_UseFullscreenRefocusAds = v; }

    // Every SetConsent value so far, in order.
    const std::vector<bool>& ConsentOutcomes() const { return m_ConsentOutcomes; }

private:
    void log(const std::string& text);
    void onInfoUpdated(const std::optional<engine::FormError>& error);
    void offerFormAgain();
    void ResetConsentFormTarget() { ResetConsentForm(""); }
    // `playerChanged`: the outcome of the player's own visit to the privacy options, which always
    // reaches the partners and "npa", short cut or not.
    void sendConsent(bool value, bool playerChanged);
    void sendAppLovin(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced);
    void sendUnityAds(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced);
    void sendMintegral(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced);
    void sendLiftoff(bool value, bool gdpr, bool ccpa, bool gdprForced, bool ccpaForced);
    void requestAdvertStart();
    CAdvertUnitRecords* advertUnitRecords();

    int m_FormRetries = 0;
    float m_RetryTimer = 0;
    std::vector<bool> m_ConsentOutcomes;
};

// Empty components of the consent scene.
class CConsentClear : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};
class CCustomConsentForm : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};

ENGINE_ENUM(GDPRConsent::_AdvertState, {"AdvertsAllowed", 0}, {"AdvertsDisabled", 1}, {"None", 2})
ENGINE_ENUM(GDPRConsent::_DebugCountry, {"None", 0}, {"EEU", 1}, {"US_Regulated", 2})
ENGINE_ENUM(GDPRConsent::_ConsentType, {"None", 0}, {"GDPR", 1}, {"CCPA", 2}, {"COPPA", 3}, {"OTHER", 4})
ENGINE_ENUM(GDPRConsent::_Platform, {"Android", 0}, {"iOS", 1})
ENGINE_ENUM(GDPRConsent::_AdType, {"Banner", 0}, {"Fullscreen", 1}, {"Rewarded", 2}, {"OpenAtStart", 3})
