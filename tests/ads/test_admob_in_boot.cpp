// The advert back-end in the boot scene, on the scripted advertising SDK: the title's loading
// gates reach it, its banner runs along the bottom on the title, stays hidden while a table is
// played (unless the consent settings say otherwise) and comes back with the title, and the title's
// second entry shows an interstitial.
#include "ads/ad_mediation_server.h"
#include "ads/admob.h"
#include "ads/gdpr_consent.h"
#include "support/boot_scene.h"

#include "platform/platform.h"

#include <memory>

namespace {

class AdmobInBootTest : public BootSceneTest {
protected:
    AdmobInBootTest() : BootSceneTest({.bootInSetUp = false}) {}

    void start(bool hideWhilePlaying) {
        store = std::make_unique<engine::SharedPreferencesStore>(false);
        engine::Platform::setSharedPreferences(store.get());
        consent = std::make_unique<engine::ScriptedConsentSdk>(*store);
        consent->updateOk(engine::ConsentStatus::NotRequired, false);
        engine::Platform::setConsent(consent.get());
        engine::Platform::setReachability(&reach);
        ads = std::make_unique<engine::ScriptedAdsSdk>(*store, engine::Platform::lifecycle(), 1);
        engine::Platform::setAds(ads.get());
        boot();
        admob = runtime->find("Managers/AdMediationServer")->getComponent<CAdmob>();
        ASSERT_TRUE(admob);
        // The ids the remote configuration's ad-unit strings would bring.
        admob->m_BannerDetails.m_AndroidAppID = "ca-app-pub-0000000000000000/1111111111";
        admob->m_FullscreenDetails.m_AndroidAppID = "ca-app-pub-0000000000000000/2222222222";
        runtime->find("Managers/Consent")->getComponent<GDPRConsent>()->m_HideAdvertBannersWhenPlaying = hideWhilePlaying;
        frames(300);  // consent, the hand-off, the SDK start, the gates, the first banner
    }
    void TearDown() override {
        BootSceneTest::TearDown();
        engine::Platform::reset();
    }
    bool bannerShowing() const {
        const auto banners = ads->visibleBanners();
        return banners.size() == 1 && banners.front()->position() == engine::AdPosition::Bottom;
    }

    engine::ScriptedReachability reach;
    std::unique_ptr<engine::SharedPreferencesStore> store;
    std::unique_ptr<engine::ScriptedConsentSdk> consent;
    std::unique_ptr<engine::ScriptedAdsSdk> ads;
    CAdmob* admob = nullptr;
};

TEST_F(AdmobInBootTest, TheBannerShowsOnTheTitleAndWhilePlayingOnlyWhenAllowed) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden while playing" : "shown while playing");
        TearDown();
        SetUp();
        start(hide);
        EXPECT_TRUE(active("Title"));
        EXPECT_TRUE(bannerShowing()) << testing::PrintToString(ads->calls());
        tap("Title/KlondikeButton");
        frames(60);
        ASSERT_TRUE(active("Shell/Klondike"));
        EXPECT_EQ(bannerShowing(), !hide);
        tap("Shell/HUD/PauseButton");
        frames(40);
        tap("Shell/PauseDialog/HomeButton");
        frames(120);
        ASSERT_TRUE(active("Title"));
        // The second entry asks for an interstitial, and it shows over the title.
        EXPECT_EQ(ads->callCount("Interstitial.onFullScreenContentOpened"), 1);
        frames(120);
        EXPECT_TRUE(bannerShowing());
    }
}

}  // namespace
