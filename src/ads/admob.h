#pragma once
// CAdmob: the advert back-end on the advertising SDK. The front door starts it (Initialise) and
// ticks it once per physics step (ForcedFixedUpdate). It starts the SDK with the request
// configuration, then loads and shows an app-open advert and sends the app-open message lists that
// let start-up go on; from then on it loads banners (with a fail ladder of sizes), interstitials
// and rewarded adverts, paced by a handful of timers, and shows an advert when the app comes back
// to the foreground.
#include "ads/advert_unit_records.h"
#include "ads/base_advert.h"
#include "core/logging.h"
#include "engine/routine.h"
#include "platform/ads_sdk.h"
#include "platform/app_lifecycle.h"

#include <memory>
#include <string>

class CAdMediationServer;
class GDPRConsent;

class CAdmob : public CBaseAdvert, public CAdvertUnitRecords, public IAdvertUnitRecordsHolder {
public:
    using CBannerDetails = ::CBannerDetails;
    using CBannerArray = ::CBannerArray;
    using CFullscreenDetails = ::CFullscreenDetails;
    using CRewardedVideo = ::CRewardedVideo;
    using COpenAtStart = ::COpenAtStart;

    // The advertising SDK maker's published sample units, used instead of the configured ids while
    // test adverts are switched on.
    static constexpr const char* kAdMobBannerTestId = "ca-app-pub-3940256099942544/9214589741";
    static constexpr const char* kAdMobFullscreenTestId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kAdMobRewardedTestId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kAdMobOpenAtStartTestId = "ca-app-pub-3940256099942544/9257395921";

    // ---- settings
    bool m_AndroidRefocusedAds = true;
    bool m_IsChildFriendly = false;

    static void describe(engine::ClassInfo& info);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    // ---- CBaseAdvert
    bool FullscreenAllowed() override { return m_FullscreenDetails.m_Enabled; }
    bool IsFullscreenLoaded() override;
    void Destroy() override;
    void Initialise() override;
    void InitialiseOnDisable() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerVisible() override { return m_BannerView != nullptr; }
    void ShowFullscreen() override;
    void ShowRewaredVideo() override;
    bool IsVideoLoaded() override;
    void ForcedFixedUpdate() override;
    void ForceLoadFullscreenAdvert() override;
    void SetBannerTimer(float seconds) override;

    CAdvertUnitRecords* AdvertUnitRecords() override { return this; }

    // ---- the manual loading gates (message targets, seconds until the first request)
    void AllowBannerLoad(float seconds);
    void AllowFullscreenLoad(float seconds);
    void AllowRewardedLoad(float seconds);

    // ---- start-up
    engine::Routine InitialiseAdMob();
    void InitAdverts();

    // ---- banners
    void CreateAndRequestBannerAd();
    int FindCorrectBannerType();
    void AddBannerFail(int amount, CBannerDetails::_Type type);
    void HandleBannerLoaded();
    void HandleBannerFailedToLoad(const engine::AdError& error);

    // ---- interstitial and rewarded
    void CreateAndRequestFullscreenAdvert();
    void SetFullscreenCallbacks();
    void CreateAndRequestRewardedVideo();
    void RequestRewardedVideo();
    void SetRewardedCallbacks();

    // ---- app-open
    void LoadOpenAtStart(bool showAfterLoad);
    void ShowAppOpenAd();
    void OnAppStateChanged(engine::AppState state);

    // ---- read by tests and the fallback checks
    float RequestBannerAdTimer() const { return m_RequestBannerAdTimer; }
    float RequestFullscreenTimer() const { return m_RequestFullscreenTimer; }
    float RequestRewardedVideoTimer() const { return m_RequestRewardedVideoTimer; }
    float FullscreenShowTimer() const { return m_FullscreenShowTimer; }
    bool IsFullscreenAllowed() const { return m_IsFullscreenAllowed; }
    bool InFocus() const { return m_InFocus; }
    int FullscreenFailCounter() const { return m_FullscreenFailCounter; }
    bool InitialOpenAtStartClosed() const { return m_InitialOpenAtStartClosed; }
    bool HaveVideoWatched() const { return m_HaveVideoWatched; }
    // True until the app-open step of start-up has sent its closed list.
    bool StartUpWaiting() const { return m_StartUpWaiting; }
    const std::shared_ptr<engine::BannerView>& BannerView() const { return m_BannerView; }
    // The ad-unit strings' key is the app's own setting and never scene data.
    static const std::string& AppLovinSdkKey();

private:
    void log(const std::string& text, Logging::_LogType type = Logging::_LogType::Advertising);
    CAdMediationServer* frontDoor() const;
    GDPRConsent* consent() const;
    bool testAds() const;
    float stepTime() const;
    void destroyBanner();
    bool playing() const;
    void hideWhilePlaying();

    // The app-open lists. Within one app-open cycle each is sent at most once; every exit path of
    // the cycle finishes it, so start-up never waits on a list that does not come.
    void sendOpenAtStartLoaded();
    void sendOpenAtStartClosed();
    void finishOpenAtStart(bool closedFirst);
    void resetForInterstitial();
    void openAtStartClosedStep();
    void openAtStartFailedStep(const std::string& message);
    void openAtStartOpenedStep();
    void openAtStartShowStep(int cycle);

    // Rewarded and interstitial handlers.
    void interstitialOpened();
    void interstitialClosed();
    void interstitialFailed();
    void rewardedOpened();
    void rewardedPaid();
    void rewardedClosed();
    void rewardedFailed(const engine::AdError& error);

    std::shared_ptr<engine::BannerView> m_BannerView;
    std::shared_ptr<engine::FullScreenAd> m_Fullscreen;
    std::shared_ptr<engine::FullScreenAd> m_RewardedVideo;
    std::shared_ptr<engine::FullScreenAd> m_OpenAtStart;
    std::string m_InternalRewardedVideoAppID;
    float m_RequestBannerAdTimer = 0;
    float m_RequestFullscreenTimer = 1.5f;
    float m_RequestRewardedVideoTimer = 0.75f;
    float m_FullscreenShowTimer = 3;
    bool m_IsFullscreenAllowed = false;
    bool m_InFocus = true;
    int m_FullscreenFailCounter = 0;
    bool m_SendMessageAfterWatchingVideo = false;
    bool m_HaveVideoWatched = false;
    bool m_InitialOpenAtStartClosed = false;

    int m_AppStateSubscription = 0;
    bool m_StartUpWaiting = true;
    int m_OpenAtStartCycle = 0;
    bool m_CycleLoadedSent = false;
    bool m_CycleClosedSent = false;
    bool m_HiddenWhilePlaying = false;
};
