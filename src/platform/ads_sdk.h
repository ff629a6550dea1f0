#pragma once
// The advertising SDK of the phone (with mediation): the request configuration, the start with the
// mediated adapters' states, the app-state notifier, the mediation preferences, banner views and
// the full-screen adverts (interstitial, rewarded and app-open), each loaded statically with a
// callback and then shown once.
//
// As on the phone, no callback or event ever runs inside the call that caused it: they arrive
// through the runtime's event queue at the start of a later frame (only a scripted throw escapes
// the call itself). After destroy() an advert delivers nothing more.
//
// Two stand-ins share one core: SimulatedAdsSdk fills (or not) as the platform settings say, with
// their latency and show time; ScriptedAdsSdk takes its outcomes from queues a test fills, one per
// advert type. Both record every call with its arguments, and both draw what a player would see:
// a banner strip at its position and, while a full-screen advert shows, a panel over the game with
// a close button and a countdown. Those overlays raise no focus or app-state events.
#include "platform/app_lifecycle.h"
#include "platform/platform_settings.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SharedPreferencesStore;

enum class MaxAdContentRating { G, PG, T, MA };
enum class AdTag { Unspecified, False, True };

struct RequestConfiguration {
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::G;
    AdTag tagForUnderAgeOfConsent = AdTag::Unspecified;
    AdTag tagForChildDirectedTreatment = AdTag::Unspecified;
};

enum class AdapterState { NotReady, Ready };
// Adapter name to its state, as the start reports them.
using AdapterStatusMap = std::map<std::string, AdapterState>;

struct AdRequest {
    std::map<std::string, std::string> extras;  // "npa" = "1": no personalised adverts
};

struct AdError {
    std::string message;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

enum class AdOrientation { Portrait, Landscape };

struct AdSize {
    enum class Kind { Banner, MediumRectangle, IABBanner, Leaderboard, AnchoredAdaptive };
    Kind kind = Kind::Banner;
    int width = 320;  // density-independent pixels
    int height = 50;

    static AdSize banner() { return {Kind::Banner, 320, 50}; }
    static AdSize mediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
    static AdSize iabBanner() { return {Kind::IABBanner, 468, 60}; }
    static AdSize leaderboard() { return {Kind::Leaderboard, 728, 90}; }
    // The full width of the screen in the given orientation, with the height the width calls for.
    static AdSize anchoredAdaptive(int widthFullScreen, AdOrientation orientation);
    // The anchored adaptive banner for the screen's current orientation at its full width.
    static AdSize currentOrientationAnchoredAdaptiveFullWidth();
};

enum class AdPosition { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };

enum class FullScreenAdType { Interstitial, Rewarded, AppOpen };
const char* fullScreenAdTypeName(FullScreenAdType type);

class AdsSdkStandIn;

class BannerView {
public:
    enum class State { Created, Loading, Loaded, Failed, Destroyed };

    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;

    void load(const AdRequest& request);
    void show();
    void hide();
    void destroy();

    State state() const { return state_; }
    // Loaded and not hidden: the strip is on screen.
    bool visible() const { return state_ == State::Loaded && !hidden_; }
    const std::string& unitId() const { return unit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    friend class AdsSdkStandIn;
    BannerView(AdsSdkStandIn& sdk, std::string unit, AdSize size, AdPosition position)
        : sdk_(&sdk), unit_(std::move(unit)), size_(size), position_(position) {}
    AdsSdkStandIn* sdk_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    State state_ = State::Created;
    bool hidden_ = false;
    int loadId_ = 0;
};

class FullScreenAd {
public:
    enum class State { Loaded, Showing, Closed, Failed, Destroyed };
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

    // Static loads through the installed SDK (Platform::ads()); the callback gets the advert or
    // the load error, never both.
    static void load(FullScreenAdType type, const std::string& unit, const AdRequest& request, LoadCallback done);

    std::function<void(long long micros, const std::string& currency)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
    std::function<void(const AdError&)> onFullScreenContentFailed;

    bool canShowAd() const;
    void show();
    // Rewarded adverts: the reward arrives when the player has watched enough.
    void show(std::function<void(const Reward&)> rewarded);
    void destroy();
    // A tap on the overlay's close button (what the player does; tests call it too).
    void close();
    // A tap on the advert itself.
    void click();

    FullScreenAdType type() const { return type_; }
    State state() const { return state_; }
    const std::string& unitId() const { return unit_; }
    // Seconds of simulated time left until the advert closes by itself (while showing).
    double secondsLeft() const;

private:
    friend class AdsSdkStandIn;
    FullScreenAd(AdsSdkStandIn& sdk, FullScreenAdType type, std::string unit)
        : sdk_(&sdk), type_(type), unit_(std::move(unit)) {}
    AdsSdkStandIn* sdk_;
    FullScreenAdType type_;
    std::string unit_;
    State state_ = State::Loaded;
    double closesAt_ = 0;
    bool expired_ = false;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual const RequestConfiguration& requestConfiguration() const = 0;
    // Events come on the main loop whatever this says; the call is recorded.
    virtual void setRaiseAdEventsOnMainThread(bool value) = 0;
    virtual void initialize(std::function<void(const AdapterStatusMap&)> done) = 0;
    // Foreground and Background as the app goes and comes back.
    virtual int subscribeAppState(std::function<void(AppState)> handler) = 0;
    virtual void unsubscribeAppState(int id) = 0;
    // Writes into the mediation file of the shared preferences.
    virtual void setApplicationPreferenceInt(const std::string& key, int value) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) = 0;
    virtual void loadFullScreen(FullScreenAdType type, const std::string& unit, const AdRequest& request,
                                FullScreenAd::LoadCallback done) = 0;
    // Runs the action at the start of the next frame, before any component updates (called from
    // inside an event, that is the frame after the event's).
    virtual void queueForNextFrame(std::function<void()> action) = 0;
};

// How one load ends.
struct AdLoadOutcome {
    enum class Kind { Fill, NoFill, Throw } kind = Kind::Fill;
    double delay = 0;     // seconds of simulated time until the callback
    std::string message;  // NoFill: the load error; Throw: what is thrown

    static AdLoadOutcome fill(double delay = 0) { return {Kind::Fill, delay, {}}; }
    static AdLoadOutcome noFill(std::string m = "No fill", double delay = 0) { return {Kind::NoFill, delay, std::move(m)}; }
    static AdLoadOutcome throwOnLoad(std::string m = "load failed") { return {Kind::Throw, 0, std::move(m)}; }
};

// How one show ends.
struct AdShowOutcome {
    enum class Kind { OpenThenClose, FailToShow, Expire, CloseEarly, EarnReward } kind = Kind::OpenThenClose;
    double seconds = -1;  // how long it stays up; -1: the SDK's show time
    std::string message;  // FailToShow: the error

    static AdShowOutcome openThenClose(double s = -1) { return {Kind::OpenThenClose, s, {}}; }
    static AdShowOutcome failToShow(std::string m) { return {Kind::FailToShow, -1, std::move(m)}; }
    static AdShowOutcome expire() { return {Kind::Expire, -1, {}}; }
    static AdShowOutcome closeEarly(double s = -1) { return {Kind::CloseEarly, s, {}}; }
    static AdShowOutcome earnReward(double s = -1) { return {Kind::EarnReward, s, {}}; }
};

struct AdInitializeOutcome {
    bool throws = false;
    std::string message;  // what is thrown
    AdapterStatusMap adapters;
};

class AdsSdkStandIn : public AdsSdk {
public:
    AdsSdkStandIn(SharedPreferencesStore& store, AppLifecycle& lifecycle, double showSeconds);
    ~AdsSdkStandIn() override;

    void setRequestConfiguration(const RequestConfiguration& configuration) override;
    const RequestConfiguration& requestConfiguration() const override { return configuration_; }
    void setRaiseAdEventsOnMainThread(bool value) override;
    void initialize(std::function<void(const AdapterStatusMap&)> done) override;
    int subscribeAppState(std::function<void(AppState)> handler) override;
    void unsubscribeAppState(int id) override;
    void setApplicationPreferenceInt(const std::string& key, int value) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) override;
    void loadFullScreen(FullScreenAdType type, const std::string& unit, const AdRequest& request,
                        FullScreenAd::LoadCallback done) override;
    void queueForNextFrame(std::function<void()> action) override;

    // Every call and event in order, e.g. "BannerView.load(unit, npa=1)", "Interstitial.onImpression".
    const std::vector<std::string>& calls() const { return calls_; }
    int callCount(const std::string& prefix) const;
    double showSeconds() const { return showSeconds_; }

    // What is on screen: the banners that show and the full-screen advert that is up (or null).
    std::vector<const BannerView*> visibleBanners() const;
    FullScreenAd* showingAd() const { return showing_.lock().get(); }

protected:
    virtual AdInitializeOutcome nextInitialize();
    virtual AdLoadOutcome nextBannerLoad() = 0;
    virtual AdLoadOutcome nextLoad(FullScreenAdType type) = 0;
    virtual AdShowOutcome nextShow(FullScreenAdType type) { (void)type; return AdShowOutcome::openThenClose(); }
    // Without taking it: whether the next show of this type finds the advert expired.
    virtual bool nextShowExpires(FullScreenAdType type) const { (void)type; return false; }

private:
    friend class BannerView;
    friend class FullScreenAd;
    void post(std::function<void()> event, double delay = 0);
    void record(std::string call) { calls_.push_back(std::move(call)); }
    void bannerLoad(BannerView& view, const AdRequest& request);
    void show(FullScreenAd& ad, std::function<void(const Reward&)> rewarded);
    void finish(FullScreenAd& ad);
    std::shared_ptr<FullScreenAd> shared(FullScreenAd& ad) const;
    void ensureOverlay();

    SharedPreferencesStore& store_;
    AppLifecycle& lifecycle_;
    double showSeconds_;
    RequestConfiguration configuration_;
    std::vector<std::string> calls_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::vector<std::shared_ptr<FullScreenAd>> loaded_;  // kept until destroyed, as the SDK does
    std::weak_ptr<FullScreenAd> showing_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The product's: every load fills (or none does) after the settings' latency.
class SimulatedAdsSdk : public AdsSdkStandIn {
public:
    SimulatedAdsSdk(SharedPreferencesStore& store, AppLifecycle& lifecycle, const PlatformSettings& settings)
        : AdsSdkStandIn(store, lifecycle, settings.adsShowSeconds), settings_(settings) {}

protected:
    AdLoadOutcome nextBannerLoad() override;
    AdLoadOutcome nextLoad(FullScreenAdType type) override;
    AdShowOutcome nextShow(FullScreenAdType type) override;

private:
    PlatformSettings settings_;
};

// The tests': each load and show takes the next outcome of its type; an empty queue fills at once
// and shows for the SDK's show time.
class ScriptedAdsSdk : public AdsSdkStandIn {
public:
    ScriptedAdsSdk(SharedPreferencesStore& store, AppLifecycle& lifecycle, double showSeconds = 3)
        : AdsSdkStandIn(store, lifecycle, showSeconds) {}

    void bannerLoad(AdLoadOutcome outcome) { bannerLoads_.push_back(std::move(outcome)); }
    void load(FullScreenAdType type, AdLoadOutcome outcome) { loads_[type].push_back(std::move(outcome)); }
    void show(FullScreenAdType type, AdShowOutcome outcome) { shows_[type].push_back(std::move(outcome)); }
    void initializeWith(AdInitializeOutcome outcome) { initializes_.push_back(std::move(outcome)); }

protected:
    AdInitializeOutcome nextInitialize() override;
    AdLoadOutcome nextBannerLoad() override;
    AdLoadOutcome nextLoad(FullScreenAdType type) override;
    AdShowOutcome nextShow(FullScreenAdType type) override;
    bool nextShowExpires(FullScreenAdType type) const override;

private:
    std::deque<AdLoadOutcome> bannerLoads_;
    std::map<FullScreenAdType, std::deque<AdLoadOutcome>> loads_;
    std::map<FullScreenAdType, std::deque<AdShowOutcome>> shows_;
    std::deque<AdInitializeOutcome> initializes_;
};

}  // namespace engine
