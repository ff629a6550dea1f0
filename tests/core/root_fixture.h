#pragma once
// A fresh runtime per test with console capture, in-memory preferences, a known screen size and an
// empty on-screen log; helpers to build the root object with its 2D camera and the input controller.
#include "core/game.h"
#include "core/game_controller.h"
#include "core/logging.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Console::setEcho(false);
        engine::Console::clearCaptured();
        engine::Console::startCapture();
        engine::Input::current().reset();
        engine::Screen::setSize(540, 960);
        Logging::ResetShared();
        prefs = engine::Preferences::inMemory();
        engine::Preferences::setCurrent(prefs.get());
        runtime = std::make_unique<engine::Runtime>();
        render = std::make_unique<engine::RenderSystem>();
        render->makeCurrent();
        runtime->onLabelsEnd = [this] { render->drawLabels(); };
    }
    void TearDown() override {
        runtime.reset();
        render.reset();
        engine::Preferences::setCurrent(nullptr);
        prefs.reset();
        Logging::ResetShared();
        engine::Input::current().reset();
        engine::Console::stopCapture();
        engine::Console::setEcho(true);
    }

    // The root object: Game with one orthographic 2D camera (a child named "Camera") as entry 0.
    // `configure` runs before the object is switched on.
    Game* makeGame(const std::function<void(Game&)>& configure = {}) {
        engine::SceneObject* root = runtime->createObject("Game");
        root->setActive(false);
        engine::SceneObject* camObject = runtime->createObject("Camera", root);
        camera = camObject->addComponent<engine::Camera>();
        game = root->addComponent<Game>();
        game->m_UIData.m_DesignedScreenWidth = 540;
        game->m_UIData.m_DesignedScreenHeight = 960;
        game->m_UIData.m_AspectModifier = engine::AnimationCurve::constant(0, 10, 1);
        CCameraScale entry;
        entry.m_Camera = camera;
        game->m_2DCameraArray.push_back(entry);
        if (configure) configure(*game);
        root->setActive(true);
        return game;
    }

    CGame_Controller* makeController() {
        engine::SceneObject* obj = runtime->createObject("Controller");
        controller = obj->addComponent<CGame_Controller>();
        return controller;
    }

    void frame(int steps = 1, float stepTime = 1.0f / 64.0f) { runtime->stepFrame(steps, stepTime); }
    void frames(int count, int steps = 1, float stepTime = 1.0f / 64.0f) {
        for (int i = 0; i < count; ++i) frame(steps, stepTime);
    }

    // Lets every line of every type through, to the console only.
    void logEverything(bool onScreen = false) {
        game->m_LogSettings.m_LogTypes = (1 << 18) - 1;
        game->m_LogSettings.m_OnScreen = onScreen;
    }

    std::unique_ptr<engine::Preferences> prefs;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;
    Game* game = nullptr;
    engine::Camera* camera = nullptr;
    CGame_Controller* controller = nullptr;
};
