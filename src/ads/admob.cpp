/*
 * Runs AdMob banners, interstitials, rewarded videos and app-open adverts from a single component.
 * Initialise starts a delayed routine that configures the SDK, and the SDK's completion callback
 * marks the adverts as initialised and begins the app-open step. After that ForcedFixedUpdate
 * counts the request timers down and issues the loads, while SDK callbacks store what arrived or
 * arm a timer again; a request timer above zero is pending and one at zero is idle. Interstitials,
 * rewarded videos and app-open adverts share m_FullscreenShowTimer, m_InFocus and
 * m_IsFullscreenAllowed, which keep an interstitial from following another full-screen advert too
 * closely. Callbacks hold an engine::Ref and test it, because an answer can come after the
 * component has gone.
 */
#include "ads/admob.h"

#include "ads/ad_mediation_server.h"
#include "ads/ad_unit_settings.h"
#include "ads/gdpr_consent.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "platform/platform.h"
#include "shell/game_manager.h"
#include "shell/shell.h"

#include <exception>

// The records below are registered under dotted names although the C++ types are not nested in
// CAdmob, so the registered name and the C++ name differ and have to be kept in step by hand.
ENGINE_COMPONENT(CAdmob, CBaseAdvert)
ENGINE_RECORD_NAMED(CBannerDetails, "CAdmob.CBannerDetails")
ENGINE_RECORD_NAMED(CBannerArray, "CAdmob.CBannerArray")
ENGINE_RECORD_NAMED(CFullscreenDetails, "CAdmob.CFullscreenDetails")
ENGINE_RECORD_NAMED(CRewardedVideo, "CAdmob.CRewardedVideo")
ENGINE_RECORD_NAMED(COpenAtStart, "CAdmob.COpenAtStart")

namespace {

// Timers of the back-end's pacing, in seconds.
constexpr float kShowGuard = 3;            // no full-screen advert within this of the last one
constexpr float kBannerRetry = 2.5f;       // after a banner failed to load
// SetBannerTimer ignores shorter periods, and the step routine does not refresh at all while
// m_BannerTimer is below this value.
constexpr float kMinimumBannerRefresh = 15;
constexpr float kFirstRefreshDelay = 5;    // the first refresh comes this long after one period
constexpr float kFullscreenRetry = 3;      // after an interstitial failed, closed or was refused
constexpr int kFullscreenFailLimit = 9;    // more failures than this since the last close end them
constexpr float kRewardedRetry = 3.5f;     // while no rewarded advert is loaded
// When the step routine itself made the request, it replaces this period with kRewardedRetry
// straight afterwards, so 5 seconds holds only for requests and events from elsewhere.
constexpr float kRewardedReload = 5;
constexpr float kSdkStartWait = 0.5f;
constexpr std::size_t kMinimumUnitLength = 6;
// An app-open id shorter than this means that no app-open advert is configured; start-up then
// skips the step but still sends its message lists.
constexpr std::size_t kMinimumOpenAtStartLength = 3;

const char* tagText(bool tag) { return tag ? "True" : "False"; }

// A failed write is logged and swallowed here, so the start-up routine or advert step that called
// it carries on instead of ending in its own catch block.
void save(engine::Preferences& prefs) {
    try {
        prefs.save();
    } catch (const std::exception& e) {
        engine::Console::error(std::string("[ AdMob: cannot save the preferences ] ") + e.what());
    }
}

// Banner and SmartBanner share the plain banner size, so moving from one to the other on the
// failure ladder changes the logged type but not the requested size. A value outside the enum also
// ends up at that size.
engine::AdSize sizeFor(CBannerDetails::_Type type) {
    switch (type) {
    case CBannerDetails::_Type::MediumRectangle: return engine::AdSize::mediumRectangle();
    case CBannerDetails::_Type::FullBanner: return engine::AdSize::iabBanner();
    case CBannerDetails::_Type::Leaderboard: return engine::AdSize::leaderboard();
    case CBannerDetails::_Type::Adaptive: return engine::AdSize::currentOrientationAnchoredAdaptiveFullWidth();
    case CBannerDetails::_Type::Banner:
    case CBannerDetails::_Type::SmartBanner: break;
    }
    return engine::AdSize::banner();
}

engine::AdPosition positionFor(CAdMediationServer::_Location location) {
    switch (location) {
    case CAdMediationServer::_Location::TopLeft: return engine::AdPosition::TopLeft;
    case CAdMediationServer::_Location::TopRight: return engine::AdPosition::TopRight;
    case CAdMediationServer::_Location::Bottom: return engine::AdPosition::Bottom;
    case CAdMediationServer::_Location::BottomLeft: return engine::AdPosition::BottomLeft;
    case CAdMediationServer::_Location::BottomRight: return engine::AdPosition::BottomRight;
    case CAdMediationServer::_Location::Top: break;
    }
    return engine::AdPosition::Top;
}

// Called when an interstitial opens and again when it closes, so that a touch begun before the
// advert took the screen is not still held by the controller afterwards.
void clearCurrentTouch() {
    if (CGame_Controller* controller = CGame_Controller::Instance()) controller->m_Touch = nullptr;
}

}  // namespace

// ---- records -------------------------------------------------------------------------------------

void CBannerDetails::describe(engine::ClassInfo& info) {
    using R = CBannerDetails;
    // The quoted names are separate strings, so renaming a member does not rename its registered
    // field. m_Enabled is also run-time state: consent settings and repeated load failures switch
    // it off.
    info.field("m_Enabled", &R::m_Enabled);
    info.field("m_ManualLoadBanner", &R::m_ManualLoadBanner);
    info.field("m_BannerTimer", &R::m_BannerTimer);
    // The cast matters where the id member is inherited: &R::m_AndroidAppID then has the base
    // class's member-pointer type, and the cast turns it into one of R, like the other fields.
    info.field("m_AndroidAppID", static_cast<std::string R::*>(&R::m_AndroidAppID));
    info.field("m_IOSAppID", static_cast<std::string R::*>(&R::m_IOSAppID));
    info.field("m_BannerFailArray", &R::m_BannerFailArray);
    info.field("m_BannerFailCount", &R::m_BannerFailCount);
    // This is the running countdown to the next refresh, while m_BannerTimer above holds the
    // period it is reloaded with.
    info.field("m_InternalBannerTimer", &R::m_InternalBannerTimer);
}

void CBannerArray::describe(engine::ClassInfo& info) {
    info.field("m_FailCount", &CBannerArray::m_FailCount);
    info.field("m_BannerType", &CBannerArray::m_BannerType);
}

void CFullscreenDetails::describe(engine::ClassInfo& info) {
    using R = CFullscreenDetails;
    info.field("m_Enabled", &R::m_Enabled);
    info.field("m_ManualLoadFullscreen", &R::m_ManualLoadFullscreen);
    info.field("m_AndroidAppID", static_cast<std::string R::*>(&R::m_AndroidAppID));
    info.field("m_IOSAppID", static_cast<std::string R::*>(&R::m_IOSAppID));
}

void CRewardedVideo::describe(engine::ClassInfo& info) {
    using R = CRewardedVideo;
    info.field("m_Enabled", &R::m_Enabled);
    info.field("m_ManualLoadRewarded", &R::m_ManualLoadRewarded);
    info.field("m_AndroidAppID", static_cast<std::string R::*>(&R::m_AndroidAppID));
    info.field("m_IOSAppID", static_cast<std::string R::*>(&R::m_IOSAppID));
    // A budget of presentation failures that rewardedFailed counts down, not a count of failures
    // so far.
    info.field("m_FailedCheckAmount", &R::m_FailedCheckAmount);
    info.field("m_OnWatchedMessages", &R::m_OnWatchedMessages);
    info.field("m_OnLoadedMessages", &R::m_OnLoadedMessages);
    info.field("m_OnFailedMessages", &R::m_OnFailedMessages);
    info.field("m_OnClosedVideoMessages", &R::m_OnClosedVideoMessages);
    info.field("m_OnTotalFailedMessages", &R::m_OnTotalFailedMessages);
}

void COpenAtStart::describe(engine::ClassInfo& info) {
    using R = COpenAtStart;
    info.field("m_AndroidAppID", static_cast<std::string R::*>(&R::m_AndroidAppID));
    info.field("m_IOSAppID", static_cast<std::string R::*>(&R::m_IOSAppID));
    info.field("m_OnClosedMessages", &R::m_OnClosedMessages);
    info.field("m_OnLoadedMessages", &R::m_OnLoadedMessages);
}

// ---- the component -------------------------------------------------------------------------------

void CAdmob::describe(engine::ClassInfo& info) {
    using C = CAdmob;
    info.field("m_AndroidRefocusedAds", &C::m_AndroidRefocusedAds);
    info.field("m_IsChildFriendly", &C::m_IsChildFriendly);
    info.field<C, CBannerDetails>("m_BannerDetails", &C::m_BannerDetails);
    info.field<C, CFullscreenDetails>("m_FullscreenDetails", &C::m_FullscreenDetails);
    info.field<C, CRewardedVideo>("m_RewardedVideoDetails", &C::m_RewardedVideoDetails);
    info.field<C, COpenAtStart>("m_OpenAtStartDetails", &C::m_OpenAtStartDetails);
    // These three methods are registered by name beside the fields. Each one lifts the manual-load
    // flag of its advert kind and starts that kind's request timer.
    info.target("AllowBannerLoad", &C::AllowBannerLoad);
    info.target("AllowFullscreenLoad", &C::AllowFullscreenLoad);
    info.target("AllowRewardedLoad", &C::AllowRewardedLoad);
}

const std::string& CAdmob::AppLovinSdkKey() { return AdUnitSettings::current().m_Key; }

void CAdmob::log(const std::string& text, Logging::_LogType type) { Util::Log(this, text, &object(), type); }

CAdMediationServer* CAdmob::frontDoor() const { return CAdMediationServer::Instance(); }

GDPRConsent* CAdmob::consent() const { return GDPRConsent::Instance(); }

// Without a consent object this is false, so the configured unit ids are used and not the test
// ones.
bool CAdmob::testAds() const {
    GDPRConsent* c = consent();
    return c && c->m_TestAdsEnabled;
}

// With no running runtime the step is 0, so the timers stand still and none of them expires.
float CAdmob::stepTime() const {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

// The subscription captures a Ref and not the raw pointer, and the id it returns is kept so that
// OnDestroy can unsubscribe.
void CAdmob::Awake() {
    engine::Ref<CAdmob> self(this);
    m_AppStateSubscription = engine::Platform::ads().subscribeAppState([self](engine::AppState state) {
        if (CAdmob* admob = self.get()) admob->OnAppStateChanged(state);
    });
}

void CAdmob::OnDestroy() {
    log("[ AdMob: Destroyed ]");
    // An id of 0 stands for no subscription. Clearing it afterwards keeps a second call from
    // unsubscribing the same id again.
    if (m_AppStateSubscription) engine::Platform::ads().unsubscribeAppState(m_AppStateSubscription);
    m_AppStateSubscription = 0;
    destroyBanner();
}

// Puts the pacing state back to its starting values. The request timers set here do not run yet,
// because ForcedFixedUpdate leaves them alone until the mediation server reports the adverts as
// initialised. The banner timer starts at 0, which is idle, so the first banner waits for
// AllowBannerLoad or another explicit request.
void CAdmob::OnEnable() {
    m_BannerView.reset();
    m_Fullscreen.reset();
    m_RewardedVideo.reset();
    m_OpenAtStart.reset();
    m_InternalRewardedVideoAppID.clear();
    m_RequestBannerAdTimer = 0;
    m_RequestFullscreenTimer = 1.5f;
    m_RequestRewardedVideoTimer = 0.75f;
    // Interstitials start out refused: both this guard and m_IsFullscreenAllowed have to change
    // first, and the step routine does that after 3 seconds in focus.
    m_FullscreenShowTimer = kShowGuard;
    m_IsFullscreenAllowed = false;
    m_InFocus = true;
    m_FullscreenFailCounter = 0;
    m_SendMessageAfterWatchingVideo = false;
    m_HaveVideoWatched = false;
    m_InitialOpenAtStartClosed = false;
    m_HiddenWhilePlaying = false;
}

void CAdmob::OnApplicationFocus(bool focused) {
    log(std::string("[ Admob: OnApplicationFocus ( ") + tagText(focused) + " ) ]");
    // The platform subscription leads to OnAppStateChanged as well, so one return to the app can
    // arrive twice. The second call does little: a shown interstitial has set the show guard
    // again, and LoadOpenAtStart has cleared m_InitialOpenAtStartClosed.
    if (m_AndroidRefocusedAds) OnAppStateChanged(focused ? engine::AppState::Foreground : engine::AppState::Background);
}

// ---- start-up ------------------------------------------------------------------------------------

void CAdmob::Initialise() {
    if (GDPRConsent* c = consent()) {
        // Consent can only switch a kind off here, not on. It has to happen before the routine
        // starts, because InitAdverts and the step routine read these flags.
        if (c->IsAdvertDisabled(_AdvertType::Banner)) m_BannerDetails.m_Enabled = false;
        if (c->IsAdvertDisabled(_AdvertType::Fullscreen)) m_FullscreenDetails.m_Enabled = false;
        if (c->IsAdvertDisabled(_AdvertType::Rewarded)) m_RewardedVideoDetails.m_Enabled = false;
    }
    log("[ AdMob: Initialise ]");
    destroyBanner();
    if (engine::Runtime* runtime = engine::Runtime::current()) runtime->startRoutine(*this, InitialiseAdMob());
}

// Sends both app-open lists without touching the SDK, so whatever waits on them can go on when
// adverts are not started. The once-per-cycle flags make a repeated call harmless.
void CAdmob::InitialiseOnDisable() {
    sendOpenAtStartLoaded();
    sendOpenAtStartClosed();
}

engine::Routine CAdmob::InitialiseAdMob() {
    co_await engine::waitSeconds(kSdkStartWait);

    // This system only writes decimal text here; anything else reads as 0 and is written again,
    // so the SDK still starts.
    if (engine::Preferences* prefs = engine::Preferences::current()) {
        CAdMediationServer* door = frontDoor();
        // The server's offset is the default for a first run: with an offset of 2 and no stored
        // key, "2" is written. With "7" stored, 7 is read, becomes the new offset, and nothing is
        // written.
        int counter = door ? door->m_GenericSettings.m_StartCounterOffset : 0;
        bool rewrite = !prefs->hasKey("fullscreenCounter");
        if (!rewrite && !engine::parseInt(prefs->getString("fullscreenCounter", ""), counter)) {
            log("[ AdMob: \"fullscreenCounter\" is not a whole number, so it starts again from 0 ]", Logging::_LogType::Warning);
            // Set explicitly, since counter still holds the server's offset at this point and that
            // must not pass for a stored value.
            counter = 0;
            rewrite = true;
        }
        if (door) door->m_GenericSettings.m_StartCounterOffset = counter;
        if (rewrite) {
            prefs->setString("fullscreenCounter", std::to_string(counter));
            save(*prefs);
        }
    }

    try {
        log("[ Initialise Admob ]");
        engine::RequestConfiguration configuration;
        configuration.maxAdContentRating = m_IsChildFriendly ? engine::MaxAdContentRating::G : engine::MaxAdContentRating::MA;
        const engine::AdTag tag = m_IsChildFriendly ? engine::AdTag::True : engine::AdTag::False;
        log(std::string("[ Setup Child Friendly Settings if required ( AgeOfConsent: ") + tagText(m_IsChildFriendly) +
            ", ChildDirectedTreatment: " + tagText(m_IsChildFriendly) + " ) ]");
        configuration.tagForUnderAgeOfConsent = tag;
        configuration.tagForChildDirectedTreatment = tag;
        engine::AdsSdk& sdk = engine::Platform::ads();
        // The rating and the child tags go in before initialize, and adverts are requested only
        // after its callback, so the first request already falls under them.
        sdk.setRequestConfiguration(configuration);
        // The handlers change timers and flags that ForcedFixedUpdate also uses, without any lock,
        // so they have to run on the main thread.
        sdk.setRaiseAdEventsOnMainThread(true);
        engine::Ref<CAdmob> self(this);
        sdk.initialize([self](const engine::AdapterStatusMap& adapters) {
            CAdmob* admob = self.get();
            if (!admob) return;
            admob->log("[ Process Advertising Adapters ]");
            for (const auto& [name, state] : adapters) {
                if (state == engine::AdapterState::NotReady)
                    admob->log("-------------------> [ Adapter: " + name + " not ready ]");
                else
                    admob->log("-------------------> [ Adapter: " + name + " is initialized ]");
            }
            admob->log("[ Initialise Admob: InitAdverts ]");
            // This opens the gate for the request timers and therefore comes before the app-open
            // step, whose outcome sets the interstitial timer.
            admob->InitAdverts();
            admob->log("[ Initialise Admob: Initialised Adverts ]");
            // With no app-open advert to wait for, the interstitial guard drops to half a second
            // and both lists go out at once, so a start-up waiting on them is not held up.
            if (admob->m_OpenAtStartDetails.m_AndroidAppID.size() < kMinimumOpenAtStartLength) {
                admob->m_InFocus = true;
                admob->m_FullscreenShowTimer = 0.5f;
                admob->m_RequestFullscreenTimer = 0.5f;
                admob->log("[ Initialise AdMob: No OpenAtStart So Reset Flags and Continue  ] ");
                admob->sendOpenAtStartClosed();
                admob->sendOpenAtStartLoaded();
            } else {
                admob->LoadOpenAtStart(true);
            }
            admob->log("[ Initialise Admob: Finished Initialising ]");
        });
    } catch (const std::exception& e) {
        log("[ Error: Error within the Admob Initialisation ]", Logging::_LogType::Error);
        log(std::string("[ Error: ") + e.what() + " ]", Logging::_LogType::Error);
        // If the SDK could not be started, both lists are still sent, because nothing else would
        // come to release a start-up that waits for them.
        sendOpenAtStartClosed();
        sendOpenAtStartLoaded();
    }
}

// Delays the first rewarded request by 4 seconds if an id is configured and loading is automatic,
// then tells the mediation server that adverts are ready. The timer is set first because the step
// routine begins to count as soon as the server reports ready.
void CAdmob::InitAdverts() {
    try {
        if (m_RewardedVideoDetails.m_Enabled && !m_RewardedVideoDetails.m_ManualLoadRewarded && !m_RewardedVideo &&
            (!m_RewardedVideoDetails.m_AndroidAppID.empty() || !m_RewardedVideoDetails.m_IOSAppID.empty())) {
            log("[ Initialised Google Rewarded Video Ad ] [ " + m_InternalRewardedVideoAppID + " ]");
            m_RequestRewardedVideoTimer = 4;
        }
        if (CAdMediationServer* door = frontDoor()) door->AdvertsInitialised(true);
    } catch (const std::exception&) {
        log("[ ERROR: There was an error within the InitAdverts Method ]", Logging::_LogType::Error);
    }
}

// Ends manual loading and asks for a banner after the given time. The value must be above 0, since
// the step routine treats 0 or less as idle and would make no request. With a fixed step of 0.02,
// a value of 2 leads to a request after about 100 steps. A disabled kind ignores the call.
void CAdmob::AllowBannerLoad(float seconds) {
    if (!m_BannerDetails.m_Enabled) return;
    m_BannerDetails.m_ManualLoadBanner = false;
    m_RequestBannerAdTimer = seconds;
}

// Works like AllowBannerLoad for interstitials. A positive delay is needed here too, and the
// request still passes the failure limit in CreateAndRequestFullscreenAdvert.
void CAdmob::AllowFullscreenLoad(float seconds) {
    if (!m_FullscreenDetails.m_Enabled) return;
    m_FullscreenDetails.m_ManualLoadFullscreen = false;
    m_RequestFullscreenTimer = seconds;
}

void CAdmob::AllowRewardedLoad(float seconds) {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    m_RewardedVideoDetails.m_ManualLoadRewarded = false;
    m_RequestRewardedVideoTimer = seconds;
}

// ---- the per-step routine ------------------------------------------------------------------------

void CAdmob::ForcedFixedUpdate() {
    const float dt = stepTime();
    // While a rewarded video is open m_InFocus is false, so the guard keeps its full 3 seconds and
    // starts to run down only once the video has closed.
    if (m_InFocus) {
        m_FullscreenShowTimer -= dt;
        if (m_FullscreenShowTimer <= 0) {
            m_FullscreenShowTimer = 0;
            m_IsFullscreenAllowed = true;
        }
    }
    CAdMediationServer* door = frontDoor();
    if (door && door->AdvertsInitialised()) {
        if (m_RequestBannerAdTimer > 0 && !m_BannerDetails.m_ManualLoadBanner) {
            m_RequestBannerAdTimer -= dt;
            if (m_RequestBannerAdTimer <= 0) {
                // The timer is set to exactly 0 before the request, so a retry period set while
                // the request runs is not overwritten.
                m_RequestBannerAdTimer = 0;
                CreateAndRequestBannerAd();
            }
        }
        if (m_RequestFullscreenTimer > 0 && !m_FullscreenDetails.m_ManualLoadFullscreen) {
            m_RequestFullscreenTimer -= dt;
            if (m_RequestFullscreenTimer <= 0) {
                m_RequestFullscreenTimer = 0;
                CreateAndRequestFullscreenAdvert();
            }
        }
        // rewardedClosed only raises this flag; the lists are sent here, on a later step. A reward
        // callback that arrives between the close and this step therefore still counts. The closed
        // list goes out first, then the watched list if the reward was earned.
        if (m_SendMessageAfterWatchingVideo) {
            log("[ Rewarded Video Closed ]");
            Util::ProcessMessages(m_RewardedVideoDetails.m_OnClosedVideoMessages, this);
            if (m_HaveVideoWatched) {
                log("[ Rewarded Video Process Messages ]");
                Util::ProcessMessages(m_RewardedVideoDetails.m_OnWatchedMessages, this);
            }
            m_HaveVideoWatched = false;
            // This shortens the 5 seconds set by rewardedClosed. If the load started at the close
            // has not delivered by then, another request follows after 2.5 seconds.
            m_RequestRewardedVideoTimer = 2.5f;
            m_SendMessageAfterWatchingVideo = false;
            m_RewardedVideoDetails.m_Enabled = true;
        }
        if (m_RewardedVideoDetails.m_Enabled && !m_RewardedVideoDetails.m_ManualLoadRewarded &&
            m_RequestRewardedVideoTimer > 0) {
            m_RequestRewardedVideoTimer -= dt;
            // With an advert already held, the timer runs out and stays at or below 0, so polling
            // stops until a show, close or failure arms it again. Without one, a request goes out
            // every 3.5 seconds.
            if (m_RequestRewardedVideoTimer <= 0 && !m_RewardedVideo) {
                CreateAndRequestRewardedVideo();
                m_RequestRewardedVideoTimer = kRewardedRetry;
            }
        }
    }
    // With SetBannerTimer(30) the countdown starts at 35, and after that first refresh it is
    // reloaded with 30. A refresh replaces the banner through CreateAndRequestBannerAd, which
    // destroys the old view first.
    if (m_BannerDetails.m_InternalBannerTimer > 0 && m_BannerDetails.m_BannerTimer >= kMinimumBannerRefresh) {
        m_BannerDetails.m_InternalBannerTimer -= dt;
        if (m_BannerDetails.m_InternalBannerTimer <= 0) {
            m_BannerDetails.m_InternalBannerTimer = m_BannerDetails.m_BannerTimer;
            CreateAndRequestBannerAd();
        }
    }
    hideWhilePlaying();
}

// ---- banners -------------------------------------------------------------------------------------

// The in-game shell is up (a table is being played).
bool CAdmob::playing() const {
    CGameManager* hub = CGameManager::Instance();
    CMain* main = hub ? hub->m_MainComp.get() : nullptr;
    return main && main->object().activeInHierarchy();
}

// With the consent settings asking for it, the banner stays hidden while a table is played and
// comes back with the title.
void CAdmob::hideWhilePlaying() {
    GDPRConsent* c = consent();
    const bool hide = c && c->m_HideAdvertBannersWhenPlaying && playing();
    // Runs every step but acts only on a change, so show and hide are not sent to the SDK
    // repeatedly.
    if (hide == m_HiddenWhilePlaying) return;
    // Recorded even when there is no banner, because CreateAndRequestBannerAd reads it to hide a
    // banner that is created in the middle of play.
    m_HiddenWhilePlaying = hide;
    if (!m_BannerView) return;
    if (hide) m_BannerView->hide();
    else if (m_BannerDetails.m_Enabled) m_BannerView->show();
}

// Detaches the handlers before destroying the view, so that a late load event from the old banner
// cannot count as a result of the next one. Does nothing when there is no view, so callers need
// not check.
void CAdmob::destroyBanner() {
    if (!m_BannerView) return;
    m_BannerView->onLoaded = nullptr;
    m_BannerView->onLoadFailed = nullptr;
    m_BannerView->destroy();
    m_BannerView.reset();
}

void CAdmob::Destroy() { destroyBanner(); }

void CAdmob::ShowBanner() {
    // A request to show is dropped, not remembered, while play hides the banner; hideWhilePlaying
    // shows it again when play ends.
    if (!m_BannerView || !m_BannerDetails.m_Enabled || m_HiddenWhilePlaying) return;
    log("[ AdMob: Show Banner ]");
    m_BannerView->show();
}

// Hides the current view without recording it anywhere, so a later ShowBanner or the end of play
// can bring the banner back.
void CAdmob::HideBanner() {
    if (m_BannerView) m_BannerView->hide();
}

// Sets the refresh period in seconds. A value under 15 is ignored and leaves the earlier period
// running.
void CAdmob::SetBannerTimer(float seconds) {
    if (seconds < kMinimumBannerRefresh) return;
    m_BannerDetails.m_BannerTimer = seconds;
    m_BannerDetails.m_InternalBannerTimer = seconds + kFirstRefreshDelay;
}

// Appends one rung to the failure ladder. Rungs should be added with rising amounts, because
// FindCorrectBannerType takes the last match and the failure limit is worked out from the last
// rung.
void CAdmob::AddBannerFail(int amount, CBannerDetails::_Type type) {
    m_BannerDetails.m_BannerFailArray.push_back(CBannerArray{amount, type});
}

// Returns the index of the last rung whose threshold the failure count has reached. With the
// default thresholds 0, 3 and 6, a count of 2 gives index 0, 4 gives 1, and 6 or more gives 2.
// With no match it returns 0, which is a valid index only if the ladder is not empty.
int CAdmob::FindCorrectBannerType() {
    int found = 0;
    const auto& ladder = m_BannerDetails.m_BannerFailArray;
    for (std::size_t i = 0; i < ladder.size(); ++i)
        if (ladder[i].m_FailCount <= m_BannerDetails.m_BannerFailCount) found = static_cast<int>(i);
    return found;
}

// Replaces the current banner with a newly requested one, choosing its type from the failure
// ladder. Step timers, the refresh countdown and outside callers can all lead here.
void CAdmob::CreateAndRequestBannerAd() {
    try {
        log("[ Request New Banner ]");
        if (m_BannerView) {
            log("[ AdMob: Destroy Banner ]");
            destroyBanner();
        }
        // Checked after the old view is destroyed, so a call on a disabled kind still takes an
        // existing banner off the screen.
        if (!m_BannerDetails.m_Enabled) return;
        const std::string unit = testAds() ? kAdMobBannerTestId : m_BannerDetails.m_AndroidAppID;
        if (unit.size() < kMinimumUnitLength) {
            log("[ CreateAndRequestBannerAd: Missing AppID  ]");
            return;
        }
        // Filling in a default ladder keeps the indexing below valid. The first three attempts use
        // Adaptive, and the type changes once three loads have failed in a row.
        if (m_BannerDetails.m_BannerFailArray.empty()) {
            log("[ AdMob: Add Banner Fail Array ]");
            AddBannerFail(0, CBannerDetails::_Type::Adaptive);
            AddBannerFail(3, CBannerDetails::_Type::SmartBanner);
            AddBannerFail(6, CBannerDetails::_Type::Banner);
        }
        const CBannerDetails::_Type type = m_BannerDetails.m_BannerFailArray[static_cast<std::size_t>(FindCorrectBannerType())].m_BannerType;
        log("[ Android Banner Type ' " + std::string(engine::enumName(type)) + " ' ( " + unit + " ) ]");
        CAdMediationServer* door = frontDoor();
        const engine::AdPosition position = positionFor(door ? door->m_BannerLocation : CAdMediationServer::_Location::Top);
        m_BannerView = engine::Platform::ads().createBanner(unit, sizeFor(type), position);
        engine::Ref<CAdmob> self(this);
        // Both handlers are attached before load is called, so a result delivered during that call
        // is not missed.
        m_BannerView->onLoaded = [self] {
            if (CAdmob* admob = self.get()) admob->HandleBannerLoaded();
        };
        m_BannerView->onLoadFailed = [self](const engine::AdError& error) {
            if (CAdmob* admob = self.get()) admob->HandleBannerFailedToLoad(error);
        };
        engine::AdRequest request;
        GDPRConsent* c = consent();
        if (c && c->m_SetNPAPlayerPrefFlag) {
            engine::Preferences* prefs = engine::Preferences::current();
            // A missing preference or a stored "0" sends npa as "0", and any other stored text
            // sends "1", which asks for non-personalised adverts.
            const bool personalised = !prefs || !prefs->hasKey("npa") || prefs->getString("npa", "") == "0";
            request.extras["npa"] = personalised ? "0" : "1";
        }
        // A refresh during play must not bring the banner back on screen, so the new view takes
        // over the hidden state before it loads.
        if (m_HiddenWhilePlaying) m_BannerView->hide();
        m_BannerView->load(request);
    } catch (const std::exception& e) {
        log("[ Error: Error within the 'CreateAndRequestBannerAd' Method ]", Logging::_LogType::Error);
        log(std::string("[ Error Message: ") + e.what() + " ]", Logging::_LogType::Error);
    }
}

// A successful load sets the failure count back to 0, so the ladder and the limit count failures
// in a row, and the next request starts from the first rung again.
void CAdmob::HandleBannerLoaded() {
    if (m_BannerView) {
        log("[ Show Admob Banner ] [ Failed Counter " + std::to_string(m_BannerDetails.m_BannerFailCount) + " ] ( " +
            m_BannerDetails.m_AndroidAppID + " )");
        m_BannerDetails.m_BannerFailCount = 0;
    }
    log("[ Admob: Banner Loaded ]");
}

void CAdmob::HandleBannerFailedToLoad(const engine::AdError& error) {
    if (!m_BannerDetails.m_Enabled) return;
    log("[ Failed Load Admob Banner ' " + error.message + " ' ] [ Counter: " +
        std::to_string(m_BannerDetails.m_BannerFailCount) + " ]");
    if (!m_BannerView) log("[ AdMob Banner = NULL ]");
    ++m_BannerDetails.m_BannerFailCount;
    const auto& ladder = m_BannerDetails.m_BannerFailArray;
    const int last = ladder.empty() ? 0 : ladder.back().m_FailCount;
    // The limit lies five failures beyond the last rung: with the default ladder that is 6 + 5, so
    // the eleventh failure in a row disables banners. The retry timer below is still armed, but
    // its request then stops at the m_Enabled check.
    if (m_BannerDetails.m_BannerFailCount >= last + 5) m_BannerDetails.m_Enabled = false;
    destroyBanner();
    m_RequestBannerAdTimer = kBannerRetry;
}

// ---- interstitial --------------------------------------------------------------------------------

bool CAdmob::IsFullscreenLoaded() { return m_Fullscreen && m_Fullscreen->canShowAd(); }

void CAdmob::ForceLoadFullscreenAdvert() {
    log("[ ForceLoadFullscreenAdvert ]");
    CreateAndRequestFullscreenAdvert();
}

// Loads one interstitial unless a showable one is held. Past the failure limit it returns without
// arming the timer, which ends the automatic retries; a counter of 9 still gets another attempt
// and 10 does not. The counter goes back to 0 when an interstitial closes or the component is
// enabled.
void CAdmob::CreateAndRequestFullscreenAdvert() {
    if (m_FullscreenFailCounter > kFullscreenFailLimit) {
        log("[ Admob: Fullscreen: We Have tried to many times ( " + std::to_string(m_FullscreenFailCounter) + " ) ]");
        return;
    }
    log("[ Admob: CreateAndRequestFullscreenAdvert ]");
    if (IsFullscreenLoaded()) {
        log("[ CreateAndRequestFullscreenAdvert: We Already Have A Fullscreen Advert ]");
        return;
    }
    const std::string unit = testAds() ? kAdMobFullscreenTestId : m_FullscreenDetails.m_AndroidAppID;
    if (unit.size() < kMinimumUnitLength) {
        log("[ CreateAndRequestFullscreenAdvert: Missing AppID  ]");
        return;
    }
    try {
        engine::AdRequest request;
        engine::Preferences* prefs = engine::Preferences::current();
        // Unlike the banner request, this one adds npa only when the preference exists; with no
        // stored choice the request carries no npa entry.
        if (prefs && prefs->hasKey("npa")) {
            const std::string npa = prefs->getString("npa", "");
            log("[ CreateAndRequestFullscreenAdvert: Initialise AdRequest and NPA [ NPA: " + npa + " ]");
            GDPRConsent* c = consent();
            if (c && c->m_SetNPAPlayerPrefFlag) request.extras["npa"] = npa == "0" ? "0" : "1";
        }
        engine::Ref<CAdmob> self(this);
        engine::Platform::ads().loadFullScreen(
            engine::FullScreenAdType::Interstitial, unit, request,
            [self](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
                CAdmob* admob = self.get();
                if (!admob) {
                    // With the component gone nobody would own the advert, so it is released here.
                    if (ad) ad->destroy();
                    return;
                }
                if (ad && !error) {
                    admob->m_Fullscreen = std::move(ad);
                    admob->SetFullscreenCallbacks();
                    return;
                }
                admob->log("[ CreateAndRequestFullscreenAdvert: ERROR: " + (error ? error->message : std::string()) + " ]");
                // Only a start-up still waiting on the app-open step needs its lists from here.
                if (admob->m_StartUpWaiting) {
                    admob->sendOpenAtStartLoaded();
                    admob->sendOpenAtStartClosed();
                }
                // A failed load counts towards the same limit as a failed presentation, and the
                // next attempt follows after 3 seconds.
                admob->m_RequestFullscreenTimer = kFullscreenRetry;
                ++admob->m_FullscreenFailCounter;
                if (admob->m_Fullscreen) admob->m_Fullscreen->destroy();
                admob->m_Fullscreen.reset();
            });
    } catch (const std::exception&) {
        ++m_FullscreenFailCounter;
        log("[ ERROR: Error within the 'CreateAndRequest' Method ]", Logging::_LogType::Error);
    }
}

// Attaches the handlers to the advert just stored, so m_Fullscreen has to be set before the call.
// Each new advert needs its own set.
void CAdmob::SetFullscreenCallbacks() {
    if (!m_Fullscreen) return;
    engine::Ref<CAdmob> self(this);
    m_Fullscreen->onPaid = [](long long, const std::string&) {};
    m_Fullscreen->onImpression = [] {};
    m_Fullscreen->onClicked = [] {};
    m_Fullscreen->onFullScreenContentFailed = [self](const engine::AdError&) {
        if (CAdmob* admob = self.get()) admob->interstitialFailed();
    };
    m_Fullscreen->onFullScreenContentOpened = [self] {
        if (CAdmob* admob = self.get()) admob->interstitialOpened();
    };
    m_Fullscreen->onFullScreenContentClosed = [self] {
        if (CAdmob* admob = self.get()) admob->interstitialClosed();
    };
}

void CAdmob::interstitialOpened() {
    log("[ AdMob: HandleInterstitialOpened ]");
    clearCurrentTouch();
}

// A shown interstitial is used up, so it is destroyed and the next one requested 3 seconds later.
// Reaching this point clears earlier failures, which gives the next advert the full number of
// attempts again.
void CAdmob::interstitialClosed() {
    log("[ AdMob: HandleInterstitialClosed ]");
    if (m_Fullscreen) m_Fullscreen->destroy();
    m_Fullscreen.reset();
    m_FullscreenFailCounter = 0;
    clearCurrentTouch();
    m_RequestFullscreenTimer = kFullscreenRetry;
}

// Handles an advert that loaded but could not be presented. An exception from destroy is swallowed
// so that the reference, the timer and the counter are still updated; the tenth failure since the
// last close also disables the kind.
void CAdmob::interstitialFailed() {
    try {
        if (m_Fullscreen) m_Fullscreen->destroy();
    } catch (const std::exception&) {
    }
    m_Fullscreen.reset();
    m_RequestFullscreenTimer = kFullscreenRetry;
    ++m_FullscreenFailCounter;
    if (m_FullscreenFailCounter > kFullscreenFailLimit) m_FullscreenDetails.m_Enabled = false;
}

// Shows the loaded interstitial if every gate is open, and otherwise does nothing beyond logging
// or releasing the start-up lists. It does not start a load when none is ready; that is left to
// the request timer.
void CAdmob::ShowFullscreen() {
    if (!m_IsFullscreenAllowed) {
        log("[ ADMOB: Fullscreen Advert Is Not Allowed ]");
        return;
    }
    // m_IsFullscreenAllowed stays true after an interstitial is shown, so this timer is what
    // refuses a second one within 3 seconds.
    if (m_FullscreenShowTimer > 0) {
        log("[ ADMOB: FullscreenAtStart Timer Needs To Expire First Before Showing Fullscreen Advert ]");
        return;
    }
    CAdMediationServer* door = frontDoor();
    // The refusal works once: this call sends whatever app-open lists are still due and sets the
    // flag back to true, so the next call can show an advert.
    if (door && !door->m_GenericSettings.m_OpenAtStartAllowed) {
        log("[ ADMOB: FullscreenAtStart Disabled, this is usually a one time option.  Caused by either GDPR or ATT ]");
        sendOpenAtStartLoaded();
        sendOpenAtStartClosed();
        door->m_GenericSettings.m_OpenAtStartAllowed = true;
        return;
    }
    try {
        if (IsFullscreenLoaded()) {
            m_Fullscreen->show();
            m_FullscreenShowTimer = kShowGuard;
        }
    } catch (const std::exception&) {
    }
}

// ---- rewarded ------------------------------------------------------------------------------------

bool CAdmob::IsVideoLoaded() { return m_RewardedVideo && m_RewardedVideo->canShowAd(); }

// Entry for the timer and outside callers. If a rewarded advert is already held,
// RequestRewardedVideo drops it and loads another, so calling this discards an advert that was
// ready.
void CAdmob::CreateAndRequestRewardedVideo() {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    if (m_RewardedVideo) {
        RequestRewardedVideo();
        return;
    }
    m_InternalRewardedVideoAppID = m_RewardedVideoDetails.m_AndroidAppID;
    log("[ CreateAndRequestRewardedVideo ]");
    RequestRewardedVideo();
    m_RequestRewardedVideoTimer = kRewardedReload;
}

// Releases the held advert before loading a new one, so IsVideoLoaded is false until the answer
// arrives.
void CAdmob::RequestRewardedVideo() {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    if (m_RewardedVideo) m_RewardedVideo->destroy();
    m_RewardedVideo.reset();
    m_InternalRewardedVideoAppID = testAds() ? kAdMobRewardedTestId : m_RewardedVideoDetails.m_AndroidAppID;
    engine::Ref<CAdmob> self(this);
    try {
        engine::Platform::ads().loadFullScreen(
            engine::FullScreenAdType::Rewarded, m_InternalRewardedVideoAppID, engine::AdRequest{},
            [self](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
                CAdmob* admob = self.get();
                if (!admob || !ad || error) {
                    if (ad) ad->destroy();
                    engine::Console::error("Rewarded ad failed to load an ad");
                    return;
                }
                // The retry timer does not wait for an earlier answer, so two loads can overlap
                // and both deliver. The later advert replaces the earlier one, which is destroyed
                // first.
                if (admob->m_RewardedVideo) admob->m_RewardedVideo->destroy();
                admob->m_RewardedVideo = std::move(ad);
                // The handlers are attached before the loaded list is sent, because a receiver of
                // that list may show the advert at once.
                admob->SetRewardedCallbacks();
                Util::ProcessMessages(admob->m_RewardedVideoDetails.m_OnLoadedMessages, admob);
            });
    } catch (const std::exception& e) {
        // The request timer tries again while none is loaded.
        engine::Console::error(std::string("Rewarded ad failed to load an ad: ") + e.what());
    }
}

void CAdmob::SetRewardedCallbacks() {
    if (!m_RewardedVideo) return;
    engine::Ref<CAdmob> self(this);
    m_RewardedVideo->onFullScreenContentFailed = [self](const engine::AdError& error) {
        if (CAdmob* admob = self.get()) admob->rewardedFailed(error);
    };
    m_RewardedVideo->onFullScreenContentOpened = [self] {
        if (CAdmob* admob = self.get()) admob->rewardedOpened();
    };
    m_RewardedVideo->onPaid = [self](long long, const std::string&) {
        if (CAdmob* admob = self.get()) admob->rewardedPaid();
    };
    m_RewardedVideo->onFullScreenContentClosed = [self] {
        if (CAdmob* admob = self.get()) admob->rewardedClosed();
    };
}

// Shows the rewarded advert, or starts a load if none is ready, in which case nothing is shown by
// this call. Either way the interstitial guard is set to 3 seconds.
void CAdmob::ShowRewaredVideo() {
    if (!m_RewardedVideoDetails.m_Enabled) return;
    if (IsVideoLoaded()) {
        // Cleared before each showing, so a reward from an earlier video cannot pay out for this
        // one.
        m_HaveVideoWatched = false;
        engine::Ref<CAdmob> self(this);
        // Only the reward itself counts the advert as watched: closing it early earns nothing.
        m_RewardedVideo->show([self](const engine::Reward&) {
            if (CAdmob* admob = self.get()) admob->m_HaveVideoWatched = true;
        });
    } else {
        RequestRewardedVideo();
    }
    m_FullscreenShowTimer = kShowGuard;
    // If an advert is still held when this second is over, the step routine makes no request; if
    // none has arrived, it tries again.
    m_RequestRewardedVideoTimer = 1;
}

void CAdmob::rewardedOpened() {
    log("[ HandleRewardBasedVideoOpened ]");
    // Stops the show guard from running down while the video is on screen, however long it lasts.
    // rewardedClosed turns it back on.
    m_InFocus = false;
    m_IsFullscreenAllowed = false;
    m_FullscreenShowTimer = kShowGuard;
}

// The revenue event: it says nothing about whether the player earned the reward.
void CAdmob::rewardedPaid() {
    log("[ HandleRewardBasedVideoRewarded ]");
    m_RequestRewardedVideoTimer = kRewardedReload;
    m_RewardedVideoDetails.m_Enabled = true;
}

// Restarts the interstitial guard, begins loading the next video at once, and leaves the message
// lists to the next step routine. RequestRewardedVideo also destroys the advert that has just
// closed.
void CAdmob::rewardedClosed() {
    log("[ HandleRewardBasedVideoClosed ]");
    if (!m_RewardedVideoDetails.m_Enabled) return;
    m_RequestRewardedVideoTimer = kRewardedReload;
    m_InFocus = true;
    m_IsFullscreenAllowed = false;
    m_FullscreenShowTimer = kShowGuard;
    m_RewardedVideoDetails.m_Enabled = true;
    RequestRewardedVideo();
    m_SendMessageAfterWatchingVideo = true;
}

// Comes from the presentation-failed event, so failed loads do not reach it or use up the budget.
// With m_FailedCheckAmount at 3, the first two failures arm a retry in 5 seconds, and the third
// brings it to 0, disables rewarded adverts and sends the total-failure list after the ordinary
// one.
void CAdmob::rewardedFailed(const engine::AdError& error) {
    log("[ Rewarded Video Failed to Load ] " + error.message);
    Util::ProcessMessages(m_RewardedVideoDetails.m_OnFailedMessages, this);
    --m_RewardedVideoDetails.m_FailedCheckAmount;
    if (m_RewardedVideoDetails.m_FailedCheckAmount <= 0) {
        log("[ Total Failure Loading Rewarded Ads, we need to try something else! ]");
        m_RewardedVideoDetails.m_Enabled = false;
        Util::ProcessMessages(m_RewardedVideoDetails.m_OnTotalFailedMessages, this);
    } else {
        m_RequestRewardedVideoTimer = kRewardedReload;
        m_RewardedVideoDetails.m_Enabled = true;
    }
}

// ---- app-open ------------------------------------------------------------------------------------

void CAdmob::sendOpenAtStartLoaded() {
    if (m_CycleLoadedSent) return;
    m_CycleLoadedSent = true;
    Util::ProcessMessages(m_OpenAtStartDetails.m_OnLoadedMessages, this);
}

// The counterpart for the closed list, with its own flag. It also ends the start-up wait, after
// which a failed interstitial load no longer sends these lists.
void CAdmob::sendOpenAtStartClosed() {
    if (m_CycleClosedSent) return;
    m_CycleClosedSent = true;
    m_StartUpWaiting = false;
    Util::ProcessMessages(m_OpenAtStartDetails.m_OnClosedMessages, this);
}

// Common end for an app-open step that will show nothing. The timers are set before the lists go
// out, so a receiver finds the interstitial pacing already restarted and its own changes are kept.
// The argument only chooses which list is sent first.
void CAdmob::finishOpenAtStart(bool closedFirst) {
    resetForInterstitial();
    if (closedFirst) {
        sendOpenAtStartClosed();
        sendOpenAtStartLoaded();
    } else {
        sendOpenAtStartLoaded();
        sendOpenAtStartClosed();
    }
}

void CAdmob::resetForInterstitial() {
    m_InFocus = true;
    m_FullscreenShowTimer = 1.5f;
    m_RequestFullscreenTimer = 2;
}

// Starts a new app-open cycle and loads its advert. The early exits and catch blocks send both
// lists themselves; on a normal load the loaded list follows from the callback and the closed list
// from the close, a failure or the end of the show step.
void CAdmob::LoadOpenAtStart(bool showAfterLoad) {
    // A new cycle: its two lists are due once more.
    ++m_OpenAtStartCycle;
    m_CycleLoadedSent = false;
    m_CycleClosedSent = false;
    m_InitialOpenAtStartClosed = false;
    log("[ ADMOB: LoadOpenAtStart ]");
    try {
        CAdMediationServer* door = frontDoor();
        if (!door) {
            log("[ ADMOB: Advertising.CAdMediationServer.Instance == null ]");
            finishOpenAtStart(false);
            return;
        }
        // The flag is only read here. ShowFullscreen sets it back to true, so a start-up refused
        // at this point can also have its first interstitial refused.
        if (!door->m_GenericSettings.m_OpenAtStartAllowed) {
            log("[ ADMOB: OpenAtStart Disabled, this is usually a one time option.  Caused by either GDPR or ATT ]");
            finishOpenAtStart(false);
            return;
        }
        log("[ ADMOB: LoadOpenAtStart ]");
        if (m_OpenAtStart) m_OpenAtStart->destroy();
        m_OpenAtStart.reset();

        log("[ AppOpenAd Initialising ]");
        const std::string unit = testAds() ? kAdMobOpenAtStartTestId : m_OpenAtStartDetails.m_AndroidAppID;
        if (unit.size() < kMinimumOpenAtStartLength) {
            log("[ AppOpenAd: Invalid OpenAtStart Id ]");
            m_InFocus = true;
            m_FullscreenShowTimer = 0.5f;
            m_RequestFullscreenTimer = 0.5f;
            sendOpenAtStartClosed();
            sendOpenAtStartLoaded();
            return;
        }
        log("[ ADMOB: AppOpenAd ] " + unit);
        // The callback keeps the number of its own cycle. If cycle 4 is still loading when a
        // refocus starts cycle 5, the late answer compares 4 with 5, and its advert is destroyed
        // without being shown or sending lists.
        const int cycle = m_OpenAtStartCycle;
        engine::Ref<CAdmob> self(this);
        try {
            engine::Platform::ads().loadFullScreen(
                engine::FullScreenAdType::AppOpen, unit, engine::AdRequest{},
                [self, cycle, showAfterLoad](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
                    CAdmob* admob = self.get();
                    // A load of an earlier cycle, or for a back-end that has gone: nobody shows it.
                    if (!admob || cycle != admob->m_OpenAtStartCycle) {
                        if (ad) ad->destroy();
                        return;
                    }
                    if (error || !ad) {
                        admob->log("[ ADMOB: AppOpenAd.Load: ERROR ] " + (error ? error->message : std::string()));
                        admob->m_OpenAtStart.reset();
                        admob->resetForInterstitial();
                        admob->sendOpenAtStartClosed();
                    } else {
                        admob->m_OpenAtStart = std::move(ad);
                        // ShowAppOpenAd may finish the step at once and send both lists; the
                        // loaded list sent just below is then skipped by its flag.
                        if (showAfterLoad) admob->ShowAppOpenAd();
                    }
                    admob->sendOpenAtStartLoaded();
                });
        } catch (const std::exception&) {
            log("[ Error: Error within the 'AppOpenAd.Load' ]", Logging::_LogType::Error);
            finishOpenAtStart(true);
        }
    } catch (const std::exception&) {
        log("[ Error: Error within the 'LoadOpenAtStart' method ]", Logging::_LogType::Error);
        finishOpenAtStart(true);
    }
}

// Prepares the loaded advert and queues the showing for the next frame. Handlers are attached
// before the showing is queued, so its events find them in place.
void CAdmob::ShowAppOpenAd() {
    try {
        m_IsFullscreenAllowed = false;
        log("[ AppOpenAd ShowAppOpenAd ]");
        if (m_OpenAtStartDetails.m_AndroidAppID.size() < kMinimumOpenAtStartLength) {
            log("[ AppOpenAd: Invalid OpenAtStart Id ]");
            finishOpenAtStart(false);
            return;
        }
        GDPRConsent* c = consent();
        const bool errorCheck = c && c->m_EnableOpenAtStartErrorCheck;
        if (errorCheck) {
            if (engine::Preferences* prefs = engine::Preferences::current()) {
                // Written and saved before the advert appears, and changed to "1" only when it
                // closes. If the app ends while the advert is open, the stored value stays "0".
                prefs->setString("openAtStartAdClosedCorrectly", "0");
                save(*prefs);
            }
        }
        if (!m_OpenAtStart) {
            log("[ AppOpenAd: m_OpenAtStart == null ]");
            if (errorCheck) log("[ AppOpenAd: Reset The OpenOnLoad Advert Flag ]");
            finishOpenAtStart(false);
            return;
        }
        engine::Ref<CAdmob> self(this);
        engine::AdsSdk& sdk = engine::Platform::ads();
        // The advert's events may come outside the regular flow: each is handled on the next frame.
        m_OpenAtStart->onFullScreenContentClosed = [self] {
            engine::Platform::ads().queueForNextFrame([self] {
                if (CAdmob* admob = self.get()) admob->openAtStartClosedStep();
            });
        };
        m_OpenAtStart->onFullScreenContentFailed = [self](const engine::AdError& error) {
            // The message is copied into the queued step, because the error is passed by reference
            // and may be gone by the next frame.
            engine::Platform::ads().queueForNextFrame([self, message = error.message] {
                if (CAdmob* admob = self.get()) admob->openAtStartFailedStep(message);
            });
        };
        m_OpenAtStart->onFullScreenContentOpened = [self] {
            engine::Platform::ads().queueForNextFrame([self] {
                if (CAdmob* admob = self.get()) admob->openAtStartOpenedStep();
            });
        };
        m_OpenAtStart->onImpression = [] {};
        m_OpenAtStart->onPaid = [](long long, const std::string&) {};
        // A refocus may start another cycle before the queued step runs, so the number goes along
        // and the step can tell that it is out of date.
        const int cycle = m_OpenAtStartCycle;
        sdk.queueForNextFrame([self, cycle] {
            if (CAdmob* admob = self.get()) admob->openAtStartShowStep(cycle);
        });
    } catch (const std::exception&) {
        log("[ ERROR: Error Within the 'ShowAppOpenAd' Method ]", Logging::_LogType::Error);
        finishOpenAtStart(false);
    }
}

void CAdmob::openAtStartShowStep(int cycle) {
    // An outdated step leaves without sending anything, since the lists now belong to the newer
    // cycle.
    if (cycle != m_OpenAtStartCycle) return;
    try {
        if (m_OpenAtStart && m_OpenAtStart->canShowAd()) {
            log("[ AppOpenAd: m_OpenAtStart.CanShowAd() ]");
            m_OpenAtStart->show();
            return;
        }
        // Expired, or gone since it was queued: nothing will show, so the step is over.
        log("[ AppOpenAd: the advert cannot be shown ]");
    } catch (const std::exception&) {
        log("[ ERROR: Error Within the 'ShowAppOpenAd' Method ]", Logging::_LogType::Error);
    }
    finishOpenAtStart(false);
}

// Runs one frame after the close event. It restarts the interstitial pacing, stores the clean
// close if that check is on, and then sends the closed list, so its receivers see the updated
// state.
void CAdmob::openAtStartClosedStep() {
    log("[ AppOpenAd: Closed ]");
    // Allows the next return to the foreground to load another app-open advert; LoadOpenAtStart
    // clears it again for each cycle.
    m_InitialOpenAtStartClosed = true;
    resetForInterstitial();
    GDPRConsent* c = consent();
    if (c && c->m_EnableOpenAtStartErrorCheck) {
        log("[ AppOpenAd: We showed and closed the advert correctly.  So Save the flag to say so. ]");
        if (engine::Preferences* prefs = engine::Preferences::current()) {
            prefs->setString("openAtStartAdClosedCorrectly", "1");
            save(*prefs);
        }
    }
    sendOpenAtStartClosed();
}

void CAdmob::openAtStartFailedStep(const std::string& message) {
    log("AppOpenAd present failed, error: " + message);
    finishOpenAtStart(false);
}

// The load callback has usually sent this list already, in which case the cycle flag turns the
// call into a no-op.
void CAdmob::openAtStartOpenedStep() { sendOpenAtStartLoaded(); }

// Shows an advert when the player returns to the app, if refocus adverts are switched on.
// Depending on consent settings that is the loaded interstitial or a newly loaded app-open advert.
void CAdmob::OnAppStateChanged(engine::AppState state) {
    try {
        log(std::string("[ Admob: OnAppStateChanged ") + (state == engine::AppState::Foreground ? "Foreground" : "Background") +
            " ]");
        // A return while the show guard is still running is ignored, so coming back just after a
        // full-screen advert does not bring up another.
        if (m_FullscreenShowTimer > 0 || state != engine::AppState::Foreground || !m_AndroidRefocusedAds) return;
        log("[ Admob: _state == AppState.Foreground ]");
        if (m_OpenAtStart) m_OpenAtStart->destroy();
        m_OpenAtStart.reset();
        GDPRConsent* c = consent();
        if (c && c->m_UseFullscreenRefocusAds) ShowFullscreen();
        else if (m_InitialOpenAtStartClosed) LoadOpenAtStart(true);
    } catch (const std::exception& e) {
        log(std::string("[ Admob Error: ") + e.what() + " ]", Logging::_LogType::Error);
    }
}
