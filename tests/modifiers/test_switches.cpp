// Switches and device filters: by message, by toggle, by the build's platform, by a persisted
// view allowance, and once at start.
#include "fixtures/anchoring/screen_fixture.h"

#include "modifiers/switches.h"

#include "engine/message.h"
#include "engine/preferences.h"

#include <nlohmann/json.hpp>

#include <filesystem>

// Records which of its targets the lists reached.
class SwitchProbe : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    static void describe(engine::ClassInfo& info) {
        info.target("Allowed", &SwitchProbe::Allowed);
        info.target("Disallowed", &SwitchProbe::Disallowed);
        info.target("Hidden", &SwitchProbe::Hidden);
    }
    void Allowed() { calls.push_back("allowed"); }
    void Disallowed() { calls.push_back("disallowed"); }
    void Hidden() { calls.push_back("hidden"); }
};
ENGINE_COMPONENT(SwitchProbe, void)

namespace {

using D = enums::_DeviceType;

ComponentMessenger::MessageData callOn(engine::Component* receiver, const std::string& method) {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Methods = {method};
    return record;
}

class Switches : public ScreenTest {
protected:
    std::vector<engine::SceneObject*> makeObjects(int count, bool active) {
        std::vector<engine::SceneObject*> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(makeObject("Item" + std::to_string(i)));
            out.back()->setActive(active);
        }
        return out;
    }
};

TEST_F(Switches, MessageSwitchComparesExactly) {
    auto objects = makeObjects(2, false);
    auto* sw = makeObject("Switch")->addComponent<CEnableDisableFromMessage>();
    sw->m_Objects = {objects[0], nullptr, objects[1]};
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"Enable", false}, {"enable", true}, {"DISABLE", true}, {"disable ", true},
                          {"disable", false}, {"", false}, {"enable", true}};
    for (const Case& c : cases) {
        engine::sendMessage(sw->object(), "ProcessMessages", std::string(c.text));
        EXPECT_EQ(objects[0]->activeSelf(), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(objects[1]->activeSelf(), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(Switches, ToggleUsesThePairAndInvertsInAnyCase) {
    auto objects = makeObjects(5, false);
    engine::SceneObject* onEnable = objects[0];
    engine::SceneObject* onDisable = objects[1];
    engine::SceneObject* offEnable = objects[2];
    engine::SceneObject* offDisable = objects[3];
    engine::SceneObject* both = objects[4];
    auto* toggle = makeObject("Toggle")->addComponent<CEnableDisableToggle>();
    toggle->m_OnMessage.m_Enable = {onEnable, both};
    toggle->m_OnMessage.m_Disable = {onDisable, both, nullptr};
    toggle->m_OffMessage.m_Enable = {offEnable};
    toggle->m_OffMessage.m_Disable = {offDisable};

    struct Case {
        const char* text;
        std::vector<bool> states;  // onEnable, onDisable, offEnable, offDisable, both
    };
    const Case cases[] = {
        {"ON", {true, false, false, false, false}},  // in both lists: the second wins
        {"on invert", {false, true, false, false, true}},
        {"Off", {false, true, true, false, true}},
        {"OFF INVERT", {false, true, false, true, true}},
        {"toggle", {false, true, false, true, true}},
        {"on ", {false, true, false, true, true}},
    };
    for (const Case& c : cases) {
        engine::sendMessage(toggle->object(), "ProcessMessages", std::string(c.text));
        for (std::size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(objects[i]->activeSelf(), c.states[i]) << '"' << c.text << "\" object " << i;
    }
}

TEST_F(Switches, TheDesktopBuildCountsAsTheAndroidBuild) {
    struct Case {
        D device;
        bool store, device_;
    };
    const Case cases[] = {{D::Android, true, true},
                          {D::AndroidAndApple, true, false},
                          {D::FacebookNotInstalled, true, false},
                          {D::iOS, false, false},
                          {D::Windows, false, false},
                          {D::Editor, false, false},
                          {D::None, false, false},
                          {D::Amazon, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AppliesToBuildStore(c.device), c.store) << engine::enumName(c.device);
        EXPECT_EQ(IsBuildDevice(c.device), c.device_) << engine::enumName(c.device);
    }
}

TEST_F(Switches, AppStoreFilterAppliesTheBuildsEntriesOnEachEnable) {
    auto objects = makeObjects(5, true);
    engine::SceneObject* holder = makeObject("Filter");
    holder->setActive(false);
    auto* filter = holder->addComponent<CEnableDisableViaAppStore>();
    filter->m_HideAllOnInitialise = true;
    using E = CEnableDisableViaAppStore::_EnableDisable;
    filter->m_EnableDisableViaAppStore = {
        {E::Enable, D::iOS, {objects[0]}},
        {E::Enable, D::Android, {objects[1], nullptr}},
        {E::Disable, D::AndroidAndApple, {objects[2]}},
        {E::Enable, D::FacebookNotInstalled, {objects[3]}},
        {E::Enable, D::Windows, {objects[4]}},
    };
    holder->setActive(true);
    const bool expected[] = {false, true, false, true, false};
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->activeSelf(), expected[i]) << i;

    objects[0]->setActive(true);
    objects[2]->setActive(true);
    holder->setActive(false);
    holder->setActive(true);
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->activeSelf(), expected[i]) << i;
}

TEST_F(Switches, EnableOnDeviceActivatesAndroidEntriesAndKeepsChecking) {
    auto objects = makeObjects(3, false);
    auto* filter = makeObject("Device")->addComponent<CEnableOnDevice>();
    filter->m_EnableOnDevice = {{D::Android, {objects[0]}}, {D::AndroidAndApple, {objects[1]}}, {D::iOS, {objects[2]}}};
    frame();  // started
    EXPECT_TRUE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[1]->activeSelf());
    EXPECT_FALSE(objects[2]->activeSelf());

    objects[0]->setActive(false);
    frame();
    EXPECT_FALSE(objects[0]->activeSelf());  // not checking
    filter->m_KeepChecking = true;
    frame();
    EXPECT_TRUE(objects[0]->activeSelf());
    objects[1]->setActive(true);
    frame();
    EXPECT_TRUE(objects[1]->activeSelf());  // never deactivated
}

class Counter : public Switches {
protected:
    CObjectEnableCounter* makeCounter(int limit, const std::string& key) {
        holder = makeObject("Page");
        holder->setActive(false);
        probe = makeObject("Probe")->addComponent<SwitchProbe>();
        auto* counter = holder->addComponent<CObjectEnableCounter>();
        counter->m_MaxViewsAllowed = limit;
        counter->m_PlayerPrefsRef = key;
        counter->m_OnEnableAllowedMessages.push_back(callOn(probe, "Allowed"));
        counter->m_OnEnableDisallowedMessages.push_back(callOn(probe, "Disallowed"));
        counter->m_OnDisableMessages.push_back(callOn(probe, "Hidden"));
        return counter;
    }
    // One showing: enable, then disable; returns what the lists reported.
    std::string show() {
        probe->calls.clear();
        holder->setActive(true);
        holder->setActive(false);
        std::string out;
        for (const std::string& c : probe->calls) out += c + ";";
        return out;
    }
    engine::SceneObject* holder = nullptr;
    SwitchProbe* probe = nullptr;
};

TEST_F(Counter, ALimitedCounterAllowsThatManyShowings) {
    CObjectEnableCounter* counter = makeCounter(3, "tutorial.page1");
    struct Step {
        const char* reported;
        int stored, internal;
    };
    const Step steps[] = {{"allowed;hidden;", 2, 2},
                          {"allowed;hidden;", 1, 1},
                          {"allowed;hidden;", 0, 0},
                          {"disallowed;hidden;", 0, 0},
                          {"disallowed;hidden;", 0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(show(), steps[i].reported) << "showing " << i + 1;
        EXPECT_EQ(prefs->getInt("tutorial.page1", -99), steps[i].stored) << "showing " << i + 1;
        EXPECT_EQ(counter->m_InternalCount, steps[i].internal) << "showing " << i + 1;
    }
}

TEST_F(Counter, LimitOfOneAndNoLimit) {
    makeCounter(1, "once");
    EXPECT_EQ(show(), "allowed;hidden;");
    EXPECT_EQ(prefs->getInt("once", -99), 0);
    EXPECT_EQ(show(), "disallowed;hidden;");

    CObjectEnableCounter* unlimited = makeCounter(0, "free");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(show(), "allowed;hidden;");
    EXPECT_EQ(unlimited->m_InternalCount, 0);
    EXPECT_FALSE(prefs->hasKey("free"));
}

TEST_F(Counter, ResetRestoresTheAllowanceOfShownCountersAndSaves) {
    const auto dir = std::filesystem::temp_directory_path() / ("anchor-counter-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto stored = engine::Preferences::open(dir / "prefs.db");
    engine::Preferences::setCurrent(stored.get());

    CObjectEnableCounter* never = makeCounter(2, "never");
    engine::sendMessage(never->object(), "ResetPlayerPrefs");
    EXPECT_FALSE(stored->hasKey("never"));

    CObjectEnableCounter* shown = makeCounter(2, "shown");
    show();
    show();
    EXPECT_EQ(show(), "disallowed;hidden;");
    shown->ResetPlayerPrefs();
    {
        auto reread = engine::Preferences::open(dir / "prefs.db");
        EXPECT_EQ(reread->getInt("shown", -99), 2);
    }
    EXPECT_EQ(show(), "allowed;hidden;");

    engine::Preferences::setCurrent(prefs.get());
    stored.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(Counter, ALimitWithoutAKeyIsReported) {
    makeGame(540, 960);  // the log goes through the root's settings
    makeCounter(2, "");
    EXPECT_EQ(show(), "allowed;hidden;");
    EXPECT_EQ(prefs->getInt("", -99), 1);
    EXPECT_TRUE(engine::Console::contains("a limited counter has no preference key"));
}

TEST_F(Switches, HideIfPlayingHidesItsObjectAtStart) {
    engine::SceneObject* editorOnly = makeObject("EditorOnly");
    makeObject("Child", {}, editorOnly);
    editorOnly->addComponent<CHideIfPlaying>();
    EXPECT_TRUE(editorOnly->activeSelf());
    frame();
    EXPECT_FALSE(editorOnly->activeSelf());
}

TEST_F(Switches, SceneDataNamesTheFields) {
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "A", "active": false}, {"name": "B"},
        {"name": "Toggle", "components": [{"type": "CEnableDisableToggle",
            "m_OnMessage": {"m_Enable": ["A"], "m_Disable": ["B"]}, "m_OffMessage": {"m_Enable": [], "m_Disable": []}}]},
        {"name": "Store", "components": [{"type": "CEnableDisableViaAppStore", "m_HideAllOnInitialise": false,
            "m_EnableDisableViaAppStore": [{"m_Type": "Disable", "m_Device": "AndroidAndApple", "m_Objects": ["B"]}]}]},
        {"name": "Device", "components": [{"type": "CEnableOnDevice", "m_KeepChecking": true,
            "m_EnableOnDevice": [{"m_Device": "Android", "m_Objects": ["A"]}]}]},
        {"name": "Counter", "components": [{"type": "CObjectEnableCounter", "m_MaxViewsAllowed": 2,
            "m_PlayerPrefsRef": "page", "m_OnEnableAllowedMessages": []}]},
        {"name": "Message", "components": [{"type": "CEnableDisableFromMessage", "m_Objects": ["A", "B"]}]},
        {"name": "Editor", "components": [{"type": "CHideIfPlaying"}]}
    ]})");
    runtime->loadSceneFromJson(doc, "switches.json", "switches");
    frame();
    EXPECT_TRUE(runtime->find("A")->activeSelf());
    EXPECT_FALSE(runtime->find("B")->activeSelf());
    EXPECT_FALSE(runtime->find("Editor")->activeSelf());
    EXPECT_EQ(prefs->getInt("page", -99), 1);
}

}  // namespace
