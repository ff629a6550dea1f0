// Quick taps on a sprite button: a press lifted on the very next frame, or pressed and lifted
// between two frames, still clicks on the press and releases on the lift, hit-tested where the
// finger was, whichever of the root and the touch controller runs first in the frame.
#include "fixtures/graphics/graphics_fixture.h"

namespace {

// Records the button lists it receives, with the sending sprite's name.
class QuickTapProbe : public engine::Behaviour {
public:
    std::vector<std::string> hits;

    static void describe(engine::ClassInfo& info) {
        info.target("Clicked", &QuickTapProbe::Clicked);
        info.target("Released", &QuickTapProbe::Released);
    }
    static std::string nameOf(engine::SceneObject* sender) { return sender ? sender->name() : "-"; }
    void Clicked(engine::SceneObject* s) { hits.push_back("click " + nameOf(s)); }
    void Released(engine::SceneObject* s) { hits.push_back("release " + nameOf(s)); }
};

}  // namespace

ENGINE_COMPONENT(QuickTapProbe, void)

namespace {

using Hits = std::vector<std::string>;

// How long the finger stays down, in frames the controller sees it held; 0 means pressed and
// lifted between the same two frames.
struct Press {
    const char* name;
    int heldFrames;
};
const Press kPresses[] = {{"same frame", 0}, {"next frame", 1}, {"two frames", 2}, {"five frames", 5}};

class QuickTapTest : public GraphicsTest {
protected:
    // The graphics scene, with the controller made before or after the root object: the order in
    // which the two run each frame is scene data.
    void makeScene(bool controllerFirst) {
        if (controllerFirst) makeController();
        makeGame([](Game& g) {
            g.m_UIData.m_DesignedScreenWidth = 200;
            g.m_UIData.m_DesignedScreenHeight = 200;
        });
        camera->transform().setLocalPosition({0, 0, -10});
        if (!controllerFirst) makeController();
        engine::SceneObject* atlasObject = runtime->createObject("Atlas");
        atlas = atlasObject->addComponent<Pellux::CAtlasManager>();
        atlas->AddSheetData("graphics/test_atlas.xml", "");
        atlas->m_AssetBundleManager = atlasObject->addComponent<CAssetBundleManager>();
        atlas->LoadTexturesFromAssetBundleManager("");
        frame();
        probe = runtime->createObject("Probe")->addComponent<QuickTapProbe>();
        makeButton("Left", {-50, 0});
        makeButton("Right", {50, 0});
        frames(20);  // past the guard every sprite has after being enabled
    }

    ComponentMessenger::MessageData record(const char* method) {
        ComponentMessenger::MessageData r;
        r.m_Script = probe;
        r.m_Methods = {method};
        r.m_Method = method;
        return r;
    }

    // A 40 x 40 single button, one of the root's click roots.
    void makeButton(const std::string& name, engine::Vec2 at) {
        CSprite* button = makeSprite(name, "test/white.png", [&](CSprite& s) {
            s.m_Misc.m_SetAsActualSize = true;
            s.m_Misc.m_AddToSize = {40, 40};
            s.transform().setPosition({at.x, at.y, 0});
            s.m_ButtonData.m_ButtonType = _ButtonType::Single;
            s.m_ButtonData.m_OnClick.push_back(record("Clicked"));
            s.m_ButtonData.m_OnRelease.push_back(record("Released"));
        });
        game->m_ProcessGenericClicks.emplace_back(&button->object());
    }

    // A press at a world point (screen = world + 100), then frames enough for the release to pass
    // and for the repeat guard to run out.
    void press(engine::Vec2 world, int heldFrames) {
        const engine::Vec2 at{world.x + 100, world.y + 100};
        engine::Input::current().fingerDown(0, at);
        if (heldFrames > 0) frames(heldFrames);
        engine::Input::current().fingerUp(0, at);
        frames(20);
    }

    QuickTapProbe* probe = nullptr;
};

TEST_F(QuickTapTest, EveryPressLengthClicksAndReleasesTheButtonUnderTheFinger) {
    for (bool controllerFirst : {false, true}) {
        for (const Press& p : kPresses) {
            SCOPED_TRACE(std::string(p.name) + (controllerFirst ? ", controller first" : ", root first"));
            TearDown();
            SetUp();
            makeScene(controllerFirst);

            press({-45, 5}, p.heldFrames);
            EXPECT_EQ(probe->hits, (Hits{"click Left", "release Left"}));

            // The next quick press elsewhere releases there, not where the last one was.
            probe->hits.clear();
            press({55, -5}, p.heldFrames);
            EXPECT_EQ(probe->hits, (Hits{"click Right", "release Right"}));

            // Beside both buttons nothing clicks or releases.
            probe->hits.clear();
            press({0, 60}, p.heldFrames);
            EXPECT_EQ(probe->hits, Hits{});
        }
    }
}

// Holding one press after a quick one keeps its own release point: what the last held frames
// converted, not the quick press's.
TEST_F(QuickTapTest, AHeldPressAfterAQuickOneReleasesWhereItWasHeld) {
    makeScene(false);
    press({-45, 5}, 1);
    probe->hits.clear();
    engine::Input::current().fingerDown(0, {155, 95});
    frames(3);
    engine::Input::current().fingerMove(0, {155, 150});  // slides off the right button
    frames(3);
    engine::Input::current().fingerUp(0, {155, 150});
    frames(20);
    EXPECT_EQ(probe->hits, (Hits{"click Right"})) << "lifted beside every button";
}

}  // namespace
