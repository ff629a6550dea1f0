// The root object: frame rate, screen metrics and camera sizing, focus time, hand-offs, counters,
// the frame-time label and its message targets.
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/message.h"
#include "root_fixture.h"

namespace {

TEST_F(RootTest, TargetFrameRateFromTheScreenSettings) {
    struct Case {
        bool set60, set30, background;
        int fps;
    };
    const Case cases[] = {{true, true, true, 60}, {true, false, false, 60}, {false, true, true, 30},
                          {false, false, false, 9999}};
    for (const Case& c : cases) {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        makeGame([&](Game& g) {
            g.m_UIData.m_Set60FPS = c.set60;
            g.m_UIData.m_Set30FPS = c.set30;
            g.m_UIData.m_RunInBackground = c.background;
        });
        EXPECT_EQ(runtime->targetFrameRate(), c.fps) << c.set60 << c.set30;
        EXPECT_EQ(runtime->runInBackground(), c.background);
    }
}

class MetricsTest : public RootTest {
protected:
    engine::Camera* addCamera(const char* name, float scale, bool follows) {
        auto* cam = runtime->createObject(name)->addComponent<engine::Camera>();
        CCameraScale entry;
        entry.m_Camera = cam;
        entry.m_Scale = scale;
        entry.m_ScaleCameraUI = follows;
        game->m_2DCameraArray.push_back(entry);
        return cam;
    }
};

TEST_F(MetricsTest, ScaleToFitWidthSizesEveryFollowingCamera) {
    makeGame([](Game& g) {
        g.m_UIData.m_DesignedScreenWidth = 1080;
        g.m_UIData.m_DesignedScreenHeight = 1920;
    });
    engine::Camera* half = addCamera("Half", 0.5f, true);
    engine::Camera* own = addCamera("Own", 0.5f, false);
    own->orthographicSize = 7;
    frame();
    const CUIData& ui = game->m_UIData;
    EXPECT_FLOAT_EQ(ui.m_CalculatedApect, 2.0f);
    EXPECT_FLOAT_EQ(ui.m_PixelWidth, 540.0f);
    EXPECT_FLOAT_EQ(ui.m_CalcPixelWidth, 1080.0f);
    EXPECT_FLOAT_EQ(ui.m_CalcPixelHeight, 1920.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 960.0f);
    EXPECT_FLOAT_EQ(half->orthographicSize, 480.0f);
    EXPECT_FLOAT_EQ(own->orthographicSize, 7.0f);
    EXPECT_FLOAT_EQ(ui.m_OrthographicSize, 960.0f);
}

TEST_F(MetricsTest, ScaleToFitHeightAndTheAspectCurve) {
    makeGame([](Game& g) {
        g.m_UIData.m_ScaleType = CUIData::_ScaleType::ScaleToFitHeight;
        g.m_UIData.m_DesignedScreenHeight = 1920;
        g.m_UIData.m_AspectModifier = engine::AnimationCurve::constant(0, 10, 0.5f);
    });
    frame();
    EXPECT_FLOAT_EQ(game->m_UIData.m_CalculatedApect, 1.0f);  // r = 2, times the curve's 0.5
    EXPECT_FLOAT_EQ(camera->orthographicSize, 480.0f);
}

TEST_F(MetricsTest, FittingTheWholeDesignFollowsTheWindowShape) {
    struct Case {
        int width, height;
        CUIData::_ScaleType type;
        float visibleWidth, visibleHeight;
    };
    const Case cases[] = {
        {1080, 1920, CUIData::_ScaleType::ScaleToFitWidth, 1080, 1920},   // the designed shape
        {1080, 2520, CUIData::_ScaleType::ScaleToFitWidth, 1080, 2520},   // taller: more height
        {1920, 1080, CUIData::_ScaleType::ScaleToFitHeight, 3413.333f, 1920},
        {1000, 1000, CUIData::_ScaleType::ScaleToFitHeight, 1920, 1920},
        {1200, 1920, CUIData::_ScaleType::ScaleToFitHeight, 1200, 1920},  // a little wider
    };
    makeGame([](Game& g) {
        g.m_UIData.m_DesignedScreenWidth = 1080;
        g.m_UIData.m_DesignedScreenHeight = 1920;
        g.m_UIData.m_FitWholeDesign = true;
    });
    for (const Case& c : cases) {
        engine::Screen::setSize(c.width, c.height);  // a resize re-arms the checks
        frame();
        const CUIData& ui = game->m_UIData;
        EXPECT_EQ(ui.m_ScaleType, c.type) << c.width << "x" << c.height;
        EXPECT_NEAR(ui.m_CalcPixelWidth, c.visibleWidth, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(ui.m_CalcPixelHeight, c.visibleHeight, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(camera->orthographicSize, c.visibleHeight / 2, 0.01f);
    }
}

TEST_F(MetricsTest, ManualOverrideReportsTheDesignedSize) {
    makeGame([](Game& g) {
        g.m_UIData.m_ScaleType = CUIData::_ScaleType::ManualOverride;
        g.m_UIData.m_DesignedScreenWidth = 1080;
        g.m_UIData.m_DesignedScreenHeight = 1920;
        g.m_UIData.m_CalculatedApect = 0.5f;
        g.m_UIData.m_OrthographicSize = 600;
        g.m_2DCameraArray[0].m_Scale = 2;
    });
    engine::Camera* other = addCamera("Other", 0.25f, false);
    frame();
    EXPECT_FLOAT_EQ(game->m_UIData.m_PixelWidth, 1080.0f);
    EXPECT_FLOAT_EQ(game->m_UIData.m_PixelHeight, 1920.0f);
    EXPECT_FLOAT_EQ(game->m_UIData.m_CalculatedApect, 0.5f);
    EXPECT_FLOAT_EQ(game->m_UIData.m_CalcPixelWidth, 540.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1200.0f);
    EXPECT_FLOAT_EQ(other->orthographicSize, 150.0f) << "every camera under manual override";
}

TEST_F(MetricsTest, TenChecksThenAResizeReArmsThem) {
    makeGame();
    frames(12);
    EXPECT_EQ(game->m_OrientationCheck, 0);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 480.0f);

    // Spent checks no longer follow the settings...
    game->m_UIData.m_DesignedScreenWidth = 1080;
    frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 480.0f);
    // ...until the window changes size.
    engine::Screen::setSize(1080, 1920);
    frame();
    EXPECT_EQ(game->m_OrientationCheck, 9);
    EXPECT_FLOAT_EQ(game->m_UIData.m_PixelWidth, 1080.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 960.0f);

    game->ResetCameraOrientation(2);
    EXPECT_TRUE(game->CheckOrientation());
    EXPECT_TRUE(game->CheckOrientation());
    EXPECT_TRUE(game->CheckOrientation());
    EXPECT_EQ(game->m_OrientationCheck, 0);
}

TEST_F(RootTest, WithoutCamerasTheRootStillStarts) {
    makeGame([](Game& g) { g.m_2DCameraArray.clear(); });
    frames(3);
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_NE(game->Log(), nullptr);
    EXPECT_EQ(prefs->getString("focusAppTimer"), "0");
    EXPECT_EQ(game->m_FPSRect, (engine::Rect{}));
}

TEST_F(RootTest, FrameTimeLabel) {
    makeGame();
    frames(250, 1, 1.0f / 60.0f);
    EXPECT_EQ(game->m_FPSRect, (engine::Rect{350, 52, 128, 16}));
    bool found = false;
    for (const auto& label : render->lastLabels())
        if (label.text == "16.7 ms (60 fps)") {
            found = true;
            EXPECT_EQ(label.rect, game->m_FPSRect);
            EXPECT_EQ(label.fontSize, 32);
            EXPECT_EQ(label.align, engine::Label::Align::Right);
        }
    EXPECT_TRUE(found);

    game->m_UIData.m_ShowFPS = false;
    frame();
    for (const auto& label : render->lastLabels()) EXPECT_EQ(label.text.find(" fps)"), std::string::npos);
}

// ---- time in focus ---------------------------------------------------------------------------------

TEST_F(RootTest, WholeSecondsInFocusAreCountedAndKeptAcrossRuns) {
    makeGame();
    frame(0);
    EXPECT_EQ(prefs->getString("focusAppTimer"), "0") << "written when missing";

    frames(59, 1, 1.0f / 60.0f);
    EXPECT_EQ(game->m_TotalTimeInFocus, 0u);
    frame(1, 1.0f / 60.0f);
    EXPECT_EQ(game->m_TotalTimeInFocus, 1u);
    frames(120, 1, 1.0f / 60.0f);

    runtime->setFocus(false);
    frame();
    EXPECT_TRUE(game->IsGamePaused());
    EXPECT_EQ(prefs->getString("focusAppTimer"), "3") << "stored on focus loss";
    frames(200, 1, 1.0f / 60.0f);
    EXPECT_EQ(game->m_TotalTimeInFocus, 3u) << "out of focus nothing is counted";

    prefs->setString("focusAppTimer", "40");
    runtime->setFocus(true);
    frame();
    EXPECT_FALSE(game->IsGamePaused());
    EXPECT_EQ(game->m_TotalTimeInFocus, 40u) << "read back on focus gain";

    frames(60, 1, 1.0f / 60.0f);
    runtime->shutdown();
    EXPECT_EQ(prefs->getString("focusAppTimer"), "41") << "stored on quit";

    // A restart keeps the total.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>();
    makeGame();
    frames(60, 1, 1.0f / 60.0f);
    runtime->shutdown();
    EXPECT_EQ(prefs->getString("focusAppTimer"), "42");
}

TEST_F(RootTest, ABadFocusCounterIsNotReadBack) {
    prefs->setString("focusAppTimer", "-5");
    makeGame();
    frames(60, 1, 1.0f / 60.0f);
    EXPECT_EQ(game->m_TotalTimeInFocus, 1u);
}

// ---- hand-offs -------------------------------------------------------------------------------------

class FrontDoorStandIn : public engine::Behaviour, public IAdvertFrontDoor {
public:
    int allowed = 0;
    static void describe(engine::ClassInfo&) {}
    void AllowOpenAtStart() override { ++allowed; }
};

TEST_F(RootTest, NpaHandOff) {
    struct Case {
        const char* value;
        std::optional<std::string> stored;  // nullopt: no "npa" key afterwards
    };
    const Case cases[] = {{"1", "1"}, {"0", "0"}, {"D", std::nullopt}, {"d", std::nullopt}, {"x", "old"}};
    makeGame();
    frame();
    logEverything();
    for (const Case& c : cases) {
        prefs->setString("npa", "old");
        game->NPAPlayerPrefsString(c.value);
        game->UpdateNPAPLayerPrefs(true);
        engine::Console::clearCaptured();
        frame();
        EXPECT_FALSE(game->m_UpdateNPAPLayerPrefs) << c.value;
        if (c.stored) EXPECT_EQ(prefs->getString("npa"), *c.stored) << c.value;
        else EXPECT_FALSE(prefs->hasKey("npa")) << c.value;
        EXPECT_TRUE(engine::Console::contains(std::string("[ Game: UpdateNPAPlayerPrefs ] ( ") + c.value + " )"));
    }
}

TEST_F(RootTest, AdvertHandOffWithoutAFrontDoorDoesNotStallTheSteps) {
    makeGame();
    frame();
    logEverything();
    game->ShowAdvertOnMainThread(true);
    game->NPAPlayerPrefsString("1");
    game->UpdateNPAPLayerPrefs(true);
    frame();
    EXPECT_FALSE(game->m_ShowAdvertOnMainThread);
    EXPECT_EQ(prefs->getString("npa"), "1") << "the npa hand-off still ran";
    EXPECT_TRUE(engine::Console::contains("no advert front door"));
}

TEST_F(RootTest, AdvertHandOffSwitchesTheFrontDoorOn) {
    engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
    doorObject->setActive(false);
    auto* door = doorObject->addComponent<FrontDoorStandIn>();
    makeGame([&](Game& g) { g.m_AdvertMediationServerComp = door; });
    frame();
    logEverything();
    game->ShowAdvertOnMainThread(true);
    frame();
    EXPECT_TRUE(doorObject->activeSelf());
    EXPECT_FALSE(game->m_ShowAdvertOnMainThread);
    EXPECT_EQ(door->allowed, 1);
    EXPECT_TRUE(engine::Console::contains("[ General ] [ General ] [ ShowAdvertisingObjectUsingMainThread ]"));

    // While the front door is already on, the request stays raised.
    game->ShowAdvertOnMainThread(true);
    frames(3);
    EXPECT_TRUE(game->m_ShowAdvertOnMainThread);
    EXPECT_EQ(door->allowed, 1);
}

// ---- message targets -------------------------------------------------------------------------------

TEST_F(RootTest, GamesPlayedCounter) {
    struct Case {
        std::optional<std::string> before;
        std::string after;
    };
    const Case cases[] = {{std::nullopt, "1"}, {"41", "42"}, {"abc", "abc"}, {"-3", "-3"}};
    makeGame();
    frame();
    for (const Case& c : cases) {
        prefs->deleteKey("gameplayedcounter");
        if (c.before) prefs->setString("gameplayedcounter", *c.before);
        engine::sendMessage(game->object(), "CheckAndUpdateGamePlayerCounter");
        EXPECT_EQ(prefs->getString("gameplayedcounter"), c.after);
    }
}

TEST_F(RootTest, DisableClickTimerDebugMessageAndClearingPreferences) {
    makeGame();
    frame();
    logEverything();
    engine::sendMessage(game->object(), "DisableClickTimer", std::string("0.25"));
    EXPECT_FLOAT_EQ(game->m_ClickSettings.m_DisableClickTimer, 0.25f);
    frames(8);  // 8 steps of 1/64 s
    EXPECT_FLOAT_EQ(game->m_ClickSettings.m_DisableClickTimer, 0.125f);
    frames(20);
    EXPECT_EQ(game->m_ClickSettings.m_DisableClickTimer, 0.0f) << "clamped at 0";
    EXPECT_THROW(engine::sendMessage(game->object(), "DisableClickTimer", std::string("soon")), ParseError);

    engine::sendMessage(game->object(), "DebugMessage", std::string("hi there"));
    EXPECT_TRUE(engine::Console::contains("[ General ] [ General ] hi there"));

    // Clearing is the user-data store's work; without one nothing is cleared.
    prefs->setString("someKey", "1");
    engine::sendMessage(game->object(), "ClearAllPlayerPrefs");
    EXPECT_TRUE(prefs->hasKey("someKey"));
    EXPECT_TRUE(engine::Console::contains("no user-data store"));
    game->m_MetaDataComp = runtime->createObject("Store")->addComponent<CMetaData>();
    engine::sendMessage(game->object(), "ClearAllPlayerPrefs");
    EXPECT_FALSE(prefs->hasKey("someKey"));
    EXPECT_FALSE(prefs->hasKey("focusAppTimer"));
}

}  // namespace

ENGINE_COMPONENT(FrontDoorStandIn, void)
