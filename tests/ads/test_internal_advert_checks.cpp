// The game's own fallback adverts: which banner shows online, offline and refused, and which
// full-screen panel stands in for an advert, also when the front door asks.
#include "ads/ad_mediation_server.h"
#include "ads/internal_advert_checks.h"
#include "consent_fixture.h"

#include <string>
#include <vector>

namespace {

// Checks what the player gets in place of adverts. The checks component looks at the connection,
// the consent state and the back-end's records, then either asks this counting back-end for its
// banner or switches on one of the fallback objects. Banners are checked at intervals, while
// full-screen panels appear on request, directly or through the front door. Tests change the
// connection or the consent state and then let time run or make a request.
class BannerBackEnd : public CBaseAdvert, public IAdvertUnitRecordsHolder {
public:
    static void describe(engine::ClassInfo&) {}
    bool IsBannerVisible() override { return visible; }
    void ShowBanner() override { ++shows, visible = true; }
    void HideBanner() override { ++hides, visible = false; }
    bool FullscreenAllowed() override { return true; }
    // Only counts, so a request that reaches the back-end can be told from one answered with a
    // panel.
    void ShowFullscreen() override { ++fullscreens; }
    // The checks read the banner's enabled flag through these records.
    CAdvertUnitRecords* AdvertUnitRecords() override { return &records; }
    bool visible = false;
    int shows = 0, hides = 0, fullscreens = 0;
    CAdvertUnitRecords records;
};

}  // namespace

ENGINE_COMPONENT(BannerBackEnd, CBaseAdvert)

class InternalAdvertChecksTest : public ConsentFixture {
protected:
    // The checks object is created switched off, wired completely and only then switched on,
    // because switching it on starts the checks.
    void SetUp() override {
        ConsentFixture::SetUp();
        engine::Platform::setReachability(&reach);
        run(0.02);  // Game starts
        engine::SceneObject* consentObject = runtime->createObject("Consent");
        // Keeps the consent flow from running, so tests can set the advert state by hand; the last
        // test switches it on.
        consentObject->setActive(false);
        consent = consentObject->addComponent<GDPRConsent>();
        backEnd = runtime->createObject("Admob")->addComponent<BannerBackEnd>();
        // Walks over the addresses of the four members, so each one receives its own inactive
        // object.
        for (auto* slot : {&noWifiBanner, &noConsentBanner, &noWifiPanel, &noConsentPanel}) {
            *slot = runtime->createObject("Fallback");
            (*slot)->setActive(false);
        }
        engine::SceneObject* obj = runtime->createObject("InternalAdverts");
        obj->setActive(false);
        checks = obj->addComponent<CInternalAdvertChecks>();
        checks->m_ConsentComp = engine::Ref<GDPRConsent>(consent);
        checks->m_AdmobComp = engine::Ref<CBaseAdvert>(backEnd);
        checks->m_NoWifiBanner = engine::Ref<engine::SceneObject>(noWifiBanner);
        checks->m_NoConsentBanner = engine::Ref<engine::SceneObject>(noConsentBanner);
        checks->m_NoWifiFullscreen = engine::Ref<engine::SceneObject>(noWifiPanel);
        checks->m_NoConsentFullscreen = engine::Ref<engine::SceneObject>(noConsentPanel);
        noWifiBanner->setActive(true);  // switched off when the checks start
        obj->setActive(true);
        EXPECT_FALSE(noWifiBanner->activeSelf());
    }
    // The platform points to the reachability member, so it has to let go before the fixture is
    // taken down.
    void TearDown() override {
        engine::Platform::setReachability(nullptr);
        ConsentFixture::TearDown();
    }

    engine::ScriptedReachability reach;
    GDPRConsent* consent = nullptr;
    BannerBackEnd* backEnd = nullptr;
    CInternalAdvertChecks* checks = nullptr;
    engine::SceneObject *noWifiBanner = nullptr, *noConsentBanner = nullptr, *noWifiPanel = nullptr,
                        *noConsentPanel = nullptr;
};

// The first check comes within 0.06 s and the next about 5 s later, hence the waits of 0.06 and
// 5.1 s. Going offline hides the advert banner and puts the fallback in its place.
TEST_F(InternalAdvertChecksTest, BannerFollowsTheConnection) {
    run(0.06);
    EXPECT_EQ(backEnd->shows, 1);  // online and allowed: the advert banner
    reach.set(engine::Reachability::NotReachable);
    run(5.1);
    EXPECT_TRUE(noWifiBanner->activeSelf());
    EXPECT_EQ(backEnd->hides, 1);
    EXPECT_TRUE(checks->ShowInternalAdvert());
}

TEST_F(InternalAdvertChecksTest, BackOnlineTheFallbackBannerGoesAtTheNextCheck) {
    reach.set(engine::Reachability::NotReachable);
    // The first check already finds no connection, so the fallback comes up before any advert
    // banner has been shown.
    run(0.06);
    EXPECT_TRUE(noWifiBanner->activeSelf());
    reach.set(engine::Reachability::ReachableViaLocalAreaNetwork);
    run(5.1);
    EXPECT_FALSE(noWifiBanner->activeSelf());
    EXPECT_EQ(backEnd->shows, 1);
}

// Refusal wins even with a connection: the fallback stays up and the back-end is not asked for a
// banner.
TEST_F(InternalAdvertChecksTest, RefusedShowsTheNoConsentBannerAndNoAdvert) {
    consent->m_State = GDPRConsent::_AdvertState::AdvertsDisabled;
    run(0.06);
    EXPECT_TRUE(noConsentBanner->activeSelf());
    EXPECT_EQ(backEnd->shows, 0);
    run(5);
    EXPECT_TRUE(noConsentBanner->activeSelf());
}

// With banners switched off in the records, being offline brings up no fallback, and the back-end
// is neither shown nor hidden.
TEST_F(InternalAdvertChecksTest, DisabledBannersShowNothing) {
    backEnd->records.m_BannerDetails.m_Enabled = false;
    reach.set(engine::Reachability::NotReachable);
    run(0.06);
    EXPECT_FALSE(noWifiBanner->activeSelf());
    // Neither counter ever goes down, so a sum of zero means that both are zero.
    EXPECT_EQ(backEnd->shows + backEnd->hides, 0);
}

// A panel stands in when the player refused or the connection is gone. The two reasons are
// independent, so refused and offline together show both panels.
TEST_F(InternalAdvertChecksTest, FullscreenPanelsStandInForAdverts) {
    struct Case {
        bool refused, online;
        bool standIn, consentPanel, wifiPanel;
    };
    const Case cases[] = {{false, true, false, false, false},
                          {true, true, true, true, false},
                          {false, false, true, false, true},
                          {true, false, true, true, true}};
    for (const auto& c : cases) {
        // The panels are put away by hand, so one left open by the previous case cannot pass for a
        // result of this one.
        noWifiPanel->setActive(false);
        noConsentPanel->setActive(false);
        engine::Console::clearCaptured();
        consent->m_State = c.refused ? GDPRConsent::_AdvertState::AdvertsDisabled : GDPRConsent::_AdvertState::AdvertsAllowed;
        reach.set(c.online ? engine::Reachability::ReachableViaCarrierData : engine::Reachability::NotReachable);
        EXPECT_EQ(checks->ShowInternalAdvert(), c.standIn);
        // The log line is written only when something stands in, so it has to agree with the
        // returned value.
        EXPECT_EQ(logged("[ ShowInternalAdvert ]"), c.standIn);
        // Called in the first case too, where adverts are possible and no panel may open.
        checks->ShowFullscreen();
        EXPECT_EQ(noConsentPanel->activeSelf(), c.consentPanel);
        EXPECT_EQ(noWifiPanel->activeSelf(), c.wifiPanel);
    }
}

// Through the front door: refused adverts show the no-consent panel and never the advert.
TEST_F(InternalAdvertChecksTest, FrontDoorShowsThePanelWhileRefused) {
    engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
    // Created switched on and used without the game's hand-off.
    auto* door = doorObject->addComponent<CAdMediationServer>();
    door->m_InternalAdvertisingComp = engine::Ref<engine::Component>(checks);
    door->m_AdvertisingComp = engine::Ref<CBaseAdvert>(backEnd);
    consent->m_State = GDPRConsent::_AdvertState::AdvertsDisabled;
    run(0.06);
    EXPECT_FALSE(door->m_IsInitialised);
    door->ForceShowFullscreen();
    EXPECT_TRUE(noConsentPanel->activeSelf());
    EXPECT_EQ(backEnd->fullscreens, 0);
    // The state is read at each request: once it is allowed, the very next call reaches the
    // back-end.
    consent->m_State = GDPRConsent::_AdvertState::AdvertsAllowed;
    door->ForceShowFullscreen();
    EXPECT_EQ(backEnd->fullscreens, 1);
}

// The player's no in the consent form reaches the front door before Game hands over: the back-end
// stays off and the title's full-screen request shows the no-consent panel.
TEST_F(InternalAdvertChecksTest, ARefusalInTheFormShowsTheNoConsentPanel) {
    sdk->updateOk(engine::ConsentStatus::Required, true);
    sdk->showAnswer(engine::FormAnswer::refuse());
    engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
    // Off until the game hands over, so the refusal can arrive first.
    doorObject->setActive(false);
    auto* door = doorObject->addComponent<CAdMediationServer>();
    door->m_InternalAdvertisingComp = engine::Ref<engine::Component>(checks);
    door->m_AdvertisingComp = engine::Ref<CBaseAdvert>(backEnd);
    door->m_GDPRConsentComp = engine::Ref<GDPRConsent>(consent);
    game->m_AdvertMediationServerComp = engine::Ref<engine::Component>(door);
    // Starts the real consent flow, unlike the other tests here, which set the state themselves.
    consent->object().setActive(true);
    // Covers the 0.15 s start, the form and the game's hand-over.
    run(2);
    ASSERT_EQ(consent->ConsentOutcomes(), std::vector<bool>{false});
    // The game switches the front door on even after a refusal; only the back-end's start is held
    // back.
    EXPECT_TRUE(doorObject->activeSelf());
    EXPECT_FALSE(door->m_IsInitialised);
    consent->object().setActive(false);  // switched on again later, the refusal stands
    consent->object().setActive(true);
    run(1);
    EXPECT_EQ(consent->m_State, GDPRConsent::_AdvertState::AdvertsDisabled);
    door->ForceShowFullscreen();
    EXPECT_TRUE(noConsentPanel->activeSelf());
    // The connection is up, so the refusal alone decides which panel opens.
    EXPECT_FALSE(noWifiPanel->activeSelf());
    EXPECT_EQ(backEnd->fullscreens, 0);
}
