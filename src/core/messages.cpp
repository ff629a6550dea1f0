#include "core/messages.h"

#include "core/bases.h"
#include "core/game.h"
#include "core/util.h"
#include "engine/message.h"
#include "engine/runtime.h"

#include <exception>

namespace {

// How many sends and list walks are in progress, one inside the other. A runaway chain of messages
// (a list that ends up sending itself) hits the runtime's depth guard; that failure unwinds every
// nested list up to the outermost one, which logs it, instead of being swallowed at each level
// and letting the chain fan out again.
int nesting = 0;

struct Nested {
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

bool isOutermost() { return nesting <= 1; }

std::string describeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

void logFailure(const std::string& what, const std::string& detail, engine::SceneObject* context) {
    Util::Log(nullptr, "[ " + what + " failed ] ( " + detail + " )", context, Logging::_LogType::Error);
}

}  // namespace

void ComponentMessenger::MessageData::describe(engine::ClassInfo& info) {
    using M = MessageData;
    info.field("m_Expanded", &M::m_Expanded);
    info.field("m_Enabled", &M::m_Enabled);
    info.field("m_Object", &M::m_Object);
    info.field("m_Script", &M::m_Script);
    info.field("m_MessageType", &M::m_MessageType);
    info.field("m_Method", &M::m_Method);
    info.field("m_Arguments", &M::m_Arguments);
    info.field("m_Type", &M::m_Type);
    info.field("m_SelectedComponentId", &M::m_SelectedComponentId);
    info.field("m_SelectedID", &M::m_SelectedID);
    info.field("m_Components", &M::m_Components);
    info.field("m_ActualComponents", &M::m_ActualComponents);
    info.field("m_Methods", &M::m_Methods);
    info.field("m_MethodNames", &M::m_MethodNames);
    info.field("m_MethodArgumets", &M::m_MethodArgumets);
    info.field("m_MethodHelp", &M::m_MethodHelp);
    info.field("m_InputVariables", &M::m_InputVariables);
    info.field("m_OutputVariables", &M::m_OutputVariables);
    info.field("m_PrevSelectedID", &M::m_PrevSelectedID);
    info.field("m_InputVariableSelectedID", &M::m_InputVariableSelectedID);
    info.field("m_OutputVariableSelectedID", &M::m_OutputVariableSelectedID);
    info.field("m_Error", &M::m_Error);
    info.field("m_Component", &M::m_Component);
    info.field("m_Variable", &M::m_Variable);
    info.field("m_SendingObject", &M::m_SendingObject);
    info.field("m_DefaultArguments", &M::m_DefaultArguments);
}

bool ComponentMessenger::MessageData::resolveVariableFields() {
    m_InputVariableField.clear();
    m_OutputVariableField.clear();
    auto pick = [](const std::vector<std::string>& names, int index) -> std::string {
        if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return {};
        return names[static_cast<std::size_t>(index)];
    };
    m_InputVariableField = pick(m_InputVariables, m_InputVariableSelectedID);
    m_OutputVariableField = pick(m_OutputVariables, m_OutputVariableSelectedID);
    if (m_InputVariableField.empty() || m_OutputVariableField.empty()) {
        m_InputVariableField.clear();
        m_OutputVariableField.clear();
        return false;
    }
    return true;
}

void ComponentMessenger::MessageData::Send(engine::Component* sender, engine::SceneObject* target) {
    if (!m_Enabled) return;
    Nested nested;
    try {
        if (m_Type == _ObjectFunction::Enable && target) target->setActive(true);

        if (m_Type == _ObjectFunction::Delete) {
            // Deleting ends the send; a once-only delete record stays on.
            if (target) {
                if (engine::Runtime* runtime = engine::Runtime::current()) runtime->destroy(target);
            }
            return;
        }

        if (engine::Component* receiver = m_Script.get()) {
            bool call = true;
            if (m_Type == _ObjectFunction::PreRun && m_Object) {
                if (!target) throw std::runtime_error("PreRun needs a target object");
                auto* base = target->getComponent<CBaseComponent>();
                if (!base) throw std::runtime_error("\"" + target->name() + "\" has no framework component to pre-run");
                base->PreRun();
            } else if (m_Type == _ObjectFunction::Variable) {
                // A variable record copies one field and calls nothing; unresolved, it does nothing.
                call = false;
                if (resolveVariableFields()) {
                    if (!sender) throw std::runtime_error("a variable record needs a sending component");
                    auto value = engine::getFieldByName(*sender, m_InputVariableField);
                    if (!value) throw std::runtime_error("the sender has no field " + m_InputVariableField);
                    m_InputObject = *value;
                    std::string error;
                    if (!engine::setFieldByName(*receiver, m_OutputVariableField, *value, &error))
                        throw std::runtime_error(error);
                }
            }
            if (call) {
                engine::SceneObject& receiverObject = receiver->object();
                if (sender) {
                    if (m_SelectedID < 0 || static_cast<std::size_t>(m_SelectedID) >= m_Methods.size())
                        throw std::out_of_range("no method at index " + std::to_string(m_SelectedID));
                    engine::sendMessage(receiverObject, m_Methods[static_cast<std::size_t>(m_SelectedID)],
                                        &sender->object());
                } else if (m_SelectedID >= 0 && static_cast<std::size_t>(m_SelectedID) < m_Methods.size()) {
                    const std::string& method = m_Methods[static_cast<std::size_t>(m_SelectedID)];
                    if (!m_Arguments.empty()) engine::sendMessage(receiverObject, method, m_Arguments);
                    else engine::sendMessage(receiverObject, method, m_Object.get());
                }
            }
        }

        if (m_Type == _ObjectFunction::Disable && target) target->setActive(false);
    } catch (const engine::MessageDepthError&) {
        if (!isOutermost()) throw;
        logFailure("Message " + (m_Methods.empty() ? m_Method : m_Methods.front()), "messages nested too deep",
                   target);
        return;
    } catch (...) {
        std::string method = m_SelectedID >= 0 && static_cast<std::size_t>(m_SelectedID) < m_Methods.size()
                                 ? m_Methods[static_cast<std::size_t>(m_SelectedID)]
                                 : m_Method;
        logFailure("Message " + method, describeFailure(std::current_exception()), target);
        return;
    }
    if (m_MessageType == _MessageType::Single) m_Enabled = false;
}

void ComponentMessenger::MessageData::SendWithArguments(const std::string& text) {
    if (!m_Enabled) return;
    if (m_Type == _ObjectFunction::Enable && m_Object) m_Object->setActive(true);
    // Failures of the receiver reach the caller.
    if (engine::Component* receiver = m_Script.get()) engine::sendMessage(receiver->object(), m_Method, text);
    if (m_Type == _ObjectFunction::Disable && m_Object) m_Object->setActive(false);
}

// ---- lists and rules ------------------------------------------------------------------------------

namespace {

template <class Walk>
void walkList(const char* what, Walk&& walk) {
    Nested nested;
    try {
        walk();
    } catch (const engine::MessageDepthError&) {
        if (!isOutermost()) throw;
        logFailure(what, "messages nested too deep", nullptr);
    } catch (...) {
        logFailure(what, describeFailure(std::current_exception()), nullptr);
    }
}

}  // namespace

void Util::ProcessMessages(MessageList& list, engine::Component* sender) {
    walkList("Message list", [&] {
        // The length is read again at each index: a receiver may change the list.
        for (std::size_t i = 0; i < list.size(); ++i) {
            ComponentMessenger::MessageData& record = list[i];
            if (!record.m_Enabled) continue;
            if (!record.m_Arguments.empty()) record.Send(nullptr, nullptr);
            else if (record.m_SendingObject) record.Send(sender, record.m_SendingObject.get());
            else if (!record.m_Script) record.Send(sender, record.m_Object.get());
            else record.Send(sender, nullptr);
        }
    });
}

void Util::ProcessMessages(MessageList& list, const std::string& arguments) {
    walkList("Message list", [&] {
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i].m_Arguments = arguments;
            list[i].Send(nullptr, nullptr);
        }
    });
}

void Util::ProcessMessages(engine::Component* sender, MessageList& list) {
    walkList("Message list", [&] {
        for (std::size_t i = 0; i < list.size(); ++i) list[i].Send(sender, nullptr);
    });
}

bool Util::CheckIfWeCanPassRules(ComponentMessenger::MessageData& rule) {
    Game* game = Game::Instance();
    if (game) game->PassedRules(false);
    engine::Component* receiver = rule.m_Script.get();
    if (!receiver) return false;
    try {
        engine::sendMessage(receiver->object(), rule.m_Method, rule.m_SendingObject.get());
    } catch (...) {
        // A rule that cannot answer counts as no.
        logFailure("Rule " + rule.m_Method, describeFailure(std::current_exception()), &receiver->object());
        if (game) game->PassedRules(false);
        return false;
    }
    return game && game->PassedRules();
}

bool Util::CheckRuleList(MessageList& rules) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        ComponentMessenger::MessageData& rule = rules[i];
        if (!rule.m_Enabled || !rule.m_Script) continue;
        if (!CheckIfWeCanPassRules(rule)) return false;
    }
    return true;
}

ENGINE_RECORD_NAMED(ComponentMessenger::MessageData, "ComponentMessenger.MessageData")
ENGINE_COMPONENT(ComponentMessenger, void)
