// Settings controls kept in the player preferences: the slider's touch mapping, loading and the
// shared double-click window; the two switches; check boxes and radio groups; the text field with
// the scripted keyboard; and the desktop keyboard's line editing.
#include "fixtures/fonts/text_fixture.h"
#include "fixtures/graphics/graphics_fixture.h"

#include "core/meta_data.h"
#include "core/util.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/move_animations.h"
#include "platform/keyboard.h"
#include "widgets/settings_controls.h"

#include "engine/message.h"
#include "engine/numbers.h"

// Records the calls wired to it: "Hit" (sent with the sender's object) and "Text" (with an argument).
class SettingsProbe : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    static void describe(engine::ClassInfo& info) {
        info.target("Hit", &SettingsProbe::Hit);
        info.target("Text", &SettingsProbe::Text);
    }
    void Hit(engine::SceneObject*) { calls.push_back("hit"); }
    void Text(std::string text) { calls.push_back("text:" + text); }
};
ENGINE_COMPONENT(SettingsProbe, void)


namespace {

ComponentMessenger::MessageData wire(engine::Component* receiver, const std::string& method,
                                     const std::string& argument = "") {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Method = method;
    record.m_Methods = {method};
    record.m_Arguments = argument;
    return record;
}

class SettingsControls : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
        probe = runtime->createObject("Probe")->addComponent<SettingsProbe>();
    }

    // A slider whose bar is 120 x 16 units, centred at the origin, with a disc and a value label.
    CSlider* makeSlider(const std::string& key, float min, float max, const std::function<void(CSlider&)>& configure = {}) {
        CSprite* bar = makeSprite("Bar", "test/white.png", [](CSprite& s) { s.m_Misc.m_AddToSize = {104, 0}; });
        CSprite* disc = makeSprite("Disc", "test/white.png");
        label = runtime->createObject("Label")->addComponent<CBaseBitmapFont>();
        engine::SceneObject* obj = runtime->createObject("Slider");
        obj->setActive(false);
        CSlider* slider = obj->addComponent<CSlider>();
        slider->m_PlayerPrefVar = key;
        slider->m_MinMaxValues = {min, max};
        slider->m_SliderBar = bar;
        slider->m_SliderDisc = disc;
        slider->m_Label = label;
        if (configure) configure(*slider);
        obj->setActive(true);
        game->m_ProcessGenericClicks.push_back(engine::Ref<engine::SceneObject>(obj));
        frame();
        return slider;
    }

    // A press at a world point (one world unit is one pixel, origin at the screen centre).
    void touchAt(float x, float y = 0) {
        engine::Input::current().fingerDown(0, {x + 100, y + 100});
        frames(3);
        engine::Input::current().fingerUp(0, {x + 100, y + 100});
        frames(3);
    }

    std::string pref(const std::string& key) { return prefs->getString(key, "<none>"); }

    SettingsProbe* probe = nullptr;
    CBaseBitmapFont* label = nullptr;
};

// ---- slider --------------------------------------------------------------------------------------

TEST_F(SettingsControls, SliderTouchGivesEachWholeValueAnEqualShareOfTheBar) {
    CSlider* slider = makeSlider("columns", 4, 9, [](CSlider& s) { s.m_SliderPadding = {10, 10}; });
    ASSERT_NEAR(slider->m_SliderBar->m_Components.m_Renderer->bounds().extents.x, 60, 0.01);
    struct Case {
        float x;
        float value;
    };
    const Case cases[] = {{-60, 4}, {-1, 6}, {59, 9}, {-65, 4}, {30, 8}};
    for (const Case& c : cases) {
        slider->SetValue(5.0f);
        touchAt(c.x);
        EXPECT_FLOAT_EQ(slider->m_ActualValue, c.value) << c.x;
        EXPECT_EQ(pref("columns"), engine::formatNumber(c.value)) << c.x;
        EXPECT_NEAR(game->m_ClickSettings.m_DoubleClickTimer, 1.25f - 0.011f * c.value, 1e-5) << c.x;
        EXPECT_EQ(label->m_Settings.m_UnmodifiedText, engine::formatNumber(c.value)) << c.x;
    }
    // Outside the bar and its padding nothing changes.
    touchAt(-80);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 8);
    // A switched-off slider ignores touches.
    slider->Enable("0");
    touchAt(-60);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 8);
}

TEST_F(SettingsControls, SliderDiscFollowsADragAndKeepsItsValueOnLift) {
    CSlider* slider = makeSlider("columns", 4, 9);
    engine::Input::current().fingerDown(0, {100 - 60, 100});
    frames(3);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 4);
    engine::Input::current().fingerMove(0, {100 + 59, 100});
    frames(2);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 9);
    EXPECT_NEAR(slider->m_SliderDisc->m_Offset.x, 60, 1e-3);
    engine::Input::current().fingerUp(0, {100 + 59, 100});
    frames(3);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 9);
    EXPECT_EQ(pref("columns"), "9");
}

TEST_F(SettingsControls, SliderLoadsItsStoredValueAndSetsTheDoubleClickWindow) {
    prefs->setString("columns", "7");
    CSlider* slider = makeSlider("columns", 4, 9);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 7);
    EXPECT_NEAR(game->m_ClickSettings.m_DoubleClickTimer, 1.173f, 1e-5);
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, "7");
    // The disc sits at the value's place along the bar: (7 - 4) / 5 of the way.
    EXPECT_NEAR(slider->m_SliderDisc->m_Offset.x, 120 * 0.6f - 60, 1e-3);
}

TEST_F(SettingsControls, SliderWithoutKeyLeavesTheWindowAlone) {
    CSlider* slider = makeSlider("", 0, 100, [](CSlider& s) { s.m_ActualValue = 50; });
    slider->ForceLoad();
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 50);
    EXPECT_FLOAT_EQ(game->m_ClickSettings.m_DoubleClickTimer, 0.2f);
}

TEST_F(SettingsControls, SliderClampsAStoredValueAndStoresItBack) {
    prefs->setString("size", "120");
    CSlider* slider = makeSlider("size", 0, 100);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 100);
    EXPECT_EQ(pref("size"), "100");

    // A missing key is created from the current value.
    CSlider* fresh = makeSlider("fresh", 2, 6, [](CSlider& s) { s.m_ActualValue = 3; });
    EXPECT_EQ(pref("fresh"), "3");
    EXPECT_FLOAT_EQ(fresh->m_ActualValue, 3);
}

TEST_F(SettingsControls, SliderReloadsDuringFiveStepsAfterEachEnable) {
    CSlider* slider = makeSlider("grid", 0, 10);
    frames(6);
    EXPECT_EQ(slider->InitialiseCounter(), 0);
    prefs->setString("grid", "4");
    slider->object().setActive(false);
    slider->object().setActive(true);
    EXPECT_EQ(slider->InitialiseCounter(), 5);
    frame();
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 4);
    EXPECT_EQ(slider->InitialiseCounter(), 4);
}

TEST_F(SettingsControls, SliderTextValuesAndChangeMessages) {
    CSlider* slider = makeSlider("level", 0, 3, [&](CSlider& s) {
        s.m_SliderValues = {10, 20, 30, 40};
        s.m_OnValueChangeMessages.push_back(wire(probe, "Hit"));
    });
    probe->calls.clear();
    slider->SetValue("2.7");  // cut to 2
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 2);
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, "30");
    EXPECT_FLOAT_EQ(slider->GetActualSliderValue(), 30);
    EXPECT_EQ(probe->calls.size(), 1u);
    slider->SetValue("2");  // the same value sends nothing
    EXPECT_EQ(probe->calls.size(), 1u);
    // No clamping for SetValue; a value past the label list shows itself.
    slider->SetValue("7");
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, "7");
    EXPECT_FLOAT_EQ(slider->GetActualSliderValue(), 7);
    // Text that is not a number fails the call and changes nothing.
    EXPECT_THROW(slider->SetValue("seven"), ParseError);
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 7);
    // A sent message reaches the target by name.
    engine::sendMessage(slider->object(), "SetValue", std::string("1"));
    EXPECT_FLOAT_EQ(slider->m_ActualValue, 1);
}

TEST_F(SettingsControls, SliderShowAndEnableReadTheirText) {
    CSlider* slider = makeSlider("", 0, 10);
    engine::SceneObject* extra = runtime->createObject("Extra");
    slider->m_SliderObjects.push_back(engine::Ref<engine::SceneObject>(extra));
    slider->Show("FALSE");
    EXPECT_FALSE(extra->activeSelf());
    slider->Show("anything");
    EXPECT_TRUE(extra->activeSelf());
    slider->Enable("0");
    EXPECT_FALSE(slider->m_SliderEnabled);
    slider->Enable("maybe");
    EXPECT_FALSE(slider->m_SliderEnabled);
    slider->Enable("True");
    EXPECT_TRUE(slider->m_SliderEnabled);
}

TEST_F(SettingsControls, SliderWithEqualLimitsKeepsTheDiscAtTheLeftEnd) {
    CSlider* slider = makeSlider("", 5, 5);
    slider->SetValue("5");
    EXPECT_NEAR(slider->m_SliderDisc->m_Offset.x, -60, 1e-3);
    EXPECT_FALSE(std::isnan(slider->m_SliderDisc->m_Offset.x));
}

// ---- the flip switch -------------------------------------------------------------------------------

class FlipSwitch : public SettingsControls {
protected:
    CToggleFlip* makeFlip(const std::string& key, bool state) {
        engine::SceneObject* root = runtime->createObject("Flip");
        root->setActive(false);
        disc = runtime->createObject("Disc", root);
        onPos = runtime->createObject("On", root);
        offPos = runtime->createObject("Off", root);
        onPos->transform().setLocalPosition({20, 0, 0});
        offPos->transform().setLocalPosition({-20, 0, 0});
        anim = runtime->createObject("Anim", root)->addComponent<CMoveToTargetAnimation>();
        anim->m_ObjectToMove = disc;
        anim->m_StartPosition = disc;
        anim->m_LocalPosition = true;
        anim->m_DistanceToTarget = engine::AnimationCurve::linear(0, 0, 0.25f, 1);
        CToggleFlip* flip = root->addComponent<CToggleFlip>();
        flip->m_PlayerPrefVar = key;
        flip->m_CurrentState = state;
        flip->m_Disc = disc;
        flip->m_OnPosition = onPos;
        flip->m_OffPosition = offPos;
        flip->m_TransformAnimComp = anim;
        flip->m_OnToggleOnMessages.push_back(wire(probe, "Text", "on"));
        flip->m_OnToggleOffMessages.push_back(wire(probe, "Text", "off"));
        flip->m_OnToggleMessages.push_back(wire(probe, "Text", "toggle"));
        root->setActive(true);
        return flip;
    }
    engine::SceneObject *disc = nullptr, *onPos = nullptr, *offPos = nullptr;
    CMoveToTargetAnimation* anim = nullptr;
};

TEST_F(FlipSwitch, ForceLoadReadsOrCreatesTheKeyAndPlacesTheDisc) {
    CToggleFlip* flip = makeFlip("cardsToDeal", true);
    flip->ForceLoad();
    EXPECT_EQ(pref("cardsToDeal"), "1");
    EXPECT_TRUE(flip->m_CurrentState);
    EXPECT_FLOAT_EQ(disc->transform().localPosition().x, 20);

    prefs->setString("sound", "0");
    probe->calls.clear();
    CToggleFlip* other = makeFlip("sound", true);
    other->ForceLoad();
    EXPECT_FALSE(other->m_CurrentState);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"text:off"});
    EXPECT_FLOAT_EQ(disc->transform().localPosition().x, -20);
}

TEST_F(FlipSwitch, ToggleStoresSendsAndWaitsForTheDisc) {
    CToggleFlip* flip = makeFlip("cardsToDeal", true);
    flip->ForceLoad();
    frame();
    probe->calls.clear();
    flip->Toggle();
    EXPECT_FALSE(flip->m_CurrentState);
    EXPECT_EQ(flip->m_State, CToggleFlip::_State::AnimatingOff);
    EXPECT_EQ(pref("cardsToDeal"), "0");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"text:off", "text:toggle"}));
    EXPECT_FALSE(anim->m_Finished);
    EXPECT_EQ(anim->m_TargetPosition.get(), offPos);
    // While the disc moves a second toggle does nothing.
    flip->Toggle();
    EXPECT_FALSE(flip->m_CurrentState);
    EXPECT_EQ(probe->calls.size(), 2u);
    frames(30);
    EXPECT_TRUE(anim->m_Finished);
    flip->AnimFinished();
    EXPECT_EQ(flip->m_State, CToggleFlip::_State::Idle);
    flip->Toggle();
    EXPECT_TRUE(flip->m_CurrentState);
    EXPECT_EQ(pref("cardsToDeal"), "1");
}

// ---- the sliding switch ----------------------------------------------------------------------------

class SlidingSwitch : public SettingsControls {
protected:
    CToggle* makeToggle(const std::string& key, CToggle::_State state) {
        engine::SceneObject* root = runtime->createObject("Toggle");
        root->setActive(false);
        onPoint = runtime->createObject("OnPoint", root);
        offPoint = runtime->createObject("OffPoint", root);
        knob = runtime->createObject("Knob", root);
        onPoint->transform().setLocalPosition({10, 0, 0});
        offPoint->transform().setLocalPosition({-10, 0, 0});
        CToggle* toggle = root->addComponent<CToggle>();
        toggle->m_State = state;
        toggle->m_Speed = 4;  // a quarter second from end to end
        toggle->m_PlayerPrefVar = key;
        toggle->m_OnPoint = onPoint;
        toggle->m_OffPoint = offPoint;
        toggle->m_Toggle = knob;
        toggle->m_OnToggleOnMesages.push_back(wire(probe, "Text", "on"));
        toggle->m_OnToggleOffMesages.push_back(wire(probe, "Text", "off"));
        root->setActive(true);
        return toggle;
    }
    engine::SceneObject *onPoint = nullptr, *offPoint = nullptr, *knob = nullptr;
};

TEST_F(SlidingSwitch, IdleWithoutStoredValueStoresZeroAndWaitsForTheNextEnable) {
    CToggle* toggle = makeToggle("music", CToggle::_State::Idle);
    EXPECT_EQ(pref("music"), "0");
    EXPECT_FLOAT_EQ(knob->transform().position().x, 10);  // the on point
    toggle->Toggle("");
    EXPECT_EQ(toggle->m_State, CToggle::_State::Idle);
    toggle->object().setActive(false);
    toggle->object().setActive(true);
    EXPECT_EQ(toggle->m_State, CToggle::_State::Off);
    EXPECT_FLOAT_EQ(knob->transform().position().x, -10);
    EXPECT_FALSE(onPoint->activeSelf());
    EXPECT_TRUE(offPoint->activeSelf());
}

TEST_F(SlidingSwitch, ToggleSlidesTheKnobAndSendsAtStartAndEnd) {
    prefs->setString("music", "1");
    CToggle* toggle = makeToggle("music", CToggle::_State::Idle);
    EXPECT_EQ(toggle->m_State, CToggle::_State::On);
    frames(12);  // past the first ten steps, which repeat the state's messages
    probe->calls.clear();
    toggle->Toggle("");
    EXPECT_EQ(toggle->m_State, CToggle::_State::AnimatingOff);
    EXPECT_EQ(pref("music"), "0");
    EXPECT_EQ(probe->calls, std::vector<std::string>{"text:off"});
    frames(8);  // 8/64 s at 4 per second: half way
    EXPECT_NEAR(toggle->InternalTimer(), 0.5f, 1e-4);
    EXPECT_NEAR(knob->transform().position().x, 0, 1e-3);
    frames(8);
    EXPECT_EQ(toggle->m_State, CToggle::_State::Off);
    EXPECT_FLOAT_EQ(knob->transform().position().x, -10);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"text:off", "text:off"}));
    toggle->Toggle("");
    EXPECT_EQ(toggle->m_State, CToggle::_State::AnimatingOn);
    EXPECT_EQ(pref("music"), "1");
}

// ---- check boxes and radio groups --------------------------------------------------------------------

class CheckBoxes : public SettingsControls {
protected:
    CCheckBox* makeBox(const std::string& name, const std::string& key, bool checked) {
        engine::SceneObject* obj = runtime->createObject(name);
        obj->setActive(false);
        CCheckBox* box = obj->addComponent<CCheckBox>();
        box->m_Tick = runtime->createObject(name + "Tick", obj);
        box->m_PlayerPrefVar = key;
        box->m_InitialValue = checked;
        obj->setActive(true);
        return box;
    }
};

TEST_F(CheckBoxes, ToggleOnAnUncheckedBoxStoresSendsAndMirrorsIntoUserData) {
    engine::SceneObject* storeObject = runtime->createObject("MetaData");
    storeObject->setActive(false);
    CMetaData* store = storeObject->addComponent<CMetaData>();
    CMetaData::CGroup group;
    group.m_Name = "default";
    CMetaData::CUserData entry;
    entry.m_ValueLabel = "hints";
    entry.m_Value = "0";
    group.m_Data.push_back(entry);
    store->m_Groups.push_back(group);
    storeObject->setActive(true);

    CCheckBox* box = makeBox("Hints", "hints", false);
    box->m_OnCheckedMessages.push_back(wire(probe, "Text", "checked"));
    box->m_OnToggleMessages.push_back(wire(probe, "Text", "x"));
    frames(2);
    probe->calls.clear();
    box->Toggle();
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(box->m_Tick->activeSelf());
    EXPECT_EQ(pref("hints"), "1");
    EXPECT_EQ(store->GetUserDataKeyValue("hints"), "1");
    // The checked list: first called directly with the state, then sent with its own argument;
    // then the toggle list with the state as argument.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"text:1", "text:checked", "text:1"}));
}

TEST_F(CheckBoxes, LoadReadsOneAndZeroAndKeepsTheSceneValueOtherwise) {
    struct Case {
        const char* stored;
        bool scene;
        bool expected;
    };
    const Case cases[] = {{"1", false, true}, {"0", true, false}, {"x", true, true}, {nullptr, true, true}};
    int i = 0;
    for (const Case& c : cases) {
        const std::string key = "box" + std::to_string(i++);
        if (c.stored) prefs->setString(key, c.stored);
        CCheckBox* box = makeBox("Box" + key, key, c.scene);
        frame();
        EXPECT_EQ(box->Checked(), c.expected) << key;
        EXPECT_EQ(box->m_Tick->activeSelf(), c.expected) << key;
        EXPECT_EQ(pref(key), c.expected ? "1" : "0") << key;
    }
}

TEST_F(CheckBoxes, RadioGroupLeavesTheSetBoxCheckedAndTheOthersNot) {
    CRadioButton* group = runtime->createObject("Group")->addComponent<CRadioButton>();
    std::vector<CCheckBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(makeBox("R" + std::to_string(i), "radio" + std::to_string(i), i == 0));
        boxes.back()->m_RadioButtonComp = group;
        group->m_CheckBoxArray.push_back(engine::Ref<CCheckBox>(boxes.back()));
    }
    frame();
    boxes[2]->SetToggle("0");
    EXPECT_FALSE(boxes[0]->Checked());
    EXPECT_FALSE(boxes[1]->Checked());
    EXPECT_TRUE(boxes[2]->Checked());
    EXPECT_EQ(pref("radio0"), "0");
    EXPECT_EQ(pref("radio2"), "1");
    // Toggling the checked box of a group keeps it checked.
    boxes[2]->Toggle();
    EXPECT_TRUE(boxes[2]->Checked());
}

// ---- the text field ----------------------------------------------------------------------------------

// On the small box font, so that the label's text setting is what its generation made of it.
class EditBoxes : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        makeScene();
        makeFonts();
        probe = runtime->createObject("Probe")->addComponent<SettingsProbe>();
        engine::Keyboard::setCurrent(&keyboard);
    }
    void TearDown() override {
        engine::Keyboard::setCurrent(nullptr);
        TextTest::TearDown();
    }
    std::string pref(const std::string& key) { return prefs->getString(key, "<none>"); }
    CEditBox* makeBox(const std::string& key, CEditBox::_Type type, engine::Vec2 limits = {-1, -1}) {
        label = makeText("Label", "ABC");
        engine::SceneObject* obj = runtime->createObject("Edit");
        obj->setActive(false);
        CEditBox* box = obj->addComponent<CEditBox>();
        box->m_PlayerPrefVar = key;
        box->m_Label = label;
        box->m_TextSettings.m_Type = type;
        box->m_TextSettings.m_MinMaxValues = limits;
        box->m_OnFinishMessages.push_back(wire(probe, "Text"));
        box->m_OnEmptyFinishStringMessages.push_back(wire(probe, "Text", "empty"));
        obj->setActive(true);
        frame();
        return box;
    }
    // Edit, type, finish with the status, and let the box poll.
    void enter(CEditBox* box, const std::string& typed, engine::KeyboardStatus status = engine::KeyboardStatus::Done) {
        box->Edit();
        keyboard.setText(typed);
        keyboard.finish(status);
        frame();
    }
    engine::ScriptedKeyboard keyboard;
    SettingsProbe* probe = nullptr;
    CBaseBitmapFont* label = nullptr;
};

TEST_F(EditBoxes, NumbersOnlyBoxAppliesItsLimits) {
    prefs->setString("rows", "12");
    CEditBox* box = makeBox("rows", CEditBox::_Type::NumbersOnly, {1, 50});
    EXPECT_EQ(label->m_Settings.m_DefaultText, "12");
    box->Edit();
    EXPECT_EQ(label->m_Settings.m_UnmodifiedText, " ");  // blanked, and its text setting emptied
    EXPECT_EQ(label->m_Settings.m_DefaultText, "");
    EXPECT_EQ(keyboard.openedText(), "");
    EXPECT_EQ(keyboard.openedHints().type, engine::KeyboardHints::Type::NumbersOnly);
    EXPECT_EQ(keyboard.openedHints().maxCharacters, 19);
    keyboard.setText("75");
    keyboard.finish(engine::KeyboardStatus::Done);
    frame();
    EXPECT_EQ(box->Text(), "50");
    EXPECT_EQ(label->m_Settings.m_DefaultText, "50");
    EXPECT_EQ(pref("rows"), "50");
    EXPECT_EQ(probe->calls, std::vector<std::string>{"text:50"});
    EXPECT_FALSE(box->m_IsFocus);

    enter(box, "0");
    EXPECT_EQ(box->Text(), "1");
}

TEST_F(EditBoxes, NumbersOnlyBoxFallsBackToTheTextShownBefore) {
    prefs->setString("rows", "12");
    CEditBox* box = makeBox("rows", CEditBox::_Type::NumbersOnly, {1, 50});
    enter(box, "");
    EXPECT_EQ(box->Text(), "12");
    EXPECT_EQ(label->m_Settings.m_DefaultText, "12");
    EXPECT_EQ(probe->calls, std::vector<std::string>{"text:12"});
    EXPECT_EQ(pref("rows"), "12");

    // When the text shown before was empty too, the empty-finish list goes.
    probe->calls.clear();
    label->SetText("", false);
    enter(box, "abc");
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(probe->calls, std::vector<std::string>{"text:empty"});
}

TEST_F(EditBoxes, TextBoxKeepsAnyTextAndOnlyDoneEndsTheEntry) {
    CEditBox* box = makeBox("playername", CEditBox::_Type::Default);
    EXPECT_EQ(pref("playername"), "");
    enter(box, "Ann, the 2nd", engine::KeyboardStatus::Canceled);
    EXPECT_TRUE(box->m_IsFocus);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(pref("playername"), "");
    enter(box, "Ann, the 2nd");
    EXPECT_EQ(box->Text(), "Ann, the 2nd");
    EXPECT_EQ(pref("playername"), "Ann, the 2nd");
    EXPECT_EQ(probe->calls, std::vector<std::string>{"text:Ann, the 2nd"});
    EXPECT_EQ(keyboard.openCount(), 2);

    box->SetText("Bo");
    EXPECT_EQ(pref("playername"), "Bo");
    EXPECT_EQ(label->m_Settings.m_DefaultText, "Bo");
    box->ClearEditBox();
    EXPECT_EQ(label->m_Settings.m_DefaultText, " ");
    EXPECT_EQ(box->Text(), "Bo");
}

// ---- scene data ------------------------------------------------------------------------------------

TEST_F(SettingsControls, ScenesConfigureEveryControlByItsFieldNames) {
    const engine::Json scene = engine::Json::parse(R"({"objects": [
      {"name": "Tick", "active": false},
      {"name": "Label", "components": [{"type": "CBaseBitmapFont"}]},
      {"name": "Controls", "components": [
        {"type": "CSlider", "m_Axis": "Horizontal", "m_PlayerPrefVar": "gridSize", "m_WholeNumbers": false,
         "m_Snap": false, "m_MinMaxValues": [2, 13], "m_SliderPadding": [4, 4], "m_SliderValues": [1, 2],
         "m_Label": {"object": "Label", "component": "CBaseBitmapFont"}},
        {"type": "CToggleFlip", "m_CurrentState": true, "m_PlayerPrefVar": "enableSFX", "m_State": "Idle"},
        {"type": "CToggle", "m_State": "On", "m_Speed": 2, "m_PlayerPrefVar": "vibrate"},
        {"type": "CRadioButton", "m_CheckBoxArray": [{"object": "Controls", "component": "CCheckBox"}]},
        {"type": "CCheckBox", "m_Tick": "Tick", "m_PlayerPrefVar": "hints", "m_InitialValue": true,
         "m_RadioButtonComp": {"object": "Controls", "component": "CRadioButton"}},
        {"type": "CEditBox", "m_IsFocus": false, "m_ClearEdit": false, "m_MaxCharacters": 12,
         "m_PlayerPrefVar": "playernameValue",
         "m_TextSettings": {"m_Type": "NumbersOnly", "m_Text": "7", "m_MinMaxValues": [1, 99]}}]}]})");
    runtime->loadSceneFromJson(scene, "inline", "controls");
    frame();
    engine::SceneObject* obj = runtime->find("Controls");
    ASSERT_TRUE(obj);
    auto* slider = obj->getComponent<CSlider>();
    EXPECT_FALSE(slider->m_WholeNumbers);
    EXPECT_EQ(slider->m_MinMaxValues, (engine::Vec2{2, 13}));
    EXPECT_EQ(slider->m_Label.get(), runtime->find("Label")->getComponent<CBaseBitmapFont>());
    EXPECT_TRUE(obj->getComponent<CToggleFlip>()->m_CurrentState);
    EXPECT_EQ(obj->getComponent<CToggle>()->m_State, CToggle::_State::On);
    EXPECT_EQ(pref("vibrate"), "1");
    auto* box = obj->getComponent<CCheckBox>();
    EXPECT_EQ(box->m_RadioButtonComp.get(), obj->getComponent<CRadioButton>());
    EXPECT_EQ(pref("hints"), "1");
    auto* edit = obj->getComponent<CEditBox>();
    EXPECT_EQ(edit->m_TextSettings.m_Type, CEditBox::_Type::NumbersOnly);
    EXPECT_EQ(edit->m_MaxCharacters, 12);
    EXPECT_EQ(pref("playernameValue"), "7");
}

// ---- the desktop keyboard ----------------------------------------------------------------------------

TEST_F(SettingsControls, DesktopKeyboardEditsTheLineAndTakesEnterAndEscape) {
    engine::DesktopKeyboard desktop;
    engine::Keyboard::setCurrent(&desktop);
    engine::KeyboardHints hints;
    hints.maxCharacters = 5;
    auto entry = desktop.open("ab", hints);
    EXPECT_TRUE(engine::Keyboard::takesKeys());
    engine::Input::current().typeText("c\xC3\xA9" "def");  // the accented letter is not drawable
    frame();
    EXPECT_EQ(entry->text(), "abcde");
    engine::Input::current().keyEvent(engine::Key::Backspace, true);
    frame();
    engine::Input::current().keyEvent(engine::Key::Backspace, false);
    EXPECT_EQ(entry->text(), "abcd");
    engine::Input::current().keyEvent(engine::Key::Return, true);
    frame();
    engine::Input::current().keyEvent(engine::Key::Return, false);
    EXPECT_EQ(entry->status(), engine::KeyboardStatus::Done);
    EXPECT_FALSE(engine::Keyboard::takesKeys());
    EXPECT_EQ(entry->status(), engine::KeyboardStatus::Done);  // stays until let go

    auto numbers = desktop.open("", {engine::KeyboardHints::Type::NumbersOnly, 0, ""});
    auto replaced = desktop.open("x");  // a second open cancels the first
    EXPECT_EQ(numbers->status(), engine::KeyboardStatus::Canceled);
    engine::Input::current().keyEvent(engine::Key::Escape, true);
    frame();
    engine::Input::current().keyEvent(engine::Key::Escape, false);
    EXPECT_EQ(replaced->status(), engine::KeyboardStatus::Canceled);
    EXPECT_EQ(engine::DesktopKeyboard::filter("-12a.5", engine::KeyboardHints::Type::NumbersOnly), "-125");
    engine::Keyboard::setCurrent(nullptr);
}

}  // namespace
