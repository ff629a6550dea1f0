#pragma once
// A runtime with the root object, its 2D camera and the input controller, plus helpers for the
// extras' tests: message records that land in a status receiver, console checks and injected
// touches through the real input path.
#include "core/root_fixture.h"
#include "core/messages.h"
#include "engine/input.h"
#include "engine/log.h"
#include "extras/scene_drivers.h"

#include <string>

class ExtrasTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        makeController();
        engine::SceneObject* statusObject = runtime->createObject("Status");
        status = statusObject->addComponent<CSceneStatus>();
    }

    // A record that makes the status receiver log "[ scene ] <text>".
    ComponentMessenger::MessageData say(const std::string& text) {
        ComponentMessenger::MessageData m;
        m.m_Script = status;
        m.m_Methods = {"Say"};
        m.m_Arguments = text;
        return m;
    }
    static int count(const std::string& fragment) {
        int n = 0;
        for (const std::string& line : engine::Console::captured())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }
    static bool logged(const std::string& fragment) { return count(fragment) > 0; }

    // Screen positions: pixels from the bottom left.
    void down(engine::Vec2 p, int finger = 0) { engine::Input::current().fingerDown(finger, p); }
    void move(engine::Vec2 p, int finger = 0) { engine::Input::current().fingerMove(finger, p); }
    void up(engine::Vec2 p, int finger = 0) { engine::Input::current().fingerUp(finger, p); }

    CSceneStatus* status = nullptr;
};
