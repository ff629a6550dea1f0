// The front door's pacing with a back-end on the scripted advertising SDK: the persisted request
// counter, the 30 s full-screen timer, the 10 s app-open reset, and the fallback panels standing in
// offline and refused, case by case.
#include "ads/ad_mediation_server.h"
#include "ads/internal_advert_checks.h"
#include "consent_fixture.h"

#include "platform/ads_sdk.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Just enough of a back-end: one interstitial loaded at the start and again after each show.
class SdkBackEnd : public CBaseAdvert {
public:
    static void describe(engine::ClassInfo&) {}
    bool FullscreenAllowed() override { return true; }
    // The ad pointer stays set after a show, so the ad itself has to say whether it can still be
    // shown.
    bool IsFullscreenLoaded() override { return ad && ad->canShowAd(); }
    void Initialise() override { load(); }
    // A request with nothing ready is dropped, not queued; this is why three checks in a row give
    // a single advert.
    void ShowFullscreen() override {
        if (IsFullscreenLoaded()) ad->show();
    }
    // Keeps a chain going: load, show, close, load again. The new ad replaces the old one only
    // when its load has succeeded.
    void load() {
        // The callbacks can arrive after the component is gone, so they hold this handle and test
        // what it returns instead of using the raw pointer.
        engine::Ref<SdkBackEnd> self(this);
        engine::FullScreenAd::load(engine::FullScreenAdType::Interstitial, "unit", {},
                                   [self](std::shared_ptr<engine::FullScreenAd> loaded, std::optional<engine::AdError>) {
                                       SdkBackEnd* b = self.get();
                                       // A failed load ends the chain, as only a closed ad starts
                                       // the next load.
                                       if (!b || !loaded) return;
                                       b->ad = loaded;
                                       // Captures the component's handle and not the ad; an ad
                                       // holding a shared pointer to itself in its own callback
                                       // would never be freed.
                                       loaded->onFullScreenContentClosed = [self] {
                                           if (SdkBackEnd* again = self.get()) again->load();
                                       };
                                   });
    }
    std::shared_ptr<engine::FullScreenAd> ad;
};

}  // namespace

ENGINE_COMPONENT(SdkBackEnd, CBaseAdvert)

class FrontDoorPacingTest : public ConsentFixture {
protected:
    // Builds the objects switched off and wires them before anything starts. The base fixture goes
    // first because the advertising SDK needs its store.
    void SetUp() override {
        ConsentFixture::SetUp();
        engine::Platform::setReachability(&reach);
        ads = std::make_unique<engine::ScriptedAdsSdk>(*store, engine::Platform::lifecycle(), 3);
        engine::Platform::setAds(ads.get());
        makeController();
        run(0.02);
        engine::SceneObject* consentObject = runtime->createObject("Consent");
        // Stays off in these tests, so no consent flow runs and the cases set the advert state
        // directly.
        consentObject->setActive(false);
        consent = consentObject->addComponent<GDPRConsent>();
        for (auto* slot : {&noWifiPanel, &noConsentPanel}) {
            *slot = runtime->createObject("Panel");
            (*slot)->setActive(false);
        }
        engine::SceneObject* checksObject = runtime->createObject("InternalAdverts");
        checksObject->setActive(false);
        checks = checksObject->addComponent<CInternalAdvertChecks>();
        checks->m_ConsentComp = engine::Ref<GDPRConsent>(consent);
        checks->m_NoWifiFullscreen = engine::Ref<engine::SceneObject>(noWifiPanel);
        checks->m_NoConsentFullscreen = engine::Ref<engine::SceneObject>(noConsentPanel);
        engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
        // Left off here; the game switches the front door on when it hands over.
        doorObject->setActive(false);
        door = doorObject->addComponent<CAdMediationServer>();
        backEnd = doorObject->addComponent<SdkBackEnd>();
        door->m_AdvertisingComp = engine::Ref<CBaseAdvert>(backEnd);
        door->m_InternalAdvertisingComp = engine::Ref<engine::Component>(checks);
        door->m_GDPRConsentComp = engine::Ref<GDPRConsent>(consent);
        game->m_AdvertMediationServerComp = engine::Ref<engine::Component>(door);
    }
    // The platform holds pointers to members of this fixture, so they are taken back before the
    // base fixture goes.
    void TearDown() override {
        engine::Platform::setReachability(nullptr);
        engine::Platform::setAds(nullptr);
        ConsentFixture::TearDown();
    }
    // Counts adverts that really opened, not requests to show one.
    int shows() const { return ads->callCount("Interstitial.onFullScreenContentOpened"); }

    engine::ScriptedReachability reach;
    std::unique_ptr<engine::ScriptedAdsSdk> ads;
    GDPRConsent* consent = nullptr;
    CInternalAdvertChecks* checks = nullptr;
    CAdMediationServer* door = nullptr;
    SdkBackEnd* backEnd = nullptr;
    engine::SceneObject *noWifiPanel = nullptr, *noConsentPanel = nullptr;
};

// Each case plays its steps after the hand-off and compares the counter, the adverts opened, the
// timer flag and the panels. Offline or refused requests leave both the counter and the timer
// untouched.
TEST_F(FrontDoorPacingTest, RequestsCountShowAndRearmTheTimer) {
    enum class Do { Check, Force, Wait };
    struct Step {
        Do what;
        double seconds = 0;  // Wait
    };
    struct Case {
        const char* name;
        bool online, refused;
        std::vector<Step> steps;
        const char* counter;  // "fullscreenCounter" afterwards (it was "4")
        int shows;            // adverts the player saw
        bool timerRunOut;     // m_AllowFullScreenAfterTimer afterwards
        bool wifiPanel, consentPanel;
    };
    // Three checks take the counter from 4 to 7 with one advert. In the timer case the second
    // request comes at 20 s and the check 29.9 s later, 49.9 s after the first request, so the
    // flag is still false only because the second request restarted the 30 s.
    const Case cases[] = {
        {"three checks at once: counted three times, one advert up", true, false,
         {{Do::Check}, {Do::Check}, {Do::Check}, {Do::Wait, 4}}, "7", 1, false, false, false},
        {"a check, the advert closes, another check", true, false,
         {{Do::Check}, {Do::Wait, 4}, {Do::Check}, {Do::Wait, 4}}, "6", 2, false, false, false},
        {"forced requests are not counted", true, false, {{Do::Force}, {Do::Wait, 4}}, "4", 1, false, false, false},
        {"the timer runs out 30 s after the last request", true, false,
         {{Do::Force}, {Do::Wait, 20}, {Do::Force}, {Do::Wait, 29.9}}, "4", 2, false, false, false},
        {"and re-arms once it has", true, false, {{Do::Force}, {Do::Wait, 30.1}}, "4", 1, true, false, false},
        {"offline: the no-connection panel, nothing counted", false, false, {{Do::Check}, {Do::Force}}, "4", 0, true, true,
         false},
        {"refused: the no-consent panel, nothing counted", true, true, {{Do::Check}}, "4", 0, true, false, true},
        {"refused and offline: both panels", false, true, {{Do::Force}}, "4", 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Has to follow SetUp, which renews the fixture, and come before the front door starts.
        prefs->setString("fullscreenCounter", "4");
        reach.set(c.online ? engine::Reachability::ReachableViaLocalAreaNetwork : engine::Reachability::NotReachable);
        // A refusal is in force before the hand-off, so the front door meets it from its start.
        consent->m_State = c.refused ? GDPRConsent::_AdvertState::AdvertsDisabled : GDPRConsent::_AdvertState::AdvertsAllowed;
        door->m_GenericSettings.m_StartCounterOffset = 4;  // as the back-end reads it at its start
        game->ShowAdvertOnMainThread(true);
        run(0.1);  // the hand-off, the start and the first interstitial's load
        for (const Step& s : c.steps) {
            if (s.what == Do::Check) door->CheckAndShowFullscreen();
            else if (s.what == Do::Force) door->ForceShowFullscreen();
            else run(s.seconds);
        }
        // The counter is stored as text, hence the comparison with a string.
        EXPECT_EQ(prefs->getString("fullscreenCounter"), c.counter);
        EXPECT_EQ(shows(), c.shows);
        EXPECT_EQ(door->m_GenericSettings.m_AllowFullScreenAfterTimer, c.timerRunOut);
        EXPECT_EQ(noWifiPanel->activeSelf(), c.wifiPanel);
        EXPECT_EQ(noConsentPanel->activeSelf(), c.consentPanel);
    }
}

// The 10 s run from the front door's start. With the 0.04 s already spent, the checks fall at
// about 0.14, 9.84 and 10.14 s, close to either side of the limit.
TEST_F(FrontDoorPacingTest, AppOpenAdvertsAreAllowedAgainTenSecondsAfterTheStart) {
    const struct {
        double after;
        bool allowed;
    } cases[] = {{0.1, false}, {9.8, false}, {10.1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        TearDown();
        SetUp();
        game->ShowAdvertOnMainThread(true);
        run(0.04);
        // The flag is changed only after the start, so that the start cannot overwrite it.
        ASSERT_TRUE(door->m_IsInitialised);
        door->m_GenericSettings.m_OpenAtStartAllowed = false;  // an app-open advert has just been shown
        run(c.after);
        EXPECT_EQ(door->m_GenericSettings.m_OpenAtStartAllowed, c.allowed);
    }
}
