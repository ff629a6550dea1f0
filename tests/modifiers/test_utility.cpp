/*
 * Drives the utility components through the shared modifier fixture: objects get components,
 * frames or fixed steps run, and the tests read back labels, anchors, active flags or ping counts.
 * The overlay, feedback and timer tests depend on that stepping, while the blocker, seed and GUID
 * tests call the methods directly and need no frames. Blocker queries come after UpdateAnchors,
 * since that call turns an origin and a position into the anchor point. Setup order matters most
 * for the timer, where activating the object must come before starting the countdown.
 */
#include "engine/render_system.h"
#include "modifier_fixture.h"
#include "modifiers/utility.h"

#include <regex>

namespace {

// A component whose registered fields the overlay reads by name, in declaration order.
class OverlaySubject : public engine::Behaviour {
public:
    // Stands ahead of m_Score on purpose. A lookup of "Score" takes the first registered field
    // that fits, so it yields 12 and not 3; swapping the two registrations in describe() would
    // change the expected text.
    int m_ScoreTotal = 12;
    int m_Score = 3;
    std::string m_Name = "north";
    static void describe(engine::ClassInfo& info) {
        info.field("m_ScoreTotal", &OverlaySubject::m_ScoreTotal);
        info.field("m_Score", &OverlaySubject::m_Score);
        info.field("m_Name", &OverlaySubject::m_Name);
    }
};

}  // namespace

ENGINE_COMPONENT(OverlaySubject, void)

namespace {

using UtilityTest = ModifierTest;

// Keeps the order of the last pass, so the tests can compare whole lists and an extra or misplaced
// label fails them.
std::vector<std::string> labelTexts(const engine::RenderSystem& render) {
    std::vector<std::string> out;
    for (const engine::Label& label : render.lastLabels()) out.push_back(label.text);
    return out;
}

TEST_F(UtilityTest, TheOverlayDrawsLabelsAndLiveValuesEveryPass) {
    auto* subject = runtime->createObject("Subject")->addComponent<OverlaySubject>();
    auto* overlay = runtime->createObject("Overlay")->addComponent<CDebugDataDisplay>();
    overlay->m_FontSize = 22;
    // The label list is compared in full below, so the frame rate readout must not add an entry of
    // its own.
    game->m_UIData.m_ShowFPS = false;
    frame(0);
    EXPECT_EQ(CDebugDataDisplay::Instance(), overlay);
    overlay->AddLabel({10, 10, 200, 30}, "Debug");
    overlay->AddData({10, 40, 200, 30}, "Score", subject, "Score");  // m_ScoreTotal comes first
    overlay->AddData({10, 70, 200, 30}, "Name", subject, "Name");
    // A field that isn't found and a null object both draw no label, yet their entries stay stored
    // and count towards the size checked at the end.
    overlay->AddData({10, 100, 200, 30}, "Nothing", subject, "Missing");
    overlay->AddData({10, 130, 200, 30}, "Orphan", nullptr, "Score");
    frame(1);
    EXPECT_EQ(labelTexts(*render), (std::vector<std::string>{"Debug", "Score : 12", "Name : north"}));
    EXPECT_EQ(render->lastLabels().front().fontSize, 22);

    // The value is read again on each pass, and the text drawn is also left in the entry's
    // m_Object. Index 1 is the score, because the plain label "Debug" takes index 0 of the same
    // list.
    subject->m_ScoreTotal = 40;
    frame(1);
    EXPECT_EQ(labelTexts(*render)[1], "Score : 40");
    EXPECT_EQ(overlay->m_DataVariables[1].m_Object, "40");

    // While disabled the overlay draws nothing and drops new labels, but keeps what it had: one
    // label plus four data entries make 5.
    overlay->m_Enable = false;
    overlay->AddLabel({0, 0, 10, 10}, "ignored");
    frame(1);
    EXPECT_TRUE(render->lastLabels().empty());
    EXPECT_EQ(overlay->m_DataVariables.size(), 5u);
}

TEST_F(UtilityTest, BlockerPointTests) {
    auto* manager = runtime->createObject("Blockers")->addComponent<CGizmoBlockerManager>();
    CGizmoBlockerManager::CGizmoBlocker rect;
    rect.m_Type = CGizmoBlockerManager::_Type::Rect;
    rect.m_Size = {100, 50};
    CGizmoBlockerManager::CGizmoBlocker polygon;
    polygon.m_Type = CGizmoBlockerManager::_Type::Polygon;
    polygon.m_Size = {1000, 1000};
    manager->m_Blockers = {rect, polygon};
    manager->UpdateAnchors();
    struct Case {
        engine::Vec3 position;
        float radius;
        bool inside;
    };
    // The rectangle reaches 50 by 25 from its centre, edges included. The radius pulls the tested
    // point towards the centre: x 55 with radius 5 gives 50 and is inside, x 56 gives 51 and is
    // outside.
    const Case cases[] = {
        {{55, 30, 0}, 5, true},    // its test point (50, 25) is the rectangle's corner
        {{56, 0, 0}, 5, false},
        {{0, 0, 0}, 0, true},
        {{-400, 300, 0}, 0, false},  // the polygon blocker around it never counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->IsPositionWithinBlockers(c.position, c.radius), c.inside)
            << c.position.x << "," << c.position.y << " r " << c.radius;

    // This blocker keeps its default type and is measured by distance. From z 20 the first point
    // is 8 away and the second 13, against a size of 10 and a radius of 2; if z were ignored, both
    // would lie at the centre.
    manager->m_Blockers = {CGizmoBlockerManager::CGizmoBlocker{}};
    manager->m_Blockers[0].m_Size = {10, 0};
    manager->m_Blockers[0].m_Position = {0, 0, 20};
    manager->UpdateAnchors();
    EXPECT_TRUE(manager->IsPositionWithinBlockers({0, 0, 12}, 2));  // three axes count
    EXPECT_FALSE(manager->IsPositionWithinBlockers({0, 0, 7}, 2));

    // Each corner appears twice, so the list reads as four edges with two end points each, and the
    // last edge closes the square at the origin.
    const std::vector<engine::Vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0},
                                           {10, 10, 0}, {0, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    EXPECT_TRUE(CGizmoBlockerManager::PointInPolygon(square, {5, 5, 0}));
    EXPECT_FALSE(CGizmoBlockerManager::PointInPolygon(square, {15, 5, 0}));
}

// Each anchor is the screen point its origin names plus the position, added once.
TEST_F(UtilityTest, BlockerAnchorsStartFromTheScreenEdges) {
    auto* manager = runtime->createObject("Blockers")->addComponent<CGizmoBlockerManager>();
    // The manager's own position matters for ScreenPosition alone: 30 + 7 = 37 and 20 + 8 = 28. In
    // the other rows an added 7 or 8 would show as an error.
    manager->object().transform().setPosition({7, 8, 0});
    manager->m_GameComp = game;
    // Corners take their vertical offset from the orthographic size, the top and bottom centres
    // from half the pixel height. Both kinds of row are needed to tell the two apart.
    const float w = game->m_UIData.m_CalcPixelWidth, h = game->m_UIData.m_CalcPixelHeight,
                o = game->m_UIData.m_OrthographicSize;
    // With a zero width or orthographic size several origins would collapse onto the same point
    // and the table would prove little.
    ASSERT_GT(w, 0);
    ASSERT_GT(o, 0);
    using O = enums::_ORIGIN;
    const engine::Vec3 p{30, 20, 0};
    const std::pair<O, engine::Vec3> cases[] = {
        {O::WorldSpace, p},
        {O::TopLeft, {30 - w / 2, o + 20, 0}},
        {O::TopRight, {w / 2 + 30, o + 20, 0}},
        {O::BottomLeft, {30 - w / 2, 20 - o, 0}},
        {O::BottomRight, {w / 2 + 30, 20 - o, 0}},
        {O::BottomCenter, {30, 20 - h / 2, 0}},
        {O::TopCenter, {30, h / 2 + 20, 0}},
        {O::RightCenter, {w / 2 + 30, 20, 0}},
        {O::LeftCenter, {30 - w / 2, 20, 0}},
        {O::ScreenPosition, {37, 28, 0}},
        {O::Center, p},  // an origin without a screen point
    };
    for (const auto& [origin, expected] : cases) {
        CGizmoBlockerManager::CGizmoBlocker blocker;
        blocker.m_AnchorOrigin = origin;
        blocker.m_Position = p;
        manager->m_Blockers = {blocker};
        manager->UpdateAnchors();
        const engine::Vec3 got = manager->m_Blockers[0].m_AnchorPosition;
        EXPECT_NEAR(got.x, expected.x, 1e-3) << engine::enumName(origin);
        EXPECT_NEAR(got.y, expected.y, 1e-3) << engine::enumName(origin);
    }
    // Linked to an object: that object's world position plus the position.
    engine::SceneObject* link = runtime->createObject("Link");
    link->transform().setPosition({100, -50, 0});
    // The blocker left from the last row still has position (30, 20), so the link gives 100 + 30 =
    // 130 and -50 + 20 = -30.
    manager->m_Blockers[0].m_LinkToObject = link;
    manager->UpdateAnchors();
    EXPECT_NEAR(manager->m_Blockers[0].m_AnchorPosition.x, 130, 1e-3);
    EXPECT_NEAR(manager->m_Blockers[0].m_AnchorPosition.y, -30, 1e-3);
}

TEST_F(UtilityTest, FeedbackOpensTheFirstEntryNamed) {
    auto* feedback = runtime->createObject("Feedback")->addComponent<CFeedbackManager>();
    engine::SceneObject* good = runtime->createObject("Good");
    engine::SceneObject* great = runtime->createObject("Great");
    good->setActive(false);
    great->setActive(false);
    feedback->m_Feedbacks = {{"WellDone", good}, {"GreatMove", great}};
    frame(0);
    EXPECT_EQ(CFeedbackManager::Instance(), feedback);

    feedback->ShowFeedback("nothing");
    EXPECT_FALSE(feedback->IsFeedbackOpen());
    feedback->ShowFeedback("");  // matches the first entry, and only that one
    EXPECT_TRUE(good->activeSelf());
    EXPECT_FALSE(great->activeSelf());
    // Closed again so that the open state checked below can come only from the second entry, which
    // is found although the case of the name differs.
    good->setActive(false);
    feedback->ShowFeedback("greatmove");
    EXPECT_TRUE(great->activeSelf());
    EXPECT_TRUE(feedback->IsFeedbackOpen());
}

TEST_F(UtilityTest, TheTimerSendsOnceAndEnablingStopsIt) {
    engine::SceneObject* obj = nullptr;
    // Created inactive so that the duration and messages are in place before the component is
    // first enabled.
    auto* timer = addInactive<CTimer>("Timer", obj);
    timer->m_Timer = 2;
    timer->m_OnTimeOutMessages = pingList();
    obj->setActive(true);
    // Must follow the activation, because enabling clears a running countdown. The ping comes on
    // step 128, which makes a step 1/64 of the timer's unit for a duration of 2.
    timer->ResetTimer();
    steps(127);
    EXPECT_EQ(probe->pings, 0);
    steps(1);
    EXPECT_EQ(probe->pings, 1);
    steps(200);
    EXPECT_EQ(probe->pings, 1);

    timer->ResetTimer();
    // Half of the 128 steps. Had the countdown survived the toggle, it would have run out well
    // within the 200 steps that follow.
    steps(64);
    obj->setActive(false);
    obj->setActive(true);  // enabling again cancels the countdown
    steps(200);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(UtilityTest, SeedsKeepTheirDistance) {
    auto* seeds = runtime->createObject("Seeds")->addComponent<CRandomSeed>();
    seeds->m_MinValue = 0;
    seeds->m_MaxValue = 10;
    seeds->Generate();
    EXPECT_EQ(seeds->m_Seeds.size(), 1u);  // every later draw is too close to the first

    seeds->m_MinValue = 999999;
    seeds->m_MaxValue = 2147483647;
    seeds->m_Amount = 40;
    seeds->Generate();
    // Compares neighbours in the list only. Candidates that fall too close are dropped, so the
    // count may end below m_Amount and is checked as an upper limit.
    for (std::size_t i = 1; i < seeds->m_Seeds.size(); ++i)
        EXPECT_GT(std::llabs(static_cast<long long>(seeds->m_Seeds[i]) - seeds->m_Seeds[i - 1]), 50000);
    const std::size_t first = seeds->m_Seeds.size();
    // Tops up the existing list: it may add nothing, but it neither shrinks the list nor passes
    // m_Amount.
    seeds->GenerateMoreSeeds();
    EXPECT_GE(seeds->m_Seeds.size(), first);
    EXPECT_LE(seeds->m_Seeds.size(), 40u);
}

TEST_F(UtilityTest, AGuidHasTheUsualForm) {
    auto* guid = runtime->createObject("Guid")->addComponent<CGuidGenerator>();
    guid->Generate();
    const std::string first = guid->m_GUID;
    // The fixed 4 and the [89ab] digit are the version and variant marks of a random UUID; the
    // letters must be lower case.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    guid->Generate();
    EXPECT_NE(guid->m_GUID, first);
    // Checks only that the component is registered under this name; no instance is made.
    EXPECT_NE(engine::Registry::find("CPassThru"), nullptr);
}

}  // namespace
