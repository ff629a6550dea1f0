// Camera and particle components: fog switched around one camera's drawing, the blur render
// texture on the 13th step, the particle-effect clean-up after its wait, named sorting layers, and
// the particle timing they rely on.
#include "modifier_fixture.h"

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
