#include "core/bases.h"

#include "core/util.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

std::string componentTypeName(const engine::Component& component) {
    if (component.classInfo()) return component.typeName();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(component).name());
}

void CBaseBehaviour::describe(engine::ClassInfo& info) {
    info.field("m_OnEnableMessages", &CBaseBehaviour::m_OnEnableMessages);
    info.field("m_OnDisableMessages", &CBaseBehaviour::m_OnDisableMessages);
}

void CBaseBehaviour::OnEnable() { Util::ProcessMessages(m_OnEnableMessages, nullptr); }

void CBaseBehaviour::OnDisable() { Util::ProcessMessages(m_OnDisableMessages, nullptr); }

void CBaseComponent::describe(engine::ClassInfo& info) {
    info.field("m_ActualComponent", &CBaseComponent::m_ActualComponent);
}

void CBaseComp::describe(engine::ClassInfo& info) {
    info.field("m_EnableMessages", &CBaseComp::m_EnableMessages);
    info.field("m_PlayBackwards", &CBaseComp::m_PlayBackwards);
    info.field("m_DisableAfterFirstUse", &CBaseComp::m_DisableAfterFirstUse);
    info.field("m_Loop", &CBaseComp::m_Loop);
    info.field("m_CallType", &CBaseComp::m_CallType);
}

ENGINE_COMPONENT(CBaseBehaviour, void)
ENGINE_COMPONENT(CBaseComponent, CBaseBehaviour)
ENGINE_COMPONENT(CSoundNode, CBaseComponent)
ENGINE_COMPONENT(CTransformNode, CBaseComponent)
ENGINE_COMPONENT(CRotationNode, CBaseComponent)
ENGINE_COMPONENT(CScaleNode, CBaseComponent)
ENGINE_COMPONENT(CLegacyFadeNode, CBaseComponent)
ENGINE_COMPONENT(CClickArray, CBaseComponent)
ENGINE_COMPONENT(CRandomNumberNode, CBaseComponent)
ENGINE_COMPONENT(CBaseComp, void)
