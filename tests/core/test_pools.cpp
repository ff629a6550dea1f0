// Object pools: copies of templates by group, hand-out and cool-down, re-enabling.
#include "core/pool_manager.h"
#include "root_fixture.h"

#include <string>

namespace {

// Step time that binary floats hold exactly: the 0.15 s cool-down takes ten steps (0.15625 s).
constexpr float kStep = 1.0f / 64.0f;

class PoolTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame([](Game& g) {
            g.m_LogSettings.m_LogTypes = (1 << 18) - 1;
            g.m_LogSettings.m_OnScreen = false;
        });
    }

    // A manager with one inactive template "label" at local (3, 4, 0) under "Templates".
    CPoolManager* makeManager(int amount, bool activeTemplate = false) {
        templates = runtime->createObject("Templates");
        templates->transform().setPosition({100, 0, 0});
        label = runtime->createObject("label", templates);
        label->transform().setLocalPosition({3, 4, 0});
        label->setActive(activeTemplate);
        managerObject = runtime->createObject("Pools");
        managerObject->setActive(false);
        manager = managerObject->addComponent<CPoolManager>();
        CPoolPrefab prefab;
        prefab.m_Name = "label";
        prefab.m_Amount = amount;
        prefab.m_Object = label;
        manager->m_Prefabs.push_back(prefab);
        managerObject->setActive(true);
        frame(0, kStep);
        return manager;
    }

    engine::SceneObject* takeAndShow() {
        engine::SceneObject* copy = manager->GetNextAvaibleItemFromGroup("label");
        if (copy) copy->setActive(true);
        return copy;
    }

    engine::SceneObject* templates = nullptr;
    engine::SceneObject* label = nullptr;
    engine::SceneObject* managerObject = nullptr;
    CPoolManager* manager = nullptr;
};

TEST_F(PoolTest, EnablingMakesNamedInactiveCopiesUnderANewHolder) {
    makeManager(3);
    EXPECT_EQ(CPoolManager::Instance(), manager);
    EXPECT_TRUE(manager->finishedProcessing());
    ASSERT_EQ(manager->m_CompletePrefabArray.size(), 1u);
    const CPoolGroup& pool = manager->m_CompletePrefabArray[0];
    EXPECT_EQ(pool.m_GroupName, "label");
    EXPECT_EQ(pool.m_ItemCount, 3);
    engine::SceneObject* holder = pool.m_ParentObject.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "label");
    EXPECT_EQ(holder->parent(), managerObject);
    ASSERT_EQ(holder->childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        engine::SceneObject* copy = holder->child(i);
        EXPECT_EQ(copy->name(), "label_" + std::to_string(i));
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform().localPosition(), (engine::Vec3{3, 4, 0}));
        EXPECT_EQ(pool.m_PoolPrefabArray[i].m_Object.get(), copy);
    }
    EXPECT_EQ(manager->GetPrefabByName("LABEL"), &manager->m_Prefabs[0]);
    EXPECT_EQ(manager->FindPoolItemViaSceneObject(label), &manager->m_Prefabs[0]);
}

TEST_F(PoolTest, TheTemplatesHolderTakesTheCopiesWhenGiven) {
    engine::SceneObject* holder = runtime->createObject("Holder");
    engine::SceneObject* tpl = runtime->createObject("star");
    tpl->setActive(false);
    engine::SceneObject* obj = runtime->createObject("Pools");
    obj->setActive(false);
    manager = obj->addComponent<CPoolManager>();
    CPoolPrefab prefab;
    prefab.m_Name = "star";
    prefab.m_Amount = 2;
    prefab.m_Object = tpl;
    prefab.m_Parent = holder;
    manager->m_Prefabs.push_back(prefab);
    obj->setActive(true);
    EXPECT_EQ(holder->childCount(), 2u);
    EXPECT_EQ(holder->parent(), nullptr);  // a given holder stays where it is
}

TEST_F(PoolTest, ABusyPoolGivesNothingAndAHiddenCopyReturnsAfterItsCoolDown) {
    makeManager(3);
    engine::SceneObject* a = takeAndShow();
    engine::SceneObject* b = takeAndShow();
    engine::SceneObject* c = takeAndShow();
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_EQ(manager->GetNextAvaibleItemFromGroup("label"), nullptr);

    b->setActive(false);
    EXPECT_EQ(manager->GetNextAvaibleItemFromGroup("label"), nullptr);  // not at once
    frames(9, 1, kStep);                                                  // 0.140625 s
    EXPECT_EQ(manager->GetNextAvaibleItemFromGroup("label"), nullptr);
    frame(1, kStep);                                                      // 0.15625 s
    EXPECT_EQ(manager->GetNextAvaibleItemFromGroup("label"), b);
}

TEST_F(PoolTest, ACopyHandedOutButNeverShownIsFreeAgainAfterTheCoolDown) {
    makeManager(1);
    engine::SceneObject* copy = manager->GetNextAvaibleItemFromGroup("label");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());  // the caller shows it
    EXPECT_TRUE(manager->m_CompletePrefabArray[0].m_PoolPrefabArray[0].m_Enabled);
    EXPECT_EQ(manager->GetNextAvaibleItemFromGroup("label"), nullptr);
    frames(10, 1, kStep);
    EXPECT_EQ(manager->GetNextAvaibleItemFromGroup("label"), copy);
}

TEST_F(PoolTest, HideAllFreesEveryCopyAtOnce) {
    makeManager(2);
    takeAndShow();
    takeAndShow();
    EXPECT_TRUE(manager->AnyItemsVisible("label"));
    EXPECT_NE(manager->GetFirstVisiblePoolItem("label"), nullptr);
    manager->HideAll("label");
    EXPECT_FALSE(manager->AnyItemsVisible("label"));
    EXPECT_EQ(manager->GetFirstVisiblePoolItem("label"), nullptr);
    EXPECT_NE(takeAndShow(), nullptr);
    EXPECT_NE(takeAndShow(), nullptr);
}

TEST_F(PoolTest, ReEnablingTheManagerMakesNoSecondSetOfCopies) {
    makeManager(3);
    engine::SceneObject* holder = manager->m_CompletePrefabArray[0].m_ParentObject.get();
    for (int i = 0; i < 3; ++i) {
        managerObject->setActive(false);
        managerObject->setActive(true);
        manager->setEnabled(false);
        manager->setEnabled(true);
    }
    frame(0, kStep);
    EXPECT_EQ(manager->m_CompletePrefabArray.size(), 1u);
    EXPECT_EQ(manager->m_CompletePrefabArray[0].m_PoolPrefabArray.size(), 3u);
    EXPECT_EQ(holder->childCount(), 3u);
}

TEST_F(PoolTest, RefillingAPoolKeepsEveryCopyReachable) {
    makeManager(1);
    manager->GeneratePoolItems("label", 2);
    const CPoolGroup& pool = manager->m_CompletePrefabArray[0];
    ASSERT_EQ(pool.m_PoolPrefabArray.size(), 3u);
    EXPECT_EQ(pool.m_ItemCount, 3);
    EXPECT_EQ(pool.m_PoolPrefabArray[2].m_Object->name(), "label_1");
    EXPECT_NE(takeAndShow(), nullptr);
    EXPECT_NE(takeAndShow(), nullptr);
    EXPECT_NE(takeAndShow(), nullptr);
    EXPECT_EQ(takeAndShow(), nullptr);
}

TEST_F(PoolTest, ShowFormsPlaceAndActivate) {
    makeManager(2);
    const engine::Vec3 at{10, 20, 0};
    manager->GetNextFromGroupAndShow("label", at);
    CPoolItem* first = manager->GetFirstVisiblePoolItem("label");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Object->transform().position(), at);
    EXPECT_GT(first->m_UsageTimer, 0);

    CPoolItem* item = nullptr;
    EXPECT_TRUE(manager->GetNextFromGroupAndShow(0, {1, 2, 3}, item));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->m_Object->activeSelf());
    EXPECT_EQ(item->m_Object->transform().position(), (engine::Vec3{1, 2, 3}));
    EXPECT_NE(item, first);

    EXPECT_FALSE(manager->GetNextFromGroupAndShow(0, {}, item));  // both busy
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(manager->GetNextFromGroupAndShow(1, {}, item));  // beyond the last pool
    EXPECT_FALSE(manager->GetNextFromGroupAndShow("nothing", {}, item));

    EXPECT_EQ(manager->GetAvailableItemUsingArrayId("label", 1), &manager->m_CompletePrefabArray[0].m_PoolPrefabArray[1]);
    EXPECT_EQ(manager->GetAvailableItemUsingArrayId("label", 2), nullptr);
    EXPECT_EQ(manager->GetAvailableItemUsingArrayId("label", -1), nullptr);

    manager->FindAndDisableItem("label", first->m_Object.get());
    EXPECT_FALSE(first->m_Object->activeSelf());
    EXPECT_FALSE(first->m_Enabled);
}

TEST_F(PoolTest, AnEmptyPoolAtAnIndexIsReported) {
    makeManager(1);
    manager->CreatePrefabItem("empty", 0, label, nullptr);
    manager->GeneratePoolItems("empty", 0);
    ASSERT_EQ(manager->m_CompletePrefabArray.size(), 2u);
    CPoolItem* item = nullptr;
    EXPECT_FALSE(manager->GetNextFromGroupAndShow(1, {}, item));
    EXPECT_TRUE(engine::Console::contains("[ Missing Pool Group ]"));
}

TEST_F(PoolTest, ATemplateWithoutANameIsSkipped) {
    engine::SceneObject* tpl = runtime->createObject("nameless");
    tpl->setActive(false);
    engine::SceneObject* obj = runtime->createObject("Pools");
    obj->setActive(false);
    manager = obj->addComponent<CPoolManager>();
    CPoolPrefab prefab;
    prefab.m_Amount = 2;
    prefab.m_Object = tpl;
    manager->m_Prefabs.push_back(prefab);
    obj->setActive(true);
    frame(0, kStep);
    EXPECT_TRUE(manager->m_CompletePrefabArray.empty());
    EXPECT_EQ(obj->childCount(), 0u);
}

TEST_F(PoolTest, LookupByTemplateAndVisibilityOfTheTemplate) {
    makeManager(1, true);
    EXPECT_TRUE(manager->AnyPrefabsVisible("label"));
    EXPECT_FALSE(manager->AnyPrefabsVisible("other"));
    // The copy of an active template is switched off all the same.
    engine::SceneObject* copy = manager->GetNextAvaibleItemFromGroup(label);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "label_0");
    EXPECT_EQ(manager->GetNextAvaibleItemFromGroup(static_cast<engine::SceneObject*>(nullptr)), nullptr);
}

TEST_F(PoolTest, SceneDataDescribesTemplates) {
    const auto scene = engine::Json::parse(R"({"objects": [
        {"name": "Templates", "children": [{"name": "score", "active": false}]},
        {"name": "Pools", "components": [{"type": "CPoolManager", "m_UsageTimer": 0.5,
            "m_Prefabs": [{"m_Name": "score", "m_Amount": 4, "m_Object": "Templates/score", "m_Parent": null,
                           "m_GenerateAtStart": true}]}]}]})");
    runtime->loadSceneFromJson(scene, "pools.json", "pools");
    frame(0, kStep);
    CPoolManager* loaded = CPoolManager::Instance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_UsageTimer, 0.5f);
    ASSERT_NE(loaded->FindGroup("score"), nullptr);
    EXPECT_EQ(loaded->FindGroup("score")->m_PoolPrefabArray.size(), 4u);
    EXPECT_NE(loaded->GetNextAvaibleItemFromGroup("score"), nullptr);
}

}  // namespace
