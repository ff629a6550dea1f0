// The advert back-end on the scripted advertising SDK, through the real start-up chain: consent
// settles, Game switches the front door on, the front door starts the back-end, which starts the
// SDK 0.5 s later, loads and shows the app-open advert and sends the app-open lists. Then banners
// with their fail ladder and refresh, interstitials and rewarded adverts with their pacing, and the
// return to the foreground.
#include "ads/ad_mediation_server.h"
#include "ads/admob.h"
#include "consent_fixture.h"

#include "platform/ads_sdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Receives the back-end's message lists and notes each with the time it came.
class ListRecorder : public engine::Behaviour {
public:
    // Messages find their method by these names, so a name given to wireTo must be registered here
    // or the list entry reaches nothing.
    static void describe(engine::ClassInfo& info) {
        info.target("OpenLoaded", &ListRecorder::OpenLoaded);
        info.target("OpenClosed", &ListRecorder::OpenClosed);
        info.target("RewardLoaded", &ListRecorder::RewardLoaded);
        info.target("RewardFailed", &ListRecorder::RewardFailed);
        info.target("RewardClosed", &ListRecorder::RewardClosed);
        info.target("RewardWatched", &ListRecorder::RewardWatched);
        info.target("RewardTotalFailed", &ListRecorder::RewardTotalFailed);
    }
    // Adds to both vectors at once, so an index in one belongs to the same index in the other. The
    // time is the runtime's simulated time, not the clock on the wall.
    void note(const char* what) {
        seen.push_back(what);
        times.push_back(engine::Runtime::current()->time());
    }
    void OpenLoaded() { note("loaded"); }
    void OpenClosed() { note("closed"); }
    void RewardLoaded() { note("reward loaded"); }
    void RewardFailed() { note("reward failed"); }
    void RewardClosed() { note("reward closed"); }
    void RewardWatched() { note("reward watched"); }
    void RewardTotalFailed() { note("reward total failed"); }

    int count(const std::string& what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }
    double firstTime(const std::string& what) const {
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == what) return times[i];
        return -1;
    }
    std::vector<std::string> seen;
    std::vector<double> times;
};

// Builds one entry of a message list that calls `method` on `receiver`. The rest of the record
// keeps its defaults.
ComponentMessenger::MessageData wireTo(engine::Component* receiver, const std::string& method) {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Method = method;
    record.m_Methods = {method};
    return record;
}

// Four different units let a recorded SDK call be traced to its advert type by its text. They are
// also long enough to count as ids, unlike the "ab" and "ca-ap" some tests use for a missing one.
const std::string kBanner = "ca-app-pub-1111/banner";
const std::string kInterstitial = "ca-app-pub-1111/interstitial";
const std::string kRewarded = "ca-app-pub-1111/rewarded";
const std::string kOpen = "ca-app-pub-1111/open";

}  // namespace

ENGINE_COMPONENT(ListRecorder, void)

class AdmobTest : public ConsentFixture {
protected:
    void SetUp() override {
        ConsentFixture::SetUp();
        // The table tests call TearDown and SetUp again on the same object, so members keep their
        // values from the case before. A refusal or a lost connection left over would change the
        // next case.
        refuse = false;
        reach.set(engine::Reachability::ReachableViaLocalAreaNetwork);
        engine::Platform::setReachability(&reach);
        // Replaces the previous case's SDK, and with it the scripted outcomes and recorded calls.
        // Outcomes therefore have to be scripted after SetUp and before start().
        ads = std::make_unique<engine::ScriptedAdsSdk>(*store, engine::Platform::lifecycle(), 3);
        engine::Platform::setAds(ads.get());
        makeController();
    }
    void TearDown() override {
        engine::Platform::setReachability(nullptr);
        // The platform holds only a plain pointer, while the fixture owns the SDK, so the pointer
        // is cleared before the rest is taken down.
        engine::Platform::setAds(nullptr);
        ConsentFixture::TearDown();
    }

    // The chain as the boot scene has it; `configure` sets the back-end up before anything runs.
    void start(const std::function<void(CAdmob&)>& configure = {}, const std::function<void(GDPRConsent&)>& consentSetup = {}) {
        engine::SceneObject* recorderObject = runtime->createObject("Recorder");
        recorder = recorderObject->addComponent<ListRecorder>();
        title = runtime->createObject("Title");
        title->setActive(false);
        engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
        // The door stays off until consent has settled and Game switches it on, which keeps the
        // real start-up order.
        doorObject->setActive(false);
        door = doorObject->addComponent<CAdMediationServer>();
        admob = doorObject->addComponent<CAdmob>();
        door->m_AdvertisingComp = engine::Ref<CBaseAdvert>(admob);
        admob->m_BannerDetails.m_AndroidAppID = kBanner;
        admob->m_FullscreenDetails.m_AndroidAppID = kInterstitial;
        admob->m_RewardedVideoDetails.m_AndroidAppID = kRewarded;
        admob->m_OpenAtStartDetails.m_AndroidAppID = kOpen;
        // The start-up flow: the title comes in once, whatever re-sends follow.
        ComponentMessenger::MessageData titleIn;
        titleIn.m_Object = engine::Ref<engine::SceneObject>(title);
        titleIn.m_Type = _ObjectFunction::Enable;
        titleIn.m_MessageType = _MessageType::Single;
        // The title hangs on the closed list, so start-up can go on only if that list is sent,
        // also on paths where no advert was ever shown.
        admob->m_OpenAtStartDetails.m_OnClosedMessages = {titleIn, wireTo(recorder, "OpenClosed")};
        admob->m_OpenAtStartDetails.m_OnLoadedMessages = {wireTo(recorder, "OpenLoaded")};
        auto& r = admob->m_RewardedVideoDetails;
        r.m_OnLoadedMessages = {wireTo(recorder, "RewardLoaded")};
        r.m_OnFailedMessages = {wireTo(recorder, "RewardFailed")};
        r.m_OnClosedVideoMessages = {wireTo(recorder, "RewardClosed")};
        r.m_OnWatchedMessages = {wireTo(recorder, "RewardWatched")};
        r.m_OnTotalFailedMessages = {wireTo(recorder, "RewardTotalFailed")};
        // Runs after the defaults are set, so a test can replace an id or a flag given above.
        if (configure) configure(*admob);
        // `refuse` is read here, so it must be set before start(). A refusal needs a form to be
        // shown, hence the Required status with an answer scripted for it, while otherwise consent
        // is not required and no form comes up.
        if (refuse) {
            sdk->updateOk(engine::ConsentStatus::Required, true);
            sdk->showAnswer(engine::FormAnswer::refuse());
        } else {
            sdk->updateOk(engine::ConsentStatus::NotRequired, false);
        }
        // The callback gives the consent component its front door, then lets the test add remote
        // settings of its own.
        consent = ConsentFixture::start([&](GDPRConsent& c) {
            c.m_AdvertMediationServerComp = engine::Ref<engine::Component>(door);
            if (consentSetup) consentSetup(c);
        });
        // These references are set last because the consent component does not exist before the
        // call above has made it.
        door->m_GDPRConsentComp = engine::Ref<GDPRConsent>(consent);
        game->m_AdvertMediationServerComp = engine::Ref<engine::Component>(door);
    }
    // Until the app-open step of start-up is over (the title is in), at most `limit` seconds.
    double untilTitle(double limit = 15) {
        double waited = 0;
        // Advances in steps of 0.02 s and adds them up. When the limit is reached it simply
        // returns about 15 without a failure, so a caller that depends on the title must check it.
        while (!title->activeSelf() && waited < limit) {
            run(0.02);
            waited += 0.02;
        }
        return waited;
    }
    // Start-up done, and the title's gates opened as the title does.
    void startAndOpenGates(const std::function<void(CAdmob&)>& configure = {},
                           const std::function<void(GDPRConsent&)>& consentSetup = {}) {
        // The gates are opened only after the title is in. They let a banner load after 0.25 s, an
        // interstitial after 3 s and a rewarded advert after 5 s, which is why the tests wait 0.3,
        // 3.2 and 5.2 s.
        start(configure, consentSetup);
        untilTitle();
        admob->AllowBannerLoad(0.25f);
        admob->AllowFullscreenLoad(3);
        admob->AllowRewardedLoad(5);
    }
    // Counts by prefix, so "BannerView(" counts the banners made without also counting their
    // "BannerView.load(" calls.
    int calls(const std::string& prefix) const { return ads->callCount(prefix); }
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : ads->calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    static int loggedCount(const std::string& line) {
        int n = 0;
        // Counts the captured lines that contain the text anywhere, for tests where the number of
        // messages matters and logged() would say too little.
        for (const std::string& l : engine::Console::captured())
            if (l.find(line) != std::string::npos) ++n;
        return n;
    }

public:
    bool refuse = false;  // the player refuses adverts on the consent form
    engine::ScriptedReachability reach;
    std::unique_ptr<engine::ScriptedAdsSdk> ads;
    GDPRConsent* consent = nullptr;
    CAdMediationServer* door = nullptr;
    CAdmob* admob = nullptr;
    ListRecorder* recorder = nullptr;
    engine::SceneObject* title = nullptr;
};

using engine::AdLoadOutcome;
using engine::AdShowOutcome;
using engine::FullScreenAdType;

// ---- start-up ------------------------------------------------------------------------------------

TEST_F(AdmobTest, EveryStartUpPathReachesTheTitleOnce) {
    struct Case {
        const char* name;
        // `arrange` scripts the surroundings, such as the SDK's answers or a refusal, and runs
        // before start(). `configure` changes the back-end and is run by start() itself.
        std::function<void(AdmobTest&)> arrange;
        std::function<void(CAdmob&)> configure;
        double within;             // seconds of simulated time to the title
        bool advertShown;          // the player saw the app-open advert before the title
        const char* line;          // logged on the way, or null
    };
    // Where nothing is shown the title must be in within 1.5 s, which includes the half second
    // before the SDK starts. The shown advert gets 5 s because the title waits for it to close,
    // and offline gets only 1 s because start-up does not wait for the SDK.
    const Case cases[] = {
        {"app-open filled and shown", {}, {}, 5, true, "[ AppOpenAd: m_OpenAtStart.CanShowAd() ]"},
        {"no app-open id", {}, [](CAdmob& a) { a.m_OpenAtStartDetails.m_AndroidAppID = ""; }, 1.5, false,
         "[ Initialise AdMob: No OpenAtStart So Reset Flags and Continue  ] "},
        {"load error", [](AdmobTest& t) { t.ads->load(FullScreenAdType::AppOpen, AdLoadOutcome::noFill("no fill")); }, {}, 1.5,
         false, "[ ADMOB: AppOpenAd.Load: ERROR ] no fill"},
        {"expired before it could show",
         [](AdmobTest& t) { t.ads->show(FullScreenAdType::AppOpen, AdShowOutcome::expire()); }, {}, 1.5, false,
         "[ AppOpenAd: the advert cannot be shown ]"},
        {"throw on load",
         [](AdmobTest& t) { t.ads->load(FullScreenAdType::AppOpen, AdLoadOutcome::throwOnLoad("broken")); }, {}, 1.5,
         false, "[ Error: Error within the 'AppOpenAd.Load' ]"},
        {"show failure",
         [](AdmobTest& t) { t.ads->show(FullScreenAdType::AppOpen, AdShowOutcome::failToShow("busy")); }, {}, 1.5, false,
         "AppOpenAd present failed, error: busy"},
        {"adverts refused",
         [](AdmobTest& t) { t.refuse = true; },
         {}, 1.5, false, nullptr},
        {"offline", [](AdmobTest& t) { t.reach.set(engine::Reachability::NotReachable); }, {}, 1, false, nullptr},
        {"the SDK start throws",
         [](AdmobTest& t) { t.ads->initializeWith({true, "x", {}}); }, {}, 1.5, false, "[ Error: x ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once, so each case first takes that fixture down
        // and builds a new one.
        TearDown();
        SetUp();
        if (c.arrange) c.arrange(*this);
        start(c.configure);
        const double waited = untilTitle();
        EXPECT_TRUE(title->activeSelf());
        EXPECT_LE(waited, c.within);
        // Tells the one path where the player saw an advert from those that merely went on, which
        // the title alone cannot do.
        EXPECT_EQ(calls("AppOpen.onFullScreenContentOpened") > 0, c.advertShown);
        if (c.line) {
            EXPECT_TRUE(logged(c.line)) << c.line;
        }
        // Each list once in the start-up step, whichever path it took.
        run(6);
        // The lists must come in pairs and at least one pair must come. The exact number is left
        // open here, and the tests for single paths pin it with the order.
        EXPECT_EQ(recorder->count("closed"), recorder->count("loaded"));
        EXPECT_GE(recorder->count("closed"), 1);
        EXPECT_FALSE(admob->StartUpWaiting());
    }
}

TEST_F(AdmobTest, TheSdkStartsHalfASecondAfterTheFrontDoorWithTheRequestConfiguration) {
    struct Case {
        bool childFriendly;
        const char* call;
        const char* line;
    };
    const Case cases[] = {
        {false, "setRequestConfiguration(rating=MA, underAge=False, childDirected=False)",
         "[ Setup Child Friendly Settings if required ( AgeOfConsent: False, ChildDirectedTreatment: False ) ]"},
        {true, "setRequestConfiguration(rating=G, underAge=True, childDirected=True)",
         "[ Setup Child Friendly Settings if required ( AgeOfConsent: True, ChildDirectedTreatment: True ) ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TearDown();
        SetUp();
        start([&](CAdmob& a) { a.m_IsChildFriendly = c.childFriendly; });
        while (!door->m_IsInitialised) run(0.02);
        // 0.46 s lies just before the half second and the 0.1 s after it just past, so the start
        // is caught from both sides.
        run(0.46);
        EXPECT_EQ(calls("initialize()"), 0) << "the back-end waits 0.5 s";
        run(0.1);
        EXPECT_EQ(calls("initialize()"), 1);
        // The expected text holds all three values, so one matching call proves the rating and
        // both flags together.
        EXPECT_EQ(calls(c.call), 1);
        EXPECT_EQ(calls("setRaiseAdEventsOnMainThread(true)"), 1);
        EXPECT_TRUE(logged(c.line));
        // The SDK answers the initialisation a little later than the call, so the adapter line and
        // AdvertsInitialised() need a further moment.
        run(0.1);
        EXPECT_TRUE(logged("-------------------> [ Adapter: GADMobileAds is initialized ]"));
        EXPECT_TRUE(door->AdvertsInitialised());
    }
}

TEST_F(AdmobTest, TheFullscreenCounterIsReadOrWrittenAndAnUnreadableOneStartsAgain) {
    struct Case {
        const char* stored;  // null: absent
        const char* after;
        int counter;
    };
    // A stored number is kept and used, while a missing or unreadable one is written back as "0",
    // so the next start finds a number.
    const Case cases[] = {{nullptr, "0", 0}, {"7", "7", 7}, {"seven", "0", 0}, {"", "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        TearDown();
        SetUp();
        // Has to be stored before start(), since the counter is read during start-up. A null
        // leaves the key out altogether.
        if (c.stored) prefs->setString("fullscreenCounter", c.stored);
        start();
        untilTitle();
        EXPECT_EQ(prefs->getString("fullscreenCounter"), c.after);
        EXPECT_EQ(door->m_GenericSettings.m_StartCounterOffset, c.counter);
        EXPECT_EQ(calls("initialize()"), 1) << "the SDK starts whatever was stored";
    }
}

TEST_F(AdmobTest, NoAppOpenIdSendsClosedThenLoadedAndShortensTheGuard) {
    // Two characters are too few for an id, so the back-end acts as if none were set and makes no
    // app-open request.
    start([](CAdmob& a) { a.m_OpenAtStartDetails.m_AndroidAppID = "ab"; });
    untilTitle();
    // On this path the closed list goes out before the loaded one, the reverse of an advert that
    // really was shown.
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"closed", "loaded"}));
    // The request guard is cut to 0.5 s, against the 2 s that follow a shown advert, since there
    // is no advert to keep a distance from.
    EXPECT_NEAR(admob->RequestFullscreenTimer(), 0.5f, 0.03f);
    EXPECT_LE(admob->FullscreenShowTimer(), 0.5f);
    EXPECT_EQ(calls("AppOpen.load("), 0);
}

TEST_F(AdmobTest, AShownAppOpenAdvertSendsEachListOnceAndMarksTheFirstClosed) {
    // With this check on, the preferences record whether the app-open advert closed properly: "0"
    // while it is up and "1" once it has closed. A run that ends during the advert therefore
    // leaves the "0" behind.
    start({}, [](GDPRConsent& c) { c.m_EnableOpenAtStartErrorCheck = true; });
    while (calls("AppOpen.onFullScreenContentOpened") == 0) run(0.02);
    // A moment into the advert, which is the only time the waiting title and the "0" can be seen.
    run(0.1);
    EXPECT_FALSE(title->activeSelf()) << "the title waits for the advert";
    EXPECT_EQ(prefs->getString("openAtStartAdClosedCorrectly"), "0");
    EXPECT_FALSE(admob->InitialOpenAtStartClosed());
    untilTitle();
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_EQ(prefs->getString("openAtStartAdClosedCorrectly"), "1");
    EXPECT_TRUE(admob->InitialOpenAtStartClosed());
    EXPECT_NEAR(admob->RequestFullscreenTimer(), 2, 0.03f);
}

TEST_F(AdmobTest, RemoteSwitchesLeaveOnlyInterstitials) {
    // The small "b" and "r" switch off banners and rewarded adverts for Android. Interstitials are
    // not in the list and must go on.
    startAndOpenGates({}, [](GDPRConsent& c) { c.m_AdvertsDisabled = "Android,b,r"; });
    // Twelve seconds are well past all three gates, so a request that has not come by now was held
    // back by the switches.
    run(12);
    EXPECT_EQ(calls("BannerView("), 0);
    EXPECT_EQ(calls("Rewarded.load("), 0);
    EXPECT_GE(calls("Interstitial.load("), 1);
    EXPECT_TRUE(admob->FullscreenAllowed());
}

// ---- banners -------------------------------------------------------------------------------------

TEST_F(AdmobTest, BannerFailuresClimbTheLadderAndEndBannersAtEleven) {
    // Twelve failures are scripted though eleven end the banners, so one is left over. If an
    // attempt were made after the limit, it would show as a twelfth view.
    for (int i = 0; i < 12; ++i) ads->bannerLoad(AdLoadOutcome::noFill("no fill"));
    startAndOpenGates();
    run(0.3);
    EXPECT_TRUE(logged("[ AdMob: Add Banner Fail Array ]"));
    // Gives each of the eleven attempts 2.6 s, 28.6 s in all, so the pauses between them fit.
    run(11 * 2.6);
    const std::vector<std::string> views = callsStartingWith("BannerView(");
    // Stops the test on a wrong count, because the size expected below depends on the position in
    // the list.
    ASSERT_EQ(views.size(), 11u);
    for (std::size_t i = 0; i < views.size(); ++i) {
        // The first three attempts are adaptive and the other eight use the plain size. The space
        // after "Banner" is needed, because every entry begins with "BannerView(".
        const char* size = i < 3 ? "AnchoredAdaptive" : "Banner ";
        EXPECT_NE(views[i].find(size), std::string::npos) << i << ": " << views[i];
    }
    // The ladder has three rungs, 3 + 3 + 5 = 11 attempts. The SmartBanner rung asks the SDK for
    // the same size as the Banner rung, so only the log tells them apart.
    EXPECT_EQ(loggedCount("[ Android Banner Type ' Adaptive ' ( " + kBanner + " ) ]"), 3);
    EXPECT_EQ(loggedCount("[ Android Banner Type ' SmartBanner ' ( " + kBanner + " ) ]"), 3);
    EXPECT_EQ(loggedCount("[ Android Banner Type ' Banner ' ( " + kBanner + " ) ]"), 5);
    // The counter is logged before it is raised, so the first failure shows 0.
    EXPECT_TRUE(logged("[ Failed Load Admob Banner ' no fill ' ] [ Counter: 0 ]"));
    EXPECT_FALSE(admob->m_BannerDetails.m_Enabled);
    admob->HandleBannerFailedToLoad({"late"});  // the twelfth failure is ignored
    EXPECT_FALSE(logged("[ Failed Load Admob Banner ' late ' ]"));
    EXPECT_EQ(admob->m_BannerDetails.BannerFailCount(), 11);
}

TEST_F(AdmobTest, ABannerLoadedAfterFourFailuresStartsTheLadderAgain) {
    for (int i = 0; i < 4; ++i) ads->bannerLoad(AdLoadOutcome::noFill("no fill"));
    startAndOpenGates();
    // 0.3 s for the gate and 4 × 2.6 s for the failed attempts, so the fifth, which is not
    // scripted to fail, has loaded by now.
    run(0.3 + 4 * 2.6);
    EXPECT_TRUE(logged("[ Show Admob Banner ] [ Failed Counter 4 ] ( " + kBanner + " )"));
    // The log line above still names the four failures. The counter is cleared only when the
    // banner is in.
    EXPECT_EQ(admob->m_BannerDetails.BannerFailCount(), 0);
    ASSERT_TRUE(admob->BannerView());
    EXPECT_EQ(ads->visibleBanners().size(), 1u);
    // A further request shows which rung is next. With four failures still counted it would be
    // SmartBanner, so an adaptive view proves that the ladder starts from the bottom.
    admob->CreateAndRequestBannerAd();
    EXPECT_NE(callsStartingWith("BannerView(").back().find("AnchoredAdaptive"), std::string::npos);
}

TEST_F(AdmobTest, AShortBannerUnitMakesNoBanner) {
    startAndOpenGates([](CAdmob& a) { a.m_BannerDetails.m_AndroidAppID = "ca-ap"; });
    run(0.3);
    admob->CreateAndRequestBannerAd();
    EXPECT_EQ(calls("BannerView("), 0);
    // One line comes from the request the gate's timer made and one from the direct call, so both
    // ways in make the same check.
    EXPECT_EQ(loggedCount("[ CreateAndRequestBannerAd: Missing AppID  ]"), 2);
}

TEST_F(AdmobTest, TheBannerGoesWhereTheFrontDoorSays) {
    using L = CAdMediationServer::_Location;
    // The closing bracket belongs to the comparison: "Top)" cannot match a view that ends in
    // "TopLeft)".
    const std::pair<L, const char*> cases[] = {{L::Top, "Top)"},         {L::TopLeft, "TopLeft)"},
                                               {L::TopRight, "TopRight)"}, {L::Bottom, "Bottom)"},
                                               {L::BottomLeft, "BottomLeft)"}, {L::BottomRight, "BottomRight)"}};
    for (const auto& [location, position] : cases) {
        SCOPED_TRACE(position);
        TearDown();
        SetUp();
        startAndOpenGates();
        // Set after the gate is opened but before its 0.25 s are over, so the location is read
        // when the banner is made.
        door->m_BannerLocation = location;
        run(0.3);
        ASSERT_EQ(calls("BannerView("), 1);
        const std::string view = callsStartingWith("BannerView(").front();
        EXPECT_EQ(view.substr(view.size() - std::string(position).size()), position) << view;
    }
}

TEST_F(AdmobTest, RequestsCarryTheNpaExtraAsEachTypeAsks) {
    struct Case {
        bool flag;
        const char* npa;  // null: absent
        const char* banner;
        const char* interstitial;
    };
    // With the flag on, a banner sends npa=0 even when nothing is stored, while an interstitial
    // leaves the extra out. A stored value goes to both, and with the flag off neither carries it.
    // The closing bracket after the unit makes the entries without npa exact.
    const Case cases[] = {
        {true, nullptr, "BannerView.load(" "ca-app-pub-1111/banner, npa=0)", "Interstitial.load(ca-app-pub-1111/interstitial)"},
        {true, "0", "BannerView.load(ca-app-pub-1111/banner, npa=0)", "Interstitial.load(ca-app-pub-1111/interstitial, npa=0)"},
        {true, "1", "BannerView.load(ca-app-pub-1111/banner, npa=1)", "Interstitial.load(ca-app-pub-1111/interstitial, npa=1)"},
        {false, "1", "BannerView.load(ca-app-pub-1111/banner)", "Interstitial.load(ca-app-pub-1111/interstitial)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        TearDown();
        SetUp();
        // Stored before start-up, so it is there for the first request of each type.
        if (c.npa) prefs->setString("npa", c.npa);
        startAndOpenGates({}, [&](GDPRConsent& g) { g.m_SetNPAPlayerPrefFlag = c.flag; });
        run(3.2);
        EXPECT_EQ(calls(c.banner), 1) << testing::PrintToString(ads->calls());
        EXPECT_EQ(calls(c.interstitial), 1) << testing::PrintToString(callsStartingWith("Interstitial.load("));
    }
}

TEST_F(AdmobTest, TheRefreshPeriodComesFiveSecondsLateFirstAndIgnoresShortPeriods) {
    startAndOpenGates([](CAdmob& a) { a.m_BannerDetails.m_ManualLoadBanner = true; });
    // With manual loading on, the opened gate makes no banner, so the views counted below come
    // from the refresh timer alone.
    admob->m_BannerDetails.m_ManualLoadBanner = true;
    door->SetBannerTimer(14);
    run(40);
    EXPECT_EQ(calls("BannerView("), 0) << "14 s is ignored";
    door->SetBannerTimer(20);
    // The first refresh is due after 20 + 5 = 25 s, so there is none at 24.9 s and one at 25.1 s.
    // The next needs only the 20 s: still one view at 44.9 s and a second at 45.1 s.
    run(24.9);
    EXPECT_EQ(calls("BannerView("), 0);
    run(0.2);
    EXPECT_EQ(calls("BannerView("), 1);
    run(19.8);
    EXPECT_EQ(calls("BannerView("), 1);
    run(0.2);
    EXPECT_EQ(calls("BannerView("), 2);
}

// ---- interstitials -------------------------------------------------------------------------------

TEST_F(AdmobTest, TheShowGuardAndTheLoadedAdvertRefuse) {
    startAndOpenGates();
    run(6);  // guard over, interstitial loaded
    ASSERT_TRUE(admob->IsFullscreenLoaded());
    // Asking again while an advert is loaded must keep that advert and log the reason, not load a
    // second one over it.
    admob->CreateAndRequestFullscreenAdvert();
    EXPECT_TRUE(logged("[ CreateAndRequestFullscreenAdvert: We Already Have A Fullscreen Advert ]"));
    door->ForceShowFullscreen();
    run(0.1);
    EXPECT_EQ(calls("Interstitial.onFullScreenContentOpened"), 1);
    // Two seconds after the show its guard is still running, so the second request is refused and
    // the SDK's show count stays at one.
    run(1.9);
    door->ForceShowFullscreen();
    EXPECT_TRUE(logged("[ ADMOB: FullscreenAtStart Timer Needs To Expire First Before Showing Fullscreen Advert ]"));
    EXPECT_EQ(calls("Interstitial.show()"), 1);
}

TEST_F(AdmobTest, TenInterstitialFailuresStopTheRequestsUntilAClose) {
    // Exactly ten failures are scripted, so an eleventh request would not be bound to fail. The
    // counts staying at ten show that it is never made.
    for (int i = 0; i < 10; ++i) ads->load(FullScreenAdType::Interstitial, AdLoadOutcome::noFill("no fill"));
    startAndOpenGates();
    // 3.2 s for the gate and 3.1 s for each of the ten attempts, 34.2 s in all.
    run(3.2 + 10 * 3.1);
    EXPECT_EQ(calls("Interstitial.load("), 10);
    EXPECT_EQ(admob->FullscreenFailCounter(), 10);
    EXPECT_TRUE(logged("[ Admob: Fullscreen: We Have tried to many times ( 10 ) ]"));
    EXPECT_EQ(loggedCount("[ CreateAndRequestFullscreenAdvert: ERROR: no fill ]"), 10);
    // Start-up was over long before: none of these failures sent the app-open lists again.
    EXPECT_EQ(recorder->count("closed"), 1);
    EXPECT_EQ(recorder->count("loaded"), 1);
}

TEST_F(AdmobTest, AnInterstitialFailureWhileStartUpWaitsLetsItGoOn) {
    // The app-open advert takes long to load; the interstitial fails first.
    ads->load(FullScreenAdType::AppOpen, AdLoadOutcome::fill(30));
    ads->load(FullScreenAdType::Interstitial, AdLoadOutcome::noFill("no fill"));
    // The gates are not opened here. The interstitial request comes from start-up itself, and its
    // failure sends the waiting lists.
    start();
    const double waited = untilTitle();
    EXPECT_LE(waited, 3.0);
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"loaded", "closed"}));
}

TEST_F(AdmobTest, AnInterstitialOpenAndCloseClearTheCurrentTouch) {
    startAndOpenGates();
    run(6);
    CGame_Controller::CTouch& slot = controller->TouchData(0);
    // Stands for a finger held when the advert comes up. The advert takes the release, so the
    // controller would keep a stale touch if the pointer were not cleared.
    controller->m_Touch = &slot;
    door->ForceShowFullscreen();
    run(0.1);
    EXPECT_EQ(controller->Touch(), nullptr);
    // Set again after the opening has cleared it, so the second check tests the close by itself.
    controller->m_Touch = &slot;
    run(3.1);
    EXPECT_TRUE(logged("[ AdMob: HandleInterstitialClosed ]"));
    EXPECT_EQ(controller->Touch(), nullptr);
    EXPECT_EQ(admob->FullscreenFailCounter(), 0);
}

// ---- rewarded ------------------------------------------------------------------------------------

TEST_F(AdmobTest, OnlyAnEarnedRewardSendsTheWatchedList) {
    struct Case {
        const char* name;
        AdShowOutcome show;
        std::vector<std::string> lists;
    };
    // The closed list is sent in both cases and before the watched one, so a receiver cannot take
    // "closed" to mean that the reward was missed.
    const Case cases[] = {
        {"watched to the reward", AdShowOutcome::earnReward(1), {"reward closed", "reward watched"}},
        {"closed early", AdShowOutcome::closeEarly(1), {"reward closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Scripted before start-up, so it is waiting when the first rewarded advert is shown.
        ads->show(FullScreenAdType::Rewarded, c.show);
        startAndOpenGates();
        run(5.2);
        ASSERT_TRUE(admob->IsVideoLoaded());
        EXPECT_EQ(recorder->count("reward loaded"), 1);
        door->ShowRewardedVideo();
        // The scripted show ends after 1 s, so the close has been handled by now.
        run(1.2);
        std::vector<std::string> lists;
        // Only these two lists are compared, because loading messages can fall between them.
        for (const std::string& s : recorder->seen)
            if (s == "reward closed" || s == "reward watched") lists.push_back(s);
        EXPECT_EQ(lists, c.lists);
        EXPECT_TRUE(logged("[ Rewarded Video Closed ]"));
        // The earned mark is cleared once it has been used. Left standing, it would reward the
        // next advert even if that one were closed early.
        EXPECT_FALSE(admob->HaveVideoWatched());
    }
}

TEST_F(AdmobTest, FiveRewardedShowFailuresGiveThemUp) {
    for (int i = 0; i < 5; ++i) ads->show(FullScreenAdType::Rewarded, AdShowOutcome::failToShow("broken"));
    startAndOpenGates();
    for (int i = 0; i < 5; ++i) {
        // Each round needs a newly loaded advert, so it waits out the rewarded request time again
        // before showing it.
        run(5.2);
        ASSERT_TRUE(admob->IsVideoLoaded()) << i;
        admob->ShowRewaredVideo();
        run(0.1);
        // The failed advert is gone; a new one loads on the request timer.
        admob->RequestRewardedVideo();
    }
    run(0.1);
    // Each failed show sends the failed list, and the fifth adds the total-failure list once.
    EXPECT_EQ(recorder->count("reward failed"), 5);
    EXPECT_EQ(recorder->count("reward total failed"), 1);
    EXPECT_TRUE(logged("[ Total Failure Loading Rewarded Ads, we need to try something else! ]"));
    // Taken after the fifth failure, so loads made during the rounds do not count and any increase
    // in the next 20 s is a new request.
    const int loads = calls("Rewarded.load(");
    run(20);
    EXPECT_EQ(calls("Rewarded.load("), loads) << "no further rewarded requests";
}

TEST_F(AdmobTest, ShowingARewardedAdvertWithNoneLoadedStartsALoad) {
    startAndOpenGates([](CAdmob& a) { a.m_RewardedVideoDetails.m_ManualLoadRewarded = true; });
    admob->m_RewardedVideoDetails.m_ManualLoadRewarded = true;
    run(1);
    // The difference is tested and not a total, so loads made during start-up do not matter.
    const int loads = calls("Rewarded.load(");
    admob->ShowRewaredVideo();
    EXPECT_EQ(calls("Rewarded.load("), loads + 1);
    // Besides loading at once, the call sets the fullscreen guard to 3 s and the rewarded request
    // timer to 1 s.
    EXPECT_FLOAT_EQ(admob->FullscreenShowTimer(), 3);
    EXPECT_FLOAT_EQ(admob->RequestRewardedVideoTimer(), 1);
}

TEST_F(AdmobTest, ALoadedRewardedAdvertStopsItsTimerWithoutANewRequest) {
    startAndOpenGates();
    run(5.2);
    ASSERT_TRUE(admob->IsVideoLoaded());
    const int loads = calls("Rewarded.load(");
    // Starts the request timer again, very short, while an advert is already loaded. It must run
    // out without replacing that advert.
    admob->AllowRewardedLoad(0.1f);
    run(1);
    EXPECT_EQ(calls("Rewarded.load("), loads);
    EXPECT_LE(admob->RequestRewardedVideoTimer(), 0);
}

// ---- the return to the foreground ----------------------------------------------------------------

TEST_F(AdmobTest, ComingBackToTheForeground) {
    struct Case {
        const char* name;
        bool refocusInterstitial;  // m_UseFullscreenRefocusAds
        // A value of -1 means no interstitial is shown before the app comes back.
        double afterInterstitial;  // seconds since an interstitial showed, or -1
        int appOpenLoads;          // new app-open loads
        int interstitialShows;     // new interstitial shows
    };
    const Case cases[] = {
        {"a fresh app-open advert", false, -1, 1, 0},
        {"1 s after an interstitial: nothing", false, 1, 0, 0},
        {"an interstitial when the settings ask for it", true, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        startAndOpenGates({}, [&](GDPRConsent& g) { g.m_UseFullscreenRefocusAds = c.refocusInterstitial; });
        run(6);
        if (c.afterInterstitial >= 0) {
            door->ForceShowFullscreen();
            // For the value 1 this is 3.2 + 1 - 3 = 1.2 s, so the app comes back while the guard
            // from the show is still running.
            run(3.2 + c.afterInterstitial - 3);  // the advert closed; the guard restarted when it showed
        }
        // Start-up and the show above have already made such calls, so the counts are kept and
        // only the increase is compared.
        const int loads = calls("AppOpen.load("), shows = calls("Interstitial.show()");
        // The app has to leave first, so that the next line is a real change of state and not a
        // repeat.
        engine::Platform::lifecycle().stateChanged(engine::AppState::Background);
        engine::Platform::lifecycle().stateChanged(engine::AppState::Foreground);
        EXPECT_TRUE(logged("[ Admob: OnAppStateChanged Foreground ]"));
        run(0.2);
        EXPECT_EQ(calls("AppOpen.load(") - loads, c.appOpenLoads);
        EXPECT_EQ(calls("Interstitial.show()") - shows, c.interstitialShows);
    }
}

TEST_F(AdmobTest, TheForegroundBeforeTheFirstAppOpenClosedLoadsNothing) {
    start();
    while (calls("AppOpen.onFullScreenContentOpened") == 0) run(0.02);
    const int loads = calls("AppOpen.load(");
    // The refocus adverts are allowed on purpose, so that the app-open advert still on the screen
    // is what holds the new load back.
    admob->m_AndroidRefocusedAds = true;
    admob->OnApplicationFocus(true);
    run(0.1);
    EXPECT_EQ(calls("AppOpen.load("), loads);
}
