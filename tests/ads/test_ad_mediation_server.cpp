// The advert front door: when it starts the back-end (online and not refused), what full-screen
// requests do online, offline and refused, the persisted request counter, and the do-nothing
// back-ends.
#include "ads/ad_mediation_server.h"
#include "consent_fixture.h"

#include "engine/message.h"
#include "shell/redeal_advert.h"

#include <string>
#include <vector>

namespace {

// Both test components append here, so one exact comparison checks who was called, how often and
// in what order. It outlives each test, so SetUp has to empty it.
std::vector<std::string> g_calls;

class RecordingBackEnd : public CBaseAdvert {
public:
    static void describe(engine::ClassInfo&) {}
    // The comma operator records the question first and then yields the flag, so a refusal leaves
    // "FullscreenAllowed" in the list with no "ShowFullscreen" after it.
    bool FullscreenAllowed() override { return g_calls.push_back("FullscreenAllowed"), fullscreenAllowed; }
    void Initialise() override { g_calls.push_back("Initialise"); }
    void InitialiseOnDisable() override { g_calls.push_back("InitialiseOnDisable"); }
    void ShowFullscreen() override { g_calls.push_back("ShowFullscreen"); }
    void ShowRewaredVideo() override { g_calls.push_back("ShowRewaredVideo"); }
    // Counted apart from g_calls, because a tick on each step would break the exact list
    // comparisons.
    void ForcedFixedUpdate() override { ++ticks; }
    // The cast drops the fraction, so 30.0f is recorded as "SetBannerTimer 30" and not with six
    // decimals.
    void SetBannerTimer(float seconds) override { g_calls.push_back("SetBannerTimer " + std::to_string(int(seconds))); }
    void Destroy() override { g_calls.push_back("Destroy"); }
    bool fullscreenAllowed = true;
    int ticks = 0;
};

class FallbackAdverts : public engine::Component, public IInternalAdvertChecks {
public:
    static void describe(engine::ClassInfo&) {}
    bool ShowInternalAdvert() override { return standIn; }
    void ShowFullscreen() override { g_calls.push_back("fallback ShowFullscreen"); }
    GDPRConsent* ConsentComp() override { return consent.get(); }
    // When true, ShowInternalAdvert answers that the game's own panel takes the advert's place,
    // which sends a request to ShowFullscreen here and not to the back-end.
    bool standIn = false;
    engine::Ref<GDPRConsent> consent;
};

}  // namespace

ENGINE_COMPONENT(RecordingBackEnd, CBaseAdvert)
ENGINE_COMPONENT(FallbackAdverts, void)

class FrontDoorTest : public ConsentFixture {
protected:
    void SetUp() override {
        ConsentFixture::SetUp();
        g_calls.clear();
        // The platform keeps a pointer to this fixture's member, so TearDown must set it back to
        // null before the fixture goes.
        engine::Platform::setReachability(&reach);
        makeController();
        engine::SceneObject* consentObject = runtime->createObject("Consent");
        consentObject->setActive(false);
        consent = consentObject->addComponent<GDPRConsent>();
        fallback = runtime->createObject("Fallback")->addComponent<FallbackAdverts>();
        fallback->consent = engine::Ref<GDPRConsent>(consent);
        engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
        // The door stays switched off while its references are wired, and it is Game's hand-off in
        // open() that switches it on. A door that was active already would make the activation
        // check in the first test prove nothing.
        doorObject->setActive(false);
        door = doorObject->addComponent<CAdMediationServer>();
        backEnd = doorObject->addComponent<RecordingBackEnd>();
        door->m_AdvertisingComp = engine::Ref<CBaseAdvert>(backEnd);
        door->m_InternalAdvertisingComp = engine::Ref<engine::Component>(fallback);
        door->m_GDPRConsentComp = engine::Ref<GDPRConsent>(consent);
        game->m_AdvertMediationServerComp = engine::Ref<engine::Component>(door);
        // This step runs with the door still off, so the list is still empty when a test sets the
        // reachability or the consent state before open().
        step();
    }
    void TearDown() override {
        engine::Platform::setReachability(nullptr);
        ConsentFixture::TearDown();
    }
    void step(int n = 1) {
        // A step is 0.02 s of simulated time, so 50 steps make a second and step(1500) makes 30 s.
        for (int i = 0; i < n; ++i) runtime->stepFrame(1, 0.02f);
    }
    // Game's hand-off, as the consent outcome raises it, and the front door's first step.
    void open() {
        game->ShowAdvertOnMainThread(true);
        // After these two steps an online, allowed door has called Initialise, while an offline or
        // refused one has got only as far as InitialiseOnDisable.
        step(2);
    }
    // Marks touch slot 0 as held. A request that resets the touches turns it back to None, which
    // is what touchesReset() looks for.
    void pressFinger() { controller->m_BaseTouch[0].m_State = CGame_Controller::_STATE::Pressing; }
    bool touchesReset() const { return controller->m_BaseTouch[0].m_State == CGame_Controller::_STATE::None; }

    engine::ScriptedReachability reach;
    GDPRConsent* consent = nullptr;
    FallbackAdverts* fallback = nullptr;
    CAdMediationServer* door = nullptr;
    RecordingBackEnd* backEnd = nullptr;
};

TEST_F(FrontDoorTest, StartsTheBackEndWhenOnlineAndAllowed) {
    // Cleared first, so the true value read after open() can only have been set on the way through
    // the hand-off.
    door->m_GenericSettings.m_OpenAtStartAllowed = false;
    open();
    EXPECT_TRUE(door->object().activeInHierarchy());
    EXPECT_TRUE(door->m_GenericSettings.m_OpenAtStartAllowed);  // Game allows the app-open advert
    EXPECT_EQ(g_calls, std::vector<std::string>{"Initialise"});
    EXPECT_TRUE(logged("[ Initialise Advertising Components ]"));
    step(2);
    // Two ticks after two further steps also show that the steps inside open() gave the back-end
    // none.
    EXPECT_EQ(backEnd->ticks, 2);
    EXPECT_EQ(CAdMediationServer::Instance(), door);
}

TEST_F(FrontDoorTest, OfflineLetsStartUpGoOnThenStartsOnTheSecondStep) {
    // The reachability must be set before open(), because the door looks at it on its first step.
    // It stays unreachable to the end of the test, so the later Initialise does not depend on the
    // connection coming back.
    reach.set(engine::Reachability::NotReachable);
    open();
    EXPECT_EQ(g_calls, std::vector<std::string>{"InitialiseOnDisable"});
    step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"InitialiseOnDisable", "Initialise"}));
}

// A player who refused adverts gets none: the back-end waits until consent is given.
TEST_F(FrontDoorTest, RefusedAdvertsNeverStartTheBackEnd) {
    consent->m_State = GDPRConsent::_AdvertState::AdvertsDisabled;
    open();
    // Offline, one more step was enough to start the back-end. Ten steps without a start show that
    // a refusal holds for as long as the state stays refused.
    step(10);
    EXPECT_EQ(g_calls, std::vector<std::string>{"InitialiseOnDisable"});
    EXPECT_FALSE(door->m_IsInitialised);
    EXPECT_TRUE(logged("[ Adverts are refused, so the advertising components are not started ]"));
    consent->m_State = GDPRConsent::_AdvertState::AdvertsAllowed;
    // The door reads the consent state again as it steps, so changing the state is enough. The
    // start follows on the next step without a second InitialiseOnDisable.
    step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"InitialiseOnDisable", "Initialise"}));
}

TEST_F(FrontDoorTest, WithoutFallbackAdvertsTheConsentReferenceDecides) {
    // With no fallback component to ask for the consent, the door has to use its own
    // m_GDPRConsentComp, and it must do so without logging an error.
    door->m_InternalAdvertisingComp = {};
    consent->m_State = GDPRConsent::_AdvertState::AdvertsDisabled;
    open();
    step(3);
    EXPECT_EQ(g_calls, std::vector<std::string>{"InitialiseOnDisable"});
    EXPECT_FALSE(logged("ERROR"));
}

TEST_F(FrontDoorTest, FullscreenRequests) {
    open();
    g_calls.clear();

    // Refused or offline: the game's own panel, and the touches stay as they are.
    fallback->standIn = true;
    // The press is left in place over the next two requests, so the reset seen further down
    // belongs to the request that reaches the back-end.
    pressFinger();
    door->ForceShowFullscreen();
    EXPECT_EQ(g_calls, std::vector<std::string>{"fallback ShowFullscreen"});
    EXPECT_FALSE(touchesReset());

    g_calls.clear();
    fallback->standIn = false;
    reach.set(engine::Reachability::NotReachable);
    door->ForceShowFullscreen();
    EXPECT_EQ(g_calls, std::vector<std::string>{"fallback ShowFullscreen"});

    // Online and allowed: the touches are reset, the timer restarts and the back-end shows.
    g_calls.clear();
    // Mobile data counts as online, so no local network is needed for the back-end to be asked.
    reach.set(engine::Reachability::ReachableViaCarrierData);
    door->ForceShowFullscreen();
    EXPECT_TRUE(touchesReset());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"FullscreenAllowed", "ShowFullscreen"}));
    EXPECT_FALSE(door->m_GenericSettings.m_AllowFullScreenAfterTimer);
    EXPECT_FLOAT_EQ(door->m_GenericSettings.m_InternalTimer, 30);
    // 1500 steps of 0.02 s run the 30 s timer out, which sets the flag that the show cleared.
    step(1500);  // 30 s
    EXPECT_TRUE(door->m_GenericSettings.m_AllowFullScreenAfterTimer);

    g_calls.clear();
    // When the back-end itself refuses, it is asked but not told to show, and the fallback panel
    // does not step in either.
    backEnd->fullscreenAllowed = false;
    door->ForceShowFullscreen();
    EXPECT_EQ(g_calls, std::vector<std::string>{"FullscreenAllowed"});

    // The redeal pacing and the title reach it by name.
    backEnd->fullscreenAllowed = true;
    g_calls.clear();
    EXPECT_TRUE(CRedealAdvert::RequestFullscreenAdvert(&door->object()));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"FullscreenAllowed", "ShowFullscreen"}));
}

TEST_F(FrontDoorTest, CheckAndShowFullscreenCountsAndStoresTheRequests) {
    open();
    door->m_GenericSettings.m_StartCounterOffset = 4;
    // The count goes on from the offset: 4 and three requests give 7, stored as text.
    for (int i = 0; i < 3; ++i) door->CheckAndShowFullscreen();
    EXPECT_EQ(prefs->getString("fullscreenCounter"), "7");
    fallback->standIn = true;
    door->CheckAndShowFullscreen();
    EXPECT_EQ(prefs->getString("fullscreenCounter"), "7");  // the panel stands in; nothing counted
}

TEST_F(FrontDoorTest, OtherRequestsReachTheBackEnd) {
    open();
    g_calls.clear();
    pressFinger();
    // The message is spelled "ShowRewardedVideo" and the back-end's method ShowRewaredVideo. The
    // door joins the two, so a rename on one side must keep the other's spelling.
    EXPECT_EQ(engine::sendMessage(door->object(), "ShowRewardedVideo"), 1);
    EXPECT_TRUE(touchesReset());
    EXPECT_TRUE(logged("[ ShowRewardedVideo ]"));
    consent->m_AdvertsDisabled = "Android,BT30";
    // The question has a side effect that matters here: reading the list passes the 30 of "BT30"
    // on as a banner timer, which the door hands to the back-end.
    consent->IsAdvertDisabled(_AdvertType::Banner);  // the remote banner timer goes through the front door
    // Switching the door's object off is what sends Destroy, the last entry expected below.
    door->object().setActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ShowRewaredVideo", "SetBannerTimer 30", "Destroy"}));
}

TEST_F(FrontDoorTest, AppOpenAllowedAgainTenSecondsAfterTheStart) {
    open();
    // Cleared after open(), because the hand-off itself sets the flag.
    door->m_GenericSettings.m_OpenAtStartAllowed = false;
    // 490 steps are 9.8 s, and the 15 after them bring the total to 10.1 s, so the two checks
    // stand on either side of the ten seconds.
    step(490);
    EXPECT_FALSE(door->m_GenericSettings.m_OpenAtStartAllowed);
    step(15);
    EXPECT_TRUE(door->m_GenericSettings.m_OpenAtStartAllowed);
}

TEST_F(FrontDoorTest, StubBackEndsAnswerFalseAndDoNothing) {
    auto* unity = door->object().addComponent<CUnity>();
    // Swapped in before open(), so the recording back-end on the same object is no longer the one
    // the door drives. The empty g_calls at the end proves that no request still goes to it.
    door->m_AdvertisingComp = engine::Ref<CBaseAdvert>(unity);
    open();
    EXPECT_FALSE(door->IsBannerVisible());
    EXPECT_FALSE(door->IsVideoLoaded());
    door->ShowBanner();
    door->HideAll();
    door->ForceShowFullscreen();
    door->ShowRewardedVideo();
    door->ForceLoadFullscreenAdvert();
    door->SetBannerTimer(20);
    EXPECT_EQ(door->AdvertUnitRecords(), nullptr);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(logged("ERROR"));
}
