// Timers and bars: the disc timer's halves and overlay, its reset grammar, the progress bar's
// label, limits and size, the distance bar's marker and the dial's easing.
#include "widgets/widget_scene.h"

#include "graphics/bitmap_font.h"
#include "widgets/timers_bars.h"

#include <stdexcept>

namespace {

class TimersTest : public WidgetScene {
protected:
    CDiscTimer* makeDisc() {
        engine::SceneObject* obj = runtime->createObject("Disc");
        obj->setActive(false);
        auto* disc = obj->addComponent<CDiscTimer>();
        // The countdown is off by default here so that the disc changes through the calls of a
        // test alone. The countdown test switches it on again.
        disc->m_AutoUpdate = false;
        disc->m_LeftBar = makeSprite("Left", "test/white.png");
        disc->m_RightBar = makeSprite("Right", "test/white.png");
        disc->m_Overlay = makeSprite("Overlay", "test/white.png");
        obj->setActive(true);
        frame();
        return disc;
    }
    // Reads the object's own active flag, which is how the disc hides a half or the overlay.
    static bool shown(const engine::Ref<CSprite>& s) { return s->object().activeSelf(); }
};

// The time left becomes an angle: 40 of 60 is 240 degrees. The left half stays full at 180 and the
// right one turns to 180 - 240 = -60. With 20 left the angle is 120, so the right half is hidden
// and the left one stands at -120. Exactly half the time already belongs to this second form.
TEST_F(TimersTest, DiscHalvesFollowTheTimeLeft) {
    struct Case {
        float left;
        float leftAngle;
        float rightAngle;
        bool rightShown, overlayShown;
    };
    const Case cases[] = {{40, 180, 180 - 240, true, false},  // more than half left
                          {20, -120, 180, false, true},       // half or less
                          {30, -180, 180, false, true}};
    CDiscTimer* disc = makeDisc();
    for (const Case& c : cases) {
        disc->SetTimeAndValue(c.left, 60, true);
        EXPECT_FLOAT_EQ(disc->m_LeftBar->m_Rotation, c.leftAngle) << c.left;
        EXPECT_FLOAT_EQ(disc->m_RightBar->m_Rotation, c.rightAngle) << c.left;
        EXPECT_TRUE(shown(disc->m_LeftBar));
        EXPECT_EQ(shown(disc->m_RightBar), c.rightShown) << c.left;
        EXPECT_EQ(shown(disc->m_Overlay), c.overlayShown) << c.left;
    }
}

// Sixteen frames are 0.25 s, so half of the 0.5 s is gone when the pause begins, and another 16
// frames must leave it there.
TEST_F(TimersTest, DiscCountsDownAndFinishesOnce) {
    CDiscTimer* disc = makeDisc();
    disc->m_AutoUpdate = true;
    disc->m_OnFinishMessages.push_back(wire(probe, "Hit"));
    disc->SetTime(0.5f, true);
    frames(16);
    EXPECT_NEAR(disc->GetCurrentValue(), 0.25f, 1e-4f);
    disc->Paused(std::string("true"));
    frames(16);
    EXPECT_NEAR(disc->GetCurrentValue(), 0.25f, 1e-4f) << "paused";
    disc->Paused(std::string("0"));
    // Forty frames are 0.625 s, well beyond the 0.25 s left. The extra frames show that the value
    // stops at exactly 0 and that the finish message is not sent again.
    frames(40);
    EXPECT_EQ(disc->GetCurrentValue(), 0);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"hit"});
    EXPECT_FALSE(shown(disc->m_LeftBar));
    EXPECT_FALSE(shown(disc->m_RightBar));
}

// Options are separated by commas, their arguments by colons, and case is ignored. The time left
// is first set to the full time of 60, then the options are applied. That is why "maxtime:90"
// raises the full time but leaves 60 on the clock.
TEST_F(TimersTest, DiscResetGrammar) {
    struct Case {
        const char* text;
        float left, full;
        bool enabled, overlay;
    };
    const Case cases[] = {{"values:30:60,showoverlays", 30, 60, true, true},
                          {"VALUES:80:60", 60, 60, true, false},  // clamped to the full time
                          {"maxtime:90", 60, 90, true, false},     // the time left was reset first
                          {"initialvalue:100", 60, 60, true, false},
                          {"disabled", 60, 60, false, false},
                          {"", 60, 60, true, false}};
    CDiscTimer* disc = makeDisc();
    for (const Case& c : cases) {
        // Fresh settings give each text the same starting point. Without this the 90 of the
        // "maxtime" case would become the full time of the next one.
        disc->m_TimerSettings = {};
        disc->ResetTimer(c.text);
        EXPECT_FLOAT_EQ(disc->m_TimerSettings.m_InternalTime, c.left) << c.text;
        EXPECT_FLOAT_EQ(disc->m_TimerSettings.m_Time, c.full) << c.text;
        EXPECT_EQ(disc->m_TimerSettings.m_Enabled, c.enabled) << c.text;
        // The first case shows the overlay, so the later cases also prove that a reset without
        // "showoverlays" hides it again.
        EXPECT_EQ(shown(disc->m_Overlay), c.overlay) << c.text;
    }
    // A missing second number, a text that is no number and a missing argument are refused with an
    // exception rather than read as zero.
    for (const char* bad : {"values:30", "maxtime:x", "initialvalue"})
        EXPECT_THROW(disc->ResetTimer(bad), std::invalid_argument) << bad;
    disc->SetTime("0");
    frame();  // a zero full time shows an empty disc instead of dividing by zero
    EXPECT_FALSE(shown(disc->m_LeftBar));
}

// Fractions are cut off, not rounded: 59.9 stays "59s" and 42.7 becomes "42". Minutes appear from
// 60 on, and the seconds are then written even when they are 0.
TEST_F(TimersTest, ProgressLabelText) {
    struct Case {
        CProgressBar::_ValueType type;
        float value;
        const char* text;
    };
    const Case cases[] = {{CProgressBar::_ValueType::Time, 125, "2m 5s"},
                          {CProgressBar::_ValueType::Time, 59.9f, "59s"},
                          {CProgressBar::_ValueType::Time, 60, "1m 0s"},
                          {CProgressBar::_ValueType::Value, 42.7f, "42"}};
    for (const Case& c : cases) EXPECT_EQ(CProgressBar::FormatValue(c.type, c.value), c.text) << c.value;
}

// A value of 25 fills a quarter of the width, 400 x 0.25 = 100, while the height keeps its full
// 20. The bar starts disabled so that the value does not count down during the first checks.
TEST_F(TimersTest, ProgressBarValueSizeAndEndMessages) {
    engine::SceneObject* obj = runtime->createObject("Progress");
    obj->setActive(false);
    auto* bar = obj->addComponent<CProgressBar>();
    bar->m_Bar = makeSprite("Bar", "test/white.png");
    bar->m_MaxSize = {400, 20};
    bar->m_TimerSettings.m_TimeOrValue = 25;
    bar->m_IsEnabled = false;
    bar->m_OnMinValueReached.push_back(wire(probe, "Text", "min"));
    bar->m_OnMaxValueReached.push_back(wire(probe, "Text", "max"));
    obj->setActive(true);
    frames(2);
    EXPECT_EQ(bar->NewSize(), (engine::Vec2{100, 20}));
    // The computed size must also arrive in the sprite, which is what changes the drawn bar.
    EXPECT_EQ(bar->m_Bar->m_Misc.m_AddToSize, (engine::Vec2{100, 20}));

    bar->m_TimerSettings.m_InternalTime = 5;
    // 5 - 10 would be -5, so the value is held at the minimum of 0. No frame runs before the next
    // Set, and this brief zero leaves no "min" in the probe's record.
    bar->Add("-10,100");
    EXPECT_EQ(bar->m_TimerSettings.m_InternalTime, 0);
    // 150 is first cut to 100. Set then takes one countdown step although the bar is disabled,
    // which leaves 100 - 1/64.
    bar->Set("150,100");
    EXPECT_FLOAT_EQ(bar->m_TimerSettings.m_InternalTime, 100 - runtime->fixedDeltaTime()) << "less one step's countdown";
    EXPECT_FALSE(bar->m_IsEnabled) << "the enabled flag is restored";
    // "yes" is not taken as true, whereas "1" further down is.
    bar->Enabled("yes");
    EXPECT_FALSE(bar->m_IsEnabled);
    // The value reaches the maximum while the bar is disabled. Three frames at the limit must add
    // a single "max", and the three frames at zero later a single "min".
    bar->Add("200,100");
    frames(3);  // not counting down: it stays at the maximum
    bar->Enabled("1");
    bar->Set("0,100");
    frames(3);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"max", "min"})) << "each once";
    bar->m_MinMaxValues.y = 0;
    bar->UpdateSize(true);  // a zero maximum shows an empty bar
    EXPECT_EQ(bar->NewSize().x, 0);
}

// The marker runs from -250 to 250 along a bar of 500, so its place is value / maximum x 500 -
// 250. A value of 30 with a maximum of 10 is held at the right end, and 10 of 20 is back in the
// middle.
TEST_F(TimersTest, DistanceBarPlacesItsMarker) {
    struct Case {
        float max, value, x;
    };
    const Case cases[] = {{10, 5, 0}, {10, 10, 250}, {10, 0, -250}, {10, 30, 250}, {20, 10, 0}};
    engine::SceneObject* obj = runtime->createObject("Distance");
    obj->setActive(false);
    auto* bar = obj->addComponent<CDistanceBar>();
    bar->m_Bar = makeSprite("Track", "test/white.png", [](CSprite& s) {
        s.m_Misc.m_SetAsActualSize = true;
        s.m_Misc.m_AddToSize = {500, 10};
    });
    bar->m_Marker = makeSprite("Marker", "test/white.png");
    bar->m_MinMaxBarValues = {0, 10};
    bar->m_OnMaxValueReachedMessages.push_back(wire(probe, "Hit"));
    obj->setActive(true);
    // The bar's length is taken from the sprite's size, so some frames pass before it is checked
    // and used.
    frames(12);
    EXPECT_FLOAT_EQ(bar->m_BarLength, 500);
    for (const Case& c : cases) {
        // The maximum has to be set before the position. In the last case a value of 10 would
        // otherwise meet the old maximum of 10 and send a third message.
        bar->SetMaxValue(c.max);
        bar->SetCurrentPosition(c.value);
        frame();
        EXPECT_FLOAT_EQ(bar->m_Marker->transform().localPosition().x, c.x) << c.max << " / " << c.value;
    }
    // The two calls are the values 10 and 30 with the maximum of 10.
    EXPECT_EQ(probe->calls.size(), 2u) << "sent on every call at the maximum";
}

// The value moves at a constant rate: 1 % of 60 per second is 0.6, or 0.009375 in a step of 1/64
// s. The full way therefore takes 100 x 64 = 6400 steps.
TEST_F(TimersTest, DialEasesToItsValueAndStops) {
    engine::SceneObject* dialObject = runtime->createObject("Dial");
    auto* dial = runtime->createObject("Timer")->addComponent<CRotationTimer>();
    dial->m_ObjectToRotate = dialObject;
    dial->m_AnimateToValue = true;
    dial->SetMinMaxAngles(0, 360);
    dial->SetMinMaxValue(0, 60);
    dial->SetValue(60, false);
    float last = dial->m_AnimateValue;
    int steps = 0;
    // The step bound ends the loop if the value stalls below 60. The strict comparison inside also
    // catches a step that adds nothing.
    while (dial->m_AnimateValue < 60 && steps < 10000) {
        frame();
        ++steps;
        EXPECT_GT(dial->m_AnimateValue, last);
        last = dial->m_AnimateValue;
    }
    // 1 % of the way per second: 100 s of 1/64 s steps.
    EXPECT_NEAR(steps, 6400, 2);
    EXPECT_FLOAT_EQ(dial->AngleFor(dial->m_AnimateValue), -360);
    // Further frames must neither push the value past its target nor start the movement again.
    frames(5);
    EXPECT_FLOAT_EQ(dial->m_AnimateValue, 60);
    dial->m_AnimateToValue = false;
    // Without the animation the dial turns inside the call, with no frame needed. 15 of 60 is a
    // quarter turn clockwise, -90 degrees, which the Euler angle reports as 270.
    dial->SetValue(15, false);
    EXPECT_NEAR(dialObject->transform().localEulerAngles().z, 270, 1e-3f) << "-90 degrees at once";
}

// The search ignores case and returns the first entry containing the text. "SCORES" occurs in both
// names and gives entry 0, and a text found nowhere gives null.
TEST_F(TimersTest, ItemHeaderFindsByPartOfTheName) {
    auto* header = runtime->createObject("Headers")->addComponent<CItemHeader>();
    header->m_Data = {{"Daily Scores"}, {"All Time Scores"}};
    EXPECT_EQ(header->Get("time"), &header->m_Data[1]);
    EXPECT_EQ(header->Get("SCORES"), &header->m_Data[0]);
    EXPECT_EQ(header->Get("weekly"), nullptr);
}

}  // namespace
