// Sprite frame and texture-coordinate modifiers: frame timing, finish and loop of CSpriteAnim with
// its trim compensation, Reset arguments (good and bad), unknown frame images; both curves of
// CSpriteUVManipulation and where its shift goes (the sprite's own quad, never the shared image
// record; the material offset); the parallax offset; resetting sprites; the per-language image.
#include "fixtures/graphics/graphics_fixture.h"
#include "modifier_fixture.h"

#include "core/localization.h"
#include "modifiers/sprite_modifiers.h"

namespace {

constexpr float kFrame = 0.05f;  // half the frame time: the countdown lands exactly on 0

class SpriteModifierTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene([](Game& g) {
            g.m_LogSettings.m_LogTypes = (1 << 18) - 1;
            g.m_LogSettings.m_OnScreen = false;
        });
        probe = runtime->createObject("Probe")->addComponent<ModProbe>();
        // Trim rectangles (x and w are compared) that differ between the three images.
        trim("test/quadrants.png", {2, 0, 0, 6});
        trim("test/panel.png", {5, 0, 0, 1});
        trim("test/white.png", {0, 0, 0, 10});
    }
    void trim(const std::string& image, engine::Vec4 t) { atlas->Get(image)->m_MetaData.m_TrimPosition = t; }

    MessageList pingList() {
        ComponentMessenger::MessageData record;
        record.m_Script = probe;
        record.m_Methods = {"Ping"};
        record.m_Method = "Ping";
        return {record};
    }

    // A sprite on the first image and an animation of the three images, set up but not running.
    CSpriteAnim* makeAnim(bool loop, std::vector<std::string> frames = {"test/quadrants.png", "test/panel.png",
                                                                        "test/white.png"}) {
        CSpriteAnim* anim = nullptr;
        sprite = makeSprite("Animated", "test/quadrants.png", [&](CSprite& s) {
            anim = s.object().addComponent<CSpriteAnim>();
            anim->m_SpriteQuad = &s;
            anim->m_Loop = loop;
            anim->m_StartOnEnable = false;
            anim->m_FrameTime = 0.1f;
            for (const std::string& f : frames) anim->m_FrameData.push_back({f, {}, nullptr});
            anim->m_OnFinishMessages = pingList();
        });
        frame(1, kFrame);  // set-up
        return anim;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame(1, kFrame);
    }

    ModProbe* probe = nullptr;
    CSprite* sprite = nullptr;
};

TEST_F(SpriteModifierTest, FramesChangeEveryFrameTimeAndTheLastStaysWithoutLoop) {
    struct Case {
        bool loop;
        int pings;           // after 0.3 s
        const char* image;   // shown after 0.3 s
        int frame;
    };
    for (const Case c : {Case{false, 1, "test/white.png", 2}, Case{true, 0, "test/quadrants.png", 0}}) {
        probe->pings = 0;
        CSpriteAnim* anim = makeAnim(c.loop);
        anim->Play("");
        EXPECT_EQ(sprite->m_Misc.m_Filename, "test/quadrants.png");  // Play shows nothing yet
        frames(1);
        EXPECT_EQ(anim->m_FrameID, 0);
        frames(1);  // 0.1 s
        EXPECT_EQ(anim->m_FrameID, 1);
        EXPECT_EQ(sprite->m_Misc.m_Filename, "test/panel.png");
        frames(2);  // 0.2 s
        EXPECT_EQ(sprite->m_Misc.m_Filename, "test/white.png");
        EXPECT_EQ(probe->pings, 0);
        frames(2);  // 0.3 s
        EXPECT_EQ(probe->pings, c.pings) << "loop " << c.loop;
        EXPECT_EQ(sprite->m_Misc.m_Filename, c.image) << "loop " << c.loop;
        EXPECT_EQ(anim->m_FrameID, c.frame);
        EXPECT_EQ(anim->m_Started, c.loop);
        frames(8);
        EXPECT_EQ(probe->pings, c.pings) << "the finish list goes once";
        runtime->destroy(&sprite->object());
        frame(0);
    }
}

TEST_F(SpriteModifierTest, EachFrameIsShiftedByItsTrimAgainstTheFirstImage) {
    CSpriteAnim* anim = makeAnim(false);
    // Reference: the sprite's own image, trim x 2 and w 6.
    EXPECT_EQ(anim->m_FrameData[0].m_Offset, (engine::Vec2{0, 0}));
    EXPECT_EQ(anim->m_FrameData[1].m_Offset, (engine::Vec2{2 - 5, 6 - 1}));
    EXPECT_EQ(anim->m_FrameData[2].m_Offset, (engine::Vec2{2 - 0, 6 - 10}));
    EXPECT_EQ(anim->m_ActualFrameCount, 3);
    sprite->m_Anchor = enums::_ORIGIN::Inherited;  // placed by its offset
    anim->Reset("1");
    EXPECT_FLOAT_EQ(sprite->m_Offset.x, 3);
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, -5);
    EXPECT_NEAR(sprite->transform().localPosition().x, 3, 1e-3);
    EXPECT_NEAR(sprite->transform().localPosition().y, -5, 1e-3);
}

TEST_F(SpriteModifierTest, ResetShowsTheFrameAtOnceAndABadNumberChangesNothing) {
    struct Case {
        const char* argument;
        int frame;  // -1: unchanged (frame 1 stays)
        bool running;
    };
    const Case cases[] = {
        {"2,play", 2, true}, {"2", 2, false}, {"2,PLAY", 2, true}, {"", 0, false},
        {"x", -1, false},    {"7", -1, false}, {"-1", -1, false},  {"1.5", -1, false}, {",play", -1, false},
    };
    for (const Case& c : cases) {
        CSpriteAnim* anim = makeAnim(false);
        anim->Reset("1");
        ASSERT_EQ(sprite->m_Misc.m_Filename, "test/panel.png");
        anim->Reset(c.argument);
        const int expected = c.frame < 0 ? 1 : c.frame;
        EXPECT_EQ(anim->m_FrameID, expected) << c.argument;
        EXPECT_EQ(sprite->m_Misc.m_Filename, anim->m_FrameData[static_cast<std::size_t>(expected)].m_Resource) << c.argument;
        EXPECT_EQ(anim->m_Started, c.running) << c.argument;
        runtime->destroy(&sprite->object());
        frame(0);
    }
}

TEST_F(SpriteModifierTest, PauseTakesEnableAndDisable) {
    CSpriteAnim* anim = makeAnim(true);
    anim->Play("");
    anim->Pause("Enable");
    frames(4);
    EXPECT_EQ(anim->m_FrameID, 0);
    anim->Pause("other");
    EXPECT_FALSE(anim->m_Started);
    anim->Pause("DISABLE");
    frames(2);
    EXPECT_EQ(anim->m_FrameID, 1);
}

TEST_F(SpriteModifierTest, AnUnknownFrameImageGetsNoOffsetAndALogLine) {
    CSpriteAnim* anim = makeAnim(false, {"test/panel.png", "test/nothing.png"});
    EXPECT_EQ(anim->m_FrameData[1].m_ImageData, nullptr);
    EXPECT_EQ(anim->m_FrameData[1].m_Offset, (engine::Vec2{0, 0}));
    EXPECT_TRUE(engine::Console::contains("unknown frame image \"test/nothing.png\""));
    anim->Reset("1");  // shown without a crash
    EXPECT_EQ(sprite->m_Misc.m_Filename, "test/nothing.png");
}

// ---- texture coordinates ---------------------------------------------------------------------

class UVManipulationTest : public SpriteModifierTest {
protected:
    CSpriteUVManipulation* make(bool loop) {
        sprite = makeSprite("Scrolled", "test/white.png");
        other = makeSprite("Same image", "test/white.png");
        frame();
        auto* uv = runtime->createObject("UV")->addComponent<CSpriteUVManipulation>();
        uv->m_Quad = sprite;
        uv->m_UAnimate = engine::AnimationCurve::linear(0, 0, 2, 1);
        uv->m_VAnimate = engine::AnimationCurve::linear(0, 0, 1, 0.5f);
        uv->m_Loop = loop;
        uv->m_OnFinishedMessages = pingList();
        return uv;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 64 + 0.5f); ++i) frame(1, 1.0f / 64);
    }
    CSprite* other = nullptr;
};

TEST_F(UVManipulationTest, BothCurvesRunOnTheirOwnAndTheListGoesWhenBothEnd) {
    CSpriteUVManipulation* uv = make(false);
    uv->Play("reset");
    frame(1, 1.0f / 64);  // the pending start: both timers at 0
    EXPECT_EQ(uv->m_UV, (engine::Vec4{0, 0, 1, 1}));
    seconds(1);
    EXPECT_NEAR(uv->m_UV.y, 0.5f, 1e-5);
    EXPECT_NEAR(uv->m_UV.w, 1.5f, 1e-5);
    EXPECT_NEAR(uv->m_UV.x, 0.5f, 1e-5);
    EXPECT_EQ(probe->pings, 0);
    seconds(0.5f);
    EXPECT_NEAR(uv->m_UV.y, 0.5f, 1e-5) << "the shorter curve stays at its end";
    seconds(0.5f);
    EXPECT_NEAR(uv->m_UV.x, 1, 1e-5);
    EXPECT_NEAR(uv->m_UV.z, 2, 1e-5);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FALSE(uv->m_AnimStarted);
    seconds(1);
    EXPECT_EQ(probe->pings, 1);

    // The shift is the sprite's own: its quad has the rectangle, the image record and another
    // sprite showing the same image keep theirs, also after they are built again.
    const engine::Vec4 image = atlas->Get("test/white.png")->m_MetaData.m_UV;
    const auto& uvs = sprite->m_InternalQuadData.m_Quads[0].m_SingleUVs;
    EXPECT_NEAR(uvs[0].x, 1, 1e-5);
    EXPECT_NEAR(uvs[2].x, 2, 1e-5);
    other->Generate(false, true, true);
    EXPECT_EQ(atlas->Get("test/white.png")->m_MetaData.m_UV, image);
    const auto& otherUV = other->m_Components.m_Renderer->mesh.uv;
    ASSERT_FALSE(otherUV.empty());
    EXPECT_NEAR(otherUV[0].x, image.x, 1e-6);
    const auto& drawn = sprite->m_Components.m_Renderer->mesh.uv;
    ASSERT_FALSE(drawn.empty());
    EXPECT_NEAR(drawn[0].x, 1, 1e-5);
}

TEST_F(UVManipulationTest, ALoopWrapsEachTimerAndNeverFinishes) {
    CSpriteUVManipulation* uv = make(true);
    uv->Play("reset");
    frame(1, 1.0f / 64);
    seconds(2.5f);
    EXPECT_NEAR(uv->m_TimerThroughHorizontalAnim, 0.5f, 1e-4);
    EXPECT_NEAR(uv->m_TimerThroughVerticalAnim, 0.5f, 1e-4);
    seconds(6);
    EXPECT_EQ(probe->pings, 0);
    EXPECT_TRUE(uv->m_AnimStarted);
}

TEST_F(UVManipulationTest, BackwardsRunsFromTheEndsToZero) {
    CSpriteUVManipulation* uv = make(false);
    uv->Play("back");
    EXPECT_FLOAT_EQ(uv->m_TimerThroughHorizontalAnim, 2);
    EXPECT_FLOAT_EQ(uv->m_TimerThroughVerticalAnim, 1);
    seconds(1);
    EXPECT_NEAR(uv->m_UV.x, 0.5f, 1e-4);
    EXPECT_NEAR(uv->m_UV.y, 0, 1e-4);
    seconds(1);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_NEAR(uv->m_UV.x, 0, 1e-4);
}

TEST_F(UVManipulationTest, PauseStopsTheTimersAndPlayGoesOn) {
    CSpriteUVManipulation* uv = make(false);
    uv->Play("reset");
    frame(1, 1.0f / 64);
    seconds(0.5f);
    uv->Pause("");
    seconds(1);
    EXPECT_NEAR(uv->m_TimerThroughHorizontalAnim, 0.5f, 1e-4);
    uv->Play("");
    seconds(0.5f);
    EXPECT_NEAR(uv->m_TimerThroughHorizontalAnim, 1, 1e-4);
}

TEST_F(UVManipulationTest, TheTextureOffsetVariantWritesTheMaterialAndLeavesTheQuad) {
    CSpriteUVManipulation* uv = make(false);
    uv->m_UseTextureOffset = true;
    sprite->m_Components.m_Renderer->material = std::make_shared<engine::Material>(*sprite->m_Components.m_Renderer->material);
    const auto before = sprite->m_InternalQuadData.m_Quads[0].m_SingleUVs;
    uv->Play("reset");
    frame(1, 1.0f / 64);
    seconds(1);
    EXPECT_NEAR(sprite->m_Components.m_Renderer->material->textureOffset.x, 0.5f, 1e-5);
    EXPECT_NEAR(sprite->m_Components.m_Renderer->material->textureOffset.y, 0.5f, 1e-5);
    EXPECT_EQ(sprite->m_InternalQuadData.m_Quads[0].m_SingleUVs, before);
}

TEST_F(UVManipulationTest, WithoutASpriteNothingHappens) {
    auto* uv = runtime->createObject("UV")->addComponent<CSpriteUVManipulation>();
    uv->m_UAnimate = engine::AnimationCurve::linear(0, 0, 1, 1);
    uv->Play("reset");
    seconds(2);
    SUCCEED();
}

TEST_F(SpriteModifierTest, TheParallaxOffsetFollowsTheTrackedObject) {
    auto material = std::make_shared<engine::Material>();
    material->textureOffset = {3, 3};
    engine::SceneObject* tracked = runtime->createObject("Tracked");
    tracked->transform().setPosition({10, -20, 5});
    engine::SceneObject* holder = runtime->createObject("Parallax");
    holder->setActive(false);
    auto* parallax = holder->addComponent<Vantor::UV::Modifiers::CUVModifier>();
    parallax->m_Material = material;
    parallax->m_OffsetMultiplier = {0.5f, 0.25f};
    holder->setActive(true);
    EXPECT_EQ(material->textureOffset, (engine::Vec2{0, 0}));
    parallax->m_ObjectToTrack = tracked;
    frame();
    EXPECT_EQ(material->textureOffset, (engine::Vec2{5, -5}));
    EXPECT_EQ(parallax->m_UVOffsetPosition, (engine::Vec3{5, -5, 0}));
}

TEST_F(SpriteModifierTest, SetSpriteQuadInfoResetsOnlyWhatItIsAskedTo) {
    CSprite* a = makeSprite("A", "test/white.png");
    frame();
    a->transform().setPosition({30, 40, 0});
    a->m_Rotation = 45;
    a->m_Scale = 3;
    auto* reset = runtime->createObject("Reset")->addComponent<CSetSpriteQuadInfo>();
    reset->m_QuadList = {a};
    reset->m_Position = {5, 6, 0};
    reset->m_Rotation = 10;
    reset->m_Scale = 2;
    reset->m_Alpha = 0.5f;
    reset->m_ResetScale = false;
    reset->Reset("");
    EXPECT_EQ(a->transform().position(), (engine::Vec3{5, 6, 0}));
    EXPECT_FLOAT_EQ(a->m_Rotation, 10);
    EXPECT_FLOAT_EQ(a->m_Scale, 3);
    EXPECT_FLOAT_EQ(a->m_ColourAndMaterial.m_Colour.a, 0.5f);
}

TEST_F(SpriteModifierTest, LocaleGraphicTakesTheForcedLanguagesImageOnce) {
    struct Case {
        SystemLanguage forced;
        const char* image;
    };
    const Case cases[] = {{SystemLanguage::French, "test/white.png"},
                          {SystemLanguage::German, "test/panel.png"},
                          {SystemLanguage::Italian, "test/quadrants.png"}};  // no entry: unchanged
    for (const Case& c : cases) {
        engine::SceneObject* l = runtime->createObject("Localization");
        auto* localization = l->addComponent<CLocalization>();
        localization->m_ForcedLanguage = c.forced;
        CSprite* s = makeSprite("Localised", "test/quadrants.png");
        auto* graphic = s->object().addComponent<CLocaleGraphic>();
        graphic->m_Quad = s;
        graphic->m_LocaleData = {{SystemLanguage::French, "test/white.png"},
                                 {SystemLanguage::German, "test/panel.png"},
                                 {SystemLanguage::French, "test/panel.png"}};
        frame();
        EXPECT_EQ(s->m_Misc.m_Filename, c.image);
        EXPECT_TRUE(graphic->m_Initialised);
        // A later change of language does not swap the image again.
        localization->m_ForcedLanguage = SystemLanguage::German;
        frame();
        EXPECT_EQ(s->m_Misc.m_Filename, c.image);
        runtime->destroy(&s->object());
        runtime->destroy(l);
        frame(0);
    }
}

}  // namespace
