#include "modifier_fixture.h"
#include "modifiers/camera_modifier.h"

namespace {

class CameraModifierTest : public ModifierTest {
protected:
    // A second 2D camera that the modifier moves too; the root's camera starts at (10, 20, -100).
    CCameraModifier* make(std::vector<CCameraModifier::CModifier> modifiers, bool loop = false) {
        camera->object().transform().setPosition({10, 20, -100});
        other = runtime->createObject("Other")->addComponent<engine::Camera>();
        auto* modifier = runtime->createObject("CameraAnim")->addComponent<CCameraModifier>();
        modifier->m_2DCameras = {camera, other};
        modifier->m_Modifiers = std::move(modifiers);
        modifier->m_Loop = loop;
        modifier->m_OnFinishedAnimMessages = pingList();
        steps(1);  // the first step takes the start position
        return modifier;
    }
    static CCameraModifier::CModifier curve(CCameraModifier::_Type type, float from, float to, float seconds = 1) {
        CCameraModifier::CModifier m;
        m.m_Type = type;
        m.m_DataCurve = line(0, from, seconds, to);
        return m;
    }
    engine::Vec3 at(engine::Camera* c) const { return c->object().transform().position(); }

    engine::Camera* other = nullptr;
};

TEST_F(CameraModifierTest, OffsetsMoveEveryListedCameraFromTheFirstOnesStart) {
    auto* modifier = make({curve(CCameraModifier::_Type::PositionX, 0, 50)});
    modifier->Play("");
    steps(32);
    EXPECT_NEAR(at(camera).x, 35, 1e-3);
    EXPECT_EQ(probe->pings, 0);
    steps(32);
    EXPECT_NEAR(at(camera).x, 60, 1e-3);
    EXPECT_NEAR(at(camera).y, 20, 1e-3);
    // Both cameras sit at the first one's start plus the offsets.
    EXPECT_NEAR(at(other).x, 60, 1e-3);
    EXPECT_NEAR(at(other).y, 20, 1e-3);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FALSE(modifier->m_Running);
    steps(64);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(CameraModifierTest, ALoopStartsAgainAndSendsEverySecond) {
    make({curve(CCameraModifier::_Type::PositionY, 0, 40)}, true)->Play("");
    steps(64);
    EXPECT_EQ(probe->pings, 1);
    steps(1);
    EXPECT_NEAR(at(camera).y, 20 + 40.0f / 64, 1e-3);  // back at the start, one step in
    steps(63);
    EXPECT_EQ(probe->pings, 2);
}

TEST_F(CameraModifierTest, WithoutModifiersItFinishesInItsFirstRunningStep) {
    auto* modifier = make({});
    steps(3);
    EXPECT_EQ(probe->pings, 0);
    modifier->Play("");
    steps(1);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(CameraModifierTest, TheZoomReachesThe2DCameras) {
    frame(1);
    const float size = camera->orthographicSize;
    const float metric = game->m_UIData.m_OrthographicSize;
    ASSERT_GT(size, 0);
    make({curve(CCameraModifier::_Type::Orthographic, 1, 0.5f)})->Play("");
    steps(64);
    frame(1);
    EXPECT_NEAR(game->m_UIData.m_OrthoSizeScale, 0.5f, 1e-4);
    EXPECT_NEAR(camera->orthographicSize, size * 0.5f, 1e-2);
    // The screen metrics stay the design's: anchoring is not moved by a zoom.
    EXPECT_NEAR(game->m_UIData.m_OrthographicSize, metric, 1e-3);
}

}  // namespace
