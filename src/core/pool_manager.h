#pragma once
// Object pools: named pools of inactive copies of template objects, made when the manager is
// enabled, handed out for short-lived visual items (floating score labels). A pool never grows on
// demand; a copy that was handed out is free again once it has been inactive for a short cool-down.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

// A template entry of scene data.
struct CPoolPrefab {
    std::string m_Name;  // template and pool name
    int m_Amount = 0;
    engine::Ref<engine::SceneObject> m_Object;  // the template
    engine::Ref<engine::SceneObject> m_Parent;  // holder of the copies; none: a new one under the manager
    bool m_GenerateAtStart = true;

    static void describe(engine::ClassInfo& info);
};

// One copy.
struct CPoolItem {
    bool m_Enabled = false;  // handed out or switched on through the manager
    int m_PrefabID = -1;
    float m_UsageTimer = 0;  // cool-down, seconds; runs only while the copy is inactive
    engine::Ref<engine::SceneObject> m_Object;

    static void describe(engine::ClassInfo& info);
};

// One pool.
struct CPoolGroup {
    std::string m_GroupName;
    engine::Ref<engine::SceneObject> m_ParentObject;
    int m_ItemCount = 0;  // lookups consider the first this many copies
    std::vector<CPoolItem> m_PoolPrefabArray;

    static void describe(engine::ClassInfo& info);
};

// Pointers to items and templates that the manager returns stay valid until pools or templates
// are added.
class CPoolManager : public engine::Behaviour {
public:
    float m_UsageTimer = 0.15f;
    std::vector<CPoolPrefab> m_Prefabs;
    std::vector<CPoolGroup> m_CompletePrefabArray;
    bool m_FinishedProcessing = false;
    int m_GroupCount = 0;

    static void describe(engine::ClassInfo& info);

    static CPoolManager* Instance() { return m_Instance.get(); }
    bool finishedProcessing() const { return m_FinishedProcessing; }

    // ---- handing out
    // A free copy of the first pool of that name (left inactive: the caller shows it), or null.
    engine::SceneObject* GetNextAvaibleItemFromGroup(const std::string& name);
    // The same for the pool of the first template whose object is `templateObject`.
    engine::SceneObject* GetNextAvaibleItemFromGroup(engine::SceneObject* templateObject);
    // Places and shows the first free copy over the pools of that name.
    void GetNextFromGroupAndShow(const std::string& name, engine::Vec3 position);
    // Shows and places a free copy of the pool at that index; false (item null) when there is none.
    bool GetNextFromGroupAndShow(int index, engine::Vec3 position, CPoolItem*& item);
    // The index form for every pool of that name; the result is that of the last such pool.
    bool GetNextFromGroupAndShow(const std::string& name, engine::Vec3 position, CPoolItem*& item);
    CPoolItem* GetAvailableItemUsingArrayId(const std::string& name, int id);

    // ---- switching and queries
    void EnableItem(CPoolItem& item, bool enable);
    void FindAndDisableItem(const std::string& name, engine::SceneObject* object);
    void HideAll(const std::string& name);
    CPoolItem* GetFirstVisiblePoolItem(const std::string& name);
    bool AnyItemsVisible(const std::string& name);
    bool AnyPrefabsVisible(const std::string& name);
    CPoolPrefab* FindPoolItemViaSceneObject(engine::SceneObject* object);

    // ---- making copies
    void CreatePrefabItem(const std::string& name, int amount, engine::SceneObject* templateObject,
                          engine::SceneObject* holder);
    void GeneratePoolItems(const std::string& name, int amount);
    void CreatePoolItems(int amount, const std::string& poolName, const CPoolPrefab* prefab);
    CPoolPrefab* GetPrefabByName(const std::string& text);
    CPoolGroup* FindGroup(const std::string& text);

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    CPoolItem* takeFrom(CPoolGroup& group);
    bool showFrom(CPoolGroup& group, engine::Vec3 position, CPoolItem*& item);

    static inline engine::Ref<CPoolManager> m_Instance;
};
