#include "core/message_senders.h"

#include "core/util.h"

#include "engine/numbers.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace {

float stepTime() {
    auto* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

// Records with a receiving component, in order: a text argument goes without sender or target;
// without one the receiver's own scene object is the target of the object action.
void sendToReceivers(MessageList& list, bool pureObjectActions) {
    for (std::size_t i = 0; i < list.size(); ++i) {  // a receiver may change the list
        ComponentMessenger::MessageData& record = list[i];
        engine::Component* receiver = record.m_Script.get();
        if (!receiver) {
            if (pureObjectActions) record.Send(nullptr, record.m_Object.get());
            continue;
        }
        if (!record.m_Arguments.empty()) record.Send(nullptr, nullptr);
        else record.Send(nullptr, &receiver->object());
    }
}

}  // namespace

// ---- CSendMessages -------------------------------------------------------------------------------

void CSendMessages::describe(engine::ClassInfo& info) {
    info.field("m_OnStart", &CSendMessages::m_OnStart);
    info.field("m_OnEnable", &CSendMessages::m_OnEnable);
    info.field("m_OnDisable", &CSendMessages::m_OnDisable);
    info.field("m_RemoteOnly", &CSendMessages::m_RemoteOnly);
    info.field("m_DisableCompOnProcess", &CSendMessages::m_DisableCompOnProcess);
    info.field("m_TimedEvent", &CSendMessages::m_TimedEvent);
    info.field("m_Rules", &CSendMessages::m_Rules);
    info.field("m_Messages", &CSendMessages::m_Messages);
    info.field("m_StartProcessing", &CSendMessages::m_StartProcessing);
    info.field("m_InternalTimer", &CSendMessages::m_InternalTimer);
    info.target("ProcessMessages", &CSendMessages::ProcessMessages);
    info.target("ForceProcessMessages", &CSendMessages::ForceProcessMessages);
}

ENGINE_COMPONENT(CSendMessages, void)

void CSendMessages::Arm() {
    m_StartProcessing = true;
    m_InternalTimer = m_TimedEvent;
}

void CSendMessages::Start() {
    if (m_OnStart) Arm();
}

void CSendMessages::OnEnable() {
    if (m_OnEnable) Arm();
}

void CSendMessages::OnDisable() {
    if (!m_OnDisable) return;
    // Records without text act on this object: it becomes their sending object for good.
    for (auto& record : m_Messages)
        if (record.m_Arguments.empty()) record.m_SendingObject = &object();
    Util::ProcessMessages(m_Messages, nullptr);
    if (m_DisableCompOnProcess) setEnabled(false);
}

void CSendMessages::FixedUpdate() {
    if (m_RemoteOnly) return;
    m_InternalTimer -= stepTime();
    if (m_StartProcessing && m_InternalTimer <= 0) ForceProcessMessages();
}

void CSendMessages::ForceProcessMessages() {
    sendToReceivers(m_Messages, false);
    m_InternalTimer = 0;
    m_StartProcessing = false;
    if (m_DisableCompOnProcess) setEnabled(false);
}

void CSendMessages::ProcessMessages(std::string /*text*/) {
    if (!Util::CheckRuleList(m_Rules)) return;
    Arm();
    if (m_RemoteOnly) ForceProcessMessages();
}

// ---- CSendMessagesV2 -----------------------------------------------------------------------------

void CSendMessagesV2::describe(engine::ClassInfo& info) {
    info.field("m_DisableCompOnProcess", &CSendMessagesV2::m_DisableCompOnProcess);
    info.field("m_RemoteOnly", &CSendMessagesV2::m_RemoteOnly);
    info.field("m_TimedEvent", &CSendMessagesV2::m_TimedEvent);
    info.field("m_Rules", &CSendMessagesV2::m_Rules);
    info.field("m_Messages", &CSendMessagesV2::m_Messages);
    info.field("m_MessagesExpanded", &CSendMessagesV2::m_MessagesExpanded);
    info.field("m_RulesExpanded", &CSendMessagesV2::m_RulesExpanded);
    info.field("m_MessageSize", &CSendMessagesV2::m_MessageSize);
    info.field("m_RulesSize", &CSendMessagesV2::m_RulesSize);
    info.field("m_StartProcessing", &CSendMessagesV2::m_StartProcessing);
    info.field("m_InternalTimer", &CSendMessagesV2::m_InternalTimer);
    info.target("ProcessMessages", &CSendMessagesV2::ProcessMessages);
    info.target("ForceProcessMessages", &CSendMessagesV2::ForceProcessMessages);
}

ENGINE_COMPONENT(CSendMessagesV2, CBaseComp)

void CSendMessagesV2::Arm() {
    m_StartProcessing = true;
    m_InternalTimer = m_TimedEvent;
}

void CSendMessagesV2::Start() {
    if (m_CallType == enums::_MessageCallType::OnStart) Arm();
}

void CSendMessagesV2::OnEnable() {
    if (m_CallType == enums::_MessageCallType::OnEnable) Arm();
}

void CSendMessagesV2::OnDisable() {
    if (m_CallType != enums::_MessageCallType::OnDisable) return;
    ForceProcessMessages();
    if (m_DisableCompOnProcess) setEnabled(false);
}

void CSendMessagesV2::FixedUpdate() {
    if (!m_EnableMessages || m_RemoteOnly) return;
    m_InternalTimer -= stepTime();
    if (!m_StartProcessing || m_InternalTimer > 0) return;
    ForceProcessMessages();
    if (m_Loop == enums::_LoopType::Loop) {
        Arm();
    } else {
        m_StartProcessing = false;
        m_InternalTimer = 0;
    }
}

bool CSendMessagesV2::CheckRules() { return Util::CheckRuleList(m_Rules); }

void CSendMessagesV2::ForceProcessMessages() {
    if (!CheckRules()) return;
    sendToReceivers(m_Messages, true);
}

void CSendMessagesV2::ProcessMessages() {
    if (!m_EnableMessages) return;
    Arm();
    if (m_RemoteOnly) ForceProcessMessages();
}

// ---- CSendMessageToggle --------------------------------------------------------------------------

void CSendMessageToggle::describe(engine::ClassInfo& info) {
    info.field("m_InitialBool", &CSendMessageToggle::m_InitialBool);
    info.field("m_EnableAutoToggle", &CSendMessageToggle::m_EnableAutoToggle);
    info.field("m_OnMessages", &CSendMessageToggle::m_OnMessages);
    info.field("m_OffMessages", &CSendMessageToggle::m_OffMessages);
    info.target("Toggle", &CSendMessageToggle::Toggle);
    info.target("SetToggle", &CSendMessageToggle::SetToggle);
}

ENGINE_COMPONENT(CSendMessageToggle, void)

void CSendMessageToggle::Toggle() {
    if (m_EnableAutoToggle) m_InitialBool = !m_InitialBool;
    Util::ProcessMessages(m_InitialBool ? m_OnMessages : m_OffMessages, nullptr);
}

void CSendMessageToggle::SetToggle(std::string text) {
    const std::string value = Util::ToLower(text);
    if (value == "on" || value == "true") Util::ProcessMessages(m_OnMessages, nullptr);
    else if (value == "off" || value == "false") Util::ProcessMessages(m_OffMessages, nullptr);
    else Toggle();
}

// ---- CSendMessageUsingValue ----------------------------------------------------------------------

void CSendMessageUsingValue::CValueMessage::describe(engine::ClassInfo& info) {
    info.field("m_Description", &CValueMessage::m_Description);
    info.field("m_Value", &CValueMessage::m_Value);
    info.field("m_OnMessagesValueExpanded", &CValueMessage::m_OnMessagesValueExpanded);
    info.field("m_Messages", &CValueMessage::m_Messages);
}

void CSendMessageUsingValue::describe(engine::ClassInfo& info) {
    info.field("m_CurrentValue", &CSendMessageUsingValue::m_CurrentValue);
    info.field("m_Rules", &CSendMessageUsingValue::m_Rules);
    info.field("m_CommonMessages", &CSendMessageUsingValue::m_CommonMessages);
    info.field("m_Messages", &CSendMessageUsingValue::m_Messages);
    info.target("SetValue", &CSendMessageUsingValue::SetValue);
    info.target("SetAndProcess", &CSendMessageUsingValue::SetAndProcess);
    info.target("ProcessMessages", &CSendMessageUsingValue::ProcessMessages);
}

ENGINE_RECORD_NAMED(CSendMessageUsingValue::CValueMessage, "CSendMessageUsingValue.CValueMessage")
ENGINE_COMPONENT(CSendMessageUsingValue, void)

void CSendMessageUsingValue::SetValue(std::string text) {
    int value = 0;
    if (!engine::parseInt(Util::ToLower(text), value)) {
        Util::Log(this, "[ SetValue needs a whole number, not: " + text + " ]", &object(), Logging::_LogType::Error);
        return;
    }
    m_CurrentValue = value;
}

void CSendMessageUsingValue::SetAndProcess(std::string text) {
    SetValue(text);
    ProcessMessages();
}

void CSendMessageUsingValue::ProcessMessages() {
    if (!Util::CheckRuleList(m_Rules)) return;
    for (auto& entry : m_Messages) {
        if (entry.m_Value != m_CurrentValue) continue;
        Util::ProcessMessages(m_CommonMessages, nullptr);
        Util::ProcessMessages(entry.m_Messages, nullptr);
        return;
    }
}

// ---- CRandomizer ---------------------------------------------------------------------------------

void CRandomizer::describe(engine::ClassInfo& info) {
    info.field("m_MinMaxValues_INTERNAL", &CRandomizer::m_MinMaxValues_INTERNAL);
    info.field("m_TimeBetweenValues_INTERNAL", &CRandomizer::m_TimeBetweenValues_INTERNAL);
    info.field("m_Expanded_INTERNAL", &CRandomizer::m_Expanded_INTERNAL);
    info.field("m_MessageSize_INTERNAL", &CRandomizer::m_MessageSize_INTERNAL);
    info.field("m_RandomValue", &CRandomizer::m_RandomValue);
    info.field("m_OnValueMessages_INTERNAL", &CRandomizer::m_OnValueMessages_INTERNAL);
    info.field("m_Timer", &CRandomizer::m_Timer);
}

ENGINE_COMPONENT(CRandomizer, void)

void CRandomizer::FixedUpdate() {
    m_Timer -= stepTime();
    if (m_Timer > 0) return;
    m_RandomValue = engine::Random::shared().range(m_MinMaxValues_INTERNAL.x, m_MinMaxValues_INTERNAL.y);
    // Every receiver gets the randomizer's scene object and reads m_RandomValue from it.
    Util::ProcessMessages(this, m_OnValueMessages_INTERNAL);
    m_Timer = m_TimeBetweenValues_INTERNAL;
}
