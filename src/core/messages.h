#pragma once
// Message records: the wiring that scene data puts between components. A record names a receiving
// component, a method, a text argument, an object action and whether it fires once; sending it
// calls the method by name on the receiver's scene object and applies the action. Lists of records
// are sent with Util::ProcessMessages (util.h); rules are records whose receivers answer through
// Game::m_PassedRules.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

// The object action of a record. Awake behaves as None.
enum class _ObjectFunction { None = 0, Enable = 1, Disable = 2, Delete = 3, Variable = 4, PreRun = 5, Awake = 6 };

// Multiple fires every time; Single switches itself off after a normal send.
enum class _MessageType { Multiple = 0, Single = 1 };

ENGINE_ENUM(_ObjectFunction, {"None", 0}, {"Enable", 1}, {"Disable", 2}, {"Delete", 3}, {"Variable", 4},
            {"PreRun", 5}, {"Awake", 6})
ENGINE_ENUM(_MessageType, {"Multiple", 0}, {"Single", 1})

// An empty component that only carries the record type.
class ComponentMessenger : public engine::Component {
public:
    struct MessageData {
        bool m_Expanded = true;  // editing aid
        bool m_Enabled = true;
        engine::Ref<engine::SceneObject> m_Object;
        engine::Ref<engine::Component> m_Script;  // its scene object receives the call
        _MessageType m_MessageType = _MessageType::Multiple;
        std::string m_Method;     // used by rule queries and SendWithArguments
        std::string m_Arguments;
        _ObjectFunction m_Type = _ObjectFunction::None;
        int m_SelectedComponentId = 0;  // editing aid
        int m_SelectedID = 0;           // index into m_Methods of what Send calls
        std::vector<std::string> m_Components;                      // editing aid
        std::vector<engine::Ref<engine::Component>> m_ActualComponents;  // editing aid
        std::vector<std::string> m_Methods;
        std::vector<std::string> m_MethodNames;     // editing aid
        std::vector<std::string> m_MethodArgumets;  // editing aid
        std::vector<std::string> m_MethodHelp;      // editing aid
        std::vector<std::string> m_InputVariables;   // field names of the sending component
        std::vector<std::string> m_OutputVariables;  // field names of the receiving component
        int m_PrevSelectedID = -1;  // editing aid
        int m_InputVariableSelectedID = 0;
        int m_OutputVariableSelectedID = 0;
        bool m_Error = false;     // editing aid
        std::string m_Component;  // editing aid
        std::string m_Variable;   // editing aid
        engine::Ref<engine::SceneObject> m_SendingObject;
        std::vector<std::string> m_DefaultArguments;  // editing aid
        // The resolved field names of a Variable record (empty: unresolved); not scene data.
        std::string m_InputVariableField;
        std::string m_OutputVariableField;
        engine::Json m_InputObject;  // the value copied by the last Variable send

        static void describe(engine::ClassInfo& info);

        // Sends this record; `sender` and `target` may be null. Failures are swallowed and logged.
        void Send(engine::Component* sender, engine::SceneObject* target);
        // Calls m_Method with the text (the scroll list view's rows use it).
        void SendWithArguments(const std::string& text);

        engine::SceneObject* Object() const { return m_Object.get(); }
        const std::vector<std::string>& Methods() const { return m_Methods; }

    private:
        bool resolveVariableFields();
    };

    static void describe(engine::ClassInfo&) {}
};

using MessageList = std::vector<ComponentMessenger::MessageData>;
