// Singletons, the list-sending base and the registration of the core's classes for scene data.
#include "core/bases.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "root_fixture.h"

#include <nlohmann/json.hpp>

namespace {

class BasesManager : public CSingleton<BasesManager> {
public:
    static void describe(engine::ClassInfo&) {}
};

// A manager on the framework base, with a start step of its own.
class BasesBehaviourManager : public CSingleton<BasesBehaviourManager, CBaseBehaviour> {
public:
    bool ownStart = false;
    static void describe(engine::ClassInfo&) {}
    void Start() override {
        ownStart = true;
        CSingleton<BasesBehaviourManager, CBaseBehaviour>::Start();
    }
};

class BasesProbe : public engine::Behaviour {
public:
    int calls = 0;
    static void describe(engine::ClassInfo& info) { info.target("Hit", &BasesProbe::Hit); }
    void Hit() { ++calls; }
};

}  // namespace

ENGINE_COMPONENT(BasesManager, void)
ENGINE_COMPONENT(BasesBehaviourManager, CBaseBehaviour)
ENGINE_COMPONENT(BasesProbe, void)

namespace {

const std::string kDuplicate = "[ We have already have a singleton of this type BasesManager ]";

int count(const std::string& line) {
    int n = 0;
    for (const auto& l : engine::Console::captured())
        if (l == line) ++n;
    return n;
}

TEST_F(RootTest, FirstSingletonToStartRegistersAndALaterOneReports) {
    EXPECT_EQ(BasesManager::Instance(), nullptr);
    auto* first = runtime->createObject("A")->addComponent<BasesManager>();
    auto* second = runtime->createObject("B")->addComponent<BasesManager>();
    EXPECT_EQ(BasesManager::Instance(), nullptr) << "reachable only from its start step";
    frame();
    EXPECT_EQ(BasesManager::Instance(), first);
    EXPECT_EQ(count(kDuplicate), 1);
    EXPECT_TRUE(second->isActiveAndEnabled()) << "the newcomer stays alive";

    runtime->destroy(&first->object());
    frame();
    EXPECT_EQ(BasesManager::Instance(), nullptr) << "a destroyed instance counts as empty";
    auto* third = runtime->createObject("C")->addComponent<BasesManager>();
    frame();
    EXPECT_EQ(BasesManager::Instance(), third);
    EXPECT_EQ(count(kDuplicate), 1);
}

TEST_F(RootTest, DerivedStartCallsTheSingletonStart) {
    auto* manager = runtime->createObject("M")->addComponent<BasesBehaviourManager>();
    frame();
    EXPECT_TRUE(manager->ownStart);
    EXPECT_EQ(BasesBehaviourManager::Instance(), manager);
}

TEST_F(RootTest, BaseBehaviourSendsItsListsOnEveryEnableAndDisable) {
    auto* probe = runtime->createObject("Probe")->addComponent<BasesProbe>();
    engine::SceneObject* obj = runtime->createObject("Node");
    obj->setActive(false);
    auto* node = obj->addComponent<CBaseBehaviour>();
    ComponentMessenger::MessageData hit;
    hit.m_Script = probe;
    hit.m_Methods = {"Hit"};
    node->m_OnEnableMessages = {hit};
    node->m_OnDisableMessages = {hit, hit};

    obj->setActive(true);
    EXPECT_EQ(probe->calls, 1);
    node->setEnabled(false);
    EXPECT_EQ(probe->calls, 3);
    node->setEnabled(true);
    EXPECT_EQ(probe->calls, 4);

    auto* empty = runtime->createObject("Empty")->addComponent<CBaseBehaviour>();
    empty->setEnabled(false);
    empty->setEnabled(true);
    EXPECT_EQ(probe->calls, 4);
}

// Scene data names the core's classes, records, fields and enumeration members exactly.
TEST_F(RootTest, SceneDataUsesTheCoreNames) {
    const auto scene = nlohmann::json::parse(R"({
      "objects": [
        { "name": "Game", "components": [
            { "type": "Game",
              "m_UIData": { "m_ScaleType": "ManualOverride", "m_DesignedScreenWidth": 1080,
                            "m_TestDevice": "Apple", "m_AspectModifier": {"keys": [[0, 1]]} },
              "m_2DCameraArray": [ { "m_Camera": "Game/Camera", "m_Scale": 0.5 } ],
              "m_LogSettings": { "m_LogTypes": 3, "m_Colour": [1, 0, 0, 1] },
              "m_ClickSettings": { "m_DoubleClickTimer": 0.3,
                "m_OnDragStartMessages": [ { "m_Script": {"object": "Lists", "component": "CGenericClickList"},
                                             "m_Methods": ["Enable"], "m_Arguments": "0",
                                             "m_Type": "Disable", "m_MessageType": "Single" } ] },
              "m_ProcessGenericClicks": ["Lists"] } ],
          "children": [ { "name": "Camera", "components": [ { "type": "Camera" } ] } ] },
        { "name": "Lists", "components": [
            { "type": "CGenericClickList", "m_ClickType": "DoubleClick", "m_AddToClickList": true },
            { "type": "CGenericClickMessages", "m_ClickTimer": 0.25 },
            { "type": "CGame_Controller", "m_AllowSwipe": false },
            { "type": "CBaseComp", "m_Loop": "PingPong", "m_CallType": "None" },
            { "type": "CTransformNode", "m_OnEnableMessages": [] },
            { "type": "ComponentMessenger" } ] }
      ] })");
    runtime->loadSceneFromJson(scene, "inline", "core");
    auto* g = runtime->find("Game")->getComponent<Game>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_UIData.m_ScaleType, CUIData::_ScaleType::ManualOverride);
    EXPECT_EQ(g->m_UIData.m_TestDevice, Game::_Device::Apple);
    EXPECT_EQ(g->m_2DCameraArray.at(0).m_Camera.get(), runtime->find("Game/Camera")->getComponent<engine::Camera>());
    EXPECT_FLOAT_EQ(g->m_ClickSettings.m_DoubleClickTimer, 0.3f);
    const auto& drag = g->m_ClickSettings.m_OnDragStartMessages.at(0);
    EXPECT_EQ(drag.m_Type, _ObjectFunction::Disable);
    EXPECT_EQ(drag.m_MessageType, _MessageType::Single);
    EXPECT_NE(dynamic_cast<CGenericClickList*>(drag.m_Script.get()), nullptr);
    auto* lists = runtime->find("Lists");
    EXPECT_EQ(lists->getComponent<CGenericClickList>()->m_ClickType, CGenericClickList::_ClickType::DoubleClick);
    EXPECT_EQ(lists->getComponent<CBaseComp>()->m_Loop, enums::_LoopType::PingPong);
    EXPECT_EQ(lists->getComponent<CBaseComp>()->m_CallType, enums::_MessageCallType::None);
    EXPECT_FALSE(lists->getComponent<CGame_Controller>()->m_AllowSwipe);
}

}  // namespace
