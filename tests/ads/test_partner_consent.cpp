// What SetConsent tells the partners: the ordered calls to the mediated networks and the
// advertising SDK, the "npa" request Game stores on its next step, the cookie-consent entry and the
// log, for each way the settings can be. A refusal is never passed on as consent.
#include "consent_fixture.h"

#include <optional>
#include <string>
#include <vector>

using engine::ConsentStatus;

namespace {

// The same key appears in the recorded MobileAds calls and in the mediation file, so a case can
// check both what was sent and what was stored.
constexpr const char* kCookie = "gad_has_consent_for_cookies";

// What a fetched configuration without a TCF string and with both regulations looks like.
void fetchedBothRegulations(GDPRConsent& c) {
    // The flag is true on a fresh component, and SetConsent then takes the short cut and calls no
    // network. It has to be false for the partner calls to be reached.
    c.m_DoWeHaveTCFConsentString = false;
    // These tests run as Android, so the first segment decides. The iOS segment asks for nothing,
    // which would show up as absent calls if the wrong one were read.
    c.m_GeneralConsentCodeRequried = "Android,gdpr,ccpa|iOS,-,-";
}

// The order is part of the expectation: the cookie entry first, then AppLovin, Unity Ads,
// Mintegral and Liftoff. The "do not sell" and "do not track" calls run the other way round from
// the consent calls, so a refusal sends true there.
const std::vector<std::string> kRefusedEverywhere = {
    "MobileAds.setInt(gad_has_consent_for_cookies,0)",  "AppLovin.setHasUserConsent(false)",
    "AppLovin.setDoNotSell(true)",                      "UnityAds.setConsentMetaData(gdpr.consent,false)",
    "UnityAds.setConsentMetaData(privacy.consent,false)", "Mintegral.setConsentStatus(false)",
    "Mintegral.setDoNotTrackStatus(true)",              "Liftoff.setGDPRStatus(false,v1.0.0)",
    "Liftoff.setCCPAStatus(false)"};

// The mirror image of the refused list, with every boolean flipped. Liftoff's CCPA value follows
// the player here because the default pair "0,1" starts with 0, which leaves the manual value off.
const std::vector<std::string> kGivenEverywhere = {
    "MobileAds.setInt(gad_has_consent_for_cookies,1)",  "AppLovin.setHasUserConsent(true)",
    "AppLovin.setDoNotSell(false)",                     "UnityAds.setConsentMetaData(gdpr.consent,true)",
    "UnityAds.setConsentMetaData(privacy.consent,true)", "Mintegral.setConsentStatus(true)",
    "Mintegral.setDoNotTrackStatus(false)",             "Liftoff.setGDPRStatus(true,v1.0.0)",
    "Liftoff.setCCPAStatus(true)"};

// One row of the table below. An empty optional is an expectation of its own, not a gap: it says
// that nothing was reported or stored, and the loop checks for exactly that.
struct ConsentCase {
    const char* name;
    // May be empty, in which case the component keeps its defaults. It runs before the status is
    // reported and before SetConsent, and it can also script a failure in the partners.
    std::function<void(GDPRConsent&, engine::PartnerConsent&)> configure;
    std::optional<ConsentStatus> status;  // what the consent SDK reports
    bool value;
    std::vector<std::string> calls;
    std::optional<std::string> npa;  // stored after Game's next step; empty: not stored
    std::optional<int> cookie;       // the entry in the mediation file; empty: not written
    // Each text is looked for on its own, so neither the order of the lines nor additional lines
    // matter.
    std::vector<std::string> lines;
};

}  // namespace

class PartnerConsentTest : public ConsentFixture {
protected:
    void SetUp() override {
        ConsentFixture::SetUp();
        engine::Platform::setPartners(&partners);
        runtime->stepFrame(1, 0.02f);  // Game starts: its log settings and hand-offs are reachable
    }
    // The component on an object that stays switched off, so only the calls of the test run.
    GDPRConsent* component() {
        engine::SceneObject* obj = runtime->createObject("Consent");
        obj->setActive(false);
        return obj->addComponent<GDPRConsent>();
    }
    // The answer is scripted first, then requested, and one frame is run, so that a SetConsent
    // called afterwards finds the status. The callback is empty because the tests need the status
    // and not the completion.
    void reportStatus(ConsentStatus status) {
        sdk->updateOk(status, false);
        sdk->requestInfoUpdate({}, [](std::optional<engine::FormError>) {});
        runtime->stepFrame(1, 0.02f);
    }
    // The cookie entry lives in this preferences file, while "npa" is read from the player
    // preferences in prefs. The two have to be cleared and checked separately.
    engine::SharedPreferences& mediationFile() { return store->open(engine::kMediationPreferencesFile); }

    engine::PartnerConsent partners;
};

// Every row runs in the same runtime with the same Game and partners, so the loop puts back the
// shared state before each one.
TEST_F(PartnerConsentTest, SetConsentSendsWhatTheSettingsSay) {
    const ConsentCase cases[] = {
        {"defaults without a fetch take the short cut", {}, {}, false,
         {"MobileAds.setInt(gad_has_consent_for_cookies,0)"}, std::nullopt, 0,
         {"[ SetConsent: False ]", "[ isGDPRRequired ( Or set via RemoteConfig ): False ]",
          "[ isCCPARequried ( Or set via RemoteConfig ): False ]",
          "[ ADMOB: TCF: We have a TCF string so we don't need to go through the 'setconsent' calls ]",
          "[ Admob: ignoreCode, has been found so just ignore all SetConsent code ]", "[ m_AdvertMediationServerComp = NULL ]",
          "[ Admob: ignoreCode, Return without setting any AdPartner Consent Calls ]"}},
        {"fetched, both regulations, refused", [](GDPRConsent& c, auto&) { fetchedBothRegulations(c); },
         ConsentStatus::Obtained, false, kRefusedEverywhere, "1", 0,
         {"[ ADMOB: TCF: We don't have a TCF string so let's process the 'setconsent' calls ]",
          "[ AdMob: Recheck Consent Just Incase Forced Changed ( Consent: False ) ]",
          "[ SplitAndSetConsentCodes: iOS,Applovin,Unity3D,Mintegral,LiftOff|Android,Applovin,Unity3D,Mintegral,LiftOff ]",
          "[ AdMob: Check the 'NPA' flags ]", "[ AdMob: Process AdPartner Consent Calls ]",
          "[ Set Applovin Consented ( Auto ) ( False ) ]", "[ Set UnityAds Consented ( Auto ) ( False ) ]",
          "[ Set Mintegral Consented ( Auto ) ( False ) ]", "[ SetConsent ] LiftOff: Check for Consented Adverts",
          "[ SetConsent ] LiftOff: manuallySetCCPAValue = FALSE", "[ SetConsent ] LiftOff: forceModifyConsent = FALSE"}},
        {"fetched, both regulations, given", [](GDPRConsent& c, auto&) { fetchedBothRegulations(c); },
         ConsentStatus::Obtained, true, kGivenEverywhere, "0", 1,
         {"[ SetConsent ] Adverts Allowed, Set to allow Consented Adverts"}},
        {"the debug switch sends consent for a refusal",
         [](GDPRConsent& c, auto&) {
             fetchedBothRegulations(c);
             // The player's value stays false, and the log still says so, but the networks, the
             // cookie entry and "npa" all get the values of a given consent: true, 1 and "0".
             c.m_ForceDebugConsent_Android = true;
         },
         ConsentStatus::Obtained, false, kGivenEverywhere, "0", 1, {"[ SetConsent: False ]"}},
        {"no regulation required: modes logged, no network call", [](GDPRConsent& c, auto&) { c.m_DoWeHaveTCFConsentString = false; },
         ConsentStatus::Obtained, false, {"MobileAds.setInt(gad_has_consent_for_cookies,0)"}, "1", 0,
         {"[ Set Applovin Consented ( Auto ) ( False ) ]", "[ Set UnityAds Consented ( Auto ) ( False ) ]"}},
        {"overrides 2,1,0: only Unity Ads is manual",
         [](GDPRConsent& c, auto&) {
             fetchedBothRegulations(c);
             // The first item picks the mode. With 2, AppLovin and Mintegral get no call at all,
             // while Unity Ads goes manual and takes the remaining items 1,0 as gdpr.consent true
             // and privacy.consent false, whatever the player chose.
             c.m_OverrideApplovinValues = c.m_OverrideUnityValues = c.m_OverrideMintegralValues = "2,1,0";
         },
         ConsentStatus::Obtained, false,
         {"MobileAds.setInt(gad_has_consent_for_cookies,0)", "UnityAds.setConsentMetaData(gdpr.consent,true)",
          "UnityAds.setConsentMetaData(privacy.consent,false)", "Liftoff.setGDPRStatus(false,v1.0.0)",
          "Liftoff.setCCPAStatus(false)"},
         "1", 0, {"[ Set UnityAds Consented ( Manual ) ( 1,0 ) ]"}},
        {"manual AppLovin and Mintegral",
         [](GDPRConsent& c, auto&) {
             fetchedBothRegulations(c);
             // Mode 1 is manual for AppLovin. The second item 0 gives setHasUserConsent(false)
             // although the player agreed, and the third item 1 is turned round into
             // setDoNotSell(false).
             c.m_OverrideApplovinValues = "1,0,1";
             // A word works as well as a digit: "true" gives setConsentStatus(true), and the
             // opposite, false, goes to setDoNotTrackStatus. Mintegral takes one value for both
             // calls, so two items are enough.
             c.m_OverrideMintegralValues = "1,true";
             c.m_UseUnity3DConsentCode = c.m_UseLiftOffConsentCode = false;
             c.m_DeviceAdSourceConsentCode = "Android,a,m";
         },
         ConsentStatus::Obtained, true,
         {"MobileAds.setInt(gad_has_consent_for_cookies,1)", "AppLovin.setHasUserConsent(false)", "AppLovin.setDoNotSell(false)",
          "Mintegral.setConsentStatus(true)", "Mintegral.setDoNotTrackStatus(false)"},
         "0", 1, {"[ Set Applovin Consented ( Manual ) ( 0,1 ) ]", "[ Set Mintegral Consented ( Manual ) ( true ) ]"}},
        {"forced regulations",
         [](GDPRConsent& c, auto&) {
             c.m_DoWeHaveTCFConsentString = false;
             // A forced regulation sends consent to the networks whatever value is passed in. The
             // cookie entry and "npa" are not forced: they keep following the refusal, as 0 and
             // "1".
             c.m_GeneralConsentCodeRequried = "Android,forceGDPRConsentOn,forceCCPAConsentOn|iOS,-,-";
             // Liftoff is not in the list, so the expected calls end with Mintegral. Single
             // letters stand for the networks just as the full names do.
             c.m_DeviceAdSourceConsentCode = "Android,a,u,m";
         },
         ConsentStatus::Obtained, false,
         {"MobileAds.setInt(gad_has_consent_for_cookies,0)", "AppLovin.setHasUserConsent(true)", "AppLovin.setDoNotSell(false)",
          "UnityAds.setConsentMetaData(gdpr.consent,true)", "UnityAds.setConsentMetaData(privacy.consent,true)",
          "Mintegral.setConsentStatus(true)", "Mintegral.setDoNotTrackStatus(false)"},
         "1", 0, {"[ isGDPRRequired ( Or set via RemoteConfig ): True ]"}},
        {"a failing call falls back to no consent and the next network is served",
         [](GDPRConsent& c, engine::PartnerConsent& p) {
             fetchedBothRegulations(c);
             // The scripted failure hits one call only. The first setDoNotSell is recorded with
             // "threw", and the fallback that follows, setHasUserConsent(false) and
             // setDoNotSell(true), goes through.
             p.throwOn("AppLovin.setDoNotSell");
             // Manual mode needs a value after the 1. Without it Mintegral fails by itself and is
             // sent the refusal pair, although the player agreed and Unity Ads just before it was
             // served normally.
             c.m_OverrideMintegralValues = "1";  // too few items
             c.m_UseLiftOffConsentCode = false;
             c.m_DeviceAdSourceConsentCode = "";
         },
         ConsentStatus::Obtained, true,
         {"MobileAds.setInt(gad_has_consent_for_cookies,1)", "AppLovin.setHasUserConsent(true)",
          "AppLovin.setDoNotSell(false) threw", "AppLovin.setHasUserConsent(false)", "AppLovin.setDoNotSell(true)",
          "UnityAds.setConsentMetaData(gdpr.consent,true)", "UnityAds.setConsentMetaData(privacy.consent,true)",
          "Mintegral.setConsentStatus(false)", "Mintegral.setDoNotTrackStatus(true)"},
         "0", 1,
         {"[ SetConsent: AppLovin failed ( AppLovin.setDoNotSell failed ), so send no consent ]",
          "[ SetConsent: Mintegral failed ("}},
        {"Liftoff without force: the player's value, manual CCPA from the pair",
         [](GDPRConsent& c, auto&) {
             fetchedBothRegulations(c);
             c.m_DeviceAdSourceConsentCode = "Android,l";
             // The Android pair is found although its name is in capitals and it stands second.
             // Its first item 1 turns the manual value on and the second, 0, is what setCCPAStatus
             // gets, so CCPA is false while GDPR keeps the player's true.
             c.m_LiftOffManuallySetCCPAValue = "iOS,1,1|ANDROID,1,0";
             c.m_ModifyLiftOffConsent_Android = false;
         },
         ConsentStatus::Obtained, true,
         {"MobileAds.setInt(gad_has_consent_for_cookies,1)", "Liftoff.setGDPRStatus(true,v1.0.0)", "Liftoff.setCCPAStatus(false)"},
         "0", 1, {"[ SetConsent ] LiftOff: forceModifyConsent = FALSE"}},
        {"Liftoff value that does not parse",
         [](GDPRConsent& c, auto&) {
             fetchedBothRegulations(c);
             c.m_DeviceAdSourceConsentCode = "Android,l";
             // The name is followed by one item where a pair is needed, so the parse fails and is
             // logged. The GDPR call is still made, with the player's own value.
             c.m_LiftOffManuallySetCCPAValue = "Android,0";
             c.m_ModifyLiftOffConsent_Android = false;
         },
         ConsentStatus::Obtained, false,
         {"MobileAds.setInt(gad_has_consent_for_cookies,0)", "Liftoff.setGDPRStatus(false,v1.0.0)", "Liftoff.setCCPAStatus(true)"},
         "1", 0,
         {"[ SetConsent ] LiftOff: Failed to Parse 'm_LiftOffManuallySetCCPAValue_IOS / m_LiftOffManuallySetCCPAValue_Android'"}},
        {"clearing npa", [](GDPRConsent& c, auto&) {
             c.m_DoWeHaveTCFConsentString = false;
             // Clearing wins over storing: the key is removed on Game's next step, so this row
             // expects no "npa" at all and not an untouched one.
             c.m_ClearNPAPlayerPrefFlag = true;
         },
         ConsentStatus::Obtained, false, {"MobileAds.setInt(gad_has_consent_for_cookies,0)"}, std::nullopt, 0, {}},
        {"not required with auto-disable takes the short cut", [](GDPRConsent& c, auto&) { fetchedBothRegulations(c); },
         ConsentStatus::NotRequired, true, {"MobileAds.setInt(gad_has_consent_for_cookies,1)"}, std::nullopt, 1,
         {"[ Admob: AutoDisableConsentCode. Adding 'ignoreCode' code to string ]",
          "[ Admob: ignoreCode, has been found so just ignore all SetConsent code ]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        partners.clear();
        engine::Console::clearCaptured();
        // A value that SetConsent never requests. If it is still there after Game's step, no
        // request was made; without it, "not requested" and "removed" would look the same.
        prefs->setString("npa", "stale");
        // The entry of the row before has to go, or the check that nothing was written would find
        // the old one.
        mediationFile().edit().clear().commit();
        GDPRConsent* consent = component();
        if (c.configure) c.configure(*consent, partners);
        // SetConsent reads the status, so it has to be known beforehand. Nothing in this loop
        // takes a reported status back, so the row without one belongs at the start of the table.
        if (c.status) reportStatus(*c.status);

        consent->SetConsent(c.value);
        EXPECT_EQ(partners.calls(), c.calls);
        // SetConsent only raises this request. Game picks it up in the step below, after which the
        // flag has to be down again.
        EXPECT_TRUE(game->m_ShowAdvertOnMainThread);
        for (const auto& line : c.lines) EXPECT_TRUE(logged(line)) << line;
        // The default of -1 is neither 0 nor 1, so an entry that was never written fails the
        // comparison.
        if (c.cookie) EXPECT_EQ(mediationFile().getInt(kCookie, -1), *c.cookie);
        else EXPECT_FALSE(mediationFile().contains(kCookie));
        // This holds for refusals too: a new component starts with adverts allowed, and
        // SetConsent(false) does not change that.
        EXPECT_EQ(consent->m_State, GDPRConsent::_AdvertState::AdvertsAllowed);

        runtime->stepFrame(1, 0.02f);  // Game stores the "npa" request on its next step
        // An empty npa covers two outcomes, and the name of the case tells them apart. Renaming
        // "clearing npa" would send that row to the "stale" check, where it fails.
        if (c.npa) EXPECT_EQ(prefs->getString("npa"), *c.npa);
        else if (std::string(c.name) == "clearing npa") EXPECT_FALSE(prefs->hasKey("npa"));
        else EXPECT_EQ(prefs->getString("npa"), "stale");  // no request at all
        EXPECT_FALSE(game->m_ShowAdvertOnMainThread);
        // The component goes before the next row adds its own, and the step lets the removal take
        // place.
        runtime->destroy(&consent->object());
        runtime->stepFrame(1, 0.02f);
    }
}

TEST_F(PartnerConsentTest, RefusalLeavesTheAdvertStateAlone) {
    GDPRConsent* consent = component();
    fetchedBothRegulations(*consent);
    // The state has to differ from the initial one, or the refusal below could set it to allowed
    // without the test noticing.
    consent->m_State = GDPRConsent::_AdvertState::AdvertsDisabled;
    consent->SetConsent(false);
    EXPECT_EQ(consent->m_State, GDPRConsent::_AdvertState::AdvertsDisabled);
    consent->SetConsent(true);
    EXPECT_EQ(consent->m_State, GDPRConsent::_AdvertState::AdvertsAllowed);
}

// The inversion works on the call's own copy: every call sends the same, the settings stay.
TEST_F(PartnerConsentTest, LiftoffInversionIsTheSameOnEveryCall) {
    GDPRConsent* consent = component();
    fetchedBothRegulations(*consent);
    consent->m_DeviceAdSourceConsentCode = "Android,LiftOff";
    // The forced GDPR value is true, and the inversion makes the call send false. If that result
    // were written back to the setting, the second call would invert it again and send true.
    consent->m_LiftOffInvertGDPRConsent = true;
    consent->m_ModifyLiftOffConsent_Android = true;
    consent->m_LiftOffManuallySetCCPAValue = "Android,1,1|iOS,1,1";
    // Two rounds with the same settings, and the partners cleared in between, so each round is
    // compared in full.
    for (int i = 0; i < 2; ++i) {
        partners.clear();
        consent->SetConsent(true);
        EXPECT_EQ(partners.calls(), (std::vector<std::string>{"MobileAds.setInt(gad_has_consent_for_cookies,1)",
                                                              "Liftoff.setGDPRStatus(false,v1.0.0)", "Liftoff.setCCPAStatus(true)"}))
            << "call " << i;
    }
    EXPECT_TRUE(consent->m_LiftOffForceGDPR_Consent_Android);
    EXPECT_EQ(consent->m_LiftOffManuallySetCCPAValue, "android,1,1|ios,1,1");  // kept lower-cased
    EXPECT_TRUE(logged("[ SetConsent ] LiftOff: m_LiftOffInvertGDPRConsent = TRUE"));
}

// The settings would lead to the full set of calls; it is the reported status that makes
// SetConsent add the code. The second call finds it there already, so the text does not grow to
// ",ignoreCode,ignoreCode".
TEST_F(PartnerConsentTest, NotRequiredAppendsIgnoreCodeOnce) {
    GDPRConsent* consent = component();
    fetchedBothRegulations(*consent);
    reportStatus(ConsentStatus::NotRequired);
    consent->SetConsent(true);
    consent->SetConsent(true);
    EXPECT_EQ(consent->m_AdvertsDisabled, ",ignoreCode");
    EXPECT_EQ(partners.calls().size(), 2u);  // the cookie entry each time, nothing else
}

// The rule comes from a comma-separated text. A third item of 0 keeps a refusal from being
// written: "delete,1,0" removes the stored 7 and then leaves the entry out, while "delete,1" with
// consent removes it and writes 1.
TEST_F(PartnerConsentTest, CookieEntryRule) {
    struct Case {
        const char* text;
        // 7 can never be the result of a consent value, so "left alone", as in the "ignore" row,
        // is distinct from "written again".
        bool present;  // the entry is already in the mediation file (as 7)
        bool value;
        std::optional<int> entry;
        const char* line;
    };
    const Case cases[] = {
        {"0,0,0", false, false, std::nullopt, "[ GDPRConsent: setGADEvenIfZero ( False )]"},
        {"0,0", false, false, 0, "[ AdMob: 'gad_has_consent_for_cookies' Flag Not Present ]"},
        {"1,1", false, false, 0, "[ GDPRConsent: SetGADConsentFlagManually ( 1,1 )]"},
        {"1,1", true, true, 1, "[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag, ignoring it for the moment ]"},
        {"ignore", true, true, 7, "[ SetGADConsentFlagManually: ( ignore ) so just return, it is optional anyway ]"},
        {"delete,1", true, true, 1, "[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag, we are now deleting it ]"},
        {"delete,1,0", true, false, std::nullopt, "[ AdMob: We Have Found The 'gad_has_consent_for_cookies' Flag ]"},
        {"1", false, false, 0, "[ GDPRConsent: SetGADConsentCookiePrefFlag ( True )]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Console::clearCaptured();
        mediationFile().edit().clear().commit();
        if (c.present) mediationFile().edit().putInt(kCookie, 7).commit();
        GDPRConsent* consent = component();
        consent->m_SetGADConsentFlagManually = c.text;
        consent->CheckSetGADFlag(c.value);
        if (c.entry) EXPECT_EQ(mediationFile().getInt(kCookie, -1), *c.entry);
        else EXPECT_FALSE(mediationFile().contains(kCookie));
        EXPECT_TRUE(logged(c.line));
    }
    GDPRConsent* off = component();
    // The switch comes before the text: with it off, even a given consent writes nothing.
    off->m_SetGADConsentCookiePrefFlag = false;
    mediationFile().edit().clear().commit();
    off->CheckSetGADFlag(true);
    EXPECT_FALSE(mediationFile().contains(kCookie));
}

// The Android segment replaces all four flags, so a network it does not name is switched off. When
// there are two, the last one counts: "Android,a|android,L,mintegral" ends with AppLovin off.
// Without an Android segment everything goes off.
TEST_F(PartnerConsentTest, DeviceAdSourceCodeDecidesTheNetworks) {
    struct Case {
        const char* code;
        bool a, l, m, u;
    };
    const Case cases[] = {
        {"iOS,a|Android,a,u", true, false, false, true},
        {"iOS,a", false, false, false, false},
        {"ab", true, true, true, true},  // too short: the flags stay as they were
        {"Android,a|android,L,mintegral", false, true, true, false},
        {"Android", false, false, false, false},
        {"Android,Unity3D,LIFTOFF,Applovin", true, true, false, true},
    };
    for (const auto& c : cases) {
        // A new component for each row starts with all four flags on. The "ab" row depends on
        // that, since it expects them unchanged.
        GDPRConsent* consent = component();
        consent->m_DeviceAdSourceConsentCode = c.code;
        consent->SplitAndSetConsentCodes();
        EXPECT_EQ(consent->m_UseApplovinConsentCode, c.a) << c.code;
        EXPECT_EQ(consent->m_UseLiftOffConsentCode, c.l) << c.code;
        EXPECT_EQ(consent->m_UseMintegralConsentCode, c.m) << c.code;
        EXPECT_EQ(consent->m_UseUnity3DConsentCode, c.u) << c.code;
    }
}

// The plain regulations are read from the last Android segment, but the forced ones are looked for
// in the whole text: "iOS,forceCCPAConsentOn|Android,-" reports CCPA as forced and yet not as
// required. In an Android segment the forced word also counts as the regulation itself.
TEST_F(PartnerConsentTest, RegulationsComeFromTheLastAndroidSegment) {
    struct Case {
        const char* text;
        bool gdpr, ccpa, gdprForced, ccpaForced;
    };
    const Case cases[] = {
        {"Android,-,-|iOS,-,-", false, false, false, false},
        {"Android,GDPR|iOS,ccpa", true, false, false, false},
        {"Android,gdpr|ANDROID,ccpa", false, true, false, false},
        {"iOS,forceCCPAConsentOn|Android,-", false, false, false, true},
        {"Android,forcegdprconsenton", true, false, true, false},
    };
    for (const auto& c : cases) {
        GDPRConsent* consent = component();
        consent->m_GeneralConsentCodeRequried = c.text;
        EXPECT_EQ(consent->CheckForConsentType(GDPRConsent::_ConsentType::GDPR), c.gdpr) << c.text;
        EXPECT_EQ(consent->CheckForConsentType(GDPRConsent::_ConsentType::CCPA), c.ccpa) << c.text;
        EXPECT_FALSE(consent->CheckForConsentType(GDPRConsent::_ConsentType::COPPA)) << c.text;
        EXPECT_EQ(consent->CheckIfGDPRIsForcedOn(), c.gdprForced) << c.text;
        EXPECT_EQ(consent->CheckIfCCPAIsForcedOn(), c.ccpaForced) << c.text;
    }
}

// A change through the settings' privacy button reaches "npa" and the partners even while the
// start-up pass takes the short cut.
TEST_F(PartnerConsentTest, PlayersChangeThroughTheButtonIsPassedOnDespiteTheShortCut) {
    sdk->updateOk(ConsentStatus::Required, true);
    sdk->showAnswer(engine::FormAnswer::accept());
    // The TCF flag keeps its default of true, so the start-up pass takes the short cut. The
    // expectations below show it: one cookie call and no "npa".
    GDPRConsent* consent = start([](GDPRConsent& c) { c.m_GeneralConsentCodeRequried = "Android,gdpr|iOS,-,-"; });
    run(1);
    ASSERT_EQ(consent->ConsentOutcomes(), std::vector<bool>{true});
    EXPECT_EQ(partners.calls(), std::vector<std::string>{"MobileAds.setInt(gad_has_consent_for_cookies,1)"});
    EXPECT_FALSE(prefs->hasKey("npa"));

    // Clearing here leaves only the calls caused by the button for the comparison below.
    partners.clear();
    sdk->privacyOptionsAnswer(engine::FormAnswer::refuse());
    consent->ResetConsentForm("");
    run(0.5);
    ASSERT_EQ(consent->ConsentOutcomes(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(logged("[ Admob: The player changed their consent, so pass it on to the AdPartners anyway ]"));
    // Only GDPR is required, so each network gets its GDPR call and no CCPA one: setDoNotSell,
    // privacy.consent, setDoNotTrackStatus and setCCPAStatus do not appear, unlike in the refused
    // list at the top.
    EXPECT_EQ(partners.calls(),
              (std::vector<std::string>{"MobileAds.setInt(gad_has_consent_for_cookies,0)", "AppLovin.setHasUserConsent(false)",
                                        "UnityAds.setConsentMetaData(gdpr.consent,false)", "Mintegral.setConsentStatus(false)",
                                        "Liftoff.setGDPRStatus(false,v1.0.0)"}));
    EXPECT_EQ(prefs->getString("npa"), "1");
    // SetConsent(false) alone leaves the state as it was, so it is the flow around the button that
    // disables the adverts.
    EXPECT_EQ(consent->m_State, GDPRConsent::_AdvertState::AdvertsDisabled);  // the fallbacks stand in from now on
}
