// The start-up gate on the scripted remote-configuration service: whatever the network and the
// service do, the consent object is switched on (after the short delay, on an answer, or at the
// time-out); an answer copies the recognised keys in their order, flattens the document, checks the
// notes and the TCF string; a late answer is still applied; a configuration that cannot be used is
// left out whole.
#include "ad_unit_encoder.h"
#include "consent_fixture.h"

#include "ads/ad_mediation_server.h"
#include "ads/consent_form_selection.h"
#include "engine/culture.h"
#include "platform/reachability.h"
#include "platform/remote_config.h"

#include <memory>
#include <string>
#include <vector>

using engine::OrderedJson;
using engine::Reachability;
using engine::ScriptedRemoteConfig;

namespace {

// The front door as the ad-unit strings see it: it hands out the back-end's records.
class GateUnitRecords : public engine::Component, public IAdvertUnitRecordsHolder {
public:
    static void describe(engine::ClassInfo&) {}
    // Hands out the address of a member, so the pointer is good only as long as this component
    // lives. The tests read the decoded units back from the same records.
    CAdvertUnitRecords* AdvertUnitRecords() override { return &records; }
    CAdvertUnitRecords records;
};

// A power of two, so the step is exact in binary and adding it up brings no rounding: 384 steps
// are exactly 6 s. With 0.02 s the step numbers below could be off by one.
constexpr float kStep = 1.0f / 64.0f;
// 0.1 s has passed at the 7th step of 1/64 s (6 steps are 0.094 s); 6 s at the 384th.
constexpr int kFirstCheckStep = 7;
constexpr int kTimeOutStep = 384;

}  // namespace

ENGINE_COMPONENT(GateUnitRecords, void)

class RemoteConfigGateTest : public ConsentFixture {
protected:
    void SetUp() override {
        ConsentFixture::SetUp();
        engine::Platform::setReachability(&reach);
        // The unit strings in these tests come from adunit_fixture::encode, so the code that reads
        // them has to work with the settings of the same helper.
        AdUnitSettings::setCurrent(adunit_fixture::settings());
    }
    void TearDown() override {
        ConsentFixture::TearDown();
        // The current settings are static and outlive the fixture, so they are put back for the
        // tests that follow.
        AdUnitSettings::reset();
    }

    // The consent object (inactive) and the gate, wired as the boot scene wires them.
    void build(std::unique_ptr<ScriptedRemoteConfig> script, const std::function<void(GDPRConsent&)>& configure = {}) {
        // The fixture owns the script and the platform gets a bare pointer. A second build in the
        // same test destroys the previous script here, which is why the loops below remove the old
        // gate first.
        service = std::move(script);
        engine::Platform::setRemoteConfig(service.get());
        records = runtime->createObject("Records")->addComponent<GateUnitRecords>();
        consentObject = runtime->createObject("Consent");
        // Switched off before the component is added, so the consent flow cannot begin until the
        // gate switches the object on. That moment is what most of the tests observe.
        consentObject->setActive(false);
        consent = consentObject->addComponent<GDPRConsent>();
        consent->m_AdvertMediationServerComp = engine::Ref<engine::Component>(records);
        // Runs while nothing has been stepped yet, so a test can replace defaults before the gate
        // reads or overwrites them.
        if (configure) configure(*consent);
        gate = runtime->createObject("RemoteConfig")->addComponent<CConsentFormSelection>();
        gate->m_GDPRConsentComp = engine::Ref<GDPRConsent>(consent);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) runtime->stepFrame(1, kStep);
    }
    // Builds with the configuration and runs until it has been applied.
    void apply(const OrderedJson& config, const std::function<void(GDPRConsent&)>& configure = {}) {
        build(ScriptedRemoteConfig::ok(config), configure);
        // At most 64 steps, which is 1 s and far below the 6 s time-out, so a configuration
        // applied here was applied as a timely answer. The loop stops at the step that applied it.
        for (int i = 0; i < 64 && !gate->InitialisedRemoteSettings(); ++i) steps(1);
        // A failed ASSERT leaves only this helper; the calling test goes on and reports its own
        // failures as well.
        ASSERT_TRUE(gate->InitialisedRemoteSettings());
    }
    // The logged texts that start with `prefix`, in order, without the log's type and colour marks.
    static std::vector<std::string> linesStarting(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : engine::Console::captured()) {
            // A captured line carries marks in front of the text, the last of them ending in "] ".
            // Searching for that together with the prefix finds the start of the text itself.
            const auto at = line.find("] " + prefix);
            if (at == std::string::npos) continue;
            std::string text = line.substr(at + 2);
            // The closing colour mark is 8 characters long and is cut off only when it really ends
            // the line, so the result compares equal to the plain text.
            if (text.size() > 8 && text.compare(text.size() - 8, 8, "</color>") == 0) text.resize(text.size() - 8);
            out.push_back(text);
        }
        return out;
    }
    static std::size_t indexOf(const std::string& fragment) {
        const auto& lines = engine::Console::captured();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos) return i;
        // A text that was not logged counts as coming after everything else. An "earlier than"
        // check therefore fails when its left side is absent, but passes when its right side is.
        return lines.size();
    }

    engine::ScriptedReachability reach{Reachability::ReachableViaLocalAreaNetwork};
    std::unique_ptr<ScriptedRemoteConfig> service;
    // These point to objects the runtime owns. After a destroy they are stale until the next build
    // assigns them again.
    GateUnitRecords* records = nullptr;
    engine::SceneObject* consentObject = nullptr;
    GDPRConsent* consent = nullptr;
    CConsentFormSelection* gate = nullptr;
};

TEST_F(RemoteConfigGateTest, TheConsentObjectIsSwitchedOnWhateverTheServiceDoes) {
    using Factory = std::unique_ptr<ScriptedRemoteConfig> (*)();
    struct Case {
        const char* name;
        Reachability network;
        bool remoteEnabled;
        Factory script;
        // A value of -1 marks the answered cases, which are checked against a range of steps and
        // not an exact one.
        int activeAtStep;        // the first step after which the consent object is active
        bool initialised;        // m_InitialisedRemoteSettings at the end
        // The gate stays enabled only when the service answered. When it gives up, or has no need
        // to ask, it switches itself off.
        bool gateEnabled;        // the gate is still enabled at the end
        std::vector<std::string> calls;
        const char* line;        // a line the run logs
    };
    // Offline and switched off both go on at the 0.1 s check without a single service call. A
    // failed start, sign-in or fetch does not shorten the wait: each lasts until the time-out,
    // just like a service that never answers. With the remote configuration off the gate still
    // counts as initialised.
    const Case cases[] = {
        {"offline", Reachability::NotReachable, true, [] { return ScriptedRemoteConfig::ok({}); }, kFirstCheckStep,
         false, false, {}, "[ Missing Android Unit ID ]"},
        {"remote configuration off", Reachability::ReachableViaLocalAreaNetwork, false,
         [] { return ScriptedRemoteConfig::ok({}); }, kFirstCheckStep, true, false, {}, "[ Check and Process Unit's ]"},
        {"carrier data, answered", Reachability::ReachableViaCarrierData, true,
         [] { return ScriptedRemoteConfig::ok({}); }, -1, true, true,
         {"initializeAsync", "signInAnonymouslyAsync", "fetchConfigs"}, "[ RemoteConfig: Start ]"},
        {"never answers", Reachability::ReachableViaLocalAreaNetwork, true, [] { return ScriptedRemoteConfig::hang(); },
         kTimeOutStep, false, false, {"initializeAsync", "signInAnonymouslyAsync", "fetchConfigs"},
         "[ CConsentFormSelection: TimeOut so just move on and go into the app ]"},
        {"services cannot start", Reachability::ReachableViaLocalAreaNetwork, true,
         [] { return ScriptedRemoteConfig::initFails(); }, kTimeOutStep, false, false, {"initializeAsync"},
         "[ RemoteConfig: ERROR: scripted: the services cannot start ]"},
        {"sign-in fails", Reachability::ReachableViaLocalAreaNetwork, true,
         [] { return ScriptedRemoteConfig::signInFails(); }, kTimeOutStep, false, false,
         {"initializeAsync", "signInAnonymouslyAsync"}, "[ RemoteConfig: ERROR: scripted: the anonymous sign-in failed ]"},
        {"fetch fails", Reachability::ReachableViaLocalAreaNetwork, true, [] { return ScriptedRemoteConfig::fetchFails(); },
         kTimeOutStep, false, false, {"initializeAsync", "signInAnonymouslyAsync", "fetchConfigs"},
         "[ CConsentFormSelection: TimeOut so just move on and go into the app ]"},
        {"already signed in, answered without a configuration", Reachability::ReachableViaLocalAreaNetwork, true,
         [] {
             auto s = ScriptedRemoteConfig::okNoConfig();
             // With a player already signed in, the sign-in has to be skipped, so the expected
             // calls go straight from initializeAsync to fetchConfigs.
             s->alreadySignedIn();
             return s;
         },
         -1, true, true, {"initializeAsync", "fetchConfigs"},
         "[ ADMOB: TCF: We don't have a TCF string, either first install or not needed ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Console::clearCaptured();
        reach.set(c.network);
        build(c.script(), [&](GDPRConsent& g) { g.m_RemoteConfigEnabled = c.remoteEnabled; });
        if (c.activeAtStep > 0) {
            // Stopping one step early and then taking one more pins the switch-on to exactly this
            // step, neither before nor after.
            steps(c.activeAtStep - 1);
            EXPECT_FALSE(consentObject->activeSelf());
            steps(1);
            EXPECT_TRUE(consentObject->activeSelf());
        } else {
            // Answered: switched on a few frames after the 0.1 s check, long before the time-out.
            steps(kFirstCheckStep);
            EXPECT_FALSE(consentObject->activeSelf());
            // 7 + 6 = 13 steps are about 0.2 s, which leaves the scripted answer a few frames to
            // pass through its stages.
            steps(6);
            EXPECT_TRUE(consentObject->activeSelf());
        }
        // An answered gate has now run 13 + 384 = 397 steps, which is past the time-out at 384, so
        // a timer that was still running would have shown itself.
        steps(kTimeOutStep);  // nothing changes any more, and the time-out of an answered gate never fires
        EXPECT_EQ(gate->InitialisedRemoteSettings(), c.initialised);
        EXPECT_EQ(gate->enabled(), c.gateEnabled);
        EXPECT_TRUE(gate->m_CheckedSavedUnitId);
        EXPECT_EQ(service->calls(), c.calls);
        EXPECT_TRUE(logged(c.line)) << c.line;
        // Checked in both directions: the time-out line has to be there in the cases that wait for
        // it and must not be there in the others.
        EXPECT_EQ(engine::Console::contains("TimeOut so just move on"), c.activeAtStep == kTimeOutStep);
        // The consent flow ran once, 0.15 s after the switch-on.
        EXPECT_EQ(consent->ConsentOutcomes().size(), 1u);
        runtime->destroy(consentObject);
        runtime->destroy(&gate->object());
        steps(1);
        // The gate has to drop its subscription when it is destroyed, because the next build
        // destroys this service and makes a new one.
        EXPECT_EQ(service->subscribers(), 0u);
    }
}

// The gate has given up and is disabled when the answer arrives, so applying it must not depend on
// the gate still being updated.
TEST_F(RemoteConfigGateTest, AnAnswerAfterTheTimeOutIsStillApplied) {
    build(ScriptedRemoteConfig::ok(OrderedJson::parse(R"({"AdvertTypesDisabled": "Android,f",
                                                           "CheckForTCFString": "false"})"),
                                   8.0));
    steps(kTimeOutStep);
    EXPECT_TRUE(consentObject->activeSelf());
    EXPECT_FALSE(gate->enabled());
    // The start-up went on with the defaults. This is the value that the late answer replaces.
    EXPECT_EQ(consent->m_AdvertsDisabled, "");
    // 160 steps are 2.5 s, which makes 8.5 s in all. The fetch began shortly after the 0.1 s
    // check, so its 8 s delay is over by then.
    steps(2 * 64 + 32);  // past 8 s after the fetch started
    EXPECT_TRUE(gate->InitialisedRemoteSettings());
    EXPECT_EQ(consent->m_AdvertsDisabled, "Android,f");
    EXPECT_FALSE(consent->m_CheckForTCFString);
    EXPECT_TRUE(consent->IsAdvertDisabled(_AdvertType::Fullscreen));
    EXPECT_LT(indexOf("TimeOut so just move on"), indexOf("[ RemoteConfig: Process Remove Config Settings ]"));
    // An absent line gets the index one past the end, which would satisfy the comparison above, so
    // its presence is checked separately.
    EXPECT_LT(indexOf("[ RemoteConfig: Process Remove Config Settings ]"), engine::Console::captured().size());
    EXPECT_TRUE(logged("[ RemoteConfig: TimeOut Timer Value: "));
}

TEST_F(RemoteConfigGateTest, OnlyTheAndroidUnitsChangeNothingElse) {
    const std::string android = adunit_fixture::encode("Android:", adunit_fixture::kFourItems);
    OrderedJson config;
    config["AdUnitId_Android"] = android;
    apply(config);
    // From here on the defaults of the consent object are written out. A key that is not in the
    // document must leave its field alone and not set it to an empty text or false.
    EXPECT_EQ(consent->m_AdvertsDisabled, "");
    EXPECT_EQ(consent->m_SetGADConsentFlagManually, "1,1");
    EXPECT_EQ(consent->m_DeviceAdSourceConsentCode,
              "iOS,Applovin,Unity3D,Mintegral,LiftOff|Android,Applovin,Unity3D,Mintegral,LiftOff");
    EXPECT_EQ(consent->m_GeneralConsentCodeRequried, "Android,-,-|iOS,-,-");
    EXPECT_EQ(consent->m_LiftOffManuallySetCCPAValue, "Android,0,1|iOS,0,1");
    EXPECT_EQ(consent->m_OverrideApplovinValues, "0");
    EXPECT_FALSE(consent->m_ForceDebugConsent_Android);
    EXPECT_FALSE(consent->m_ModifyLiftOffConsent_Android);
    EXPECT_TRUE(consent->m_CheckForTCFString);
    EXPECT_EQ(consent->m_DisplayNotes, "");
    EXPECT_FALSE(consent->m_UseFullscreenRefocusAds);
    EXPECT_FALSE(consent->m_EnableOpenAtStartErrorCheck);
    // The text is stored as it was received, still encoded, under the key that a later start reads
    // back. Only the Android string was sent, so no iOS key may appear.
    EXPECT_EQ(prefs->getString("appUnitId_ANDROID"), android);
    EXPECT_FALSE(prefs->hasKey("appUnitId_IOS"));
    // Two of the decoded units stand for the whole set and show that the string reached the
    // records and not only the preferences.
    EXPECT_EQ(records->records.m_BannerDetails.m_AndroidAppID, adunit_fixture::unit("9214589741"));
    EXPECT_EQ(records->records.m_OpenAtStartDetails.m_AndroidAppID, adunit_fixture::unit("9257395921"));
    // The unit keys are applied without a "Config:" line of their own, unlike the settings.
    EXPECT_TRUE(linesStarting("Config: ").empty());
    ASSERT_EQ(gate->m_Values.size(), 1u);
    EXPECT_EQ(gate->m_Values[0], CConsentFormSelection::CValue("AdUnitId_Android", android));
}

TEST_F(RemoteConfigGateTest, EveryKeyIsReadInTheTablesOrderWithItsLine) {
    // The document lists the keys backwards; they are still read in the table's order.
    const char* text = R"({
        "AdUnitId_Android": "short", "AdUnitId_iOS": "tiny",
        "LiftOffManuallySetCCPAValue": "Android,1,0|iOS,1,1",
        "LiftOffForceCCPA_Consent_Android": "false", "LiftOffForceGDPR_Consent_Android": "false",
        "ModifyLiftOffConsent_Android": "true", "SetGADConsentCookiePrefFlag": "false",
        "ClearNPAPlayerPrefFlag": "true", "SetNPAPlayerPrefFlag": "false", "UseMintegralConsentCode": "false",
        "UseUnity3DConsentCode": "false", "UseLiftOffConsentCode": "false", "UseApplovinConsentCode": "false",
        "LiftOffInvertGDPRConsent": "true", "LiftOffInvertCCPAConsent": "true", "CheckForTCFString": "false",
        "forcedDebugConsent_Android": "false", "AutoDisableConsentCodeIfNotNeeded": "false",
        "GeneralConsentCodeRequried": "Android,GDPR,-", "SetGADConsentFlagManually": "0,1",
        "OverrideMintegralConsentValue": "1", "OverrideUnityConsentValues": "1,0",
        "OverrideApplovinConsentValues": "1,1,0", "DeviceAdSourceConsentCode": "Android,Applovin",
        "DisplayNotes": "A note", "AdvertTypesDisabled": "Android,b,useFullscreenRefocusAds,ENABLEOPENATSTARTERRORCHECK"})";
    apply(OrderedJson::parse(text));
    // One text can cause two lines: the useFullscreenRefocusAds item inside the disabled adverts
    // is reported separately. The Unity and Mintegral overrides are logged without their values,
    // and DisplayNotes has no line here at all.
    const std::vector<std::string> expected = {
        "Config: m_AdvertsDisabled: Android,b,useFullscreenRefocusAds,ENABLEOPENATSTARTERRORCHECK",
        "Config: m_AdvertsDisabled: Use Fullscreen Ads instead of OpenAtStart",
        "Config: m_DeviceAdSourceConsentCode: Android,Applovin",
        "Config: m_OverrideApplovinValues: 1,1,0",
        "Config: m_OverrideUnityValues",
        "Config: m_OverrideMintegralValues",
        "Config: setGADConsentFlagManually [ 0,1 ]",
        "Config: GeneralConsentCodeRequried [ Android,GDPR,- ]",
        "Config: AutoDisableConsentCodeIfNotNeeded ( FALSE )",
        "Config: forcedDebugConsent_Android ( FALSE )",
        "Config: CheckForTCFString ( FALSE )",
        "Config: LiftOffInvertCCPAConsent ( TRUE )",
        "Config: LiftOffInvertGDPRConsent ( TRUE )",
        "Config: UseApplovinConsentCode ( FALSE )",
        "Config: UseLiftOffConsentCode ( FALSE )",
        "Config: UseUnity3DConsentCode ( FALSE )",
        "Config: UseMintegralConsentCode ( FALSE )",
        "Config: SetNPAPlayerPrefFlag ( FALSE )",
        "Config: ClearNPAPlayerPrefFlag ( TRUE )",
        "Config: SetGADConsentCookiePrefFlag ( FALSE )",
        "Config: ModifyLiftOffConsent_Android ( TRUE )",
        "Config: LiftOffForceGDPR_Consent_Android ( FALSE )",
        "Config: LiftOffForceCCPA_Consent_Android ( FALSE )",
    };
    // The whole list is compared, so an additional, absent or misplaced line fails just as a wrong
    // text does.
    EXPECT_EQ(linesStarting("Config: "), expected);
    EXPECT_TRUE(consent->m_UseFullscreenRefocusAds);
    // The item is in capitals in the document, so the match does not depend on the case of the
    // letters.
    EXPECT_TRUE(consent->m_EnableOpenAtStartErrorCheck);
    EXPECT_EQ(consent->m_DisplayNotes, "A note");
    // The note has no comma and therefore no date in front, so the whole text is the note and the
    // date stays empty.
    EXPECT_EQ(consent->m_DisplayNotesDate, "");
    EXPECT_EQ(consent->m_OverrideUnityValues, "1,0");
    EXPECT_EQ(consent->m_OverrideMintegralValues, "1");
    EXPECT_EQ(consent->m_LiftOffManuallySetCCPAValue, "Android,1,0|iOS,1,1");
    EXPECT_FALSE(consent->m_SetNPAPlayerPrefFlag);
    EXPECT_TRUE(consent->m_ClearNPAPlayerPrefFlag);
    EXPECT_FALSE(consent->m_LiftOffForceCCPA_Consent_Android);
    // The units are read last, iOS first; strings this short are refused and change nothing.
    EXPECT_LT(indexOf("Config: LiftOffForceCCPA_Consent_Android"), indexOf("[ String is Invalid ( Too Short ): tiny ]"));
    EXPECT_LT(indexOf("[ String is Invalid ( Too Short ): tiny ]"), indexOf("[ String is Invalid ( Too Short ): short ]"));
    EXPECT_FALSE(prefs->hasKey("appUnitId_ANDROID"));
    // Then the closing lines, in order.
    const std::size_t finished = indexOf("[ RemoteConfig: Finished Processing Remote Config Settings ]");
    EXPECT_LT(indexOf("[ String is Invalid ( Too Short ): short ]"), finished);
    // The exact offsets show that nothing is logged between the closing lines.
    EXPECT_EQ(indexOf("[ RemoteConfig: TimeOut Timer Value: "), finished + 1);
    EXPECT_EQ(indexOf("[ ADMOB: TCF: Initial TCF String Check ]"), finished + 2);
    // With the TCF check switched off the flag is false and nothing is looked up.
    EXPECT_FALSE(consent->m_DoWeHaveTCFConsentString);
    EXPECT_FALSE(logged("TCF string, either first install") || logged("We have found a TCF string"));
}

// The value is turned into text first and then searched for "true" in any case. So "untrue"
// switches a flag on, while the number 1 and "yes" switch it off. A JSON true becomes "True" and
// passes the same way.
TEST_F(RemoteConfigGateTest, FlagsAreTrueWhenTheirTextContainsTrue) {
    struct Case {
        OrderedJson value;
        bool expected;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"isTrue", true}, {true, true},  {"untrue", true},
                          {"1", false},   {"yes", false}, {false, false},   {1, false},    {"", false},
                          {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        engine::Console::clearCaptured();
        OrderedJson config;
        config["CheckForTCFString"] = c.value;
        // The field starts with the opposite of the expected value, so the check passes only if
        // the configuration really wrote it.
        apply(config, [&](GDPRConsent& g) { g.m_CheckForTCFString = !c.expected; });
        EXPECT_EQ(consent->m_CheckForTCFString, c.expected);
        EXPECT_TRUE(logged(std::string("Config: CheckForTCFString ") + (c.expected ? "( TRUE )" : "( FALSE )")));
        runtime->destroy(consentObject);
        runtime->destroy(&gate->object());
        steps(1);
    }
}

// An object inside an array gets its index in the path, but a plain element is listed under the
// name of the array: "c": [{"d": 2}, 3] gives "c[0].d" = "2" and then "c" = "3". An array inside
// an array is kept as one text, "[1,2]".
TEST_F(RemoteConfigGateTest, TheDocumentFlattensIntoPathsAndTextsInDocumentOrder) {
    apply(OrderedJson::parse(
        R"({"z": "last key first", "a": {"b": 1}, "c": [{"d": 2}, 3], "t": true, "f": 1.5, "n": null,
            "big": 18446744073709551615, "neg": -7, "deep": {"x": [[1, 2], {"y": {"z": "q"}}]}})"));
    using V = CConsentFormSelection::CValue;
    // The large number is 2^64 - 1, which does not fit a signed 64-bit integer, so numbers have to
    // keep their unsigned form. True gets a capital letter and null becomes an empty text.
    const std::vector<V> expected = {
        V("z", "last key first"), V("a.b", "1"),   V("c[0].d", "2"), V("c", "3"),
        V("t", "True"),           V("f", "1.5"),   V("n", ""),       V("big", "18446744073709551615"),
        V("neg", "-7"),           V("deep.x", "[1,2]"), V("deep.x[1].y.z", "q"),
    };
    EXPECT_EQ(gate->m_Values, expected);
}

TEST_F(RemoteConfigGateTest, TheTcfStringOfThePlayerPreferencesIsLookedFor) {
    struct Case {
        bool stored;
        bool expected;
        const char* line;
    };
    const Case cases[] = {
        {false, false, "[ ADMOB: TCF: We don't have a TCF string, either first install or not needed ]"},
        {true, true, "[ ADMOB: TCF: We have found a TCF string ]"},
    };
    for (const auto& c : cases) {
        engine::Console::clearCaptured();
        // Everything is wiped, so neither a TCF string nor another entry of the row before can
        // decide the result.
        prefs->deleteAll();
        if (c.stored) prefs->setString("IABTCF_TCString", "CP-some-string");
        // An empty object is a usable configuration: it changes no setting, but the closing TCF
        // check still runs.
        apply(OrderedJson::object());
        EXPECT_EQ(consent->m_DoWeHaveTCFConsentString, c.expected);
        EXPECT_TRUE(logged(c.line));
        runtime->destroy(consentObject);
        runtime->destroy(&gate->object());
        steps(1);
    }
}

// A note begins with its date as day-month-year, while the stored date is month/day/year:
// "05-03-25" is 5 March 2025 and is stored as "03/05/2025". The note is shown only if its date is
// later than the stored one.
TEST_F(RemoteConfigGateTest, NotesAreShownOnceForEachNewDate) {
    struct Case {
        const char* name;
        const char* stored;  // null: no stored date
        const char* notes;
        // False means that the note is still waiting to be shown, even though its date has already
        // been stored by then.
        bool shown;          // HaveNotesBeenShown() afterwards
        const char* storedAfter;
        const char* line;
    };
    const Case cases[] = {
        {"first run", nullptr, "05-03-25,Hello", false, "03/05/2025", "[ Notes To Show: Hello ]"},
        {"same date again", "03/05/2025", "05-03-25,Hello", true, "03/05/2025", "[ Notes Have Already Been Shown ]"},
        {"a newer note", "03/05/2025", "06-03-25,Again", false, "03/06/2025", "[ Notes To Show: Again ]"},
        {"older than the first date", nullptr, "05-03-24,Old", true, "01/01/2025", "[ Notes Have Already Been Shown ]"},
        {"unreadable notes date", nullptr, "2025-03-05,Hello", true, "01/01/2025", "[ Notes Have Already Been Shown ]"},
        // A stored date in another form (another culture, a damaged row) counts as the earliest.
        {"unreadable stored date", "5.3.2025", "05-03-25,Hello", false, "03/05/2025", "[ Notes To Show: Hello ]"},
        {"a note with a comma keeps its second item", nullptr, "05-03-25,Hello, world", false, "03/05/2025",
         "[ Notes To Show: Hello ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Console::clearCaptured();
        // Without a stored date, 01/01/2025 is the starting point and is also written. A note from
        // 05-03-24 is older than that and therefore counts as shown.
        if (c.stored) prefs->setString("displayedNotesDate", c.stored);
        else prefs->deleteKey("displayedNotesDate");
        OrderedJson config;
        config["DisplayNotes"] = c.notes;
        apply(config);
        EXPECT_EQ(consent->HaveNotesBeenShown(), c.shown);
        // A rejected note leaves the stored date or the starting point in place. Only a newer note
        // moves it on.
        EXPECT_EQ(prefs->getString("displayedNotesDate"), c.storedAfter);
        EXPECT_TRUE(logged(c.line)) << c.line;
        runtime->destroy(consentObject);
        runtime->destroy(&gate->object());
        steps(1);
    }
    // A note alone is kept without a check.
    engine::Console::clearCaptured();
    prefs->deleteKey("displayedNotesDate");
    apply(OrderedJson::parse(R"({"DisplayNotes": "Just a note"})"));
    EXPECT_EQ(consent->GetDisplayNotes(), "Just a note");
    EXPECT_FALSE(prefs->hasKey("displayedNotesDate"));
    EXPECT_FALSE(logged("Notes"));
    // The consent's message target forgets the date.
    prefs->setString("displayedNotesDate", "03/05/2025");
    consent->ClearNotesDisplayedValue();
    EXPECT_FALSE(prefs->hasKey("displayedNotesDate"));
}

TEST_F(RemoteConfigGateTest, AConfigurationThatCannotBeUsedIsLeftOutWhole) {
    // The first two documents begin with a perfectly good setting and carry the unusable value
    // after it. They show that the whole document is checked before anything is applied; reading
    // key by key would already have changed the TCF flag.
    const char* documents[] = {
        R"({"CheckForTCFString": "false", "AdvertTypesDisabled": {"Android": "f"}})",
        R"({"CheckForTCFString": "false", "AdUnitId_Android": ["a", "b"]})",
        R"(["not", "an", "object"])",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        engine::Console::clearCaptured();
        // The helper requires the gate to be initialised, so an ignored configuration still counts
        // as an answer and does not wait for the time-out.
        apply(OrderedJson::parse(text));
        EXPECT_TRUE(consent->m_CheckForTCFString);
        EXPECT_EQ(consent->m_AdvertsDisabled, "");
        // The flattened values are left empty as well, so nothing of a refused document can be
        // read later.
        EXPECT_TRUE(gate->m_Values.empty());
        EXPECT_TRUE(logged("the configuration is ignored and the defaults stand ]"));
        EXPECT_TRUE(consentObject->activeSelf());  // start-up goes on at once
        runtime->destroy(consentObject);
        runtime->destroy(&gate->object());
        steps(1);
    }
    // Nested beyond reason: refused before anything walks it.
    std::string deep;
    // 5000 nested arrays under an otherwise ordinary key. The check is called directly here and
    // has to return its reason as text, without going down through all the levels.
    for (int i = 0; i < 5000; ++i) deep += "[";
    for (int i = 0; i < 5000; ++i) deep += "]";
    OrderedJson config;
    config["x"] = OrderedJson::parse(deep);
    EXPECT_NE(CConsentFormSelection::ProblemWith(config).find("nests deeper"), std::string::npos);
}

TEST_F(RemoteConfigGateTest, StoredUnitStringsAreAppliedOnTheFirstStep) {
    const std::string android = adunit_fixture::encode("Android:", adunit_fixture::kFourItems);
    prefs->setString("appUnitId_ANDROID", android);
    // One good and one damaged string: the refusal of the iOS one must not keep the Android one
    // from being applied.
    prefs->setString("appUnitId_IOS", "damaged");
    // With no network and a service that never answers, the units below can only have come from
    // the player preferences.
    reach.set(Reachability::NotReachable);
    build(ScriptedRemoteConfig::hang());
    // One step is 1/64 s, well before the 0.1 s check, so the stored units do not wait for the
    // gate's decision about the network.
    steps(1);
    EXPECT_TRUE(gate->m_CheckedSavedUnitId);
    EXPECT_EQ(records->records.m_FullscreenDetails.m_AndroidAppID, adunit_fixture::unit("1033173712"));
    EXPECT_LT(indexOf("[ Check and Process Unit's ]"), indexOf("[ String is Invalid ( Too Short ): damaged ]"));
    EXPECT_FALSE(logged("Missing"));
    steps(kFirstCheckStep);
    EXPECT_TRUE(consentObject->activeSelf());
    // Now 8 steps have run and the 0.1 s check is behind, but the stored strings were handled only
    // once.
    EXPECT_EQ(linesStarting("[ Check and Process Unit's ]").size(), 1u);
}

TEST_F(RemoteConfigGateTest, TheNotchObjectShowsOnlyWhenBannersMayShowWhilePlaying) {
    for (bool hide : {true, false}) {
        engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
        // The front door stays switched off throughout; the gate only needs the reference to the
        // notch object that it holds.
        doorObject->setActive(false);
        auto* door = doorObject->addComponent<CAdMediationServer>();
        engine::SceneObject* notch = runtime->createObject("Notch");
        notch->setActive(!hide);
        door->m_NotchParent = engine::Ref<engine::SceneObject>(notch);
        engine::SceneObject* consentObj = runtime->createObject("Consent");
        consentObj->setActive(false);
        auto* c = consentObj->addComponent<GDPRConsent>();
        c->m_HideAdvertBannersWhenPlaying = hide;
        engine::SceneObject* gateObj = runtime->createObject("Gate");
        // Switched off until both references are set, because the notch check belongs to the
        // activation. The expectation follows without a step, so only what the activation does at
        // once counts.
        gateObj->setActive(false);
        auto* g = gateObj->addComponent<CConsentFormSelection>();
        g->m_GDPRConsentComp = engine::Ref<GDPRConsent>(c);
        g->m_AdServerComp = engine::Ref<CAdMediationServer>(door);
        gateObj->setActive(true);
        EXPECT_EQ(notch->activeSelf(), !hide) << hide;
        // All four objects go before the next round creates others with the same names.
        for (engine::SceneObject* o : {doorObject, notch, consentObj, gateObj}) runtime->destroy(o);
        steps(1);
    }
}
