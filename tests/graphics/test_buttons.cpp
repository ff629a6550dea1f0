// Sprite buttons driven by touches through the root's click routing: clicks and releases by
// button type, the guards after enabling and after a click, rules, double clicks and drags, UI
// blockers and the click sound request.
#include "core/util.h"
#include "engine/message.h"
#include "fixtures/graphics/graphics_fixture.h"

namespace {

// Records what the buttons send it, answers rules, and stands in for the audio library.
class GfxButtonProbe : public engine::Behaviour {
public:
    std::vector<std::string> hits;
    std::vector<std::string> sounds;
    bool answer = true;

    static void describe(engine::ClassInfo& info) {
        info.target("Clicked", &GfxButtonProbe::Clicked);
        info.target("Released", &GfxButtonProbe::Released);
        info.target("DragStarted", &GfxButtonProbe::DragStarted);
        info.target("DragReleased", &GfxButtonProbe::DragReleased);
        info.target("SpriteClicked", &GfxButtonProbe::SpriteClicked);
        info.target("Rule", &GfxButtonProbe::Rule);
        info.target("Play", &GfxButtonProbe::Play);
    }
    static std::string nameOf(engine::SceneObject* sender) { return sender ? sender->name() : "-"; }
    void Clicked(engine::SceneObject* s) { hits.push_back("click " + nameOf(s)); }
    void Released(engine::SceneObject* s) { hits.push_back("release " + nameOf(s)); }
    void DragStarted(engine::SceneObject* s) {
        hits.push_back("drag " + nameOf(s));
        if (Game* game = Game::Instance()) game->m_ClickSettings.ObjectBeingDragged(&object());
    }
    void DragReleased(engine::SceneObject* s) { hits.push_back("drop " + nameOf(s)); }
    void SpriteClicked(engine::SceneObject* s) { hits.push_back("sprite " + nameOf(s)); }
    void Rule(engine::SceneObject*) {
        if (Game* game = Game::Instance()) game->PassedRules(answer);
    }
    void Play(std::string arguments) { sounds.push_back(arguments); }

    std::size_t count(const std::string& what) const {
        return static_cast<std::size_t>(std::count(hits.begin(), hits.end(), what));
    }
};

}  // namespace

ENGINE_COMPONENT(GfxButtonProbe, void)

namespace {

class ButtonTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
        probe = runtime->createObject("Probe")->addComponent<GfxButtonProbe>();
    }

    ComponentMessenger::MessageData record(const char* method) {
        ComponentMessenger::MessageData r;
        r.m_Script = probe;
        r.m_Methods = {method};
        r.m_Method = method;
        return r;
    }

    // A 40 x 40 button at a world position, one of the root's click roots.
    CSprite* makeButton(const std::string& name, _ButtonType type, engine::Vec2 at = {},
                        const std::function<void(CSprite&)>& configure = {}) {
        CSprite* button = makeSprite(name, "test/white.png", [&](CSprite& s) {
            s.m_Misc.m_SetAsActualSize = true;
            s.m_Misc.m_AddToSize = {40, 40};
            s.transform().setPosition({at.x, at.y, 0});
            s.m_ButtonData.m_ButtonType = type;
            s.m_ButtonData.m_OnClick.push_back(record("Clicked"));
            s.m_ButtonData.m_OnRelease.push_back(record("Released"));
            if (configure) configure(s);
        });
        game->m_ProcessGenericClicks.emplace_back(&button->object());
        return button;
    }

    // World point to touch position (screen pixels from the bottom left).
    static engine::Vec2 screen(engine::Vec2 world) { return {world.x + 100, world.y + 100}; }
    void down(engine::Vec2 world, int finger = 0) { engine::Input::current().fingerDown(finger, screen(world)); }
    void move(engine::Vec2 world, int finger = 0) { engine::Input::current().fingerMove(finger, screen(world)); }
    void up(engine::Vec2 world, int finger = 0) { engine::Input::current().fingerUp(finger, screen(world)); }
    // Waits out the guard every sprite has after being enabled.
    void settle() { frames(20); }
    void tap(engine::Vec2 world) {
        down(world);
        frames(2);
        up(world);
        frames(3);
    }

    GfxButtonProbe* probe = nullptr;
};

TEST_F(ButtonTest, ATapClicksOnPressAndReleasesOnLift) {
    CSprite* button = makeButton("Ok", _ButtonType::Single, {30, 30});
    settle();
    down({35, 25});
    frames(3);
    EXPECT_EQ(probe->hits, (std::vector<std::string>{"click Ok"}));
    EXPECT_EQ(game->m_ClickSettings.OnClickedSprite(), button);
    EXPECT_EQ(game->m_ClickSettings.m_StartDragPoint, (engine::Vec2{135, 125}));
    EXPECT_GT(button->m_ButtonData.m_InternalClickTime, 0) << "the repeat guard follows the click";
    up({35, 25});
    frames(3);
    EXPECT_EQ(probe->hits, (std::vector<std::string>{"click Ok", "release Ok"}));

    // Outside the button nothing happens.
    tap({-30, -30});
    EXPECT_EQ(probe->hits.size(), 2u);
}

TEST_F(ButtonTest, NoClicksInTheQuarterSecondAfterEnabling) {
    makeButton("Ok", _ButtonType::Single);
    frame();  // generated and enabled: 0.25 s guard
    down({5, 5});
    frames(3);
    EXPECT_EQ(probe->count("click Ok"), 0u);
    up({5, 5});
    frames(3);
    EXPECT_EQ(probe->count("release Ok"), 1u) << "the release still arrives";

    settle();
    tap({5, 5});
    EXPECT_EQ(probe->count("click Ok"), 1u);
}

TEST_F(ButtonTest, RepeatGuardBetweenPresses) {
    for (_ButtonType type : {_ButtonType::Single, _ButtonType::Continuous}) {
        probe->hits.clear();
        CSprite* button = makeButton("B", type);
        settle();
        down({0, 10});
        frames(2);
        up({0, 10});
        frames(4);
        const std::size_t first = probe->count("click B");
        EXPECT_GE(first, 1u);
        // The second press comes six frames (under 0.1 s) after the first.
        down({0, 10});
        frames(2);
        up({0, 10});
        frames(2);
        const std::size_t second = probe->count("click B") - first;
        if (type == _ButtonType::Single) {
            EXPECT_EQ(second, 0u) << "inside the 0.25 s guard";
        } else {
            EXPECT_GE(second, 1u) << "continuous buttons have no guard";
        }
        runtime->destroy(&button->object());
        game->m_ProcessGenericClicks.clear();
        frame();
    }
}

TEST_F(ButtonTest, SwipeAndContinuousClickWhileHeld) {
    makeButton("Hold", _ButtonType::Continuous);
    settle();
    down({0, 10});
    frames(5);
    EXPECT_GE(probe->count("click Hold"), 4u) << "every frame the finger is on it";
}

TEST_F(ButtonTest, RemoteClickOnlyClicksOnceUntilReset) {
    CSprite* button = makeButton("Remote", _ButtonType::RemoteClickOnly);
    settle();
    tap({5, 5});
    frames(20);
    tap({5, 5});
    EXPECT_EQ(probe->count("click Remote"), 1u);
    EXPECT_TRUE(button->m_Clicked);
    engine::sendMessage(button->object(), "ResetClick", std::string());
    frames(20);
    tap({5, 5});
    EXPECT_EQ(probe->count("click Remote"), 2u);
}

TEST_F(ButtonTest, RulesGateTheClick) {
    CSprite* button = makeButton("Ruled", _ButtonType::Single, {}, [&](CSprite& s) {
        s.m_ButtonData.m_Rules.push_back(record("Rule"));
    });
    settle();
    probe->answer = false;
    down({5, 5});
    frames(2);
    EXPECT_EQ(probe->count("click Ruled"), 0u);
    EXPECT_EQ(button->m_ButtonData.m_InternalClickTime, 0) << "a refused click sets no guard";
    up({5, 5});
    frames(3);
    probe->answer = true;
    frames(20);
    tap({5, 5});
    EXPECT_EQ(probe->count("click Ruled"), 1u);

    // Switched-off rules and rules without a receiver are skipped.
    probe->answer = false;
    button->m_ButtonData.m_Rules[0].m_Enabled = false;
    button->m_ButtonData.m_Rules.push_back(ComponentMessenger::MessageData{});
    frames(20);
    tap({5, 5});
    EXPECT_EQ(probe->count("click Ruled"), 2u);
}

TEST_F(ButtonTest, LocksRefuseClicks) {
    CSprite* button = makeButton("Locked", _ButtonType::Single);
    settle();
    button->m_ButtonData.m_ClickEnabled = false;
    tap({5, 5});
    EXPECT_EQ(probe->count("click Locked"), 0u);
    button->m_ButtonData.m_ClickEnabled = true;

    engine::sendMessage(button->object(), "DisableClick", std::string("0.5"));
    EXPECT_FLOAT_EQ(button->m_ButtonData.m_DisableClickTimer, 0.5f);
    tap({5, 5});
    EXPECT_EQ(probe->count("click Locked"), 0u);
    frames(40);
    EXPECT_EQ(button->m_ButtonData.m_DisableClickTimer, 0) << "counted down by the step time";

    game->DisableClickTimer("0.5");
    tap({5, 5});
    EXPECT_EQ(probe->count("click Locked"), 0u) << "the root's timer locks every sprite";
    frames(40);
    tap({5, 5});
    EXPECT_EQ(probe->count("click Locked"), 1u);
}

TEST_F(ButtonTest, ForcedClicksAndClickMessages) {
    CSprite* button = makeButton("Forced", _ButtonType::Single);
    settle();
    engine::sendMessage(button->object(), "ForceClick", std::string());
    EXPECT_EQ(probe->count("click Forced"), 1u);
    engine::sendMessage(button->object(), "ForceDoubleClick", std::string());
    EXPECT_EQ(probe->count("click Forced"), 1u) << "the repeat guard holds";
    engine::sendMessage(button->object(), "ForceClickMessages", std::string());
    EXPECT_EQ(probe->count("click -"), 1u) << "sent without a sender and without checks";

    button->m_ButtonData.m_ButtonType = _ButtonType::None;
    engine::sendMessage(button->object(), "ForceClickMessages", std::string());
    EXPECT_EQ(probe->count("click -"), 1u);
    EXPECT_ANY_THROW(engine::sendMessage(button->object(), "DisableClick", std::string("soon")));
}

TEST_F(ButtonTest, UIBlockersStopClicksBehindThem) {
    CSprite* blocker = makeButton("Blocker", _ButtonType::UIBlocker, {10, 0});
    makeButton("Behind", _ButtonType::Single, {0, 0});
    CSprite* swipe = makeButton("Swiper", _ButtonType::Swipe, {0, 0});
    game->m_UIData.m_UIBlockers.emplace_back(blocker);
    settle();

    down({15, 5});
    frames(2);
    EXPECT_TRUE(game->m_UIBlockerPressed);
    EXPECT_EQ(probe->count("click Behind"), 0u);
    EXPECT_EQ(probe->count("click Swiper"), 0u);
    EXPECT_GT(swipe->m_ButtonData.m_InternalClickTime, 0) << "the guard is still set behind a blocker";
    up({15, 5});
    frames(3);

    // Off the blocker the buttons click.
    frames(20);
    down({-15, 5});
    frame();
    EXPECT_FALSE(game->m_UIBlockerPressed);
    EXPECT_EQ(probe->count("click Behind"), 1u);
    EXPECT_EQ(probe->count("click Swiper"), 1u);
    up({-15, 5});
    frames(3);

    // A blocker that is switched off blocks nothing.
    blocker->object().setActive(false);
    EXPECT_FALSE(blocker->UIBlockCheck());
}

TEST_F(ButtonTest, DoubleClickPairsTwoPressesOnTheSameSprite) {
    game->m_ClickSettings.m_SameClickObject = true;
    game->m_ClickSettings.m_OnClickedSpriteMessages.push_back(record("SpriteClicked"));
    makeButton("Twice", _ButtonType::DoubleClick);
    settle();
    down({5, 5});
    frames(2);
    EXPECT_EQ(probe->hits, (std::vector<std::string>{"sprite -"})) << "the first press only registers the sprite";
    up({5, 5});
    frames(2);
    EXPECT_EQ(probe->count("click Twice"), 0u);
    down({5, 5});
    frames(2);
    EXPECT_EQ(probe->count("click Twice"), 1u) << "the second press within the window clicks";
    up({5, 5});
    frames(2);
    EXPECT_EQ(probe->count("release Twice"), 1u);
    EXPECT_EQ(game->m_ClickSettings.OnClickedSprite(), nullptr);

    // A second press after the window is a new first click.
    probe->hits.clear();
    frames(30);
    tap({5, 5});
    frames(30);
    tap({5, 5});
    EXPECT_EQ(probe->count("click Twice"), 0u);
}

TEST_F(ButtonTest, DragStartsAfterTheWaitAndEndsOnRelease) {
    game->m_ClickSettings.m_OnDragStartMessages.push_back(record("DragStarted"));
    game->m_ClickSettings.m_OnDragReleaseMessages.push_back(record("DragReleased"));
    game->m_ClickSettings.m_SameClickObject = true;
    makeButton("Card", _ButtonType::DoubleClick);
    settle();
    down({0, 5});
    frames(2);
    move({30, 5});
    frames(12);  // past the drag wait, 30 pixels away
    EXPECT_EQ(probe->count("drag Game"), 1u);
    EXPECT_EQ(game->m_ClickSettings.ObjectBeingDragged(), &probe->object());
    up({30, 5});
    frames(30);
    EXPECT_EQ(probe->count("drop Game"), 1u) << "the root ends the drag when the window closes";
    EXPECT_EQ(game->m_ClickSettings.ObjectBeingDragged(), nullptr);
}

TEST_F(ButtonTest, ClickSoundRequest) {
    CQuadButton::s_FindAudioLibrary = [this] { return static_cast<engine::Component*>(probe); };
    struct Case {
        const char* name;
        float volume;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{"tap", 0.3f, {"tap,0,1,0.3"}},
                          {"click", 1, {"click,0,1,1"}},
                          {"soft", 0.05f, {"soft,0,1,0.05"}},
                          {"", 0.3f, {}}};
    for (const Case& c : cases) {
        probe->sounds.clear();
        CSprite* button = makeButton("Sound", _ButtonType::Single, {}, [&](CSprite& s) {
            s.m_ButtonData.m_AudioSettings.m_Audio = c.name;
            s.m_ButtonData.m_AudioSettings.m_Volume = c.volume;
        });
        settle();
        tap({5, 5});
        EXPECT_EQ(probe->sounds, c.sent) << c.name;
        runtime->destroy(&button->object());
        game->m_ProcessGenericClicks.clear();
        frame();
    }
    // Without an audio library a click is silent and still a click.
    CQuadButton::s_FindAudioLibrary = CQuadButton::DefaultAudioLibrary;
    makeButton("Quiet", _ButtonType::Single, {}, [](CSprite& s) { s.m_ButtonData.m_AudioSettings.m_Audio = "tap"; });
    settle();
    tap({5, 5});
    EXPECT_EQ(probe->count("click Quiet"), 1u);
}

// The touch point is the camera's world point, z included: only with the camera in the z = 0
// plane does a touch at the world origin read as no touch.
TEST_F(ButtonTest, TouchesAtTheWorldOriginAreIgnored) {
    camera->transform().setLocalPosition({0, 0, 0});
    makeButton("Centre", _ButtonType::Single);
    settle();
    tap({0, 0});
    EXPECT_EQ(probe->count("click Centre"), 0u);
    tap({1, 0});
    EXPECT_EQ(probe->count("click Centre"), 1u);
}

TEST_F(ButtonTest, ClickOffsetShiftsTheTouch) {
    engine::SceneObject* shift = runtime->createObject("Shift");
    shift->transform().setPosition({60, 0, 0});
    makeButton("Shifted", _ButtonType::Single, {60, 0}, [&](CSprite& s) { s.m_ButtonData.m_ClickOffset = shift; });
    settle();
    tap({5, 5});
    EXPECT_EQ(probe->count("click Shifted"), 1u);
}

}  // namespace
