// CAdsSdkShowcase: a screen of buttons that ask the installed advertising SDK for each kind of
// advert and show it as soon as it has loaded, so a person can see what a player would see: the
// banner strip (each tap moves it to the next position) and the full-screen adverts with their
// close button and countdown. The last event of each advert is written under the buttons.
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render_system.h"
#include "engine/screen.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

// Update turns a new touch into press, press and banner start loads that finish later, and their
// callbacks write status_, which OnGUI draws. A callback can outlive this component, so each one
// captures an engine::Ref rather than this and checks get() for null before touching a member.
class CAdsSdkShowcase : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}

    void Update() override {
        // While an advert is up the taps are its own.
        if (ad_ && ad_->state() == engine::FullScreenAd::State::Showing) return;
        for (const engine::Touch& t : engine::Input::current().touchesRaw()) {
            // Only the first phase of a touch counts, so holding or dragging a finger doesn't
            // start a new load on every frame.
            if (t.phase != engine::TouchPhase::Began) continue;
            // The y axis is flipped to match the top-down rectangles of button. On a 540 by 960
            // screen a touch at y 625 becomes 335, inside the first button, which spans 300 to
            // 370.
            const engine::Vec2 p{t.position.x, static_cast<float>(engine::Screen::height()) - t.position.y};
            for (int i = 0; i < kButtons; ++i)
                if (button(i).contains(p)) press(i);
        }
    }

    void OnGUI() override {
        const float s = scale();
        label("Advertising SDK", engine::Rect{0, 200 * s, static_cast<float>(engine::Screen::width()), 40 * s}, 32 * s,
              engine::Color::white(), engine::Color{0, 0, 0, 0});
        // The order here must match the index tests in press, where 0 is the banner, 1
        // interstitial, 2 rewarded and anything else app open.
        static constexpr std::array<const char*, kButtons> names = {"Banner", "Interstitial", "Rewarded", "App open"};
        for (int i = 0; i < kButtons; ++i) {
            const engine::Rect r = button(i);
            // The empty label paints only the green box; the name follows on a clear background,
            // because its own rectangle is moved down to centre the text.
            label("", r, 1, engine::Color::white(), engine::Color{0.16f, 0.55f, 0.30f, 1});
            label(names[static_cast<std::size_t>(i)], engine::Rect{r.x, r.y + (r.height - 24 * s * 0.7f) * 0.5f, r.width, 24 * s},
                  24 * s, engine::Color::white(), engine::Color{0, 0, 0, 0});
        }
        const engine::Rect last = button(kButtons - 1);
        label(status_, engine::Rect{0, last.y + last.height + 30 * s, static_cast<float>(engine::Screen::width()), 30 * s},
              18 * s, engine::Color{0.8f, 0.9f, 0.85f, 1}, engine::Color{0, 0, 0, 0});
    }

private:
    static constexpr int kButtons = 4;

    // Layout is measured in units of a 540 by 960 screen, and the tighter axis decides, with a
    // floor of 0.5. A 1080 by 1200 screen gives min(2, 1.25) = 1.25.
    static float scale() {
        return std::max(0.5f, std::min(static_cast<float>(engine::Screen::width()) / 540.0f,
                                       static_cast<float>(engine::Screen::height()) / 960.0f));
    }
    // Shared by drawing and hit testing, so the two can't drift apart. Boxes 70 units high sit 100
    // apart, which leaves a 30 unit gap, so one touch presses at most one button.
    static engine::Rect button(int i) {
        const float s = scale();
        const float w = 300 * s, h = 70 * s;
        return engine::Rect{(static_cast<float>(engine::Screen::width()) - w) * 0.5f, 300 * s + static_cast<float>(i) * 100 * s, w, h};
    }
    static void label(const std::string& text, engine::Rect rect, float size, engine::Color colour, engine::Color background) {
        engine::Label l;
        l.rect = rect;
        l.text = text;
        l.fontSize = size;
        l.color = colour;
        l.align = engine::Label::Align::Center;
        l.background = background;
        engine::RenderSystem::label(l);
    }

    void press(int i) {
        if (i == 0) return banner();
        const auto type = i == 1 ? engine::FullScreenAdType::Interstitial
                          : i == 2 ? engine::FullScreenAdType::Rewarded
                                   : engine::FullScreenAdType::AppOpen;
        const std::string name = engine::fullScreenAdTypeName(type);
        if (ad_) ad_->destroy();  // each advert shows once; the SDK lets go of it here
        // Clearing the pointer means a failed load leaves no advert behind, and Update has no old
        // state to test.
        ad_.reset();
        status_ = name + ": loading";
        engine::Ref<CAdsSdkShowcase> self(this);
        engine::FullScreenAd::load(type, "showcase", {}, [self, name](std::shared_ptr<engine::FullScreenAd> ad,
                                                                      std::optional<engine::AdError> error) {
            CAdsSdkShowcase* me = self.get();
            if (!me) return;
            // A null advert means the load failed; the error is optional, so a fixed text covers
            // its absence.
            if (!ad) {
                me->status_ = name + ": " + (error ? error->message : "no advert");
                return;
            }
            // Stored before show, so that Update can see the Showing state and leave touches
            // alone.
            me->ad_ = ad;
            ad->onFullScreenContentClosed = [self, name] {
                if (CAdsSdkShowcase* again = self.get()) again->status_ = name + ": closed";
            };
            ad->onFullScreenContentFailed = [self, name](const engine::AdError& e) {
                if (CAdsSdkShowcase* again = self.get()) again->status_ = name + ": " + e.message;
            };
            me->status_ = name + ": showing";
            ad->show([self](const engine::Reward& reward) {
                if (CAdsSdkShowcase* again = self.get()) again->status_ = "Rewarded: earned " + reward.type;
            });
        });
    }

    // The old banner is destroyed before its replacement is created. position_ runs 0 to 5 and
    // wraps, so the seventh tap uses the same position as the first.
    void banner() {
        if (banner_) banner_->destroy();
        const auto position = static_cast<engine::AdPosition>(position_);
        position_ = (position_ + 1) % 6;
        banner_ = engine::Platform::ads().createBanner(
            "showcase", engine::AdSize::anchoredAdaptive(360, engine::AdOrientation::Portrait), position);
        status_ = "Banner: loading";
        engine::Ref<CAdsSdkShowcase> self(this);
        // Both handlers are attached before load, so an early result isn't missed.
        banner_->onLoaded = [self] {
            if (CAdsSdkShowcase* me = self.get()) me->status_ = "Banner: loaded";
        };
        banner_->onLoadFailed = [self](const engine::AdError& e) {
            if (CAdsSdkShowcase* me = self.get()) me->status_ = "Banner: " + e.message;
        };
        banner_->load({});
    }

    std::shared_ptr<engine::BannerView> banner_;
    std::shared_ptr<engine::FullScreenAd> ad_;
    // Position for the next banner, already one step past the one in use.
    int position_ = 0;
    std::string status_ = "Tap a button";
};

ENGINE_COMPONENT(CAdsSdkShowcase, void)
