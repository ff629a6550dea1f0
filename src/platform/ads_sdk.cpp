/*
 * Simulates a mobile advert SDK inside the game, with banners and full-screen adverts whose fate
 * is decided by overridable "next" hooks. A call is recorded as text, a hook picks the outcome,
 * and the answer goes onto the runtime's event queue, so load and show callbacks arrive after the
 * call has returned. The advert objects hold their own state and hand the work to the SDK, which
 * tracks banners weakly, owns loaded full-screen adverts and remembers the one showing. One
 * overlay object draws them and turns taps into close and click calls. A runtime must exist before
 * loading or showing, or no answer comes, and a full-screen advert must be loaded before it is
 * shown.
 */
#include "platform/ads_sdk.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "platform/shared_preferences.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace engine {

namespace {

constexpr const char* kMediationFile = "com.google.android.gms.ads.mediation";

const char* sizeName(AdSize::Kind kind) {
    switch (kind) {
    case AdSize::Kind::MediumRectangle: return "MediumRectangle";
    case AdSize::Kind::IABBanner: return "IABBanner";
    case AdSize::Kind::Leaderboard: return "Leaderboard";
    case AdSize::Kind::AnchoredAdaptive: return "AnchoredAdaptive";
    case AdSize::Kind::Banner: break;
    }
    // Banner leaves the switch to reach this line, so a value outside the enum gets the same name.
    // The other name functions below follow the same pattern with their own fallback.
    return "Banner";
}

const char* positionName(AdPosition p) {
    switch (p) {
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Top: break;
    }
    return "Top";
}

const char* ratingName(MaxAdContentRating r) {
    switch (r) {
    case MaxAdContentRating::PG: return "PG";
    case MaxAdContentRating::T: return "T";
    case MaxAdContentRating::MA: return "MA";
    case MaxAdContentRating::G: break;
    }
    return "G";
}

const char* tagName(AdTag t) {
    switch (t) {
    case AdTag::False: return "False";
    case AdTag::True: return "True";
    case AdTag::Unspecified: break;
    }
    return "Unspecified";
}

// Each extra starts with a comma because the text is appended straight after the unit: unit "u"
// with the extra a=1 is recorded as "u, a=1".
std::string describe(const AdRequest& request) {
    std::string out;
    for (const auto& [k, v] : request.extras) out += ", " + k + "=" + v;
    return out;
}

// Calls a copy: a handler may replace or clear itself, or destroy its advert, while it runs.
template <typename F, typename... A>
void fire(const F& handler, A&&... args) {
    if (!handler) return;
    F call = handler;
    call(std::forward<A>(args)...);
}

// ---- what the player sees ----------------------------------------------------------------------

// Laid out in density-independent pixels on a 360-wide phone and scaled to the screen.
float dp() { return std::max(0.5f, static_cast<float>(std::min(Screen::width(), Screen::height())) / 360.0f); }

void box(Rect rect, Color colour) {
    Label l;
    l.rect = rect;
    l.background = colour;
    RenderSystem::label(l);
}

void text(const std::string& value, Rect rect, float size, Color colour) {
    Label l;
    l.rect = rect;
    l.text = value;
    l.fontSize = size;
    l.color = colour;
    l.align = Label::Align::Center;
    RenderSystem::label(l);
}

// Turns the banner's size from density-independent units into pixels, never wider than the screen.
// On a 1080x1920 screen the scale is 3, so a 320x50 banner becomes 960x150; at the bottom it sits
// at x 60, y 1770.
Rect bannerRect(const BannerView& view) {
    const float s = dp();
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    const float w = std::min(sw, static_cast<float>(view.size().width) * s);
    const float h = static_cast<float>(view.size().height) * s;
    // These starting values are the Top placement, centred against the upper edge; the cases
    // change just the axis that differs.
    float x = (sw - w) * 0.5f, y = 0;
    switch (view.position()) {
    case AdPosition::TopLeft: x = 0; break;
    case AdPosition::TopRight: x = sw - w; break;
    case AdPosition::Bottom: y = sh - h; break;
    case AdPosition::BottomLeft: x = 0; y = sh - h; break;
    case AdPosition::BottomRight: x = sw - w; y = sh - h; break;
    case AdPosition::Top: break;
    }
    return Rect{x, y, w, h};
}

// Used for both drawing and hit testing, so the area that counts as a click is the card the player
// sees.
Rect advertCard() {
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    return Rect{sw * 0.08f, sh * 0.3f, sw * 0.84f, sh * 0.4f};
}

// A 40-unit square, 12 units in from the top right corner. On a 1080x1920 screen that is 120
// pixels wide at x 924, y 36.
Rect closeButton() {
    const float s = dp();
    const float size = 40 * s;
    return Rect{static_cast<float>(Screen::width()) - size - 12 * s, 12 * s, size, size};
}

// Draws the banners and the full-screen advert over everything; while an advert is up it holds the
// pointer and keys, so nothing beneath reacts, and a tap on its close button closes it.
class AdsOverlay : public Behaviour {
public:
    // Set by ensureOverlay() and cleared by the SDK's destructor. While it is null the overlay
    // draws nothing and lets go of the input.
    AdsSdkStandIn* sdk = nullptr;

    void Update() override {
        FullScreenAd* ad = sdk ? sdk->showingAd() : nullptr;
        // Capture is switched only when the showing advert changes. A cleared sdk also reads as no
        // advert, so the input is released on the next update.
        if (ad != captured_) {
            Input::current().setPointerCaptured(ad != nullptr);
            Input::current().setKeysCaptured(ad != nullptr);
            captured_ = ad;
        }
        if (!ad) return;
        for (const Touch& t : Input::current().touchesRaw()) {
            // Only the start of a touch counts, so a finger held down does not click again every
            // frame.
            if (t.phase != TouchPhase::Began) continue;
            // Touches measure y from the bottom of the screen and the drawn rectangles from the
            // top. On a 1920-pixel-high screen a touch at y 1800 becomes 120, which falls within
            // the close button's 36 to 156.
            const Vec2 p{t.position.x, static_cast<float>(Screen::height()) - t.position.y};
            if (closeButton().contains(p)) {
                ad->close();
                // The closed handler may have dropped the last reference to the advert, so the
                // pointer must not be used after close().
                return;
            }
            if (advertCard().contains(p)) ad->click();
        }
    }
    // Update() does not run while the overlay is disabled, so the input has to be given back here.
    // Clearing captured_ makes the next update capture again if an advert is still showing.
    void OnDisable() override {
        if (captured_) {
            Input::current().setPointerCaptured(false);
            Input::current().setKeysCaptured(false);
            captured_ = nullptr;
        }
    }
    void OnGUI() override {
        if (!sdk) return;
        const float s = dp();
        for (const BannerView* view : sdk->visibleBanners()) {
            const Rect r = bannerRect(*view);
            box(r, Color{0.10f, 0.11f, 0.14f, 1});
            // Inset by 2 units on each side, which leaves the darker box beneath visible as a
            // border.
            box(Rect{r.x + 2 * s, r.y + 2 * s, r.width - 4 * s, r.height - 4 * s}, Color{0.96f, 0.96f, 0.93f, 1});
            const float size = std::min(18 * s, r.height * 0.45f);
            text("TEST BANNER", Rect{r.x, r.y + (r.height - size * 0.8f) * 0.5f, r.width, size}, size,
                 Color{0.12f, 0.14f, 0.18f, 1});
        }
        FullScreenAd* ad = sdk->showingAd();
        if (!ad) return;
        const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        // Drawn after the banners so that it covers them.
        box(Rect{0, 0, sw, sh}, Color{0.08f, 0.09f, 0.12f, 1});
        const float title = 30 * s;
        std::string name = ad->type() == FullScreenAdType::Rewarded  ? "TEST REWARDED ADVERT"
                           : ad->type() == FullScreenAdType::AppOpen ? "TEST APP-OPEN ADVERT"
                                                                     : "TEST INTERSTITIAL ADVERT";
        const Rect card = advertCard();
        box(card, Color{0.96f, 0.96f, 0.93f, 1});
        // The font is capped by the card's width to fit the longest title. On a 360-wide screen
        // the card is about 302 wide, so the size is about 18.9 instead of 30.
        text(name, Rect{card.x, card.y + card.height * 0.3f, card.width, title}, std::min(title, card.width / 16), Color{0.12f, 0.14f, 0.18f, 1});
        // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only once the time has run out.
        // The lower limit matters when the closing event runs a little late.
        const int left = static_cast<int>(std::ceil(std::max(0.0, ad->secondsLeft())));
        text("Closes in " + std::to_string(left), Rect{card.x, card.y + card.height * 0.6f, card.width, 20 * s}, 20 * s,
             Color{0.35f, 0.37f, 0.42f, 1});
        const Rect c = closeButton();
        box(c, Color{0.96f, 0.96f, 0.93f, 1});
        text("X", Rect{c.x, c.y + c.height * 0.2f, c.width, c.height * 0.6f}, c.height * 0.6f, Color{0.12f, 0.14f, 0.18f, 1});
    }

private:
    // The advert for which input is held. It is compared but never dereferenced, so it may outlive
    // the advert it points to.
    FullScreenAd* captured_ = nullptr;
};

// One overlay shared by all SDK instances. When the object is gone, ensureOverlay() builds
// another.
Ref<SceneObject> g_overlay;

}  // namespace

// The orientation has no effect on the result. A width of 360 gives a height of 54, 320 gives 48
// raised to 50, and 700 gives 105 lowered to 90.
AdSize AdSize::anchoredAdaptive(int widthFullScreen, AdOrientation orientation) {
    // The height an adaptive anchored banner gets: about 15% of the width, within 50 and 90.
    const int height = std::clamp(static_cast<int>(std::lround(widthFullScreen * 0.15)), 50, 90);
    (void)orientation;
    return {Kind::AnchoredAdaptive, widthFullScreen, height};
}

AdSize AdSize::currentOrientationAnchoredAdaptiveFullWidth() {
    const int width = static_cast<int>(std::lround(static_cast<float>(Screen::width()) / dp()));
    AdSize size = anchoredAdaptive(width, Screen::width() > Screen::height() ? AdOrientation::Landscape : AdOrientation::Portrait);
    // Never more than 15% of the screen's height (a wide landscape screen), nor less than 50.
    const int screenHeight = static_cast<int>(std::lround(static_cast<float>(Screen::height()) / dp()));
    // On a 1920x1080 screen the scale is 3, so the banner is 640 units wide and first gets a
    // height of 90. The screen is 360 units high, 15% of which is 54, so 54 is used.
    size.height = std::max(50, std::min(size.height, static_cast<int>(std::lround(screenHeight * 0.15))));
    return size;
}

const char* fullScreenAdTypeName(FullScreenAdType type) {
    switch (type) {
    case FullScreenAdType::Rewarded: return "Rewarded";
    case FullScreenAdType::AppOpen: return "AppOpen";
    case FullScreenAdType::Interstitial: break;
    }
    return "Interstitial";
}

// ---- banners -------------------------------------------------------------------------------------

void BannerView::load(const AdRequest& request) {
    // Destroyed is final: load, show, hide and a second destroy do nothing from then on, and are
    // not recorded.
    if (state_ == State::Destroyed) return;
    sdk_->bannerLoad(*this, request);
}

void BannerView::show() {
    if (state_ == State::Destroyed) return;
    sdk_->record("BannerView.show()");
    hidden_ = false;
}

void BannerView::hide() {
    if (state_ == State::Destroyed) return;
    sdk_->record("BannerView.hide()");
    // Kept apart from the load state, so a banner hidden while it loads is still marked hidden
    // when the answer arrives.
    hidden_ = true;
}

void BannerView::destroy() {
    if (state_ == State::Destroyed) return;
    sdk_->record("BannerView.destroy()");
    // The state makes a pending load answer drop out; clearing the handlers releases whatever they
    // captured.
    state_ = State::Destroyed;
    onLoaded = nullptr;
    onLoadFailed = nullptr;
}

// ---- full-screen adverts -------------------------------------------------------------------------

bool FullScreenAd::canShowAd() const {
    // The hook looks ahead without using up the outcome, so an advert about to expire is already
    // refused here, before show() is tried.
    return state_ == State::Loaded && !expired_ && !sdk_->nextShowExpires(type_);
}

void FullScreenAd::show() { show(nullptr); }

void FullScreenAd::show(std::function<void(const Reward&)> rewarded) {
    if (state_ == State::Destroyed) return;
    sdk_->show(*this, std::move(rewarded));
}

void FullScreenAd::destroy() {
    if (state_ == State::Destroyed) return;
    sdk_->record(std::string(fullScreenAdTypeName(type_)) + ".destroy()");
    state_ = State::Destroyed;
    // Must come last: finish() removes the advert from loaded_, which may hold the final
    // reference. Destroying a showing advert ends it without a closed event.
    sdk_->finish(*this);
}

void FullScreenAd::close() {
    // Whichever comes first, a tap or the timed event, moves the state on from Showing, so the
    // closed handler runs once.
    if (state_ != State::Showing) return;
    const std::shared_ptr<FullScreenAd> keep = sdk_->shared(*this);  // the handler may let go of it
    sdk_->record(std::string(fullScreenAdTypeName(type_)) + ".close()");
    state_ = State::Closed;
    fire(onFullScreenContentClosed);
    sdk_->finish(*this);
}

void FullScreenAd::click() {
    if (state_ != State::Showing) return;
    sdk_->record(std::string(fullScreenAdTypeName(type_)) + ".onClicked");
    fire(onClicked);
}

// Zero unless the advert is showing. The result can turn negative between the planned end and the
// event that closes the advert.
double FullScreenAd::secondsLeft() const {
    Runtime* runtime = Runtime::current();
    if (state_ != State::Showing || !runtime) return 0;
    return closesAt_ - runtime->time();
}

// ---- the SDK -------------------------------------------------------------------------------------

AdsSdkStandIn::AdsSdkStandIn(SharedPreferencesStore& store, AppLifecycle& lifecycle, double showSeconds)
    : store_(store), lifecycle_(lifecycle), showSeconds_(showSeconds) {}

AdsSdkStandIn::~AdsSdkStandIn() {
    // A newer SDK instance may have taken over the overlay, so the pointer is cleared only if it
    // still refers to this one.
    if (SceneObject* obj = g_overlay.get())
        if (AdsOverlay* overlay = obj->getComponent<AdsOverlay>(); overlay && overlay->sdk == this) overlay->sdk = nullptr;
}

int AdsSdkStandIn::callCount(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. An empty prefix counts all entries.
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

void AdsSdkStandIn::post(std::function<void()> event, double delay) {
    Runtime* runtime = Runtime::current();
    // Without a runtime the event is logged and dropped, so the caller's callback never runs.
    if (!runtime) {
        Console::error("[ ads SDK: no main loop to answer on ]");
        return;
    }
    // Queued events capture the SDK by plain pointer. The token expires with the SDK, and events
    // that come due afterwards are skipped.
    std::weak_ptr<bool> alive = alive_;
    runtime->events().post(
        [alive, event = std::move(event)] {
            if (!alive.expired()) event();
        },
        delay);
}

void AdsSdkStandIn::setRequestConfiguration(const RequestConfiguration& c) {
    configuration_ = c;
    record(std::string("setRequestConfiguration(rating=") + ratingName(c.maxAdContentRating) + ", underAge=" +
           tagName(c.tagForUnderAgeOfConsent) + ", childDirected=" + tagName(c.tagForChildDirectedTreatment) + ")");
}

// The value is recorded and otherwise changes nothing.
void AdsSdkStandIn::setRaiseAdEventsOnMainThread(bool value) {
    record(std::string("setRaiseAdEventsOnMainThread(") + (value ? "true" : "false") + ")");
}

AdInitializeOutcome AdsSdkStandIn::nextInitialize() {
    return {false, {}, {{"GADMobileAds", AdapterState::Ready}}};
}

void AdsSdkStandIn::initialize(std::function<void(const AdapterStatusMap&)> done) {
    record("initialize()");
    AdInitializeOutcome outcome = nextInitialize();
    // Thrown to the caller directly, after the call is recorded and before anything is posted, so
    // the callback does not run as well.
    if (outcome.throws) throw std::runtime_error(outcome.message);
    post([done = std::move(done), adapters = std::move(outcome.adapters)] { fire(done, adapters); });
}

int AdsSdkStandIn::subscribeAppState(std::function<void(AppState)> handler) {
    record("appStateNotifier.subscribe()");
    return lifecycle_.subscribeState(std::move(handler));
}

void AdsSdkStandIn::unsubscribeAppState(int id) {
    record("appStateNotifier.unsubscribe()");
    lifecycle_.unsubscribe(id);
}

void AdsSdkStandIn::setApplicationPreferenceInt(const std::string& key, int value) {
    record("applicationPreferences.setInt(" + key + ", " + std::to_string(value) + ")");
    store_.open(kMediationFile).edit().putInt(key, value).commit();
}

// The caller owns the banner. The SDK keeps a weak reference, so a banner that nobody holds
// disappears from the screen even without destroy().
std::shared_ptr<BannerView> AdsSdkStandIn::createBanner(const std::string& unit, AdSize size, AdPosition position) {
    record("BannerView(" + unit + ", " + sizeName(size.kind) + " " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + ", " + positionName(position) + ")");
    std::shared_ptr<BannerView> view(new BannerView(*this, unit, size, position));
    // Drops the entries of banners that are gone, so the list does not grow with each new one.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    banners_.push_back(view);
    ensureOverlay();
    return view;
}

void AdsSdkStandIn::bannerLoad(BannerView& view, const AdRequest& request) {
    record("BannerView.load(" + view.unit_ + describe(request) + ")");
    AdLoadOutcome outcome = nextBannerLoad();
    // Leaves before the state and load number change, so an earlier load still waiting for its
    // answer stays valid.
    if (outcome.kind == AdLoadOutcome::Kind::Throw) throw std::runtime_error(outcome.message);
    view.state_ = BannerView::State::Loading;
    // Numbers the loads so that only the latest answer counts. If a second load starts while the
    // first is pending, the number becomes 2 and the first answer, carrying 1, is ignored.
    const int id = ++view.loadId_;
    // The event needs a weak reference so that a pending load does not keep the banner alive, and
    // banners_ is where one can be found.
    std::weak_ptr<BannerView> weak;
    for (const auto& b : banners_)
        if (b.lock().get() == &view) weak = b;
    post(
        [this, weak, id, outcome] {
            // Held as a shared pointer for the whole event, since the handler may release the
            // caller's reference.
            std::shared_ptr<BannerView> v = weak.lock();
            // A newer load or a destroy has taken over.
            if (!v || v->state_ == BannerView::State::Destroyed || v->loadId_ != id) return;
            if (outcome.kind == AdLoadOutcome::Kind::Fill) {
                v->state_ = BannerView::State::Loaded;
                record("BannerView.onLoaded");
                fire(v->onLoaded);
            } else {
                v->state_ = BannerView::State::Failed;
                record("BannerView.onLoadFailed(" + outcome.message + ")");
                fire(v->onLoadFailed, AdError{outcome.message});
            }
        },
        outcome.delay);
}

void AdsSdkStandIn::loadFullScreen(FullScreenAdType type, const std::string& unit, const AdRequest& request,
                                   FullScreenAd::LoadCallback done) {
    const std::string name = fullScreenAdTypeName(type);
    record(name + ".load(" + unit + describe(request) + ")");
    AdLoadOutcome outcome = nextLoad(type);
    if (outcome.kind == AdLoadOutcome::Kind::Throw) throw std::runtime_error(outcome.message);
    post(
        [this, type, unit, name, outcome, done = std::move(done)] {
            if (outcome.kind == AdLoadOutcome::Kind::Fill) {
                std::shared_ptr<FullScreenAd> ad(new FullScreenAd(*this, type, unit));
                // This reference keeps the advert alive until destroy() is called, even if the
                // callback does not store it.
                loaded_.push_back(ad);
                record(name + ".loaded");
                fire(done, ad, std::nullopt);
            } else {
                record(name + ".loadFailed(" + outcome.message + ")");
                fire(done, nullptr, AdError{outcome.message});
            }
        },
        outcome.delay);
}

void AdsSdkStandIn::queueForNextFrame(std::function<void()> action) {
    // An event in the queue now runs at the next drain; posted while the queue drains (from inside
    // another event), it waits one frame more.
    post(std::move(action));
}

void AdsSdkStandIn::show(FullScreenAd& ad, std::function<void(const Reward&)> rewarded) {
    const std::string name = fullScreenAdTypeName(ad.type_);
    record(name + ".show()");
    // One advert shows at a time, and each shows once.
    const bool busy = showingAd() != nullptr;
    // The hook is asked only when the advert can really be shown, so a refused show() does not use
    // up a scripted outcome.
    AdShowOutcome outcome = ad.state_ == FullScreenAd::State::Loaded && !busy ? nextShow(ad.type_) : AdShowOutcome::failToShow(
        busy ? "Another full-screen advert is showing" : "The advert has already been shown");
    // An expiry is reported as an ordinary failure, but the flag also keeps canShowAd() false for
    // this advert.
    if (outcome.kind == AdShowOutcome::Kind::Expire) {
        ad.expired_ = true;
        outcome = AdShowOutcome::failToShow("The advert has expired");
    }
    std::shared_ptr<FullScreenAd> self;
    for (const auto& a : loaded_)
        if (a.get() == &ad) self = a;
    std::weak_ptr<FullScreenAd> weak = self;
    // Looks the advert up afresh and gives null once it is destroyed. The events below call it
    // again after each handler, because a handler may destroy the advert.
    auto live = [weak]() -> FullScreenAd* {
        std::shared_ptr<FullScreenAd> a = weak.lock();
        return a && a->state_ != FullScreenAd::State::Destroyed ? a.get() : nullptr;
    };
    if (outcome.kind == AdShowOutcome::Kind::FailToShow) {
        // Only a loaded advert becomes Failed. One that is already showing keeps its state, so a
        // second show() does not cut the first one short.
        if (ad.state_ == FullScreenAd::State::Loaded) ad.state_ = FullScreenAd::State::Failed;
        post([this, live, name, message = outcome.message] {
            FullScreenAd* a = live();
            if (!a) return;
            record(name + ".onFullScreenContentFailed(" + message + ")");
            fire(a->onFullScreenContentFailed, AdError{message});
        });
        return;
    }
    // A negative duration in the outcome means the SDK's default is used.
    const double seconds = outcome.seconds >= 0 ? outcome.seconds : showSeconds_;
    ad.state_ = FullScreenAd::State::Showing;
    Runtime* runtime = Runtime::current();
    ad.closesAt_ = (runtime ? runtime->time() : 0) + seconds;
    showing_ = weak;
    ensureOverlay();
    // An advert that simply opens and closes earns a reward only if it is of the rewarded type and
    // show() was given a handler. Without a reward the paid event is left out too.
    const bool earn = outcome.kind == AdShowOutcome::Kind::EarnReward ||
                      (outcome.kind == AdShowOutcome::Kind::OpenThenClose && ad.type_ == FullScreenAdType::Rewarded && rewarded);
    post([this, live, name, earn, rewarded = std::move(rewarded)] {
        FullScreenAd* a = live();
        // An advert closed before this event runs gets none of the opening events and no reward.
        if (!a || a->state_ != FullScreenAd::State::Showing) return;
        record(name + ".onFullScreenContentOpened");
        fire(a->onFullScreenContentOpened);
        if (!(a = live())) return;
        record(name + ".onImpression");
        fire(a->onImpression);
        if (!earn || !(a = live())) return;
        record(name + ".onPaid");
        fire(a->onPaid, 10000LL, std::string("USD"));
        // Only existence is checked here, because the reward handler belongs to this event and not
        // to the advert.
        if (!live()) return;
        record(name + ".reward");
        fire(rewarded, Reward{});
    });
    post(
        [this, weak, name] {
            // Held for the event: its handler may destroy the advert and drop the last reference.
            std::shared_ptr<FullScreenAd> a = weak.lock();
            // Does nothing if the player has already closed the advert. The records differ as
            // well: a tap leaves ".close()", the timer ".onFullScreenContentClosed".
            if (!a || a->state_ != FullScreenAd::State::Showing) return;
            a->state_ = FullScreenAd::State::Closed;
            record(name + ".onFullScreenContentClosed");
            fire(a->onFullScreenContentClosed);
            finish(*a);
        },
        seconds);
}

// Finds the owning pointer for a plain reference; null once the advert has been destroyed and
// removed.
std::shared_ptr<FullScreenAd> AdsSdkStandIn::shared(FullScreenAd& ad) const {
    for (const auto& a : loaded_)
        if (a.get() == &ad) return a;
    return nullptr;
}

void AdsSdkStandIn::finish(FullScreenAd& ad) {
    // The comparison matters when a waiting advert is destroyed while another is on screen: the
    // showing one must stay registered.
    if (showingAd() == &ad) showing_.reset();
    if (ad.state_ == FullScreenAd::State::Destroyed)
        std::erase_if(loaded_, [&](const std::shared_ptr<FullScreenAd>& a) { return a.get() == &ad; });
}

// The plain pointers last only as long as the owners keep their banners, so the list is for
// immediate use, as in the overlay's drawing.
std::vector<const BannerView*> AdsSdkStandIn::visibleBanners() const {
    std::vector<const BannerView*> out;
    for (const auto& b : banners_)
        if (auto v = b.lock(); v && v->visible()) out.push_back(v.get());
    return out;
}

void AdsSdkStandIn::ensureOverlay() {
    Runtime* runtime = Runtime::current();
    // Nothing is lost without a runtime: the next new banner or show tries again.
    if (!runtime) return;
    SceneObject* obj = g_overlay.get();
    if (!obj) {
        obj = runtime->createObject("AdsOverlay");
        obj->setKeepAcrossLoads(true);
        obj->addComponent<AdsOverlay>();
        g_overlay = obj;
    }
    // Runs on each call, so the overlay follows whichever SDK last created a banner or showed an
    // advert.
    obj->getComponent<AdsOverlay>()->sdk = this;
}

// ---- the two stand-ins ---------------------------------------------------------------------------

AdLoadOutcome SimulatedAdsSdk::nextBannerLoad() {
    // Only Never stops a load. With FailToShow the advert loads normally and the failure comes
    // later, from nextShow().
    return settings_.adsFill != PlatformSettings::Fill::Never ? AdLoadOutcome::fill(settings_.adsLatencySeconds)
                                                               : AdLoadOutcome::noFill("No fill", settings_.adsLatencySeconds);
}

AdLoadOutcome SimulatedAdsSdk::nextLoad(FullScreenAdType) {
    return settings_.adsFill == PlatformSettings::Fill::Never ? AdLoadOutcome::noFill("No fill", settings_.adsLatencySeconds)
                                                              : AdLoadOutcome::fill(settings_.adsLatencySeconds);
}

AdShowOutcome SimulatedAdsSdk::nextShow(FullScreenAdType) {
    return settings_.adsFill == PlatformSettings::Fill::FailToShow ? AdShowOutcome::failToShow("The advert could not be shown")
                                                                   : AdShowOutcome::openThenClose();
}

AdInitializeOutcome ScriptedAdsSdk::nextInitialize() {
    // Scripted outcomes are used up in the order they were queued; once the queue is empty, the
    // default success applies. The load and show hooks below work alike.
    if (initializes_.empty()) return AdsSdkStandIn::nextInitialize();
    AdInitializeOutcome o = std::move(initializes_.front());
    initializes_.pop_front();
    return o;
}

AdLoadOutcome ScriptedAdsSdk::nextBannerLoad() {
    if (bannerLoads_.empty()) return AdLoadOutcome::fill();
    AdLoadOutcome o = std::move(bannerLoads_.front());
    bannerLoads_.pop_front();
    return o;
}

AdLoadOutcome ScriptedAdsSdk::nextLoad(FullScreenAdType type) {
    // Each advert type has its own queue, so outcomes scripted for rewarded adverts are not
    // consumed by interstitials.
    auto& q = loads_[type];
    if (q.empty()) return AdLoadOutcome::fill();
    AdLoadOutcome o = std::move(q.front());
    q.pop_front();
    return o;
}

AdShowOutcome ScriptedAdsSdk::nextShow(FullScreenAdType type) {
    auto& q = shows_[type];
    if (q.empty()) return AdShowOutcome::openThenClose();
    AdShowOutcome o = std::move(q.front());
    q.pop_front();
    return o;
}

bool ScriptedAdsSdk::nextShowExpires(FullScreenAdType type) const {
    // Looks at the front entry without removing it. With Expire then EarnReward queued,
    // canShowAd() is false until show() takes the Expire; a newly loaded advert can then be shown
    // and earns the reward.
    auto it = shows_.find(type);
    return it != shows_.end() && !it->second.empty() && it->second.front().kind == AdShowOutcome::Kind::Expire;
}

}  // namespace engine
