/*
 * Keeps a list of named actions: AddAction() appends one, and AddMethod() finds it by name and
 * attaches an object, a type and a function to it.
 */
#include "extras/actions.h"

void CActionManager::CAction::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CAction::m_Name);
    info.field("m_Arguments", &CAction::m_Arguments);
    info.field("m_SceneObjects", &CAction::m_SceneObjects);
    info.field("m_ActionTypes", &CAction::m_ActionTypes);
}

void CActionManager::describe(engine::ClassInfo& info) { info.field("m_Actions", &CActionManager::m_Actions); }

CActionManager::CAction* CActionManager::AddAction(const std::string& actionName, const std::string&,
                                                   const std::string& arguments) {
    CAction action;
    action.m_Name = actionName;
    action.m_Arguments = arguments;
    m_Actions.push_back(std::move(action));
    return &m_Actions.back();
}

void CActionManager::AddMethod(const std::string& actionName, std::function<int(const std::string&)> function,
                               engine::SceneObject* object, _ActionType type) {
    CAction* action = Find(actionName);
    // An unknown name is ignored without a report, so the action has to be added first.
    if (!action) return;
    // The three lists grow together, so one index picks the object, type and function of the same
    // call.
    action->m_SceneObjects.push_back(object);
    action->m_ActionTypes.push_back(type);
    action->m_Methods.push_back(std::move(function));
}

CActionManager::CAction* CActionManager::Find(const std::string& actionName) {
    // AddAction() does not check for duplicates; the earliest action with the name wins.
    for (CAction& a : m_Actions)
        if (a.m_Name == actionName) return &a;
    return nullptr;
}

ENGINE_RECORD_NAMED(CActionManager::CAction, "CActionManager.CAction")
ENGINE_COMPONENT(CActionManager, void)
