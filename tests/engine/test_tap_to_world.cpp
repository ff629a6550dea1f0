// A scripted tap goes through the runtime's input snapshot and the camera to the world point under it.
#include "runtime_fixture.h"

#include "engine/components.h"
#include "engine/input_script.h"
#include "engine/screen.h"

using namespace engine;

class TapToWorld : public RuntimeTest {};

TEST_F(TapToWorld, ScriptedTapIsPressedThenReleasedAtTheWorldPointUnderIt) {
    Screen::setSize(1080, 1920);
    SceneObject* camObj = runtime->createObject("Camera");
    camObj->transform().setPosition({0, 0, -100});
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographicSize = 960;  // one world unit per pixel, origin at the screen centre

    std::string error;
    auto script = InputScript::parse("0.1 tap 810 1440\n", error);
    ASSERT_TRUE(error.empty()) << error;

    struct Seen {
        long long frame;
        TouchPhase phase;
        Vec3 world;
    };
    std::vector<Seen> seen;
    runtime->onFrameBegin = [&] {
        ScriptEvents events;
        script.feed(runtime->time(), Input::current(), events);
    };
    for (int frame = 0; frame < 10; ++frame) {
        runtime->stepFrame(1, 0.02f);
        for (const Touch& t : Input::current().touches())
            if (t.fingerId == 0) seen.push_back({runtime->frameCount(), t.phase, cam->screenToWorldPoint({t.position.x, t.position.y, 0})});
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[1].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[1].frame, seen[0].frame + 1);
    EXPECT_NEAR(seen[0].world.x, 270, 1.0f);
    EXPECT_NEAR(seen[0].world.y, 480, 1.0f);
    EXPECT_EQ(Input::current().touchCount(), 0);
    Screen::setSize(540, 960);
}
