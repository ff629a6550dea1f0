// The consent SDK stand-ins: answers on a later frame, the TCF keys they leave, an earlier answer
// standing at the next start, reset, and the dialog a player answers.
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "platform/consent_dialog.h"
#include "platform/consent_sdk.h"
#include "platform/shared_preferences.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// An empty error means success, but it is also the initial value, so the two flags record whether
// each callback ran at all.
struct Answers {
    std::optional<FormError> update, show;
    bool updated = false, shown = false;
};

// Update, load and show with the SDK, stepping frames between; `a` outlives the callbacks.
void pass(Runtime& runtime, ConsentSdk& sdk, Answers& a, int frames = 30) {
    // The callbacks write through references, and the one for show may arrive after this function
    // has returned, as it does when a dialog waits for the player. That is why the caller owns
    // `a`.
    sdk.requestInfoUpdate({}, [&](std::optional<FormError> e) {
        a.updated = true;
        a.update = e;
        // A form is loaded only after an update without error that leaves consent required, so
        // `shown` stays false when an earlier answer stands or the region asks for none.
        if (e || sdk.consentStatus() != ConsentStatus::Required) return;
        sdk.loadForm([&](std::shared_ptr<ConsentForm> form, std::optional<FormError>) {
            if (form)
                form->show([&](std::optional<FormError> s) {
                    a.shown = true;
                    a.show = s;
                });
        });
    });
    EXPECT_FALSE(a.updated) << "never inside the request";
    // The default 30 frames cover 0.6 s of simulated time, and the callbacks run inside these
    // steps.
    for (int i = 0; i < frames; ++i) runtime.stepFrame(1, 0.02f);
}

}  // namespace

TEST(ConsentSdk, RegionDecidesAndAnAnswerStandsUntilReset) {
    struct Case {
        PlatformSettings::Region region;
        PlatformSettings::Answer answer;
        ConsentStatus status;
        bool canRequestAds;
        int gdprApplies;  // -1: no keys written
    };
    // Obtained means that the player answered, not that they agreed: a refusal is Obtained with
    // ads barred. Dismissing the form leaves the status at Required and writes no keys, so the
    // question is still open.
    const Case cases[] = {
        {PlatformSettings::Region::Other, PlatformSettings::Answer::Accept, ConsentStatus::NotRequired, true, -1},
        {PlatformSettings::Region::Eea, PlatformSettings::Answer::Accept, ConsentStatus::Obtained, true, 1},
        {PlatformSettings::Region::Eea, PlatformSettings::Answer::Refuse, ConsentStatus::Obtained, false, 1},
        {PlatformSettings::Region::Us, PlatformSettings::Answer::Refuse, ConsentStatus::Obtained, false, 0},
        {PlatformSettings::Region::Eea, PlatformSettings::Answer::Dismiss, ConsentStatus::Required, false, -1},
        {PlatformSettings::Region::Eea, PlatformSettings::Answer::Ask, ConsentStatus::Required, false, -1},  // no window
    };
    for (const auto& c : cases) {
        // Runtime and store are new for each row; a shared store would let the first stored answer
        // decide the later ones.
        Runtime runtime;
        SharedPreferencesStore store(false);
        PlatformSettings settings;
        settings.consentRegion = c.region;
        settings.consentAnswer = c.answer;
        SimulatedConsentSdk sdk(store, settings);
        Answers first;
        pass(runtime, sdk, first);
        EXPECT_EQ(sdk.consentStatus(), c.status);
        EXPECT_EQ(sdk.canRequestAds(), c.canRequestAds);
        EXPECT_EQ(store.defaultFile().getInt("IABTCF_gdprApplies", -1), c.gdprApplies);
        // Rows without keys have stored nothing that could carry over to a second start.
        if (c.gdprApplies < 0) continue;
        // The next start: the stored answer stands and no form is needed.
        SimulatedConsentSdk next(store, settings);
        Answers again;
        pass(runtime, next, again);
        EXPECT_EQ(next.consentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(next.canRequestAds(), c.canRequestAds);
        EXPECT_FALSE(again.shown);
        // Reset has to clear the status in memory and the stored keys alike; the file must end up
        // empty, not just lack the consent string.
        next.reset();
        EXPECT_EQ(next.consentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(store.defaultFile().contains("IABTCF_TCString"));
        EXPECT_TRUE(store.defaultFile().all().empty());
    }
}

TEST(ConsentSdk, ScriptedOutcomesAndTheirRecord) {
    Runtime runtime;
    SharedPreferencesStore store(false);
    ScriptedConsentSdk sdk(store);
    sdk.throwOnUpdate("thrown");
    // The scripted exception leaves the call itself, and the callback must not run as well. It is
    // used up by this call, so the next request goes through.
    EXPECT_THROW(sdk.requestInfoUpdate({}, [](auto) { FAIL(); }), std::runtime_error);
    // Also good for one request: the pass after this one gets past the update and reaches the
    // form.
    sdk.updateError("offline");
    Answers a;
    pass(runtime, sdk, a);
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(a.update);
    EXPECT_EQ(a.update->message, "offline");
    sdk.showAnswer(FormAnswer::error("broken"));
    Answers b;
    pass(runtime, sdk, b);
    ASSERT_TRUE(b.shown && b.show);
    EXPECT_EQ(b.show->message, "broken");
    // The request that threw is recorded too, which makes three. The failed update leaves no
    // loadForm entry, since pass() stops there.
    EXPECT_EQ(sdk.calls(), (std::vector<std::string>{"requestInfoUpdate(underAge=false)", "requestInfoUpdate(underAge=false)",
                                                     "requestInfoUpdate(underAge=false)", "loadForm", "show",
                                                     "answer(error)"}));
}

TEST(ConsentSdk, ADelayCountsInSimulatedTime) {
    Runtime runtime;
    SharedPreferencesStore store(false);
    ScriptedConsentSdk sdk(store);
    sdk.setDelay(0.5);
    bool answered = false;
    sdk.requestInfoUpdate({}, [&](auto) { answered = true; });
    // 24 frames of 0.02 s reach 0.48 s, just short of the delay. The 26th frame is the one that
    // starts at 0.5 s, so the three frames below include it with one to spare.
    for (int i = 0; i < 24; ++i) runtime.stepFrame(1, 0.02f);
    EXPECT_FALSE(answered);
    for (int i = 0; i < 3; ++i) runtime.stepFrame(1, 0.02f);  // the frame that starts at 0.5 s
    EXPECT_TRUE(answered);
}

TEST(ConsentDialog, AskedPlayerAnswersWithAButtonAndNothingBeneathSeesThePress) {
    struct Case {
        const char* button;
        ConsentStatus status;
        bool canRequestAds;
    };
    const Case cases[] = {{"accept", ConsentStatus::Obtained, true},
                          {"refuse", ConsentStatus::Obtained, false},
                          {"escape", ConsentStatus::Required, false}};
    // Must match the 960 used to flip the touch position further down.
    Screen::setSize(540, 960);
    for (const auto& c : cases) {
        Runtime runtime;
        SharedPreferencesStore store(false);
        PlatformSettings settings;  // eea, ask
        SimulatedConsentSdk sdk(store, settings);
        // Without a presenter the Ask setting opens no window and consent stays required.
        sdk.setPresenter(ConsentDialog::presenter());
        Answers a;
        // Five frames are enough to open the dialog, and the form's callback must still be waiting
        // for the player.
        pass(runtime, sdk, a, 5);
        EXPECT_TRUE(ConsentDialog::isOpen()) << c.button;
        EXPECT_FALSE(a.shown);
        Input& input = Input::current();
        const std::string which = c.button;
        if (which == "escape") {
            input.keyEvent(Key::Escape, true);
        } else {
            Rect r = which == "accept" ? ConsentDialog::acceptButton() : ConsentDialog::refuseButton();
            // Layout is top-left based; touches are bottom-left based.
            input.fingerDown(0, Vec2{r.x + r.width / 2, 960 - (r.y + r.height / 2)});
        }
        runtime.stepFrame(1, 0.02f);
        EXPECT_EQ(input.touchCount(), 0) << "the dialog holds the pointer in the frame of the press";
        EXPECT_FALSE(input.keyDown(Key::Escape));
        // Both releases are sent whichever input was pressed, so no finger or key stays down for
        // the frames that follow.
        input.fingerUp(0, Vec2{0, 0});
        input.keyEvent(Key::Escape, false);
        // The dialog closes and the callback runs in these frames. Escape also completes the form,
        // but leaves consent required.
        for (int i = 0; i < 3; ++i) runtime.stepFrame(1, 0.02f);
        EXPECT_FALSE(ConsentDialog::isOpen()) << c.button;
        EXPECT_TRUE(a.shown) << c.button;
        EXPECT_EQ(sdk.consentStatus(), c.status) << c.button;
        EXPECT_EQ(sdk.canRequestAds(), c.canRequestAds) << c.button;
        EXPECT_FALSE(input.pointerCaptured());
        // The input object is reached through a static accessor and is not rebuilt with the
        // runtime, so it is cleared before the next button.
        input.reset();
    }
}
