// Camera and particle components: the orbiting look-at camera and the objects turned to a 3D
// camera, fog switched around one camera's drawing, the blur render texture on the 13th step, the
// particle-effect clean-up after its wait, named sorting layers, and the particle timing they rely on.
#include "modifier_fixture.h"

#include <cmath>

#include "engine/particles.h"
#include "engine/render_system.h"
#include "engine/screen.h"
#include "modifiers/camera_components.h"

namespace {

class CameraComponentTest : public ModifierTest {
protected:
    void SetUp() override {
        ModifierTest::SetUp();
        runtime->onRender = [this] { render->render(*runtime); };
    }
};

using Vantor::UI::Modifiers::CCameraLookAt;
using Vantor::UI::Modifiers::FaceCamera;

void expectNear(engine::Vec3 a, engine::Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
    EXPECT_NEAR(a.z, b.z, 0.01f) << what;
}

TEST_F(CameraComponentTest, LookAtOrbitsThePivotAtItsDistanceAndHeight) {
    struct Case {
        const char* name;
        float angle, distance, height;
        engine::Vec3 pivot, expected;
    };
    const Case cases[] = {
        {"angle 0", 0, 100, 100, {0, 0, 0}, {0, 70.71f, 70.71f}},
        {"angle 90, round a pivot", 90, 100, 100, {10, 5, -3}, {10 + 70.71f, 5 + 70.71f, -3}},
        {"level", 180, 50, 0, {0, 0, 0}, {0, 0, -50}},
        {"zero distance sits on the pivot", 0, 0, 100, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        engine::SceneObject* camObject = runtime->createObject("Orbit");
        auto* cam = camObject->addComponent<engine::Camera>();
        cam->orthographic = false;
        auto* look = runtime->createObject("LookAt")->addComponent<CCameraLookAt>();
        look->m_Camera = cam;
        look->m_CurrentAngle = c.angle;
        look->m_Distance = c.distance;
        look->m_CurrentHeight = c.height;
        look->m_PositionOffset = c.pivot;
        frame();
        expectNear(camObject->transform().position(), c.expected, c.name);
        if (c.distance > 0) {
            const engine::Vec3 toPivot = c.pivot - c.expected;
            const float len = std::sqrt(toPivot.x * toPivot.x + toPivot.y * toPivot.y + toPivot.z * toPivot.z);
            expectNear(camObject->transform().forward(), {toPivot.x / len, toPivot.y / len, toPivot.z / len},
                       std::string(c.name) + ": looks at the pivot");
        }
        runtime->destroy(camObject);
        runtime->destroy(&look->object());
        frame(0);
    }
}

TEST_F(CameraComponentTest, LookAtFollowsATrackedObjectScalesByAspectOnceAndLoopsItsAngle) {
    engine::Screen::setSize(1000, 500);
    Game::Instance()->ResetCameraOrientation(1);
    frame();
    engine::SceneObject* camObject = runtime->createObject("Orbit");
    auto* cam = camObject->addComponent<engine::Camera>();
    engine::SceneObject* tracked = runtime->createObject("Tracked");
    tracked->transform().setPosition({30, 99, 40});
    auto* look = runtime->createObject("LookAt")->addComponent<CCameraLookAt>();
    look->m_Camera = cam;
    look->m_TrackPosition = tracked;
    look->m_PositionOffset = {0, 7, 0};
    look->m_CurrentHeight = 0;
    look->m_Distance = 10;
    look->m_ModifyDistanceUsingApect = true;
    look->m_Anim.m_UseAnim = true;
    look->m_Anim.m_Anim = line(0, 0, 1, 90);
    steps(1);
    EXPECT_FLOAT_EQ(look->m_Distance, 20);
    EXPECT_FALSE(look->m_ModifyDistanceUsingApect);
    EXPECT_FLOAT_EQ(look->m_Anim.MaxTime(), 1);
    EXPECT_EQ(look->m_PositionOffset, (engine::Vec3{30, 7, 40})) << "x and z follow, y stays";
    steps(31);  // half a second in: 45 degrees
    EXPECT_NEAR(look->m_CurrentAngle, 45, 0.01f);
    expectNear(camObject->transform().position(), {30 + 20 * 0.70711f, 7, 40 + 20 * 0.70711f}, "at 45 degrees");
    steps(32);  // the timer wraps at its maximum
    EXPECT_NEAR(look->m_CurrentAngle, 0, 0.01f);
    EXPECT_FLOAT_EQ(look->m_Distance, 20) << "scaled only once";
}

TEST_F(CameraComponentTest, FaceCameraTakesTheFirst3DCamerasOrientation) {
    auto* face = runtime->createObject("Billboard")->addComponent<FaceCamera>();
    frame();
    EXPECT_EQ(face->transform().rotation(), engine::Quaternion::identity()) << "no 3D camera: nothing";
    engine::SceneObject* camObject = runtime->createObject("3D");
    auto* cam = camObject->addComponent<engine::Camera>();
    cam->orthographic = false;
    camObject->transform().setPosition({0, 10, -10});
    camObject->transform().lookAt({0, 0, 0});
    Game::Instance()->m_3DCameraArray = {cam};
    frame();
    expectNear(face->transform().forward(), camObject->transform().forward(), "forward");
    expectNear(face->transform().up(), camObject->transform().up(), "up");
    EXPECT_EQ(face->transform().position(), (engine::Vec3{0, 0, 0})) << "it only turns";
}

TEST_F(CameraComponentTest, CFaceCameraCopiesTheCameraJustBeforeItsOwnCameraDraws) {
    engine::SceneObject* source = runtime->createObject("Source");
    source->transform().setPosition({5, 6, 7});
    source->transform().lookAt({5, 0, 0});
    engine::SceneObject* own = runtime->createObject("Follower");
    own->addComponent<engine::Camera>()->depth = 3;
    auto* follow = own->addComponent<CFaceCamera>();
    frame();
    EXPECT_EQ(own->transform().position(), (engine::Vec3{0, 0, 0})) << "no camera set";
    follow->m_3DCamera = source->addComponent<engine::Camera>();
    source->getComponent<engine::Camera>()->setEnabled(false);
    frame();
    expectNear(own->transform().position(), {5, 6, 7}, "position");
    expectNear(own->transform().forward(), source->transform().forward(), "forward");
}

TEST_F(CameraComponentTest, FogIsSwitchedOnlyForTheCameraItSitsOn) {
    engine::SceneObject* second = runtime->createObject("Second");
    auto* fogCamera = second->addComponent<engine::Camera>();
    fogCamera->depth = 5;
    auto* fog = second->addComponent<CFogPerCamera>();
    engine::RenderSettings::fog = false;
    frame();
    ASSERT_EQ(render->drawLists().size(), 2u);
    EXPECT_FALSE(render->drawLists()[0].fog);
    EXPECT_TRUE(render->drawLists()[1].fog);
    EXPECT_FALSE(engine::RenderSettings::fog) << "restored after that camera";

    fog->m_EnableFog = false;
    engine::RenderSettings::fog = true;
    frame();
    EXPECT_TRUE(render->drawLists()[0].fog);
    EXPECT_FALSE(render->drawLists()[1].fog);
    EXPECT_TRUE(engine::RenderSettings::fog);

    second->setActive(false);  // no longer told
    fogCamera->depth = 5;
    frame();
    EXPECT_TRUE(engine::RenderSettings::fog);
    engine::RenderSettings::fog = false;
}

TEST_F(CameraComponentTest, BlurTextureIsMadeOnTheThirteenthStep) {
    struct Case {
        int width, height;
        float size;
        int textureWidth, textureHeight;
    };
    for (const Case c : {Case{1920, 1080, 256, 455, 256}, Case{540, 960, 256, 144, 256}, Case{1000, 1000, 100.5f, 100, 100}}) {
        engine::Screen::setSize(c.width, c.height);
        Game::Instance()->ResetCameraOrientation(1);
        frame();
        ASSERT_EQ(Game::Instance()->m_UIData.m_PixelWidth, static_cast<float>(c.width));
        engine::SceneObject* blurCamera = runtime->createObject("BlurCamera");
        auto* cam = blurCamera->addComponent<engine::Camera>();
        auto material = std::make_shared<engine::Material>();
        auto* blur = runtime->createObject("Blur")->addComponent<CBlurTextureSettings>();
        blur->m_Size = c.size;
        blur->m_Camera = cam;
        blur->m_BlurMaterial = material;
        steps(12);
        EXPECT_EQ(blur->m_TestTexture, nullptr);
        EXPECT_EQ(render->drawLists().size(), 2u);
        steps(1);
        ASSERT_NE(blur->m_TestTexture, nullptr);
        const engine::RenderTexture& t = *blur->m_TestTexture;
        EXPECT_EQ(t.width(), c.textureWidth);
        EXPECT_EQ(t.height(), c.textureHeight);
        EXPECT_EQ(t.depth(), 24);
        EXPECT_EQ(t.format(), engine::RenderTexture::Format::ARGB32);
        EXPECT_EQ(t.antiAliasing, 2);
        EXPECT_EQ(t.filterMode, engine::RenderTexture::FilterMode::Bilinear);
        EXPECT_EQ(t.name, "TempTexture");
        EXPECT_EQ(cam->targetTexture, blur->m_TestTexture);
        EXPECT_EQ(material->mainTexture, t.texture());
        EXPECT_EQ(material->mainTexture->width(), c.textureWidth);
        EXPECT_EQ(render->drawLists().size(), 1u) << "a camera drawing into the texture leaves the screen";
        auto made = blur->m_TestTexture;
        steps(20);
        EXPECT_EQ(blur->m_TestTexture, made) << "once";
        runtime->destroy(blurCamera);
        runtime->destroy(&blur->object());
        frame(0);
    }
}

TEST_F(CameraComponentTest, ParticlesLiveTheirLifetimeAfterEmissionEnds) {
    auto* ps = runtime->createObject("Effect")->addComponent<engine::ParticleSystem>();
    ps->duration = 1;
    ps->rate = 10;
    ps->startLifetime = 0.5f;
    steps(32);  // 0.5 s: births at 0, 0.1, ... 0.5, those after 0 still alive
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->IsAlive());
    steps(64);  // 1.5 s
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_EQ(ps->particleCount(), 0);
}

class AutoDestroyTest : public ModifierTest {
protected:
    CAutoDestroyParticleSystem* make(bool destroy, bool hide, engine::SceneObject* target = nullptr) {
        engine::SceneObject* obj = runtime->createObject("Effect");
        effect = obj;
        system = obj->addComponent<engine::ParticleSystem>();
        system->rate = 0;  // no particles: done at once
        system->duration = 0.01f;
        auto* a = obj->addComponent<CAutoDestroyParticleSystem>();
        a->m_DestroyOnEnd = destroy;
        a->m_HideOnEnd = hide;
        a->m_Object = target;
        a->m_OnFinishedMessages = pingList();
        return a;
    }
    engine::SceneObject* effect = nullptr;
    engine::ParticleSystem* system = nullptr;
};

TEST_F(AutoDestroyTest, WaitsAQuarterSecondThenHandlesTheTarget) {
    struct Case {
        const char* name;
        bool destroy, hide;
        int pingsAfterMore;  // pings after 10 more steps
    };
    const Case cases[] = {{"destroy", true, false, 1}, {"hide", false, true, 1}, {"neither", false, false, 11}};
    for (const Case& c : cases) {
        probe->pings = 0;
        make(c.destroy, c.hide);
        engine::Ref<engine::SceneObject> ref = effect;
        steps(15);
        EXPECT_EQ(probe->pings, 0) << c.name << ": not before 0.25 s";
        steps(1);
        EXPECT_EQ(probe->pings, 1) << c.name;
        steps(10);
        EXPECT_EQ(probe->pings, c.pingsAfterMore) << c.name;
        if (c.destroy) {
            EXPECT_FALSE(ref) << c.name;
        } else {
            EXPECT_EQ(ref->activeSelf(), !c.hide) << c.name;
        }
        if (ref) runtime->destroy(ref.get());
        frame(0);
    }
}

TEST_F(AutoDestroyTest, EnablingAgainRestartsTheWaitAndATargetCanBeAnotherObject) {
    engine::SceneObject* other = runtime->createObject("Other");
    CAutoDestroyParticleSystem* a = make(false, true, other);
    steps(10);
    a->setEnabled(false);
    a->setEnabled(true);
    steps(15);
    EXPECT_EQ(probe->pings, 0);
    steps(1);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_TRUE(effect->activeSelf());
}

TEST_F(AutoDestroyTest, LiveParticlesKeepItWaiting) {
    make(true, false);
    system->rate = 10;
    system->duration = 1;
    system->startLifetime = 0.5f;
    system->Play();
    steps(64);
    EXPECT_EQ(probe->pings, 0);
    steps(40);  // the last particle is gone at 1.5 s
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(CameraComponentTest, SortingLayerByName) {
    engine::SortingLayers::names() = {"Default", "Background", "Effects"};
    struct Case {
        const char* name;
        int layer;
    };
    for (const Case c : {Case{"Effects", 2}, Case{"Default", 0}, Case{"Nowhere", 7}}) {
        engine::SceneObject* obj = runtime->createObject("Effect");
        auto* ps = obj->addComponent<engine::ParticleSystem>();
        ps->renderer()->sortingLayer = 7;
        auto* sorting = obj->addComponent<CParticleSystemSortingLayer>();
        sorting->m_SortingLayer = c.name;
        sorting->m_System = ps;
        frame();
        EXPECT_EQ(ps->renderer()->sortingLayer, c.layer) << c.name;
        runtime->destroy(obj);
        frame(0);
    }
    engine::SortingLayers::names() = {"Default"};
}

}  // namespace
