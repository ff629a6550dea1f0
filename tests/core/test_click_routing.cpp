// Click routing end to end in a headless scene: touches -> controller slots -> the root's world
// points -> click roots -> click lists -> a clickable test button -> its message list; and the
// shared click timers (double-click window, drag wait and distance) and the repeat sender.
#include "core/click_lists.h"
#include "core/util.h"
#include "engine/message.h"
#include "root_fixture.h"

#include <nlohmann/json.hpp>

namespace {

// Answers "ProcessGenericClicks" the way a sprite button does: on the press frame it tests the
// converted world point of touch slot 0 against its renderer bounds, records the press in the
// shared click settings and sends its click list. As a double-click button it fires only when a
// press finds an earlier one still recorded.
class RoutingButton : public engine::Behaviour {
public:
    bool m_DoubleClick = false;
    MessageList m_OnClick;
    int presses = 0;

    static void describe(engine::ClassInfo& info) {
        info.field("m_DoubleClick", &RoutingButton::m_DoubleClick);
        info.field("m_OnClick", &RoutingButton::m_OnClick);
        info.target("ProcessGenericClicks", &RoutingButton::ProcessGenericClicks);
    }

    void ProcessGenericClicks(bool) {
        Game* game = Game::Instance();
        CGame_Controller* controller = CGame_Controller::Instance();
        if (!game || !controller || game->UIBlockerPressed()) return;
        const CGame_Controller::CTouch& slot = controller->TouchData(0);
        if (slot.m_PrevState != CGame_Controller::_STATE::Pressing) return;
        Game::CClickSetings& click = game->m_ClickSettings;
        if (click.m_DisableClickTimer > 0) return;
        if (!Util::IsClickWithinArea(controller->m_ConvertedPos[0], &object())) return;
        ++presses;
        if (m_DoubleClick && click.m_InternalDoubleClickTimer > 0 && click.OnClickedSprite()) {
            click.OnClickedSprite(nullptr);
            Util::ProcessMessages(m_OnClick, this);
            return;
        }
        click.StartDragPoint(slot.m_vPosition);
        click.OnClickedSprite(this);
        if (!m_DoubleClick) Util::ProcessMessages(m_OnClick, this);
    }
};

// Counts what the wiring sends it.
class RoutingCounter : public engine::Behaviour {
public:
    int hits = 0, dragStarts = 0, dragReleases = 0, repeats = 0, releaseClicks = 0;
    bool answer = true;

    static void describe(engine::ClassInfo& info) {
        info.target("Hit", &RoutingCounter::Hit);
        info.target("DragStart", &RoutingCounter::DragStart);
        info.target("DragRelease", &RoutingCounter::DragRelease);
        info.target("Repeat", &RoutingCounter::Repeat);
        info.target("Allowed", &RoutingCounter::Allowed);
        info.target("ProcessGenericClicks", &RoutingCounter::ProcessGenericClicks);
    }
    void Hit() { ++hits; }
    void DragStart() { ++dragStarts; }
    void DragRelease() { ++dragReleases; }
    void Repeat() { ++repeats; }
    void Allowed() {
        if (answer) Game::Instance()->PassedRules(true);
    }
    void ProcessGenericClicks(bool) {
        CGame_Controller* controller = CGame_Controller::Instance();
        if (controller && controller->TouchData(0).m_PrevState == CGame_Controller::_STATE::Released) ++releaseClicks;
    }
};

}  // namespace

ENGINE_COMPONENT(RoutingButton, void)
ENGINE_COMPONENT(RoutingCounter, void)

namespace {

// The screen is 540 x 960 and designed so: a world unit is a pixel, the camera sits at the origin,
// so screen (x, y) is world (x - 270, y - 480). The button covers world (80..120, 80..120), that is
// screen (350..390, 560..600).
const char* kScene = R"({
  "objects": [
    { "name": "Game", "components": [
        { "type": "Game",
          "m_UIData": { "m_DesignedScreenWidth": 540, "m_DesignedScreenHeight": 960,
                        "m_AspectModifier": {"keys": [[0, 1]]} },
          "m_2DCameraArray": [ { "m_Camera": "Game/Camera" } ],
          "m_ProcessGenericClicks": ["Lists", "Counter"],
          "m_ClickSettings": {
            "m_OnDragStartMessages": [ { "m_Script": "Counter", "m_Methods": ["DragStart"] } ],
            "m_OnDragReleaseMessages": [ { "m_Script": "Counter", "m_Methods": ["DragRelease"] } ] } } ],
      "children": [ { "name": "Camera", "components": [ { "type": "Camera" } ] } ] },
    { "name": "Controller", "components": [ { "type": "CGame_Controller" } ] },
    { "name": "Counter", "components": [ { "type": "RoutingCounter" } ] },
    { "name": "Lists", "components": [ { "type": "CGenericClickList", "m_ProcessGenericClicks": ["Lists/Inner"] } ],
      "children": [
        { "name": "Inner", "components": [ { "type": "CGenericClickList", "m_ProcessGenericClicks": ["Button"] } ] } ] },
    { "name": "Button", "position": [100, 100, 0], "components": [
        { "type": "StaticMesh", "vertices": [[-20, -20, 0], [20, -20, 0], [20, 20, 0], [-20, 20, 0]],
          "triangles": [0, 1, 2, 0, 2, 3] },
        { "type": "RoutingButton",
          "m_OnClick": [ { "m_Script": "Counter", "m_Methods": ["Hit"] } ] } ] }
  ] })";

const engine::Vec2 kOnButton{370, 580};
const engine::Vec2 kOffButton{100, 100};

class ClickRoutingTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        runtime->loadSceneFromJson(nlohmann::json::parse(kScene), "inline", "clicks");
        game = runtime->find("Game")->getComponent<Game>();
        controller = runtime->find("Controller")->getComponent<CGame_Controller>();
        counter = runtime->find("Counter")->getComponent<RoutingCounter>();
        outer = runtime->find("Lists")->getComponent<CGenericClickList>();
        inner = runtime->find("Lists/Inner")->getComponent<CGenericClickList>();
        button = runtime->find("Button")->getComponent<RoutingButton>();
        frame();
    }

    // Down, held for `held` frames, up, and a few frames for the release to pass.
    void tap(engine::Vec2 at, int held = 3) {
        engine::Input::current().fingerDown(0, at);
        frames(held);
        engine::Input::current().fingerUp(0, at);
        frames(3);
    }

    RoutingCounter* counter = nullptr;
    CGenericClickList* outer = nullptr;
    CGenericClickList* inner = nullptr;
    RoutingButton* button = nullptr;
};

TEST_F(ClickRoutingTest, ATapOnTheButtonReachesItsTargetOnce) {
    tap(kOnButton, 10);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(button->presses, 1);
    tap(kOffButton);
    EXPECT_EQ(counter->hits, 1) << "a tap beside the button";
    frames(20);
    tap(kOnButton);
    EXPECT_EQ(counter->hits, 2);
}

TEST_F(ClickRoutingTest, AReleaseReachesTheClickRootsOncePerReleasedFinger) {
    tap(kOffButton);
    EXPECT_EQ(counter->releaseClicks, 1);

    engine::Input::current().fingerDown(0, kOffButton);
    engine::Input::current().fingerDown(4, kOffButton);
    frames(2);
    engine::Input::current().fingerUp(0, kOffButton);
    engine::Input::current().fingerUp(4, kOffButton);
    frames(3);
    EXPECT_EQ(counter->releaseClicks, 3) << "two fingers released in one frame: two sends";
}

TEST_F(ClickRoutingTest, AListSwitchedOffBlocksEverythingBeneathIt) {
    engine::sendMessage(outer->object(), "Enable", std::string("0"));
    EXPECT_FALSE(outer->m_Enable);
    tap(kOnButton);
    EXPECT_EQ(counter->hits, 0);
    frames(100);
    EXPECT_FALSE(outer->m_Enable) << "an untimed switch stays off";

    engine::sendMessage(outer->object(), "Enable", std::string("TRUE"));
    tap(kOnButton);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(ClickRoutingTest, TimedEnableBlocksForItsDelayThenReopens) {
    engine::sendMessage(inner->object(), "Enable", std::string("1,0.25"));
    EXPECT_FALSE(inner->m_Enable);
    frames(15);  // 15/64 s
    EXPECT_FALSE(inner->m_Enable);
    frame();  // 16/64 = 0.25 s
    EXPECT_TRUE(inner->m_Enable);
    tap(kOnButton);
    EXPECT_EQ(counter->hits, 1);

    struct Case {
        bool before;
        const char* text;
        int seconds;
        bool after;
    };
    const Case cases[] = {{true, "0,2", 3, false}, {true, "maybe", 0, true}, {false, "maybe,0.5", 1, false},
                          {false, "true, 0.5", 1, true}};
    for (const Case& c : cases) {
        inner->m_Enable = c.before;
        inner->m_EnableTimer = 0;
        inner->Enable(c.text);
        frames(c.seconds * 64);
        EXPECT_EQ(inner->m_Enable, c.after) << c.text;
    }
    inner->Enable("1");
    inner->DisableTime("0.5");
    frames(64);
    EXPECT_FALSE(inner->m_Enable) << "DisableTime brings back off";
}

TEST_F(ClickRoutingTest, DoubleClickWindowPairsPressesWithinIt) {
    button->m_DoubleClick = true;
    EXPECT_FLOAT_EQ(game->m_ClickSettings.m_DoubleClickTimer, 0.2f);

    tap(kOnButton, 2);
    EXPECT_EQ(counter->hits, 0) << "a first press only records itself";
    EXPECT_EQ(game->m_ClickSettings.OnClickedSprite(), button);
    frames(3);  // well inside 0.2 s since the finger went up
    tap(kOnButton, 2);
    EXPECT_EQ(counter->hits, 1) << "the second press within the window is a double click";

    frames(30);  // the window runs out: the recorded press is forgotten
    EXPECT_EQ(game->m_ClickSettings.OnClickedSprite(), nullptr);
    EXPECT_EQ(game->m_ClickSettings.InternalDoubleClickTimer(), 0.0f);
    tap(kOnButton, 2);
    frames(20);
    tap(kOnButton, 2);
    EXPECT_EQ(counter->hits, 1) << "presses further apart than the window stay single";
}

TEST_F(ClickRoutingTest, DragStartsAfterTheWaitAndTheMinimumDistance) {
    engine::Input& input = engine::Input::current();
    input.fingerDown(0, kOnButton);
    frames(2);  // the press is handled in the second frame
    ASSERT_EQ(game->m_ClickSettings.OnClickedSprite(), button);
    EXPECT_EQ(game->m_ClickSettings.StartDragPoint(), kOnButton);

    input.fingerMove(0, {kOnButton.x + 9, kOnButton.y});
    frames(20);
    EXPECT_EQ(counter->dragStarts, 0) << "9 pixels is not a drag";
    EXPECT_FLOAT_EQ(game->m_ClickSettings.CalculatedDragDistance(), 9.0f);
    EXPECT_FLOAT_EQ(game->m_ClickSettings.InternalDragTimer(), 0.1f) << "held at the drag wait";

    input.fingerMove(0, {kOnButton.x + 10, kOnButton.y});
    frame();
    EXPECT_EQ(counter->dragStarts, 0) << "the move shows in the step of the next frame";
    frame();
    EXPECT_EQ(counter->dragStarts, 1);
    frames(3);
    EXPECT_EQ(counter->dragStarts, 4) << "sent every step until something is dragged";

    // A dragged object follows world point 0 of the controller.
    engine::SceneObject* card = runtime->createObject("Card");
    game->m_ClickSettings.ObjectBeingDragged(card);
    input.fingerMove(0, {300, 500});
    frames(3);
    EXPECT_EQ(counter->dragStarts, 4);
    EXPECT_NEAR(card->transform().position().x, 30.0f, 1e-3f);
    EXPECT_NEAR(card->transform().position().y, 20.0f, 1e-3f);

    // When the double-click window ends after the finger went up, the drag is released.
    input.fingerUp(0, {300, 500});
    frames(30);
    EXPECT_EQ(counter->dragReleases, 1);
    EXPECT_EQ(game->m_ClickSettings.ObjectBeingDragged(), nullptr);
    EXPECT_EQ(game->m_ClickSettings.OnClickedSprite(), nullptr);
}

TEST_F(ClickRoutingTest, DragWaitsForTheTimeBeforeDrag) {
    engine::Input& input = engine::Input::current();
    input.fingerDown(0, kOnButton);
    frames(2);
    input.fingerMove(0, {kOnButton.x + 40, kOnButton.y});
    frames(5);  // 5/64 s < 0.1 s of drag timer
    EXPECT_EQ(counter->dragStarts, 0);
    frames(3);  // 8/64 s
    EXPECT_GT(counter->dragStarts, 0);
}

TEST_F(ClickRoutingTest, DisableClickTimerRefusesPresses) {
    engine::sendMessage(game->object(), "DisableClickTimer", std::string("0.5"));
    tap(kOnButton);
    EXPECT_EQ(counter->hits, 0);
    frames(40);
    tap(kOnButton);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(ClickRoutingTest, AUIBlockerOverTheButtonSwallowsThePress) {
    engine::SceneObject* blocker = runtime->createObject("Blocker");
    auto* renderer = blocker->addComponent<engine::MeshRenderer>();
    renderer->mesh.vertices = {{0, 0, 0}, {200, 200, 0}};
    game->m_UIData.m_UIBlockers.push_back(renderer);

    engine::Input::current().fingerDown(0, kOnButton);
    frames(2);
    EXPECT_TRUE(game->UIBlockerPressed());
    engine::Input::current().fingerUp(0, kOnButton);
    frames(3);
    EXPECT_EQ(counter->hits, 0);

    blocker->setActive(false);  // an inactive blocker is not asked
    tap(kOnButton);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(ClickRoutingTest, HitTestingListsFireOncePerPress) {
    inner->m_AddToClickList = true;
    inner->m_OnClickedObjectsListCreateMessages = {ComponentMessenger::MessageData{}};
    inner->m_OnClickedObjectsListCreateMessages[0].m_Script = counter;
    inner->m_OnClickedObjectsListCreateMessages[0].m_Methods = {"Hit"};

    tap(kOnButton, 10);
    EXPECT_EQ(counter->hits, 1) << "once, although the click message comes every frame";
    EXPECT_EQ(button->presses, 0) << "a hit-testing list does not forward";

    // Sliding onto the object fires too.
    engine::Input::current().fingerDown(0, kOffButton);
    frames(2);
    engine::Input::current().fingerMove(0, kOnButton);
    frames(3);
    engine::Input::current().fingerUp(0, kOnButton);
    frames(3);
    EXPECT_EQ(counter->hits, 2);

    // A double-click list fires on a second hit within its own 0.05 s window.
    inner->m_ClickType = CGenericClickList::_ClickType::DoubleClick;
    auto quickTap = [&] {
        engine::Input::current().fingerDown(0, kOnButton);
        frames(2, 1, 0.005f);
        engine::Input::current().fingerUp(0, kOnButton);
        frames(2, 1, 0.005f);
    };
    quickTap();
    EXPECT_EQ(counter->hits, 2);
    quickTap();
    EXPECT_EQ(counter->hits, 3);
    quickTap();
    frames(20, 1, 0.005f);
    quickTap();
    EXPECT_EQ(counter->hits, 3) << "the second hit came too late";
}

TEST_F(ClickRoutingTest, RepeatSenderFiresWhileAFingerIsDownBehindItsRules) {
    auto* repeat = runtime->find("Counter")->addComponent<CGenericClickMessages>();
    repeat->m_OnClickMessages = {ComponentMessenger::MessageData{}};
    repeat->m_OnClickMessages[0].m_Script = counter;
    repeat->m_OnClickMessages[0].m_Methods = {"Repeat"};
    repeat->m_Rules = {ComponentMessenger::MessageData{}};
    repeat->m_Rules[0].m_Script = counter;
    repeat->m_Rules[0].m_Method = "Allowed";

    engine::Input::current().fingerDown(0, kOffButton);
    frame();  // the controller sees the finger after this frame's steps
    EXPECT_EQ(counter->repeats, 0);
    frame();
    EXPECT_EQ(counter->repeats, 1) << "at once on the first step with a finger down";
    frames(31);
    EXPECT_EQ(counter->repeats, 1);
    frame();  // 32 steps of 1/64 s = 0.5 s
    EXPECT_EQ(counter->repeats, 2);

    counter->answer = false;
    frames(64);
    EXPECT_EQ(counter->repeats, 2) << "a rule that answers no";

    counter->answer = true;
    repeat->AllowClick("0");
    frames(64);
    EXPECT_EQ(counter->repeats, 2);
    repeat->AllowClick("1");
    engine::Input::current().fingerUp(0, kOffButton);
    frames(64);
    EXPECT_LE(counter->repeats, 3);
}

TEST_F(ClickRoutingTest, ListEditing) {
    engine::SceneObject* button2 = runtime->createObject("Button2");
    inner->Add(button2);
    inner->Add(button2);
    EXPECT_EQ(inner->m_ProcessGenericClicks.size(), 2u);
    runtime->destroy(button2);
    frame();
    inner->ClearNullObjects();
    EXPECT_EQ(inner->m_ProcessGenericClicks.size(), 1u);
    inner->Remove(&button->object());
    EXPECT_TRUE(inner->m_ProcessGenericClicks.empty());
    inner->Add(&button->object());
    inner->Clear();
    EXPECT_TRUE(inner->m_ProcessGenericClicks.empty());
}

}  // namespace

// The touch controller's poll runs before every frame update, so where its object sits among the
// roots does not move the frame in which a press or a release is routed.
TEST(ClickRoutingOrder, ThePollRunsBeforeRoutingWhateverTheRootOrder) {
    struct Timing {
        long long pressFrame = -1, releaseFrame = -1;
        bool operator==(const Timing&) const = default;
    };
    const auto timingFor = [](bool controllerFirst) {
        std::string scene = kScene;
        const std::string controllerRoot =
            R"({ "name": "Controller", "components": [ { "type": "CGame_Controller" } ] },)";
        if (controllerFirst) {
            scene.erase(scene.find(controllerRoot), controllerRoot.size());
            scene.insert(scene.find(R"({ "name": "Game")"), controllerRoot + "\n    ");
        }
        engine::Console::setEcho(false);
        engine::Input::current().reset();
        engine::Screen::setSize(540, 960);
        auto prefs = engine::Preferences::inMemory();
        engine::Preferences::setCurrent(prefs.get());
        Timing timing;
        {
            engine::Runtime runtime;
            runtime.loadSceneFromJson(nlohmann::json::parse(scene), "inline", "clicks");
            auto* counter = runtime.find("Counter")->getComponent<RoutingCounter>();
            auto* button = runtime.find("Button")->getComponent<RoutingButton>();
            runtime.stepFrame(1, 1.0f / 64.0f);
            const long long start = runtime.frameCount();
            engine::Input::current().fingerDown(0, kOnButton);
            for (int i = 0; i < 6; ++i) {
                if (i == 3) engine::Input::current().fingerUp(0, kOnButton);
                runtime.stepFrame(1, 1.0f / 64.0f);
                if (timing.pressFrame < 0 && button->presses > 0) timing.pressFrame = runtime.frameCount() - start;
                if (timing.releaseFrame < 0 && counter->releaseClicks > 0)
                    timing.releaseFrame = runtime.frameCount() - start;
            }
        }
        engine::Preferences::setCurrent(nullptr);
        engine::Input::current().reset();
        return timing;
    };
    const Timing gameFirst = timingFor(false);
    const Timing controllerFirst = timingFor(true);
    EXPECT_EQ(gameFirst.pressFrame, 1) << "the press is routed in the frame the finger goes down";
    EXPECT_GE(gameFirst.releaseFrame, 4);
    EXPECT_EQ(gameFirst, controllerFirst) << "press frame " << gameFirst.pressFrame << " / "
                                          << controllerFirst.pressFrame << ", release frame "
                                          << gameFirst.releaseFrame << " / " << controllerFirst.releaseFrame;
}
