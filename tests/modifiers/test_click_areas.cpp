// Click areas: hot spot shapes, the press-once rule and cool-down through the click routing, and
// hover areas for the pointer and for a touch.
#include "fixtures/anchoring/screen_fixture.h"

#include "graphics/sprite.h"
#include "modifiers/click_areas.h"

#include "engine/message.h"

#include <nlohmann/json.hpp>

// Counts the lists that reached it.
class AreaProbe : public engine::Behaviour {
public:
    int clicks = 0, entered = 0, hovered = 0, exited = 0;
    static void describe(engine::ClassInfo& info) {
        info.target("Click", &AreaProbe::Click);
        info.target("Entered", &AreaProbe::Entered);
        info.target("Hovered", &AreaProbe::Hovered);
        info.target("Exited", &AreaProbe::Exited);
    }
    void Click() { ++clicks; }
    void Entered() { ++entered; }
    void Hovered() { ++hovered; }
    void Exited() { ++exited; }
};
ENGINE_COMPONENT(AreaProbe, void)

namespace {

ComponentMessenger::MessageData callOn(engine::Component* receiver, const std::string& method) {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Methods = {method};
    return record;
}

// The screen is 540 x 960 and designed so: world (x, y) shows at pixel (x + 270, y + 480).
class ClickAreas : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        makeGame(540, 960);
        makeController();
        probe = makeObject("Probe")->addComponent<AreaProbe>();
        frame();
    }

    CHotSpot* makeHotSpot(engine::Vec3 position) {
        engine::SceneObject* obj = makeObject("HotSpot", position);
        auto* spot = obj->addComponent<CHotSpot>();
        spot->m_OnClickMessages.push_back(callOn(probe, "Click"));
        game->m_ProcessGenericClicks.emplace_back(obj);
        return spot;
    }

    // A sprite drawn as a w x h quad centred on its object.
    CSprite* makeSprite(engine::Vec3 position, engine::Vec2 size) {
        auto* sprite = makeObject("Sprite", position)->addComponent<CSprite>();
        sprite->m_Misc.m_SetAsActualSize = true;
        sprite->m_Misc.m_AddToSize = size;
        return sprite;
    }

    engine::Input& input() { return engine::Input::current(); }

    AreaProbe* probe = nullptr;
};

TEST_F(ClickAreas, RectangleHangsDownFromTheObject) {
    CHotSpot* spot = makeHotSpot({0, 0, 0});
    struct Case {
        engine::Vec3 point;
        bool hit;
    };
    const Case cases[] = {{{63.9f, -0.1f, 0}, true}, {{64, -0.1f, 0}, false}, {{10, 0.5f, 0}, false},
                          {{0, -64, 0}, true},       {{0, 0, 0}, false},      {{-0.1f, -10, 0}, false},
                          {{10, -10, 50}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(spot->hitTest(c.point), c.hit) << c.point.x << ", " << c.point.y << ", " << c.point.z;

    spot->m_Offset = {-32, 32, 0};  // centred on the object
    spot->m_RectSize = {10, 20};
    EXPECT_TRUE(spot->hitTest({-27, 20, 0}));
    EXPECT_FALSE(spot->hitTest({-21.9f, 20, 0}));
    EXPECT_EQ(spot->m_TempRect, (engine::Rect{-32, 12, 10, 20}));
}

TEST_F(ClickAreas, CircleAroundTheOffsetPoint) {
    CHotSpot* spot = makeHotSpot({10, 10, 0});
    spot->m_Shape = enums::_Shape::Circle;
    spot->m_Offset = {5, 0, 0};
    EXPECT_TRUE(spot->hitTest({47, 10, 0}));
    EXPECT_FALSE(spot->hitTest({47.1f, 10, 0}));
    EXPECT_TRUE(spot->hitTest({15, -22, 0}));
    EXPECT_EQ(spot->m_CirclePosition, engine::Vec3(15, 10, 0));
    // A camera standing back from the plane puts its click points at its own depth.
    EXPECT_TRUE(spot->hitTest({47, 10, -100}));
    EXPECT_FALSE(spot->hitTest({47.1f, 10, -100}));
}

TEST_F(ClickAreas, PolygonByTheEvenOddRuleWhateverTheFirstCorner) {
    CHotSpot* spot = makeHotSpot({0, 0, 0});
    spot->m_Shape = enums::_Shape::Polygon;
    const std::vector<engine::Vec2> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (std::size_t first = 0; first < square.size(); ++first) {
        spot->m_PolyPoints.clear();
        for (std::size_t i = 0; i < square.size(); ++i) spot->m_PolyPoints.push_back(square[(first + i) % 4]);
        EXPECT_TRUE(spot->hitTest({50, 50, 0})) << first;
        EXPECT_FALSE(spot->hitTest({150, 50, 0})) << first;
        EXPECT_EQ(spot->m_TempPositions.size(), 8u);
    }
    // An L shape: the notch is outside.
    spot->m_PolyPoints = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}};
    EXPECT_TRUE(spot->hitTest({25, 75, 0}));
    EXPECT_FALSE(spot->hitTest({75, 75, 0}));
    // The offset's x and y count twice.
    spot->m_PolyPoints = square;
    spot->m_Offset = {10, 0, 0};
    EXPECT_TRUE(spot->hitTest({115, 50, 0}));
    EXPECT_FALSE(spot->hitTest({15, 50, 0}));
    // Fewer than three corners never hit.
    spot->m_PolyPoints = {{0, 0}, {100, 100}};
    EXPECT_FALSE(spot->hitTest({50, 50, 0}));
}

TEST_F(ClickAreas, GraphicShapeUsesTheDrawnBoundsInXAndY) {
    CHotSpot* spot = makeHotSpot({0, 0, 0});
    spot->m_Shape = enums::_Shape::Graphic;
    EXPECT_FALSE(spot->hitTest({0, 0, 0}));  // no graphic
    CSprite* sprite = makeSprite({200, 100, 0}, {100, 50});
    spot->m_Graphic = sprite;
    frame();
    EXPECT_TRUE(spot->hitTest({249, 124, 0}));
    EXPECT_TRUE(spot->hitTest({200, 100, -10}));  // a flat mesh is hit from any depth
    EXPECT_FALSE(spot->hitTest({251, 100, 0}));
}

TEST_F(ClickAreas, ATapFiresOnceAndStartsTheCoolDown) {
    CHotSpot* spot = makeHotSpot({0, 0, 0});
    const engine::Vec2 inside = pixelOf({20, -20, 0});
    const engine::Vec2 outside = pixelOf({-100, 100, 0});

    // Held for half a second: one click, not one per cool-down.
    input().fingerDown(0, inside);
    frames(32);
    input().fingerUp(0, inside);
    frames(2);
    EXPECT_EQ(probe->clicks, 1);

    frames(10);
    tap(inside);
    tap(inside);  // within 0.15 s of the first
    EXPECT_EQ(probe->clicks, 2);

    frames(10);
    tap(outside);  // a miss starts the cool-down too
    tap(inside);
    EXPECT_EQ(probe->clicks, 2);
    frames(10);
    tap(inside);
    EXPECT_EQ(probe->clicks, 3);
    EXPECT_GT(spot->m_InternalTimer, 0);
}

// The release frame reaches the click roots after the controller has cleared the point to the
// origin; a hot spot over the origin must not take a release made elsewhere.
TEST_F(ClickAreas, AReleaseElsewhereDoesNotHitTheOrigin) {
    CHotSpot* spot = makeHotSpot({-32, 32, 0});  // covers world (0, 0)
    ASSERT_TRUE(spot->hitTest({0, 0, 0}));
    const engine::Vec2 far = pixelOf({200, 300, 0});
    input().fingerDown(0, far);
    frames(20);
    input().fingerUp(0, far);
    frames(3);
    EXPECT_EQ(probe->clicks, 0);
}

TEST_F(ClickAreas, EnabledSwitchesTestingByExactText) {
    CHotSpot* spot = makeHotSpot({0, 0, 0});
    const engine::Vec2 inside = pixelOf({20, -20, 0});
    struct Case {
        const char* text;
        bool allowed;
    };
    const Case cases[] = {{"0", false}, {"1", true}, {"0", false}, {"true", false}, {"1 ", false}, {"1", true}};
    for (const Case& c : cases) {
        engine::sendMessage(spot->object(), "Enabled", std::string(c.text));
        EXPECT_EQ(spot->m_ClickAllowed, c.allowed) << c.text;
    }
    engine::sendMessage(spot->object(), "Enabled", std::string("0"));
    tap(inside);
    EXPECT_EQ(probe->clicks, 0);
    spot->object().setActive(false);
    engine::sendMessage(spot->object(), "Enabled", std::string("1"));  // not delivered while inactive
    spot->object().setActive(true);
    tap(inside);
    EXPECT_EQ(probe->clicks, 0);
}

class Hover : public ClickAreas {
protected:
    COnHover* makeHover(bool touchOnly) {
        sprite = makeSprite({0, 0, 0}, {100, 100});
        auto* hover = makeObject("Hover")->addComponent<COnHover>();
        hover->m_Sprite = sprite;
        hover->m_TouchOnly = touchOnly;
        hover->m_OnEnteredAreaMessages.push_back(callOn(probe, "Entered"));
        hover->m_OnHoverMessages.push_back(callOn(probe, "Hovered"));
        hover->m_OnExistedAreaMessages.push_back(callOn(probe, "Exited"));
        frame();
        return hover;
    }
    CSprite* sprite = nullptr;
};

TEST_F(Hover, ThePointerEntersHoversAndLeaves) {
    COnHover* hover = makeHover(false);
    input().mouseMove(pixelOf({200, 200, 0}));
    frame();
    EXPECT_EQ(probe->entered + probe->hovered + probe->exited, 0);
    input().mouseMove(pixelOf({10, 10, 0}));
    frame();
    EXPECT_EQ(probe->entered, 1);
    EXPECT_EQ(hover->m_State, COnHover::_State::Inside);
    frames(3);
    EXPECT_EQ(probe->hovered, 3);
    input().mouseMove(pixelOf({60, 0, 0}));
    frame();
    EXPECT_EQ(probe->exited, 1);
    EXPECT_EQ(hover->m_State, COnHover::_State::Outside);
    ExpectNear3(hover->m_MousePosition, {60, 0, 0}, 0.5f);
    EXPECT_EQ(hover->CurrentTouch(), nullptr);
}

TEST_F(Hover, TouchOnlyLeavesWhenTheFingerLifts) {
    COnHover* hover = makeHover(true);
    input().mouseMove(pixelOf({0, 0, 0}));
    frames(2);
    EXPECT_EQ(probe->entered, 0);  // no finger, no test

    input().fingerDown(0, pixelOf({10, 10, 0}));
    frame();
    EXPECT_EQ(probe->entered, 1);
    ASSERT_NE(hover->CurrentTouch(), nullptr);
    EXPECT_EQ(hover->CurrentTouch(), &controller->TouchData(0));
    input().fingerMove(0, pixelOf({200, 200, 0}));
    frames(2);
    EXPECT_EQ(probe->exited, 0);  // sliding off is not leaving
    EXPECT_EQ(hover->m_State, COnHover::_State::Inside);
    input().fingerUp(0, pixelOf({200, 200, 0}));
    frames(2);
    EXPECT_EQ(probe->exited, 1);
    EXPECT_EQ(hover->CurrentTouch(), nullptr);
}

TEST_F(Hover, RepeatsTheStateListOnATimer) {
    COnHover* hover = makeHover(false);
    hover->m_SendMessageEvery = 0.25f;
    input().mouseMove(pixelOf({300, 300, 0}));
    frame(1, 0.125f);  // the first count runs out at once
    EXPECT_EQ(probe->exited, 1);
    frame(2, 0.125f);
    EXPECT_EQ(probe->exited, 2);
    input().mouseMove(pixelOf({0, 0, 0}));
    frame(2, 0.125f);  // steps run before the frame update: still outside for this frame's steps
    EXPECT_EQ(probe->entered, 1);
    frame(2, 0.125f);
    EXPECT_EQ(probe->entered, 2);
}

TEST_F(ClickAreas, SceneDataNamesTheFields) {
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Spot", "position": [0, 0, 0], "components": [{"type": "CHotSpot", "m_Shape": "Polygon",
            "m_PolyPoints": [[0, 0], [10, 0], [10, 10]], "m_ClickTimer": 0.5, "m_RectSize": [1, 2],
            "m_Offset": [0, 0, 0], "m_CircleRadius": 3, "m_OnClickMessages": []}]},
        {"name": "Over", "components": [{"type": "COnHover", "m_TouchOnly": true, "m_SendMessageEvery": 0,
            "m_Sprite": null, "m_State": "Outside"}]}
    ]})");
    runtime->loadSceneFromJson(doc, "areas.json", "areas");
    auto* spot = runtime->find("Spot")->getComponent<CHotSpot>();
    EXPECT_TRUE(spot->hitTest({8, 1, 0}));
    EXPECT_FLOAT_EQ(spot->m_ClickTimer, 0.5f);
}

}  // namespace
