#include "core/pool_manager.h"

#include "core/util.h"

#include "engine/runtime.h"

#include <algorithm>
#include <cctype>

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The copies that lookups consider.
std::size_t considered(const CPoolGroup& group) {
    return std::min(group.m_PoolPrefabArray.size(), static_cast<std::size_t>(std::max(group.m_ItemCount, 0)));
}

}  // namespace

void CPoolPrefab::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CPoolPrefab::m_Name);
    info.field("m_Amount", &CPoolPrefab::m_Amount);
    info.field("m_Object", &CPoolPrefab::m_Object);
    info.field("m_Parent", &CPoolPrefab::m_Parent);
    info.field("m_GenerateAtStart", &CPoolPrefab::m_GenerateAtStart);
}

void CPoolItem::describe(engine::ClassInfo& info) {
    info.field("m_Enabled", &CPoolItem::m_Enabled);
    info.field("m_PrefabID", &CPoolItem::m_PrefabID);
    info.field("m_UsageTimer", &CPoolItem::m_UsageTimer);
    info.field("m_Object", &CPoolItem::m_Object);
}

void CPoolGroup::describe(engine::ClassInfo& info) {
    info.field("m_GroupName", &CPoolGroup::m_GroupName);
    info.field("m_ParentObject", &CPoolGroup::m_ParentObject);
    info.field("m_ItemCount", &CPoolGroup::m_ItemCount);
    info.field("m_PoolPrefabArray", &CPoolGroup::m_PoolPrefabArray);
}

void CPoolManager::describe(engine::ClassInfo& info) {
    info.field("m_UsageTimer", &CPoolManager::m_UsageTimer);
    info.field("m_Prefabs", &CPoolManager::m_Prefabs);
    info.field("m_CompletePrefabArray", &CPoolManager::m_CompletePrefabArray);
    info.field("m_FinishedProcessing", &CPoolManager::m_FinishedProcessing);
    info.field("m_GroupCount", &CPoolManager::m_GroupCount);
    info.target("HideAll", &CPoolManager::HideAll);
}

ENGINE_RECORD(CPoolPrefab)
ENGINE_RECORD(CPoolItem)
ENGINE_RECORD(CPoolGroup)
ENGINE_COMPONENT(CPoolManager, void)

void CPoolManager::Start() { m_Instance = this; }

void CPoolManager::OnEnable() {
    // Copies are made once per manager: enabling it again must not make a second set that no
    // lookup would reach.
    if (m_FinishedProcessing) return;
    // Index loop: CreatePoolItems may not add templates, but it reads them by name.
    for (std::size_t i = 0; i < m_Prefabs.size(); ++i) {
        const CPoolPrefab& prefab = m_Prefabs[i];
        if (prefab.m_Amount > 0 && prefab.m_GenerateAtStart)
            CreatePoolItems(prefab.m_Amount, prefab.m_Name, GetPrefabByName(prefab.m_Name));
    }
    m_FinishedProcessing = true;
    m_GroupCount = static_cast<int>(m_CompletePrefabArray.size());
}

void CPoolManager::FixedUpdate() {
    m_GroupCount = static_cast<int>(m_CompletePrefabArray.size());
    auto* runtime = engine::Runtime::current();
    const float step = runtime ? runtime->fixedDeltaTime() : 0.0f;
    for (auto& group : m_CompletePrefabArray) {
        const std::size_t count = considered(group);
        for (std::size_t i = 0; i < count; ++i) {
            CPoolItem& item = group.m_PoolPrefabArray[i];
            engine::SceneObject* obj = item.m_Object.get();
            if (!obj || obj->activeInHierarchy() || item.m_UsageTimer <= 0) continue;
            item.m_UsageTimer = std::max(0.0f, item.m_UsageTimer - step);
        }
    }
}

// ---- handing out ----------------------------------------------------------------------------------

CPoolItem* CPoolManager::takeFrom(CPoolGroup& group) {
    const std::size_t count = considered(group);
    for (std::size_t i = 0; i < count; ++i) {
        CPoolItem& item = group.m_PoolPrefabArray[i];
        engine::SceneObject* obj = item.m_Object.get();
        if (!obj || item.m_UsageTimer > 0 || obj->activeInHierarchy()) continue;
        item.m_UsageTimer = m_UsageTimer;
        item.m_Enabled = true;
        return &item;
    }
    return nullptr;
}

engine::SceneObject* CPoolManager::GetNextAvaibleItemFromGroup(const std::string& name) {
    CPoolGroup* group = FindGroup(name);
    if (!group) return nullptr;
    CPoolItem* item = takeFrom(*group);
    return item ? item->m_Object.get() : nullptr;
}

engine::SceneObject* CPoolManager::GetNextAvaibleItemFromGroup(engine::SceneObject* templateObject) {
    if (!templateObject) return nullptr;
    for (const auto& prefab : m_Prefabs)
        if (prefab.m_Object.get() == templateObject) return GetNextAvaibleItemFromGroup(prefab.m_Name);
    return nullptr;
}

void CPoolManager::GetNextFromGroupAndShow(const std::string& name, engine::Vec3 position) {
    for (auto& group : m_CompletePrefabArray) {
        if (group.m_GroupName != name) continue;
        const std::size_t count = considered(group);
        for (std::size_t i = 0; i < count; ++i) {
            CPoolItem& item = group.m_PoolPrefabArray[i];
            engine::SceneObject* obj = item.m_Object.get();
            if (!obj || item.m_UsageTimer > 0 || obj->activeSelf()) continue;
            item.m_UsageTimer = m_UsageTimer;
            obj->transform().setPosition(position);
            obj->setActive(true);
            return;
        }
    }
}

bool CPoolManager::showFrom(CPoolGroup& group, engine::Vec3 position, CPoolItem*& item) {
    item = nullptr;
    const std::size_t count = considered(group);
    for (std::size_t i = 0; i < count; ++i) {
        CPoolItem& candidate = group.m_PoolPrefabArray[i];
        engine::SceneObject* obj = candidate.m_Object.get();
        if (!obj || candidate.m_UsageTimer > 0 || obj->activeSelf()) continue;
        candidate.m_UsageTimer = m_UsageTimer;
        obj->setActive(true);
        obj->transform().setPosition(position);
        item = &candidate;
        return true;
    }
    return false;
}

bool CPoolManager::GetNextFromGroupAndShow(int index, engine::Vec3 position, CPoolItem*& item) {
    item = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_CompletePrefabArray.size()) return false;
    CPoolGroup& group = m_CompletePrefabArray[static_cast<std::size_t>(index)];
    if (group.m_PoolPrefabArray.empty()) {
        Util::Log(this, "[ Missing Pool Group ]", &object(), Logging::_LogType::General);
        return false;
    }
    return showFrom(group, position, item);
}

bool CPoolManager::GetNextFromGroupAndShow(const std::string& name, engine::Vec3 position, CPoolItem*& item) {
    item = nullptr;
    bool shown = false;
    for (std::size_t i = 0; i < m_CompletePrefabArray.size(); ++i) {
        if (m_CompletePrefabArray[i].m_GroupName != name) continue;
        shown = GetNextFromGroupAndShow(static_cast<int>(i), position, item);
    }
    return shown;
}

CPoolItem* CPoolManager::GetAvailableItemUsingArrayId(const std::string& name, int id) {
    if (id < 0) return nullptr;
    for (auto& group : m_CompletePrefabArray) {
        if (group.m_GroupName != name) continue;
        if (static_cast<std::size_t>(id) < considered(group)) return &group.m_PoolPrefabArray[static_cast<std::size_t>(id)];
    }
    return nullptr;
}

// ---- switching and queries --------------------------------------------------------------------------

void CPoolManager::EnableItem(CPoolItem& item, bool enable) {
    item.m_Enabled = enable;
    if (engine::SceneObject* obj = item.m_Object.get()) obj->setActive(enable);
}

void CPoolManager::FindAndDisableItem(const std::string& name, engine::SceneObject* obj) {
    if (!obj) return;
    for (auto& group : m_CompletePrefabArray) {
        if (group.m_GroupName != name) continue;
        const std::size_t count = considered(group);
        for (std::size_t i = 0; i < count; ++i)
            if (group.m_PoolPrefabArray[i].m_Object.get() == obj) {
                EnableItem(group.m_PoolPrefabArray[i], false);
                break;
            }
    }
}

void CPoolManager::HideAll(const std::string& name) {
    for (auto& group : m_CompletePrefabArray) {
        if (group.m_GroupName != name) continue;
        for (auto& item : group.m_PoolPrefabArray) {
            item.m_UsageTimer = 0;
            if (engine::SceneObject* obj = item.m_Object.get()) obj->setActive(false);
        }
    }
}

CPoolItem* CPoolManager::GetFirstVisiblePoolItem(const std::string& name) {
    for (auto& group : m_CompletePrefabArray) {
        if (group.m_GroupName != name) continue;
        const std::size_t count = considered(group);
        for (std::size_t i = 0; i < count; ++i) {
            engine::SceneObject* obj = group.m_PoolPrefabArray[i].m_Object.get();
            if (obj && obj->activeSelf()) return &group.m_PoolPrefabArray[i];
        }
    }
    return nullptr;
}

bool CPoolManager::AnyItemsVisible(const std::string& name) {
    CPoolGroup* group = FindGroup(name);
    if (!group) return false;
    const std::size_t count = considered(*group);
    for (std::size_t i = 0; i < count; ++i) {
        engine::SceneObject* obj = group->m_PoolPrefabArray[i].m_Object.get();
        if (obj && obj->activeSelf()) return true;
    }
    return false;
}

bool CPoolManager::AnyPrefabsVisible(const std::string& name) {
    for (const auto& prefab : m_Prefabs)
        if (prefab.m_Name == name) return prefab.m_Object && prefab.m_Object->activeSelf();
    return false;
}

CPoolPrefab* CPoolManager::FindPoolItemViaSceneObject(engine::SceneObject* obj) {
    if (!obj) return nullptr;
    for (auto& prefab : m_Prefabs)
        if (prefab.m_Object.get() == obj) return &prefab;
    return nullptr;
}

// ---- making copies ---------------------------------------------------------------------------------

void CPoolManager::CreatePrefabItem(const std::string& name, int amount, engine::SceneObject* templateObject,
                                    engine::SceneObject* holder) {
    CPoolPrefab prefab;
    prefab.m_Name = name;
    prefab.m_Amount = amount;
    prefab.m_Object = templateObject;
    prefab.m_Parent = holder;
    prefab.m_GenerateAtStart = false;
    m_Prefabs.push_back(prefab);
}

void CPoolManager::GeneratePoolItems(const std::string& name, int amount) {
    for (auto& prefab : m_Prefabs)
        if (prefab.m_Name == name) {
            prefab.m_Amount = amount;
            const CPoolPrefab copy = prefab;  // CreatePoolItems must not see the list move under it
            CreatePoolItems(amount, name, &copy);
            return;
        }
}

void CPoolManager::CreatePoolItems(int amount, const std::string& poolName, const CPoolPrefab* prefab) {
    if (!prefab) return;
    engine::SceneObject* original = prefab->m_Object.get();
    auto* runtime = engine::Runtime::current();
    if (!original || !runtime) {
        Util::Log(this, "[ Pool template has no object: " + poolName + " ]", &object(), Logging::_LogType::Error);
        return;
    }
    if (poolName.empty()) {
        // No lookup could ever name such a pool, so its copies would only take memory.
        Util::Log(this, "[ Pool template without a name skipped ]", &object(), Logging::_LogType::Error);
        return;
    }

    CPoolGroup* group = FindGroup(poolName);
    if (!group) {
        CPoolGroup fresh;
        fresh.m_GroupName = poolName;
        fresh.m_ParentObject = prefab->m_Parent ? prefab->m_Parent.get() : runtime->createObject(poolName);
        m_CompletePrefabArray.push_back(fresh);
        group = &m_CompletePrefabArray.back();
    }
    engine::SceneObject* holder = group->m_ParentObject.get();
    if (!holder) {
        holder = runtime->createObject(poolName);
        group->m_ParentObject = holder;
    }
    if (!prefab->m_Parent) holder->setParent(&object());

    const engine::Vec3 worldPosition = original->transform().position();
    const engine::Vec3 localPosition = original->transform().localPosition();
    for (int i = 0; i < amount; ++i) {
        engine::SceneObject* copy = runtime->instantiate(*original, engine::Vec3{}, engine::Quaternion::identity());
        copy->setName(prefab->m_Name + "_" + std::to_string(i));
        copy->setParent(holder);
        copy->transform().setPosition(worldPosition);
        copy->transform().setLocalPosition(localPosition);
        copy->setActive(false);
        CPoolItem item;
        item.m_Object = copy;
        group->m_PoolPrefabArray.push_back(item);
    }
    // Every copy of the pool stays reachable, also when a pool is filled a second time.
    group->m_ItemCount = static_cast<int>(group->m_PoolPrefabArray.size());
}

CPoolPrefab* CPoolManager::GetPrefabByName(const std::string& text) {
    for (auto& prefab : m_Prefabs)
        if (equalsIgnoringCase(prefab.m_Name, text)) return &prefab;
    return nullptr;
}

CPoolGroup* CPoolManager::FindGroup(const std::string& text) {
    for (auto& group : m_CompletePrefabArray)
        if (group.m_GroupName == text) return &group;
    return nullptr;
}
