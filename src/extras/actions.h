#pragma once
// CActionManager: a registry of named actions, each with its arguments and parallel lists of scene
// objects, what to do with them and functions to call. Nothing in the game runs them.
#include "core/bases.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <functional>
#include <string>
#include <vector>

class CActionManager : public CSingleton<CActionManager> {
public:
    enum class _ActionType { None = 0, Enable = 1, Disable = 2 };

    struct CAction {
        std::string m_Name;
        std::string m_Arguments;
        std::vector<engine::Ref<engine::SceneObject>> m_SceneObjects;
        std::vector<_ActionType> m_ActionTypes;
        std::vector<std::function<int(const std::string&)>> m_Methods;  // code only, not scene data
        static void describe(engine::ClassInfo& info);
    };

    std::vector<CAction> m_Actions;

    static void describe(engine::ClassInfo& info);

    // The source path is not kept. The pointer stays valid until the next AddAction.
    CAction* AddAction(const std::string& actionName, const std::string& sourcePath, const std::string& arguments);
    void AddMethod(const std::string& actionName, std::function<int(const std::string&)> function,
                   engine::SceneObject* object, _ActionType type);
    // Exact, case-sensitive.
    CAction* Find(const std::string& actionName);
};

ENGINE_ENUM(CActionManager::_ActionType, {"None", 0}, {"Enable", 1}, {"Disable", 2})
