#include "audio/vibrate.h"
#include "core/game.h"
#include "core/util.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Calls = std::vector<std::string>;

class VibrateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::setVibrator(&recorder);
        runtime = std::make_unique<engine::Runtime>();
        runtime->createObject("Game")->addComponent<Game>();
    }
    void TearDown() override {
        runtime.reset();
        engine::Platform::setVibrator(nullptr);
    }

    // A started instance past its first physics step, with the patterns "double" (once) and
    // "Heartbeat" (repeating from index 1).
    CVibrate* make(bool step = true) {
        engine::SceneObject* obj = runtime->createObject("Vibrate");
        obj->setActive(false);
        CVibrate* vibrate = obj->addComponent<CVibrate>();
        vibrate->m_Patterns = {{"double", "100,200,100", -1}, {"Heartbeat", "0,80,120,80,600", 1}};
        obj->setActive(true);
        if (step) runtime->stepFrame(1, 0.02f);
        return vibrate;
    }

    // Through the message system, as scene lists call it: a failure is swallowed there.
    void send(CVibrate* target, const std::string& method, const std::string& argument) {
        ComponentMessenger::MessageData message;
        message.m_Script = target;
        message.m_Methods = {method};
        message.m_Arguments = argument;
        MessageList list{message};
        Util::ProcessMessages(list, static_cast<engine::Component*>(nullptr));
    }

    engine::RecordingVibrator recorder;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(VibrateTest, MessagesReachTheVibratorAsTheServiceCallsThem) {
    struct Case {
        const char* method;
        const char* argument;
        Calls expected;
    };
    const Case cases[] = {
        {"Vibrate", "", {"vibrate"}},
        {"Vibrate", "250", {"vibrate 250"}},
        {"Vibrate", "8589934592", {"vibrate 8589934592"}},  // 64-bit lengths pass whole
        {"Vibrate", "2.5", {}},                              // not a whole number: nothing
        {"Vibrate", "soon", {}},
        {"VibratePattern", "Double", {"vibrate 100,200,100 repeat -1"}},
        {"VibratePattern", "HEARTBEAT", {"vibrate 0,80,120,80,600 repeat 1"}},
        {"VibratePattern", "doub", {}},  // a name of another length never matches
        {"VibratePattern", "triple", {}},
    };
    CVibrate* vibrate = make();
    for (const Case& c : cases) {
        recorder.calls.clear();
        send(vibrate, c.method, c.argument);
        EXPECT_EQ(recorder.calls, c.expected) << c.method << "(" << c.argument << ")";
    }
}

TEST_F(VibrateTest, APatternWithABadPartPlaysNothing) {
    CVibrate* vibrate = make();
    vibrate->m_Patterns = {{"broken", "100,x,100", -1}, {"broken", "100", -1}};
    send(vibrate, "VibratePattern", "broken");
    // The first match fails; the second one of the same name is never tried.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(VibrateTest, TheSwitchStopsEveryBuzzButNotCancel) {
    CVibrate* vibrate = make();
    send(vibrate, "EnableVibrate", "0");
    send(vibrate, "Vibrate", "250");
    send(vibrate, "VibratePattern", "double");
    CVibrate::Vibrate();
    CVibrate::Cancel();
    EXPECT_EQ(recorder.calls, (Calls{"cancel"}));

    send(vibrate, "EnableVibrate", "true");
    CVibrate::Vibrate(40);
    EXPECT_EQ(recorder.calls, (Calls{"cancel", "vibrate 40"}));
}

TEST_F(VibrateTest, NothingIsAskedBeforeTheFirstPhysicsStep) {
    CVibrate::Vibrate(100);  // no instance at all
    CVibrate* vibrate = make(false);
    send(vibrate, "Vibrate", "100");
    CVibrate::Cancel();
    EXPECT_TRUE(recorder.calls.empty());
    runtime->stepFrame(1, 0.02f);
    send(vibrate, "Vibrate", "100");
    EXPECT_EQ(recorder.calls, (Calls{"vibrate 100"}));
    // Gone again: requests are ignored rather than reaching a destroyed component's settings.
    runtime->destroy(&vibrate->object());
    runtime->stepFrame(1, 0.02f);
    CVibrate::Vibrate(100);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

// Without a controller (as in CI) the desktop stand-in says so and refuses what a phone refuses.
TEST(ControllerVibratorTest, WithoutAControllerEachRequestIsALogLine) {
    engine::Console::setEcho(false);
    engine::Console::clearCaptured();
    engine::Console::startCapture();
    {
        engine::Runtime runtime;
        engine::ControllerVibrator vibrator;
        vibrator.vibrate(-5);
        vibrator.vibrate(std::vector<std::int64_t>{100, 200}, 2);
        vibrator.vibrate(std::vector<std::int64_t>{}, -1);
        EXPECT_TRUE(engine::Console::contains("Vibrate: a length of -5 ms is not a vibration"));
        EXPECT_TRUE(engine::Console::contains("Vibrate: the pattern 100,200 with repeat 2 cannot be played"));
        EXPECT_TRUE(engine::Console::contains("Vibrate: the pattern  with repeat -1 cannot be played"));
    }
    engine::Console::stopCapture();
    engine::Console::setEcho(true);
}

}  // namespace
