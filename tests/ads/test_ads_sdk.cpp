// The advertising SDK stand-in: nothing answers inside the call, each advert type delivers its
// events in the phone's order, destroyed adverts go quiet, and the simulated one fills as the
// platform settings say.
#include "platform/ads_sdk.h"
#include "platform/shared_preferences.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Drives the scripted and simulated advertising SDKs on fake time and compares the events they
// deliver with expected lists. A test scripts outcomes, asks for a load or a show, then steps
// frames until the answers arrive through its callbacks. The SDK shares its preferences store and
// app lifecycle with the fixture, so tests can read what it wrote and send it app states. Handlers
// can only be attached once a load has handed over the advert, so a full-screen test goes load,
// run, attach, show, run.
class AdsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Console::setEcho(false);
        runtime = std::make_unique<Runtime>();
        sdk = std::make_unique<ScriptedAdsSdk>(store, lifecycle, 3);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient that lands just under an
        // integer does not lose one. run(0.04) gives two frames of 0.02 s and run(0.5) gives 25.
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) runtime->stepFrame(1, 0.02f);
    }
    // The calls and events recorded since `from`.
    std::vector<std::string> since(std::size_t from) const {
        return {sdk->calls().begin() + static_cast<long>(from), sdk->calls().end()};
    }
    // Loads one advert of the type and hands it back once the callback has run.
    std::shared_ptr<FullScreenAd> loadOne(FullScreenAdType type, std::vector<std::string>& events) {
        std::shared_ptr<FullScreenAd> ad;
        // The callback writes to this local by reference, so the load has to answer within the two
        // frames below. Do not script a slower load ahead of this helper. The result is null when
        // the load brings no advert.
        sdk->loadFullScreen(type, "unit", {}, [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
        run(0.04);
        if (!ad) return ad;
        // These handlers hold the caller's vector by reference, so it must outlive every event the
        // advert can still deliver.
        ad->onFullScreenContentOpened = [&] { events.push_back("Opened"); };
        ad->onImpression = [&] { events.push_back("Impression"); };
        ad->onClicked = [&] { events.push_back("Clicked"); };
        ad->onPaid = [&](long long, const std::string&) { events.push_back("Paid"); };
        ad->onFullScreenContentClosed = [&] { events.push_back("Closed"); };
        ad->onFullScreenContentFailed = [&](const AdError& e) { events.push_back("Failed " + e.message); };
        return ad;
    }

    // Members are destroyed in reverse order, so the SDK goes first, while the store and lifecycle
    // it was built on still exist.
    SharedPreferencesStore store{false};
    AppLifecycle lifecycle;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<ScriptedAdsSdk> sdk;
};

TEST_F(AdsSdkTest, FullScreenEventsComeInThePhonesOrder) {
    struct Case {
        const char* name;
        FullScreenAdType type;
        AdShowOutcome show;
        bool withReward;
        std::vector<std::string> events;  // after the show, in order, until it is over
        // False only for the expired row, whose advert loads but can no longer be shown.
        bool canShowBefore = true;
    };
    const Case cases[] = {
        {"interstitial", FullScreenAdType::Interstitial, AdShowOutcome::openThenClose(1), false,
         {"Opened", "Impression", "Closed"}},
        {"app-open", FullScreenAdType::AppOpen, AdShowOutcome::openThenClose(1), false, {"Opened", "Impression", "Closed"}},
        {"rewarded, earned", FullScreenAdType::Rewarded, AdShowOutcome::earnReward(1), true,
         {"Opened", "Impression", "Paid", "Reward", "Closed"}},
        {"rewarded, closed early", FullScreenAdType::Rewarded, AdShowOutcome::closeEarly(1), true,
         {"Opened", "Impression", "Closed"}},
        {"fails to show", FullScreenAdType::Interstitial, AdShowOutcome::failToShow("busy"), false, {"Failed busy"}},
        {"expired", FullScreenAdType::AppOpen, AdShowOutcome::expire(), false, {"Failed The advert has expired"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted before the load because the expired row already expects canShowAd() to be false
        // before show() is called.
        sdk->show(c.type, c.show);
        std::vector<std::string> events;
        std::shared_ptr<FullScreenAd> ad = loadOne(c.type, events);
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->canShowAd(), c.canShowBefore);
        if (c.withReward) ad->show([&](const Reward&) { events.push_back("Reward"); });
        else ad->show();
        EXPECT_TRUE(events.empty());  // never inside the call
        // Half a second lands in the middle of the one-second shows. The further second below
        // takes the total to 1.5 s, past the close.
        run(0.5);
        // Rows with a single event are failures: nothing ever opens, so there is no showing advert
        // to check halfway.
        if (c.events.size() > 1) {
            EXPECT_EQ(sdk->showingAd(), ad.get());
            // An earned reward has already arrived by the halfway point, well before the close.
            // The advert closed early stops at its impression.
            EXPECT_EQ(events.back(), c.withReward && c.show.kind == AdShowOutcome::Kind::EarnReward ? "Reward" : "Impression");
        }
        run(1);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(sdk->showingAd(), nullptr);
        EXPECT_FALSE(ad->canShowAd());  // each advert shows once
        // The handlers point at this pass's event list, so the advert is silenced before that list
        // goes away.
        ad->destroy();
    }
}

TEST_F(AdsSdkTest, LoadsFollowTheScriptPerType) {
    // This failure takes 0.5 s: it is absent after 0.1 s and present after 0.6 s. The app-open
    // load has no script and fills by default, so it overtakes the interstitial requested before
    // it.
    sdk->load(FullScreenAdType::Interstitial, AdLoadOutcome::noFill("No fill", 0.5));
    sdk->load(FullScreenAdType::Rewarded, AdLoadOutcome::throwOnLoad("boom"));
    std::vector<std::string> got;
    auto record = [&](const char* type) {
        // The type is captured by value because the returned callback runs long after this
        // parameter is gone.
        return [&got, type](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            got.push_back(std::string(type) + (ad ? " ad" : "") + (error ? " error " + error->message : ""));
        };
    };
    sdk->loadFullScreen(FullScreenAdType::Interstitial, "i", AdRequest{{{"npa", "1"}}}, record("interstitial"));
    // The exception comes out of the call itself, and the rewarded callback never adds an entry to
    // the list.
    EXPECT_THROW(sdk->loadFullScreen(FullScreenAdType::Rewarded, "r", {}, record("rewarded")), std::runtime_error);
    sdk->loadFullScreen(FullScreenAdType::AppOpen, "a", {}, record("app-open"));
    EXPECT_TRUE(got.empty());
    run(0.1);
    EXPECT_EQ(got, std::vector<std::string>{"app-open ad"});
    run(0.5);
    EXPECT_EQ(got, (std::vector<std::string>{"app-open ad", "interstitial error No fill"}));
    EXPECT_EQ(sdk->calls().front(), "Interstitial.load(i, npa=1)");
}

TEST_F(AdsSdkTest, TheCloseButtonEndsTheShowAndDestroyedAdvertsGoQuiet) {
    int focusEvents = 0;
    lifecycle.subscribeFocus([&](bool) { ++focusEvents; });
    lifecycle.subscribeState([&](AppState) { ++focusEvents; });
    std::vector<std::string> events;
    std::shared_ptr<FullScreenAd> ad = loadOne(FullScreenAdType::Interstitial, events);
    ad->show();
    run(0.1);
    // Over 2.5 s remain, so the close that follows comes from the player and not from the timer.
    EXPECT_GT(ad->secondsLeft(), 2.5);
    ad->click();  // the player's taps: on the advert, then on its close button
    ad->close();
    // Unlike show(), click() and close() deliver their events at once, with no frame in between.
    EXPECT_EQ(events, (std::vector<std::string>{"Opened", "Impression", "Clicked", "Closed"}));
    run(4);
    EXPECT_EQ(events.size(), 4u);  // the timed close does not come again
    EXPECT_EQ(focusEvents, 0);     // the advert's own overlay is no change of focus

    events.clear();
    ad = loadOne(FullScreenAdType::Interstitial, events);
    ad->show();
    // Destroyed before any frame has run, so even the pending opening is dropped.
    ad->destroy();
    run(4);
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsSdkTest, BannersLoadShowHideAndDestroy) {
    // Outcomes queue up and each load takes the next one: the first load fills after 0.2 s, the
    // second finds no advert.
    sdk->bannerLoad(AdLoadOutcome::fill(0.2));
    sdk->bannerLoad(AdLoadOutcome::noFill("No fill"));
    const AdSize adaptive = AdSize::anchoredAdaptive(360, AdOrientation::Portrait);
    std::shared_ptr<BannerView> view = sdk->createBanner("b", adaptive, AdPosition::BottomLeft);
    std::vector<std::string> events;
    view->onLoaded = [&] { events.push_back("Loaded"); };
    view->onLoadFailed = [&](const AdError& e) { events.push_back("Failed " + e.message); };
    view->load({});
    EXPECT_EQ(view->state(), BannerView::State::Loading);
    run(0.3);
    EXPECT_EQ(events, std::vector<std::string>{"Loaded"});
    EXPECT_EQ(sdk->visibleBanners().size(), 1u);
    view->hide();
    EXPECT_TRUE(sdk->visibleBanners().empty());
    view->show();
    EXPECT_EQ(sdk->visibleBanners().size(), 1u);
    view->load({});
    run(0.1);
    EXPECT_EQ(events.back(), "Failed No fill");
    EXPECT_EQ(view->state(), BannerView::State::Failed);
    // Destroyed while this third load is still pending, so the count stays at the two earlier
    // events.
    view->load({});
    view->destroy();
    run(0.1);
    EXPECT_EQ(events.size(), 2u);  // nothing after destroy
    EXPECT_EQ(sdk->calls().front(), "BannerView(b, AnchoredAdaptive 360x54, BottomLeft)");
    EXPECT_EQ(AdSize::leaderboard().height, 90);
}

TEST_F(AdsSdkTest, StartConfigurationNotifierAndMediationPreferences) {
    // Start results are queued too: the first initialize() reports these two adapters on a later
    // frame, the second throws.
    sdk->initializeWith({false, {}, {{"AppLovin", AdapterState::Ready}, {"Unity", AdapterState::NotReady}}});
    sdk->initializeWith({true, "no SDK", {}});
    sdk->setRequestConfiguration({MaxAdContentRating::MA, AdTag::False, AdTag::False});
    sdk->setRaiseAdEventsOnMainThread(true);
    AdapterStatusMap adapters;
    sdk->initialize([&](const AdapterStatusMap& a) { adapters = a; });
    EXPECT_TRUE(adapters.empty());
    run(0.04);
    EXPECT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters["Unity"], AdapterState::NotReady);
    EXPECT_THROW(sdk->initialize({}), std::runtime_error);

    std::vector<AppState> states;
    const int id = sdk->subscribeAppState([&](AppState s) { states.push_back(s); });
    // Only the state sent before unsubscribing is recorded. The later Foreground must not reach
    // the list.
    lifecycle.stateChanged(AppState::Background);
    sdk->unsubscribeAppState(id);
    lifecycle.stateChanged(AppState::Foreground);
    EXPECT_EQ(states, std::vector<AppState>{AppState::Background});

    sdk->setApplicationPreferenceInt("gad_has_consent_for_cookies", 0);
    // The fallback of 5 differs from the stored 0, so reading 0 proves the value was really
    // written.
    EXPECT_EQ(store.open("com.google.android.gms.ads.mediation").getInt("gad_has_consent_for_cookies", 5), 0);
    // Scripting the start results leaves no entry in the call log, so the configuration call comes
    // first.
    EXPECT_EQ(sdk->calls().front(), "setRequestConfiguration(rating=MA, underAge=False, childDirected=False)");
}

TEST_F(AdsSdkTest, TheSimulatedSdkFillsAsTheSettingsSay) {
    PlatformSettings settings;
    settings.adsLatencySeconds = 1;
    settings.adsFill = PlatformSettings::Fill::Never;
    SimulatedAdsSdk never(store, lifecycle, settings);
    // The first SDK keeps the settings it was built with, so changing the same object here affects
    // only the second.
    settings.adsFill = PlatformSettings::Fill::Always;
    SimulatedAdsSdk always(store, lifecycle, settings);
    std::vector<std::string> got;
    never.loadFullScreen(FullScreenAdType::Interstitial, "u", {}, [&](auto ad, auto) { got.push_back(ad ? "never ad" : "never none"); });
    always.loadFullScreen(FullScreenAdType::Rewarded, "u", {}, [&](auto ad, auto) { got.push_back(ad ? "always ad" : "always none"); });
    // With a latency of 1 s nothing has come at 0.9 s, and both answers are in by 1.1 s, in the
    // order of the requests.
    run(0.9);
    EXPECT_TRUE(got.empty());
    run(0.2);
    EXPECT_EQ(got, (std::vector<std::string>{"never none", "always ad"}));
}

TEST_F(AdsSdkTest, TheFullWidthAdaptiveBannerKeepsToAShareOfTheScreenHeight) {
    struct Case {
        int width, height;  // the screen, in pixels
        int dpWidth, dpHeight;
    };
    // A 360-wide phone is one pixel to the unit; wider screens scale with their shorter side.
    const Case cases[] = {{540, 960, 360, 54}, {1080, 1920, 360, 54}, {1920, 1080, 640, 54}, {2400, 1080, 800, 54},
                          {1000, 1000, 360, 54}};
    for (const Case& c : cases) {
        engine::Screen::setSize(c.width, c.height);
        const AdSize size = AdSize::currentOrientationAnchoredAdaptiveFullWidth();
        EXPECT_EQ(size.kind, AdSize::Kind::AnchoredAdaptive);
        EXPECT_EQ(size.width, c.dpWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.dpHeight) << c.width << "x" << c.height;
    }
    // The screen size is shared by the whole process, so it is set back for the tests that follow.
    engine::Screen::setSize(540, 960);
}

TEST_F(AdsSdkTest, FailToShowFillsButNoFullScreenAdvertShows) {
    PlatformSettings settings;
    settings.adsLatencySeconds = 0;
    settings.adsFill = PlatformSettings::Fill::FailToShow;
    // Hides the fixture's scripted SDK of the same name. Both run on the fixture's frames.
    SimulatedAdsSdk sdk(store, lifecycle, settings);
    std::shared_ptr<FullScreenAd> ad;
    std::string failed;
    sdk.loadFullScreen(FullScreenAdType::AppOpen, "u", {}, [&](auto loaded, auto) { ad = loaded; });
    run(0.1);
    // The load itself succeeds under this setting. Only the show fails, and it reports through the
    // handler attached below.
    ASSERT_TRUE(ad);
    ad->onFullScreenContentFailed = [&](const AdError& e) { failed = e.message; };
    ad->show();
    run(0.1);
    EXPECT_EQ(failed, "The advert could not be shown");
    EXPECT_EQ(sdk.showingAd(), nullptr);
}

}  // namespace
