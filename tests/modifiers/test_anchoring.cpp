// Screen anchoring and placement: anchors to corners and edges, offsets by height and aspect,
// following links and resizes, and the placement helpers around them.
#include "fixtures/anchoring/run_screen.h"
#include "fixtures/anchoring/screen_fixture.h"

#include "graphics/sprite.h"
#include "modifiers/anchoring.h"

#include "engine/message.h"
#include "engine/registry.h"
#include "engine/scene.h"

#include <nlohmann/json.hpp>

namespace {

using O = enums::_ORIGIN;

class Anchoring : public ScreenTest {
protected:
    CAnchorPosition* anchorAt(O anchor, engine::Vec3 offset, engine::Vec3 start = {}) {
        engine::SceneObject* obj = makeObject("Anchored", start);
        auto* a = obj->addComponent<CAnchorPosition>();
        a->m_Anchor = anchor;
        a->m_OffsetPosition = offset;
        return a;
    }
};

// Moves its object in the frame update, so that a late follower sees this frame's place.
class Mover : public engine::Behaviour {
public:
    engine::Vec3 velocity;
    void Update() override { transform().setPosition(transform().position() + velocity); }
};

// A 1280 x 720 screen with a designed height of 720: W 1280, H 720, O 360.
TEST_F(Anchoring, CornersAndEdgesOfTheScreen) {
    engine::Screen::setSize(1280, 720);
    makeGame(1280, 720);
    ASSERT_FLOAT_EQ(game->m_UIData.m_CalcPixelWidth, 1280);
    ASSERT_FLOAT_EQ(game->m_UIData.m_OrthographicSize, 360);

    struct Case {
        O anchor;
        engine::Vec3 offset;
        engine::Vec3 expected;
    };
    const Case cases[] = {
        {O::TopRight, {-40, -30, 0}, {600, 330, 0}},
        {O::TopLeft, {40, -30, 5}, {-600, 330, 5}},
        {O::BottomLeft, {40, 30, 0}, {-600, -330, 0}},
        {O::BottomRight, {-40, 30, 0}, {600, -330, 0}},
        {O::RightCenter, {-10, 0, 0}, {630, 0, 0}},
        {O::LeftCenter, {10, 5, 0}, {-630, 5, 0}},
        // The top and bottom centres take the offset's x into the anchor point and add it again.
        {O::BottomCenter, {50, 20, 0}, {100, -340, 0}},
        {O::TopCenter, {50, -20, 0}, {100, 340, 0}},
    };
    std::vector<CAnchorPosition*> anchors;
    for (const Case& c : cases) anchors.push_back(anchorAt(c.anchor, c.offset));
    frame();
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        SCOPED_TRACE(engine::enumName(cases[i].anchor));
        ExpectNear3(anchors[i]->transform().position(), cases[i].expected);
    }
}

TEST_F(Anchoring, DefaultScaleMultipliesTheScreenPointAndBecomesTheScale) {
    engine::Screen::setSize(1280, 720);
    makeGame(1280, 720);
    CAnchorPosition* a = anchorAt(O::TopRight, {-40, -30, 0});
    a->m_DefaultScale = {0.5f, 0.5f, 1};
    frame();
    ExpectNear3(a->transform().position(), {280, 150, 0});
    ExpectNear3(a->transform().localScale(), {0.5f, 0.5f, 1});
}

TEST_F(Anchoring, AResizeReplacesAnchoredObjects) {
    engine::Screen::setSize(1080, 1920);
    makeGame(540, 960);
    CAnchorPosition* topRight = anchorAt(O::TopRight, {-40, -40, 0});
    CAnchorPosition* bottomLeft = anchorAt(O::BottomLeft, {40, 40, 0});
    frame();
    // Fitted to the designed height: the view is 540 x 960 world units.
    ExpectNear3(topRight->transform().position(), {230, 440, 0});
    ExpectNear3(bottomLeft->transform().position(), {-230, -440, 0});

    struct Size {
        int w, h;
        float halfWidth;
    };
    for (const Size s : {Size{1920, 1080, 960 * 1920 / 1080.0f / 2}, Size{1000, 1000, 480}}) {
        engine::Screen::setSize(s.w, s.h);
        frames(2);
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ExpectNear3(topRight->transform().position(), {s.halfWidth - 40, 440, 0}, 1e-2f);
        ExpectNear3(bottomLeft->transform().position(), {-s.halfWidth + 40, -440, 0}, 1e-2f);
    }
}

TEST_F(Anchoring, FullScreenArtCoversWindowsOfEveryShape) {
    engine::Screen::setSize(1080, 1920);
    makeGame(1080, 1920, CUIData::_ScaleType::ScaleToFitWidth, [](Game& g) { g.m_UIData.m_FitWholeDesign = true; });
    engine::SceneObject* art = makeObject("Background", {0, 0, 50});
    art->transform().setLocalScale({1, 1, 3});
    auto* cover = art->addComponent<CScaleToCoverScreen>();
    cover->m_Scale = 1.5f;
    struct Size {
        int w, h;
        float scale;  // the view over the design, whichever side is larger
    };
    for (const Size s : {Size{1080, 1920, 1}, Size{1920, 1080, 1920 * 1920 / 1080.0f / 1080}, Size{1080, 2400, 1.25f},
                         Size{1000, 1000, 1920 / 1080.0f}}) {
        engine::Screen::setSize(s.w, s.h);
        frame();  // the root measures the screen, the cover follows in the same frame
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ExpectNear3(art->transform().localScale(), {1.5f * s.scale, 1.5f * s.scale, 3}, 1e-3f);
    }
}

TEST_F(Anchoring, AspectMultiplierScalesTheYOffsetFromItsThreshold) {
    // A manual override keeps the aspect figure the test gives.
    makeGame(100, 100, CUIData::_ScaleType::ManualOverride, [](Game& g) { g.m_UIData.m_OrthographicSize = 100; });
    CAnchorPosition* a = anchorAt(O::RightCenter, {0, 30, 0});
    struct Case {
        float aspect, multiplier, expectedY;
    };
    const Case cases[] = {{2.0f, 1, 30}, {2.0f, 2, 60}, {1.5f, 2, 60}, {1.49f, 2, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        game->m_UIData.m_CalculatedApect = c.aspect;
        a->m_AspectMultiplier.m_Multiplier = c.multiplier;
        a->ForceUpdate();
        EXPECT_FLOAT_EQ(a->transform().position().y, c.expectedY);
    }
}

TEST_F(Anchoring, PercentageOffsetFollowsTheScreenHeightAndTheAppleBanner) {
    engine::Screen::setSize(540, 480);
    makeGame(540, 960, CUIData::_ScaleType::ScaleToFitWidth);  // H = 480 world units
    CAnchorPosition* a = anchorAt(O::RightCenter, {0, 100, 0});
    a->m_PositionAsPercentage = true;
    a->m_AppleBannerOffset.m_Offset = {0, 200, 0};
    frame();
    EXPECT_FLOAT_EQ(a->transform().position().y, 50);
    EXPECT_FLOAT_EQ(a->m_UpdatePosition.y, 50);
    a->m_TestDevice = _Device::Apple;
    a->ForceUpdate();
    EXPECT_FLOAT_EQ(a->transform().position().y, 100);
}

TEST_F(Anchoring, PercentageOffsetWithoutADesignedHeightKeepsTheLastOffset) {
    engine::Screen::setSize(540, 960);
    makeGame(540, 960, CUIData::_ScaleType::ScaleToFitWidth);
    CAnchorPosition* a = anchorAt(O::RightCenter, {0, 100, 0});
    a->m_PositionAsPercentage = true;
    frame();
    ASSERT_FLOAT_EQ(a->transform().position().y, 100);
    game->m_UIData.m_DesignedScreenHeight = 0;
    frames(3);
    EXPECT_FLOAT_EQ(a->transform().position().y, 100);
    EXPECT_TRUE(std::isfinite(a->transform().position().x));
    int reports = 0;
    for (const std::string& line : engine::Console::captured())
        if (line.find("designed screen height above 0") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(Anchoring, ALinkedAnchorFollowsItsObjectEveryStep) {
    makeGame(540, 960);
    engine::SceneObject* leader = makeObject("Leader", {10, 20, 3});
    CAnchorPosition* a = anchorAt(O::TopRight, {5, -5, 0});
    a->m_LinkToObject = leader;
    frame();
    ExpectNear3(a->transform().position(), {15, 15, 3});
    leader->transform().setPosition({-100, 50, 3});
    frame();
    ExpectNear3(a->transform().position(), {-95, 45, 3});
}

TEST_F(Anchoring, ThreeDimensionalModeMapsScreenXYToWorldXZ) {
    engine::Screen::setSize(1280, 720);
    makeGame(1280, 720);
    CAnchorPosition* a = anchorAt(O::TopLeft, {1, 2, 3});
    a->m_3DScene = true;
    a->m_CameraScale = 0.01f;
    a->m_DefaultScale = {1, 1, 1};
    a->transform().setLocalScale({4, 4, 4});
    frame();
    ExpectNear3(a->transform().position(), {-6.4f + 1, 2, 3.6f + 3});
    ExpectNear3(a->transform().localScale(), {4, 4, 4});  // left alone in 3D
}

// The own-place anchors add their offset once: the object does not creep by the offset, or grow
// by the default scale, step after step, and it takes a new place when something else moves it.
TEST_F(Anchoring, OwnPlaceAnchorsDoNotDrift) {
    makeGame(540, 960);
    for (O anchor : {O::WorldSpace, O::ScreenPosition}) {
        SCOPED_TRACE(engine::enumName(anchor));
        CAnchorPosition* a = anchorAt(anchor, {10, 0, 0}, {5, 5, 0});
        a->m_DefaultScale = {2, 2, 1};
        frames(20);
        ExpectNear3(a->transform().position(), {15, 5, 0});
        ExpectNear3(a->transform().localScale(), {2, 2, 1});
        a->transform().setPosition({-50, 7, 0});
        frames(5);
        ExpectNear3(a->transform().position(), {-40, 7, 0});
    }
    CAnchorPosition* still = anchorAt(O::WorldSpace, {}, {3, 4, 5});
    still->m_DefaultScale = {0.5f, 0.5f, 1};
    frames(10);
    ExpectNear3(still->transform().position(), {3, 4, 5});
}

TEST_F(Anchoring, WithoutARootTheStoredAnchorPointStays) {
    CAnchorPosition* a = anchorAt(O::TopRight, {1, 2, 0});
    a->m_AnchorPosition = {100, 200, 0};
    frames(3);
    ExpectNear3(a->transform().position(), {101, 202, 0});
}

TEST_F(Anchoring, AspectCameraOffsetShiftsForTwentyFiveStepsAfterEachEnable) {
    engine::Screen::setSize(1280, 720);
    makeGame(540, 720);  // W 1280, designed width 540: shift 370
    engine::SceneObject* panel = makeObject("Panel");
    engine::SceneObject* holder = makeObject("Holder");
    holder->setActive(false);
    auto* shift = holder->addComponent<CAspectCameraOffset>();
    shift->m_Objects.emplace_back(panel);
    holder->setActive(true);
    frame(25);
    ExpectNear3(panel->transform().localPosition(), {370, 0, 0});
    panel->transform().setLocalPosition({1, 1, 1});
    frame(3);
    ExpectNear3(panel->transform().localPosition(), {1, 1, 1});
    holder->setActive(false);
    holder->setActive(true);
    frame();
    ExpectNear3(panel->transform().localPosition(), {370, 0, 0});
}

TEST_F(Anchoring, HideOutsideBoundsShowsOnlyTheBand) {
    makeGame(540, 960);
    engine::SceneObject* parent = makeObject("List");
    engine::SceneObject* inside = makeObject("RowTop", {0, 100, 0}, parent);
    engine::SceneObject* outside = makeObject("RowLow", {0, 100.5f, 0}, parent);
    engine::SceneObject* header = makeObject("Header", {0, 0, 0}, parent);
    engine::SceneObject* nested = makeObject("rowInner", {0, -100, 0}, header);
    nested->setActive(false);

    auto* hider = makeObject("Hider")->addComponent<CHideOutsideBounds>();
    hider->m_Parent = parent;
    hider->m_MinMaxPosition = {-100, 100};
    hider->ScanForObjects();
    EXPECT_EQ(hider->m_ObjectCount, 0);  // an empty text is in every name

    hider->m_IgnoreString = "HEADER";
    hider->ScanForObjects();
    ASSERT_EQ(hider->m_ObjectCount, 3);  // the parent and the ignored name are left out
    EXPECT_EQ(hider->m_ObjectsToCheck[2].get(), nested);

    engine::sendMessage(hider->object(), "Enable", std::string("1"));
    frame();
    EXPECT_TRUE(inside->activeSelf());
    EXPECT_FALSE(outside->activeSelf());
    EXPECT_TRUE(nested->activeSelf());  // -100 is inside, inclusive
    EXPECT_TRUE(header->activeSelf());  // not collected

    engine::sendMessage(hider->object(), "Enable", std::string("0"));
    frame();
    EXPECT_FALSE(inside->activeSelf());
    EXPECT_FALSE(nested->activeSelf());
}

TEST_F(Anchoring, ObjectTrackerFollowsAfterTheFrameUpdates) {
    makeGame(540, 960);
    engine::SceneObject* target = makeObject("Target", {1, 2, 3});
    target->addComponent<Mover>()->velocity = {10, -5, 1};
    auto* tracker = makeObject("Tracker")->addComponent<CObjectTracker>();
    tracker->m_ObjectToTrack = target;
    tracker->m_ZOffset = -7;
    frame();
    ExpectNear3(tracker->transform().position(), {11, -3, -7});
    frame();
    ExpectNear3(tracker->transform().position(), {21, -8, -7});
}

TEST_F(Anchoring, PercentageTransformScalesOnceByTheScreenHeight) {
    engine::Screen::setSize(540, 480);
    makeGame(540, 960, CUIData::_ScaleType::ScaleToFitWidth);
    engine::SceneObject* obj = makeObject("Scaled");
    obj->setActive(false);
    obj->transform().setLocalScale({2, 4, 1});
    auto* scaler = obj->addComponent<CPercentageTransform>();
    scaler->m_ScalePercentage = true;
    obj->setActive(true);
    ExpectNear3(obj->transform().localScale(), {1, 2, 0.5f});
    EXPECT_FALSE(scaler->enabled());
    obj->setActive(false);
    obj->setActive(true);
    ExpectNear3(obj->transform().localScale(), {1, 2, 0.5f});
}

// Enabled with the scene, before the root has measured the screen: it scales once the
// metrics are there, instead of scaling to nothing.
TEST_F(Anchoring, PercentageTransformWaitsForTheScreenMetrics) {
    engine::Screen::setSize(540, 480);
    engine::SceneObject* obj = makeObject("Scaled");
    obj->setActive(false);
    obj->transform().setLocalScale({2, 2, 2});
    auto* scaler = obj->addComponent<CPercentageTransform>();
    scaler->m_ScalePercentage = true;
    obj->setActive(true);
    EXPECT_TRUE(scaler->enabled());
    ExpectNear3(obj->transform().localScale(), {2, 2, 2});
    makeGame(540, 960, CUIData::_ScaleType::ScaleToFitWidth);
    frame();
    ExpectNear3(obj->transform().localScale(), {1, 1, 1});
    EXPECT_FALSE(scaler->enabled());

    game->m_UIData.m_DesignedScreenHeight = 0;
    engine::SceneObject* other = makeObject("Other");
    other->setActive(false);
    other->transform().setLocalScale({3, 3, 3});
    other->addComponent<CPercentageTransform>()->m_ScalePercentage = true;
    other->setActive(true);
    frames(2);
    ExpectNear3(other->transform().localScale(), {3, 3, 3});
    EXPECT_TRUE(engine::Console::contains("scaling needs a designed screen height above 0"));
}

TEST_F(Anchoring, SetTransformAppliesWhenItsMomentComes) {
    makeGame(540, 960);
    engine::SceneObject* a = makeObject("A", {9, 9, 9});
    engine::SceneObject* b = makeObject("B", {9, 9, 9});

    engine::SceneObject* holder = makeObject("Setter");
    holder->setActive(false);
    auto* set = holder->addComponent<CSetTransform>();
    set->m_Objects = {a, nullptr, b};
    set->m_SetPosition = true;
    set->m_Position = {1, 2, 3};
    set->m_SetRotation = true;
    set->m_Rotation = {0, 0, 90};
    set->m_SetScale = true;  // with the default value: a zero scale
    holder->setActive(true);
    for (engine::SceneObject* obj : {a, b}) {
        ExpectNear3(obj->transform().position(), {1, 2, 3});
        EXPECT_NEAR(obj->transform().eulerAngles().z, 90, 1e-3f);
        ExpectNear3(obj->transform().localScale(), {0, 0, 0});
    }

    // On disable only, and every step while continuous.
    set->m_MessageType = _ObjectFunction::Disable;
    set->m_Position = {4, 5, 6};
    holder->setActive(false);
    ExpectNear3(a->transform().position(), {4, 5, 6});
    set->m_Continuous = true;
    holder->setActive(true);
    set->m_Position = {7, 8, 9};
    frame();
    ExpectNear3(a->transform().position(), {7, 8, 9});

    // At creation, then switched off.
    engine::SceneObject* created = makeObject("Created");
    created->setActive(false);
    auto* once = created->addComponent<CSetTransform>();
    once->m_MessageType = _ObjectFunction::Awake;
    once->m_DisableComponentAfterRun = true;
    once->m_Objects = {a};
    once->m_SetPosition = true;
    once->m_Position = {-1, -1, -1};
    created->setActive(true);
    ExpectNear3(a->transform().position(), {-1, -1, -1});
    EXPECT_FALSE(once->enabled());
}

TEST_F(Anchoring, SetTransformFadesSprites) {
    makeGame(540, 960);
    engine::SceneObject* obj = makeObject("Faded");
    auto* sprite = obj->addComponent<CSprite>();
    frame();
    auto* set = makeObject("Setter")->addComponent<CSetTransform>();
    set->m_MessageType = _ObjectFunction::None;
    set->m_Objects = {obj};
    set->m_SetAlpha = true;
    set->m_Color = {1, 1, 1, 0.25f};
    set->m_MaxAlpha = 0.5f;
    set->Process();
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0.25f);
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_MaxAlpha, 0.5f);
    set->SetAlpha(false, 0.75f, 1);
    EXPECT_FALSE(set->m_SetAlpha);
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0.75f);
}

TEST_F(Anchoring, ScaleToFitStretchesBetweenTwoPointsForFiveSteps) {
    makeGame(540, 960);
    auto* sprite = makeObject("Panel")->addComponent<CSprite>();
    engine::SceneObject* top = makeObject("Top", {0, 300, 0});
    engine::SceneObject* bottom = makeObject("Bottom", {0, -200, 0});
    auto* fit = makeObject("Fit")->addComponent<CScaleToFit>();
    fit->m_QuadToScale = sprite;
    fit->m_Point1 = top;
    fit->m_Point2 = bottom;
    frame(5);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, engine::Vec2(706, 510));
    EXPECT_TRUE(fit->m_Initialised);
    top->transform().setPosition({0, 0, 0});
    frame();
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, engine::Vec2(706, 510));
}

TEST_F(Anchoring, RadiusOffsetPlacesTheSpriteOnItsRadius) {
    makeGame(540, 960);
    auto* sprite = makeObject("Dot")->addComponent<CSprite>();
    auto* radius = makeObject("Radius")->addComponent<CRadiusOffset>();
    radius->m_Quad = sprite;
    radius->m_Radius = {100, 0};
    radius->m_RadiusCenter = {10, 20, 0};
    radius->m_ActualAngle = 90;
    radius->m_MinMaxSize = {2, 3};
    frame();
    EXPECT_TRUE(radius->m_Initialised);
    ExpectNear3(sprite->m_Offset, {10, 120, 0});
    EXPECT_GE(sprite->m_Scale, 2);
    EXPECT_LE(sprite->m_Scale, 3);
    radius->UpdateAngle(180);
    ExpectNear3(sprite->m_Offset, {-90, 20, 0});
}

TEST_F(Anchoring, QuadOffsetTransformTurnsTheOffsetWithTheSource) {
    makeGame(540, 960);
    engine::SceneObject* sourceObject = makeObject("Source", {100, 0, 0});
    sourceObject->transform().setEulerAngles({0, 0, 90});
    auto* source = sourceObject->addComponent<CSprite>();
    auto* destination = makeObject("Destination")->addComponent<CSprite>();
    auto* follow = makeObject("Follower")->addComponent<CQuadOffsetTransform>();
    follow->m_SourceQuad = source;
    follow->m_DestinationQuad = destination;
    follow->m_OffsetDistance = {10, 0};
    follow->m_ModifyCurrentTransform = true;
    follow->m_MatchRotation = true;
    frames(3);
    ASSERT_TRUE(follow->m_Initialised);
    ExpectNear3(follow->transform().position(), {100, 10, 0});
    EXPECT_NEAR(follow->transform().eulerAngles().z, 90, 1e-3f);

    follow->m_ModifyCurrentTransform = false;
    follow->m_MatchRotation = false;
    follow->m_RotationOffset = 90;
    frame();
    ExpectNear3(destination->transform().position(), {90, 0, 0});
    EXPECT_FLOAT_EQ(destination->m_Rotation, 90);
}

TEST_F(Anchoring, ForceObjectRefreshRefreshesDuringItsFirstQuarterSecond) {
    engine::Screen::setSize(1280, 720);
    makeGame(1280, 720);
    CAnchorPosition* a = anchorAt(O::TopRight, {-40, -30, 0});
    a->setEnabled(false);  // only the refresh places it
    auto* refresh = makeObject("Refresh")->addComponent<CForceObjectRefresh>();
    refresh->m_Anchors = {a, nullptr};
    frame(1, 0.125f);
    ExpectNear3(a->transform().position(), {600, 330, 0});
    frame(1, 0.125f);
    EXPECT_FLOAT_EQ(refresh->m_InitialiseTimer, 0);
    a->transform().setPosition({0, 0, 0});
    frame(2, 0.125f);
    ExpectNear3(a->transform().position(), {0, 0, 0});
}

TEST_F(Anchoring, SceneDataNamesTheFields) {
    engine::Screen::setSize(1280, 720);
    makeGame(1280, 720);
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Leader", "position": [1, 2, 0]},
        {"name": "Pinned", "components": [{"type": "CAnchorPosition", "m_Anchor": "TopRight",
            "m_OffsetPosition": [-40, -30, 0], "m_TestDevice": "Apple",
            "m_AspectMultiplier": {"m_AspectGreaterThan": 9, "m_Multiplier": 3},
            "m_AppleBannerOffset": {"m_Offset": [0, 1, 0]}}]},
        {"name": "Linked", "components": [{"type": "CAnchorPosition", "m_LinkToObject": "Leader"}]},
        {"name": "Hider", "components": [{"type": "CHideOutsideBounds", "m_Parent": "Leader",
            "m_MinMaxPosition": [-1, 1], "m_IgnoreString": "x"}]},
        {"name": "Setter", "components": [{"type": "CSetTransform", "m_MessageType": "Awake",
            "m_Objects": ["Leader"], "m_SetPosition": true, "m_Position": [5, 6, 0]}]}
    ]})");
    runtime->loadSceneFromJson(doc, "anchors.json", "anchors");
    frame();
    auto* pinned = runtime->find("Pinned")->getComponent<CAnchorPosition>();
    EXPECT_EQ(pinned->m_TestDevice, _Device::Apple);
    EXPECT_FLOAT_EQ(pinned->m_AspectMultiplier.m_Multiplier, 3);
    ExpectNear3(pinned->transform().position(), {600, 330, 0});
    ExpectNear3(runtime->find("Linked")->transform().position(), {5, 6, 0});
}

}  // namespace

// ---- the test screen, run by the executable ------------------------------------------------------


namespace {

// The test screen fits the designed height of 960 world units to the window: round buttons of 120
// units sit 10 units inside each corner, bars at the top and bottom edge centres, a panel in the
// middle. Counts the pixels of a square around a world point whose `channel` stands out.
int standingOut(const engine::Image& img, engine::Vec2 world, float half, int channel) {
    const float s = static_cast<float>(img.height) / 960.0f;
    const int cx = static_cast<int>(img.width / 2.0f + world.x * s);
    const int cy = static_cast<int>(img.height / 2.0f - world.y * s);
    const int r = static_cast<int>(half * s);
    int count = 0;
    for (int y = std::max(0, cy - r); y < std::min(img.height, cy + r); ++y)
        for (int x = std::max(0, cx - r); x < std::min(img.width, cx + r); ++x) {
            const auto p = anchor_screen::pixel(img, x, y);
            bool stands = true;
            for (int c = 0; c < 3; ++c)
                if (c != channel && p[static_cast<std::size_t>(channel)] < p[static_cast<std::size_t>(c)] + 40)
                    stands = false;
            if (stands) ++count;
        }
    return count;
}

void expectButtonsInTheirCorners(const engine::Image& img) {
    const float s = static_cast<float>(img.height) / 960.0f;
    const float halfWidth = img.width / s / 2;
    struct Button {
        const char* name;
        float x, y;
        int channel;
    };
    const Button buttons[] = {{"home", -1, 1, 1}, {"settings", 1, 1, 2}, {"sound", -1, -1, 0}, {"help", 1, -1, 0},
                              {"title", 0, 1, 2}, {"play", 0, -1, 1}};
    for (const Button& b : buttons) {
        const engine::Vec2 centre{b.x * (halfWidth - 70), b.y * (480 - 70)};
        const float half = 30;  // the square of 60 units around the centre, 3600 square units
        // The white icons cover much of a round button; its rim still shows its colour.
        const int wanted = static_cast<int>(0.08f * (2 * half * s) * (2 * half * s));
        EXPECT_GT(standingOut(img, centre, half, b.channel), wanted) << b.name;
    }
    // Nothing reaches the window's edge: a frame of 4 pixels shows only the cleared background.
    int touched = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (x >= 4 && y >= 4 && x < img.width - 4 && y < img.height - 4) continue;
            // The scene's camera clears to (0.1, 0.3, 0.2).
            const auto p = anchor_screen::pixel(img, x, y);
            const int background[3] = {26, 77, 51};
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[static_cast<std::size_t>(c)] - background[c]) > 8) {
                    ++touched;
                    break;
                }
        }
    EXPECT_EQ(touched, 0);
}

class TestScreen : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("anchor-screen-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(TestScreen, ButtonsStayInTheirCornersOnEveryWindowShape) {
    struct Size {
        const char* text;
        int w, h;
    };
    for (const Size size : {Size{"1080x1920", 1080, 1920}, Size{"1920x1080", 1920, 1080}, Size{"1000x1000", 1000, 1000}}) {
        SCOPED_TRACE(size.text);
        auto img = anchor_screen::shoot(dir, size.text, "1");
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, size.w);
        ASSERT_EQ(img->height, size.h);
        expectButtonsInTheirCorners(*img);
    }
}

TEST_F(TestScreen, AResizeMidRunMovesTheButtonsToTheNewCorners) {
    auto img = anchor_screen::shoot(dir, "1920x1080", "1.5", "resize_to_square.txt");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 1000);
    ASSERT_EQ(img->height, 1000);
    expectButtonsInTheirCorners(*img);
}

}  // namespace
