#pragma once
// The common shapes of the framework's components:
// - CSingleton<T>: a manager reachable through a per-type static Instance from its start step on;
// - CBaseBehaviour: sends configured lists when enabled and disabled, offers ForceUpdate;
// - CBaseComponent: adds a pre-run hook that message records can trigger, with empty markers
//   beneath it that group the component kinds;
// - CBaseComp: the switches of message-driven components.
#include "core/enums.h"
#include "core/messages.h"
#include "engine/log.h"
#include "engine/object.h"

#include <string>

// The name a component's type is reported by: its registered name, else the compiler's.
std::string componentTypeName(const engine::Component& component);

// Base of the framework's components.
class CBaseBehaviour : public engine::Behaviour {
public:
    MessageList m_OnEnableMessages;
    MessageList m_OnDisableMessages;

    static void describe(engine::ClassInfo& info);

    // Derived classes that replace these call them to keep the lists.
    void OnEnable() override;
    void OnDisable() override;
    // Rebuild now; graphics override it.
    virtual void ForceUpdate() {}
};

class CBaseComponent : public CBaseBehaviour {
public:
    engine::Ref<engine::Component> m_ActualComponent;

    static void describe(engine::ClassInfo& info);

    engine::Component* ActualComponent() const { return m_ActualComponent.get(); }
    void ActualComponent(engine::Component* component) { m_ActualComponent = component; }
    // Run by message records with the PreRun action; sprites override it.
    virtual void PreRun() {}
};

// Markers: each is the base of one component kind.
class CSoundNode : public CBaseComponent {
public:
    static void describe(engine::ClassInfo&) {}
};
class CTransformNode : public CBaseComponent {
public:
    static void describe(engine::ClassInfo&) {}
};
class CRotationNode : public CBaseComponent {
public:
    static void describe(engine::ClassInfo&) {}
};
class CScaleNode : public CBaseComponent {
public:
    static void describe(engine::ClassInfo&) {}
};
class CLegacyFadeNode : public CBaseComponent {
public:
    static void describe(engine::ClassInfo&) {}
};
class CClickArray : public CBaseComponent {
public:
    static void describe(engine::ClassInfo&) {}
};
class CRandomNumberNode : public CBaseComponent {
public:
    static void describe(engine::ClassInfo&) {}
};

// Base of message-driven components (the send-messages component, the curve animations).
class CBaseComp : public engine::Behaviour {
public:
    bool m_EnableMessages = true;
    bool m_PlayBackwards = false;
    bool m_DisableAfterFirstUse = false;
    enums::_LoopType m_Loop = enums::_LoopType::None;
    enums::_MessageCallType m_CallType = enums::_MessageCallType::OnEnable;

    static void describe(engine::ClassInfo& info);
};

// A manager component of which the first to start is reachable through Instance(). A later one
// reports itself on the console and stays unregistered (and alive). `Base` is the component base
// the manager builds on. Derived classes register with ENGINE_COMPONENT(Derived, Base) and, when
// they have their own Start, call CSingleton<T, Base>::Start() from it.
template <class T, class Base = engine::Behaviour>
class CSingleton : public Base {
public:
    // The registered instance; null until one has started, and again once it is destroyed.
    static T* Instance() { return s_Instance.get(); }

    void Start() override {
        if (s_Instance) {
            engine::Console::error("[ We have already have a singleton of this type " + componentTypeName(*this) +
                                   " ]");
            return;
        }
        s_Instance = static_cast<T*>(this);
    }

protected:
    static void SetInstance(T* instance) { s_Instance = instance; }

private:
    static inline engine::Ref<T> s_Instance;
};
