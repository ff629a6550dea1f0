// Fading lists of graphics along curves, and the queue that makes objects transparent, stepped in
// exact 1/64 s physics steps.
#include "modifier_fixture.h"
#include "engine/message.h"
#include "modifiers/fades.h"

#include <cmath>
#include <stdexcept>

namespace {

// A graphic whose rebuild fails, to show that one bad graphic does not stop a fade.
class BrokenGraphic : public CBaseGraphic {
public:
    static void describe(engine::ClassInfo&) {}
    void Generate(bool, bool, bool) override { throw std::runtime_error("no mesh to build"); }
};

}  // namespace

ENGINE_COMPONENT(BrokenGraphic, CBaseGraphic)

namespace {

using State = CFadeGraphicsArray::_State;
using Type = CFadeGraphicsArray::_FadeTypeOnEnable;

class FadeTest : public ModifierTest {
protected:
    // A dialog object (inactive until `open`) with a fade on two graphics of maximum alpha 0.8,
    // curves rising from 0 to 1 over [0, 1], and its fade-in list to probe `in`.
    void SetUp() override {
        ModifierTest::SetUp();
        in = makeProbe("In");
        out = makeProbe("Out");
        dialog = runtime->createObject("Dialog");
        dialog->setActive(false);
        fade = dialog->addComponent<CFadeGraphicsArray>();
        fade->m_FadeOnAnim = line(0, 0, 1, 1);
        fade->m_FadeOffAnim = line(0, 0, 1, 1);
        fade->m_OnFadeIn = pingList(in);
        fade->m_OnFadeOut = pingList(out);
        for (const char* name : {"Panel", "Title"}) {
            auto* g = runtime->createObject(name, dialog)->addComponent<CBaseGraphic>();
            g->m_ColourAndMaterial.m_MaxAlpha = 0.8f;
            g->m_ColourAndMaterial.m_Colour.a = 0.3f;
            graphics.push_back(g);
            fade->m_GraphicObjects.emplace_back(g);
        }
    }
    void open() {
        dialog->setActive(true);
        frame(0);
    }
    float alpha(std::size_t i = 0) const { return graphics[i]->m_ColourAndMaterial.m_Colour.a; }

    ModProbe* in = nullptr;
    ModProbe* out = nullptr;
    engine::SceneObject* dialog = nullptr;
    CFadeGraphicsArray* fade = nullptr;
    std::vector<CBaseGraphic*> graphics;
};

TEST_F(FadeTest, EnablingFadesOnToTheMaximumAlphaAndReportsOnce) {
    State stateWhenListSent = State::None;
    bool runningWhenListSent = false;
    fade->m_OnEnableMessages = pingList();
    probe->onPing = [&] {
        stateWhenListSent = fade->m_State;
        runningWhenListSent = fade->m_AnimStarted;
    };
    open();
    EXPECT_EQ(probe->pings, 1) << "the enable list, once";
    EXPECT_EQ(stateWhenListSent, State::FadeOn) << "sent after the fade was armed";
    EXPECT_TRUE(runningWhenListSent);
    steps(32);
    EXPECT_FLOAT_EQ(alpha(0), 0.4f);
    EXPECT_FLOAT_EQ(alpha(1), 0.4f);
    EXPECT_EQ(in->pings, 0);
    steps(32);
    EXPECT_FLOAT_EQ(alpha(0), 0.8f);
    EXPECT_EQ(in->pings, 1);
    EXPECT_EQ(fade->m_State, State::StaticOn);
    EXPECT_FALSE(fade->m_AnimStarted);
    graphics[0]->m_ColourAndMaterial.m_Colour.a = 0.1f;
    steps(10);
    EXPECT_FLOAT_EQ(alpha(0), 0.1f) << "nothing is written after the end";
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(FadeTest, FadeOffRunsTheEnableTypesCurveBackwards) {
    open();
    steps(64);
    fade->Fade("OFF");
    EXPECT_EQ(fade->m_State, State::FadeOff);
    steps(16);
    EXPECT_FLOAT_EQ(alpha(), 0.8f * 0.75f);
    steps(48);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_EQ(out->pings, 1);
    EXPECT_EQ(fade->m_State, State::StaticOff);
}

TEST_F(FadeTest, InstantOnInCapitalsShowsEverythingInTheNextStep) {
    fade->m_FadeTypeOnEnable = Type::None;
    open();
    fade->m_FadeTypeOnEnable = Type::FadeOn;
    fade->Fade("INSTANTON");
    EXPECT_FLOAT_EQ(alpha(), 0.3f);
    steps(1);
    EXPECT_FLOAT_EQ(alpha(0), 0.8f);
    EXPECT_FLOAT_EQ(alpha(1), 0.8f);
    EXPECT_EQ(in->pings, 1);
    EXPECT_EQ(fade->m_State, State::StaticOn);
}

TEST_F(FadeTest, InstantOffClearsAtOnceAndARunningFadeRaisesAgain) {
    open();
    steps(32);
    fade->Fade("instantoff");
    EXPECT_FLOAT_EQ(alpha(0), 0);
    EXPECT_FLOAT_EQ(alpha(1), 0);
    EXPECT_EQ(fade->m_State, State::FadeOn) << "the state stays";
    EXPECT_TRUE(fade->m_AnimStarted) << "and so does the running flag";
    steps(1);
    EXPECT_FLOAT_EQ(alpha(), 0.8f * kStep);
}

TEST_F(FadeTest, TypeNoneRunsTheTimerWithoutTouchingAlphas) {
    fade->m_FadeTypeOnEnable = Type::None;
    open();
    EXPECT_EQ(fade->m_State, State::None) << "enabling starts nothing";
    fade->Fade("on");
    steps(64);
    EXPECT_EQ(in->pings, 1);
    EXPECT_FLOAT_EQ(alpha(), 0.3f);

    // Reading from the current alpha only ever lowers it.
    fade->m_FromCurrentAlpha = true;
    graphics[0]->m_ColourAndMaterial.m_Colour.a = 0.5f;
    fade->Fade("off");  // the off curve rises here
    steps(1);
    EXPECT_FLOAT_EQ(alpha(), kStep);
    steps(40);
    EXPECT_FLOAT_EQ(alpha(), kStep);
}

TEST_F(FadeTest, OtherArgumentsDoNothing) {
    fade->m_FadeTypeOnEnable = Type::None;
    open();
    for (const char* text : {"", "o n", "fade", "onn", "instant on"}) {
        fade->Fade(text);
        EXPECT_EQ(fade->m_State, State::None) << text;
        EXPECT_FALSE(fade->m_AnimStarted) << text;
    }
}

TEST_F(FadeTest, DelayStartsTheTimerInTheStepItRunsOut) {
    fade->m_FadeInOffsetTime = 0.5f;
    open();
    EXPECT_FALSE(fade->m_AnimStarted);
    steps(31);
    EXPECT_FALSE(fade->m_AnimStarted);
    EXPECT_FLOAT_EQ(alpha(), 0.3f) << "nothing written while waiting";
    steps(1);
    EXPECT_TRUE(fade->m_AnimStarted);
    EXPECT_FLOAT_EQ(fade->m_TimerThroughAnim, kStep) << "started and advanced in the same step";
}

TEST_F(FadeTest, FirstFadeFixesTheMaximumForBothCurves) {
    fade->m_FadeOffAnim = line(0, 0, 2, 1);
    open();
    EXPECT_FLOAT_EQ(fade->m_MaxTime, 1);
    steps(64);
    fade->Fade("off");
    steps(64);
    EXPECT_EQ(out->pings, 1) << "the fade off also ends after 1 s";
    fade->m_FadeOnAnim = line(0, 0, 4, 1);
    fade->Fade("on");
    EXPECT_FLOAT_EQ(fade->m_MaxTime, 1);
}

TEST_F(FadeTest, SpeedMultiplierShortensTheFade) {
    dialog->setActive(false);
    fade->m_SpeedMultiplier = 2;  // what the card view sets before it switches its object on
    open();
    steps(32);
    EXPECT_EQ(in->pings, 1);
    EXPECT_FLOAT_EQ(alpha(), 0.8f);
}

TEST_F(FadeTest, EndListMayStartTheNextFade) {
    in->onPing = [&] { fade->Fade("off"); };
    open();
    steps(64);
    EXPECT_EQ(fade->m_State, State::FadeOff) << "not overwritten with StaticOn";
    EXPECT_TRUE(fade->m_AnimStarted);
    steps(64);
    EXPECT_EQ(out->pings, 1);
    EXPECT_EQ(fade->m_State, State::StaticOff);
}

TEST_F(FadeTest, LoopShowsTheEndThenRunsAgainWithoutReporting) {
    fade->m_Loop = true;
    open();
    steps(64);
    EXPECT_FLOAT_EQ(alpha(), 0.8f) << "the step that ends shows the curve's end";
    EXPECT_EQ(fade->m_State, State::StaticOn);
    steps(16);
    EXPECT_FLOAT_EQ(alpha(), 0.2f) << "running again from 0";
    steps(48);
    EXPECT_EQ(in->pings, 1) << "the end list is not sent again";
    EXPECT_TRUE(fade->m_AnimStarted);
}

TEST_F(FadeTest, EmptyCurvesEndAtOnceWithoutNotANumber) {
    fade->m_FadeOnAnim = {};
    fade->m_FadeOffAnim = {};
    open();
    steps(1);
    EXPECT_EQ(in->pings, 1);
    EXPECT_FALSE(std::isnan(alpha()));
    EXPECT_FLOAT_EQ(alpha(), 0) << "the empty curve's value";
    EXPECT_FLOAT_EQ(fade->m_PercentageThroughFade, 0);
}

TEST_F(FadeTest, DisableSendsItsListClearsAlphasAndStops) {
    fade->m_AlphaOffOnDisable = true;
    fade->m_OnDisableMessages = pingList();
    open();
    steps(32);
    dialog->setActive(false);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FLOAT_EQ(alpha(0), 0);
    EXPECT_FLOAT_EQ(alpha(1), 0);
    EXPECT_FALSE(fade->m_AnimStarted);
}

TEST_F(FadeTest, ResetComparesAlphaOffExactlyAndArmsAFadeOn) {
    fade->m_FadeTypeOnEnable = Type::None;
    open();
    fade->Reset("AlphaOff");
    EXPECT_FLOAT_EQ(alpha(), 0.8f) << "alpha 1, held to the maximum by the rebuild";
    EXPECT_EQ(fade->m_State, State::None);
    fade->Reset("alphaoff");
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_TRUE(fade->m_RunOnInitialise);
    steps(1);
    EXPECT_EQ(fade->m_State, State::FadeOn) << "the next step starts a fade on";
    EXPECT_FALSE(fade->m_RunOnInitialise);

    fade->ResetAndPlay();
    EXPECT_EQ(fade->m_State, State::FadeOn);
    EXPECT_TRUE(fade->m_AnimStarted);
}

TEST_F(FadeTest, SetFadeAndTheInitialValues) {
    fade->m_FadeTypeOnEnable = Type::None;
    open();
    fade->SetFade("abc");
    EXPECT_FLOAT_EQ(alpha(), 0.3f);
    fade->SetFade("0.25");
    EXPECT_FLOAT_EQ(alpha(), 0.25f);
    EXPECT_FLOAT_EQ(graphics[0]->m_ColourAndMaterial.m_MaxAlpha, 0.8f);

    fade->SetMaxAlphaValue(0.5f, 0.6f);
    EXPECT_FLOAT_EQ(alpha(1), 0.5f);
    EXPECT_FLOAT_EQ(graphics[1]->m_ColourAndMaterial.m_MaxAlpha, 0.6f);

    fade->SetInitialColour({1, 0, 0, 0.9f});
    EXPECT_EQ(graphics[0]->m_ColourAndMaterial.m_Colour, (engine::Color{1, 0, 0, 0.9f})) << "-1 keeps its alpha";
}

TEST_F(FadeTest, AFailingGraphicIsLoggedAndTheOthersStillFade) {
    logEverything();
    engine::SceneObject* root = runtime->createObject("Screen");
    dialog->setParent(root);
    auto* bad = runtime->createObject("Bad", dialog)->addComponent<BrokenGraphic>();
    bad->m_ColourAndMaterial.m_Colour.a = 1;
    fade->m_GraphicObjects.insert(fade->m_GraphicObjects.begin(), engine::Ref<CBaseGraphic>(bad));
    fade->m_FadeTypeOnEnable = Type::None;
    open();
    fade->SetInitialAlpha(0.2f);
    EXPECT_FLOAT_EQ(alpha(0), 0.2f);
    EXPECT_FLOAT_EQ(alpha(1), 0.2f);
    const std::string expected = "ERROR: Trying to fade object ( Screen / Dialog ) ( 'Bad' ) Bad (BrokenGraphic)";
    int found = 0;
    for (const auto& line : engine::Console::captured())
        if (line.find(expected) != std::string::npos) ++found;
    EXPECT_EQ(found, 1);
}

TEST_F(FadeTest, MissingGraphicsAreSkipped) {
    runtime->destroy(&graphics[0]->object());
    frame(0);
    open();
    steps(64);
    EXPECT_FLOAT_EQ(alpha(1), 0.8f);
    EXPECT_EQ(in->pings, 1);
    fade->ScanRemoveNullObjects();
    EXPECT_EQ(fade->m_GraphicObjects.size(), 1u);
}

TEST_F(FadeTest, ScanSkipsIgnoredNamesAndDuplicates) {
    fade->m_FadeTypeOnEnable = Type::None;
    open();
    fade->ClearArray();
    auto add = [&](const char* name, engine::SceneObject* parent, bool graphic) {
        engine::SceneObject* o = runtime->createObject(name, parent);
        if (graphic) o->addComponent<CBaseGraphic>();
        return o;
    };
    engine::SceneObject* a = add("A", dialog, true);
    engine::SceneObject* d = add("D", a, true);
    add("Foo_IGNORE", dialog, true);
    engine::SceneObject* plain = add("Plain", dialog, false);
    add("UnderPlain", plain, true);  // not reached: the walk descends only through graphics
    dialog->addComponent<CBaseGraphic>();

    fade->ScanChildrenAndPropagateArrays();
    fade->ScanChildrenAndPropagateArrays();
    std::vector<std::string> names;
    for (const auto& ref : fade->m_GraphicObjects) names.push_back(ref->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Title", "A", "D", "Dialog"}));
    EXPECT_TRUE(fade->AlreadyInArray(d->getComponent<CBaseGraphic>()));

    fade->m_ScanFromParent = a;
    fade->ClearAndScan(Type::FadeOff);
    names.clear();
    for (const auto& ref : fade->m_GraphicObjects) names.push_back(ref->name());
    EXPECT_EQ(names, (std::vector<std::string>{"D", "Dialog"}));
    EXPECT_EQ(fade->m_State, State::FadeOff);
}

TEST_F(FadeTest, SceneDataAndMessageTargets) {
    const char* scene = R"({"objects": [{"name": "Help", "components": [{"type": "CFadeGraphicsArray",
        "m_FadeTypeOnEnable": "InstantFadeOn", "m_State": "StaticOff", "m_SpeedMultiplier": 2,
        "m_GraphicObjects": ["Help/Page"]}],
        "children": [{"name": "Page", "components": [{"type": "CBaseGraphic"}]}]}]})";
    runtime->loadSceneFromJson(engine::Json::parse(scene), "inline", "fades");
    auto* help = runtime->find("Help")->getComponent<CFadeGraphicsArray>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->m_FadeTypeOnEnable, Type::InstantFadeOn);
    ASSERT_EQ(help->m_GraphicObjects.size(), 1u);
    EXPECT_EQ(help->m_GraphicObjects[0]->name(), "Page");
    EXPECT_EQ(engine::sendMessage(*runtime->find("Help"), "Fade", std::string("on")), 1);
    EXPECT_EQ(help->m_State, State::FadeOn);
    engine::sendMessage(*runtime->find("Help"), "DisableComponent");
    EXPECT_FALSE(help->enabled());
}

// ---- CObjectFadeManager -------------------------------------------------------------------------------

TEST_F(ModifierTest, QueuedObjectsTurnTransparentInTheNextStep) {
    auto* manager = runtime->createObject("Fader")->addComponent<CObjectFadeManager>();
    engine::SceneObject* text = runtime->createObject("Text");
    auto* font = text->addComponent<CBitmapFontNode>();
    font->m_ColourAndMaterial.m_MaxAlpha = 0.5f;
    engine::SceneObject* bare = runtime->createObject("Bare");
    manager->AddObject(nullptr);
    manager->AddObject(text);
    manager->AddObject(bare);
    EXPECT_EQ(manager->m_ObjectCount, 2);
    EXPECT_FLOAT_EQ(font->m_ColourAndMaterial.m_Colour.a, 1);
    steps(1);
    EXPECT_FLOAT_EQ(font->m_ColourAndMaterial.m_Colour.a, 0);
    EXPECT_FLOAT_EQ(font->m_ColourAndMaterial.m_MaxAlpha, 1);
    EXPECT_EQ(manager->m_ObjectCount, 0);
    EXPECT_TRUE(manager->m_ObjectsToFade.empty());

    manager->m_ObjectCount = 5;  // a count past the list reads nothing beyond it
    manager->m_ObjectsToFade.emplace_back(text);
    steps(1);
    EXPECT_EQ(manager->m_ObjectCount, 0);
}

}  // namespace
