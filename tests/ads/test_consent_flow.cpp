// The consent flow, branch by branch: every pass ends in exactly one outcome, the value the flow's
// rules give (failures and unanswered forms mean no consent), with the flow's own log lines.
#include "consent_fixture.h"

#include "engine/message.h"

#include <string>
#include <vector>

using engine::ConsentStatus;
using engine::FormAnswer;
using engine::ScriptedConsentSdk;

namespace {

// Drives the consent component against a scripted consent SDK and checks the outcomes it records,
// its log lines and the calls the SDK received. A test scripts the SDK, starts the component and
// lets time run; the flow then waits for its start timer, asks for an info update, loads and shows
// a form if needed, and records an outcome. Later tests cover the privacy options, the resets and
// the switch text. The script must be in place before the time runs, and tests that loop over
// cases rebuild the fixture for each one.
struct FlowCase {
    const char* name;
    // Left empty, the SDK's own defaults apply: consent is required and the form is accepted.
    std::function<void(ScriptedConsentSdk&)> script;
    std::function<void(GDPRConsent&)> configure;
    bool outcome;
    // Fragments are enough: "( 1 of 3 )" matches the longer line about showing the form again.
    std::vector<const char*> lines;
    int infoUpdates = 1;  // requests made
    int shows = -1;       // forms shown (-1: not checked)
    bool refused = false; // the player said no: adverts are refused from then on
};

}  // namespace

class ConsentFlowTest : public ConsentFixture {};

// Each case gets a fresh fixture, then 0.14 s in which nothing may happen, then 10 s for the whole
// pass including its retries.
TEST_F(ConsentFlowTest, EveryPassEndsInExactlyOneOutcome) {
    const FlowCase cases[] = {
        {"not required", [](ScriptedConsentSdk& s) { s.updateOk(ConsentStatus::NotRequired, false); }, {}, true,
         {"[ AdMob: Consent Status: NotRequired ]", "[ AdMob: Consent form not required or not available ]",
          "[ Consent: ConsentInformation.ConsentStatus == ConsentStatus.NotRequired ]",
          "[ Consent: Not Required, so move on ]"},
         1, 0},
        {"required, accepted",
         [](ScriptedConsentSdk& s) {
             s.updateOk(ConsentStatus::Required, true);
             s.showAnswer(FormAnswer::accept());
         },
         {}, true,
         {"[ AdMob: Is Consent Form Available: True ]", "Loading Consent Form...", "Consent Form Loaded. Showing...",
          "Consent Form Shown Successfully.", "[ GDPR: ConsentInformation.ConsentStatus == ConsentStatus.Obtained ]",
          "( Obtained: True ) ( Adverts are allowed, yay.. ), reset the NPA = 0"},
         1, 1},
        {"required, refused",
         [](ScriptedConsentSdk& s) {
             // The one case that ends with adverts disabled; the other cases without consent leave
             // them allowed.
             s.updateOk(ConsentStatus::Required, true);
             s.showAnswer(FormAnswer::refuse());
         },
         {}, false,
         {"[ OnConsentInfoUpdated ] ( Obtained: False ) ( We are not allowed to show the adverts, boo hoo.. "
          "'Internal It Is Then', or Limited )"},
         1, 1, true},
        {"update error", [](ScriptedConsentSdk& s) { s.updateError("boom"); }, {}, false,
         {"[ (ERROR) We have an error so we should just return ] boom"}, 1, 0},
        {"update throws", [](ScriptedConsentSdk& s) { s.throwOnUpdate("Network DOWN"); }, {}, false,
         {"[ AdMob: (ERROR) ShowForm: network down ]", "[ OnConsentInfoUpdated ] ( Unknown )"}, 1, 0},
        {"unknown status", [](ScriptedConsentSdk& s) { s.updateOk(ConsentStatus::Unknown, false); }, {}, false,
         {"[ OnConsentInfoUpdated ] ( Unknown )"}, 1, 0},
        {"dismissed every time",
         [](ScriptedConsentSdk& s) {
             // One form and three more tries make four shows. The waits grow from 0.5 s before the
             // first retry to 2 s before the third.
             s.updateOk(ConsentStatus::Required, true);
             // Answers every show, where showAnswer scripts a single one.
             s.defaultAnswer = FormAnswer::dismiss();
         },
         {}, false,
         {"[ OnConsentInfoUpdated ] ( Required )", "[ Consent: Showing the form again in 0.5 seconds ( 1 of 3 ) ]",
          "[ Consent: Showing the form again in 2 seconds ( 3 of 3 ) ]",
          "[ Consent: No answer after 3 more tries, so carry on without consent ]"},
         1, 4},
        {"form never loads",
         [](ScriptedConsentSdk& s) {
             s.updateOk(ConsentStatus::Required, true);
             // One failure for the first load and one for each of the three retries; a load that
             // fails never gets as far as a show.
             for (int i = 0; i < 4; ++i) s.loadError("no form");
         },
         {}, false, {"Form Load Error: no form", "( 3 of 3 )"}, 1, 0},
        {"show error, then accepted",
         [](ScriptedConsentSdk& s) {
             s.updateOk(ConsentStatus::Required, true);
             // A show error uses up a retry just as a dismissal does: the second form is logged as
             // 1 of 3, and its answer decides the outcome.
             s.showAnswer(FormAnswer::error("form broke"));
             s.showAnswer(FormAnswer::accept());
         },
         {}, true, {"Form Show Error: form broke", "( 1 of 3 )", "Consent Form Shown Successfully."}, 1, 2},
        {"dialog switched off", {}, [](GDPRConsent& c) { c.m_GeneralConsentCodeRequried = "Android,DisableConsentDialog|iOS,-,-"; },
         true, {"[ Admob: Don't show the Form at the start anymore. Moved to the settings page via a button ]"}, 0, 0},
        {"debug EEA", [](ScriptedConsentSdk& s) { s.showAnswer(FormAnswer::accept()); },
         [](GDPRConsent& c) {
             c.m_DebugCountry = GDPRConsent::_DebugCountry::EEU;
             c.m_DebugBlueStacksId = "abc";
         },
         true, {"[ Admob: ( GDPR ) ( BlueStacks / DeviceId ): abc ]", "[ AdMob: Set DEBUG ConsentRequest ]"}, 1, 1},
        {"debug US state, not required",
         [](ScriptedConsentSdk& s) {
             // The forced region shows a form even though none is required. Its dismissal does not
             // lead to a retry, because the status is still NotRequired, and the outcome is true.
             s.updateOk(ConsentStatus::NotRequired, false);
             s.showAnswer(FormAnswer::dismiss());
         },
         [](GDPRConsent& c) { c.m_DebugCountry = GDPRConsent::_DebugCountry::US_Regulated; }, true,
         {"[ ADMOB: We are forcing Debug Force US_Regulated ]", "Consent Form Shown Successfully.",
          "[ Consent: Not Required, so move on ]"},
         1, 1},
    };
    for (const auto& c : cases) {
        // Renews the SDK script, the runtime and the component, so calls and outcomes are counted
        // from zero for each case.
        TearDown();
        SetUp();
        if (c.script) c.script(*sdk);
        GDPRConsent* consent = start(c.configure);
        run(0.14);
        EXPECT_TRUE(consent->ConsentOutcomes().empty()) << c.name << ": nothing before the 0.15 s start";
        EXPECT_EQ(sdk->callCount("requestInfoUpdate"), 0) << c.name;
        // Long enough for all the retry waits, so a second outcome would show up too.
        run(10);
        // Stops the test here if the count is wrong, since the next line reads the first entry.
        ASSERT_EQ(consent->ConsentOutcomes().size(), 1u) << c.name;
        EXPECT_EQ(consent->ConsentOutcomes()[0], c.outcome) << c.name;
        EXPECT_TRUE(logged("[ GDPRConsent: Timer Expired ]")) << c.name;
        // The flow lower-cases a thrown message: "Network DOWN" is expected back as "network
        // down".
        for (const char* line : c.lines) EXPECT_TRUE(logged(line)) << c.name << ": " << line;
        EXPECT_EQ(sdk->callCount("requestInfoUpdate"), c.infoUpdates) << c.name;
        if (c.shows >= 0) {
            EXPECT_EQ(sdk->callCount("show"), c.shows) << c.name;
        }
        // Failures and unanswered forms give no consent, but only the player's no refuses adverts.
        EXPECT_EQ(consent->m_State, c.refused ? GDPRConsent::_AdvertState::AdvertsDisabled
                                              : GDPRConsent::_AdvertState::AdvertsAllowed)
            << c.name;
    }
}

// The debug country and device id set on the component must arrive in the first SDK call, and
// choosing the US region also leaves a mark in the preferences.
TEST_F(ConsentFlowTest, DebugGeographyAndTestDeviceReachTheRequest) {
    sdk->showAnswer(FormAnswer::accept());
    start([](GDPRConsent& c) {
        c.m_DebugCountry = GDPRConsent::_DebugCountry::US_Regulated;
        c.m_DebugBlueStacksId = "device-1";
    });
    run(1);
    ASSERT_FALSE(sdk->calls().empty());
    EXPECT_EQ(sdk->calls()[0], "requestInfoUpdate(underAge=false, geography=RegulatedUSState, devices=[device-1])");
    EXPECT_EQ(prefs->getString("usDebugActivated"), "1");
}

TEST_F(ConsentFlowTest, NotRequiredHidesTheConsentButtonAndRequiredKeepsIt) {
    sdk->updateOk(ConsentStatus::NotRequired, false);
    GDPRConsent* consent = start();
    // The flag starts out true and is only taken back once the SDK reports that no consent is
    // needed.
    EXPECT_TRUE(consent->m_IsConsentRequried);
    run(1);
    EXPECT_FALSE(consent->m_IsConsentRequried);

    TearDown();
    SetUp();
    // No status is scripted, so the default Required applies; the button stays even after a
    // refusal.
    sdk->showAnswer(FormAnswer::refuse());
    consent = start();
    run(1);
    EXPECT_TRUE(consent->m_IsConsentRequried);
}

TEST_F(ConsentFlowTest, CallbacksArriveOnALaterFrameNeverInsideTheRequest) {
    GDPRConsent* consent = start();
    // Seven frames of 0.02 s make 0.14 s, still short of the 0.15 s start; the eighth brings 0.16
    // s.
    for (int i = 0; i < 8; ++i) runtime->stepFrame(1, 0.02f);  // the start timer runs out in frame 8
    EXPECT_EQ(sdk->calls().size(), 1u);                          // the update was asked for ...
    EXPECT_FALSE(logged("[ AdMob: Consent Status:"));           // ... and answers next frame
    runtime->stepFrame(1, 0.02f);
    EXPECT_TRUE(logged("[ AdMob: Consent Status: Required ]"));
    // The form's load is requested in the same frame as the update's answer, but the show has to
    // wait for the load's own callback.
    EXPECT_EQ(sdk->callCount("loadForm"), 1);
    EXPECT_EQ(sdk->callCount("show"), 0);
    run(0.1);
    EXPECT_EQ(consent->ConsentOutcomes(), std::vector<bool>{true});
}

TEST_F(ConsentFlowTest, TheFlowRunsOncePerComponentLifetime) {
    sdk->updateOk(ConsentStatus::NotRequired, false);
    GDPRConsent* consent = start();
    run(1);
    // Switching the object off and on must not start the timer again or ask the SDK a second time.
    consent->object().setActive(false);
    consent->object().setActive(true);
    run(1);
    EXPECT_EQ(sdk->callCount("requestInfoUpdate"), 1);
    EXPECT_EQ(consent->ConsentOutcomes().size(), 1u);
}

TEST_F(ConsentFlowTest, PrivacyOptionsEndInTheSdkAnswerAndHideTheNoConsentDialog) {
    struct Case {
        FormAnswer answer;
        bool outcome;
        const char* line;
    };
    const Case cases[] = {
        {FormAnswer::accept(), true, "IABTCF_TCString: STANDIN-TCF2-ACCEPTED"},
        {FormAnswer::refuse(), false, "IABTCF_PurposeConsents: 0000000000"},
        {FormAnswer::error("no options"), false, "[ ADMOB: ERROR ] no options"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // The start ends without a form, so the first outcome belongs to the start and the second
        // to the privacy options.
        sdk->updateOk(ConsentStatus::NotRequired, false);
        engine::SceneObject* dialog = runtime->createObject("NoConsentDialog");
        GDPRConsent* consent = start([&](GDPRConsent& g) { g.m_NoConsentDialog = dialog; });
        run(1);
        // Set by hand so that its removal can be seen; the reset deletes it at once, before the
        // player has answered.
        prefs->setString("androidConsentObtained", "1");
        sdk->privacyOptionsAnswer(c.answer);
        // The settings button sends the message with or without an argument.
        engine::sendMessage(consent->object(), "ResetConsentForm", std::string("x"));
        EXPECT_FALSE(prefs->hasKey("androidConsentObtained"));
        EXPECT_EQ(consent->ConsentOutcomes().size(), 1u) << "the answer comes later";
        run(0.1);
        ASSERT_EQ(consent->ConsentOutcomes().size(), 2u) << c.line;
        EXPECT_EQ(consent->ConsentOutcomes()[1], c.outcome) << c.line;
        EXPECT_TRUE(logged("[ ADMOB: ResetConsentForm ]"));
        EXPECT_TRUE(logged("[ ADMOB: ConsentForm.LoadAndShowConsentFormIfRequired ]"));
        EXPECT_TRUE(logged(c.line)) << c.line;
        // Accepting and refusing both count as an answer and hide the dialog; after an error it
        // stays up.
        const bool handled = c.answer.kind != FormAnswer::Kind::Error;
        EXPECT_EQ(dialog->activeSelf(), !handled) << c.line;
        if (handled) {
            // Obtained is logged after a refusal too: it means that an answer exists, not that it
            // was yes.
            EXPECT_TRUE(logged("[ After Selection Consent Status: Obtained ]"));
        }
    }
}

TEST_F(ConsentFlowTest, DebugResetClearsTheStoredConsent) {
    sdk->showAnswer(FormAnswer::accept());
    GDPRConsent* consent = start();
    run(1);
    // Makes sure the accepted form really stored a consent string, otherwise the check after the
    // reset would prove nothing.
    EXPECT_TRUE(store->defaultFile().contains("IABTCF_TCString"));
    prefs->setString("npa", "0");
    prefs->setString("androidConsentObtained", "1");
    // The reset works on both sides: it deletes the game's own keys and resets the SDK, which
    // drops its status and the stored consent string.
    engine::sendMessage(consent->object(), "DebugReset");
    EXPECT_FALSE(prefs->hasKey("npa"));
    EXPECT_FALSE(prefs->hasKey("androidConsentObtained"));
    EXPECT_EQ(sdk->callCount("reset"), 1);
    EXPECT_EQ(sdk->consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(store->defaultFile().contains("IABTCF_TCString"));
    prefs->setString("displayedNotesDate", "1/1/25");
    engine::sendMessage(consent->object(), "ClearNotesDisplayedValue");
    EXPECT_FALSE(prefs->hasKey("displayedNotesDate"));
}

// The marker is added after a comma at the end of the text, and a second call finds it there and
// changes nothing.
TEST_F(ConsentFlowTest, AutoDisableConsentCodeAppendsOnce) {
    GDPRConsent* consent = start();
    run(0.02);
    consent->m_AdvertsDisabled = "Android,b";
    consent->AutoDisableConsentCode();
    consent->AutoDisableConsentCode();
    EXPECT_EQ(consent->m_AdvertsDisabled, "Android,b,ignoreCode");
    EXPECT_TRUE(logged("m_AdvertsDisabled: Android,b,ignoreCode"));
    consent->m_AdvertsDisabled = "IGNORECODE";  // the marker is matched in exact case here
    consent->AutoDisableConsentCode();
    EXPECT_EQ(consent->m_AdvertsDisabled, "IGNORECODE,ignoreCode");
}
