// The game's own adverts in the boot scene: back on the title after a game, the front door shows the
// no-connection panel offline and the no-consent panel once the player has refused, nothing online
// with the do-nothing back-end; the matching banner runs along the bottom, and play goes on after
// the panel's Close.
#include "support/boot_scene.h"

#include "platform/platform.h"

#include <memory>

namespace {

struct AdvertCase {
    const char* name;
    bool online;
    bool refuse;
    const char* panel;   // the panel the title's second entry shows, or null
    const char* banner;  // the fallback banner, or null
};

class AdvertsInBootTest : public BootSceneTest {
protected:
    AdvertsInBootTest() : BootSceneTest({.bootInSetUp = false}) {}

    void start(const AdvertCase& c) {
        store = std::make_unique<engine::SharedPreferencesStore>(false);
        engine::Platform::setSharedPreferences(store.get());
        consent = std::make_unique<engine::ScriptedConsentSdk>(*store);
        if (c.refuse) {
            consent->updateOk(engine::ConsentStatus::Required, true);
            consent->showAnswer(engine::FormAnswer::refuse());
        } else {
            consent->updateOk(engine::ConsentStatus::NotRequired, false);
        }
        engine::Platform::setConsent(consent.get());
        reach.set(c.online ? engine::Reachability::ReachableViaLocalAreaNetwork : engine::Reachability::NotReachable);
        engine::Platform::setReachability(&reach);
        boot();
        frames(400);  // consent settled, the hand-off, the first banner check
    }
    void TearDown() override {
        BootSceneTest::TearDown();
        engine::Platform::reset();
    }

    engine::ScriptedReachability reach;
    std::unique_ptr<engine::SharedPreferencesStore> store;
    std::unique_ptr<engine::ScriptedConsentSdk> consent;
};

const char* kPanels[] = {"Adverts/NoWifiFullscreen", "Adverts/NoConsentFullscreen"};
const char* kBanners[] = {"Adverts/NoWifiBanner", "Adverts/NoConsentBanner"};

TEST_F(AdvertsInBootTest, TheTitlesSecondEntryShowsTheRightPanel) {
    const AdvertCase cases[] = {
        {"online, allowed", true, false, nullptr, nullptr},
        {"offline", false, false, "Adverts/NoWifiFullscreen", "Adverts/NoWifiBanner"},
        {"refused", true, true, "Adverts/NoConsentFullscreen", "Adverts/NoConsentBanner"},
    };
    for (const AdvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        start(c);
        EXPECT_TRUE(active("Managers/AdMediationServer"));  // Game has handed over
        for (const char* b : kBanners) EXPECT_EQ(active(b), c.banner && std::string(b) == c.banner) << b;

        tap("Title/KlondikeButton");
        frames(60);
        ASSERT_TRUE(active("Shell/Klondike"));
        for (const char* p : kPanels) EXPECT_FALSE(active(p)) << "the first entry shows nothing: " << p;
        tap("Shell/HUD/PauseButton");
        frames(40);
        tap("Shell/PauseDialog/HomeButton");
        frames(120);
        ASSERT_TRUE(active("Title"));
        for (const char* p : kPanels) EXPECT_EQ(active(p), c.panel && std::string(p) == c.panel) << p;

        if (c.panel) {
            tap(std::string(c.panel) + "/CloseButton");
            frames(60);
            EXPECT_FALSE(active(c.panel));
        }
        tap("Title/KlondikeButton");  // the title takes presses again
        frames(60);
        EXPECT_TRUE(active("Shell/Klondike"));
    }
}

}  // namespace
