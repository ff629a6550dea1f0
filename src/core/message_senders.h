#pragma once
// Components that fire message lists without code, as scene data configures them:
// - CSendMessages fires at start, on enable, on disable or when told, after a delay, behind rules;
// - CSendMessagesV2 does the same by call type and can repeat;
// - CSendMessageToggle fires one of two lists by an on/off state;
// - CSendMessageUsingValue fires the list that matches a number;
// - CRandomizer draws a random number at a fixed interval and fires a list with itself as sender.
#include "core/bases.h"
#include "core/messages.h"

#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CSendMessages : public engine::Behaviour {
public:
    bool m_OnStart = false;
    bool m_OnEnable = false;
    bool m_OnDisable = false;
    bool m_RemoteOnly = false;            // fire only when told to, at once
    bool m_DisableCompOnProcess = false;  // switch the component off after firing
    float m_TimedEvent = 0;               // delay in seconds
    MessageList m_Rules;
    MessageList m_Messages;
    bool m_StartProcessing = false;  // armed
    float m_InternalTimer = 0;

    static void describe(engine::ClassInfo& info);

    // Message target (the text has no effect): arms the list when the rules pass; fires at once
    // when remote-only.
    void ProcessMessages(std::string text);
    void ForceProcessMessages();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Arm();
};

class CSendMessagesV2 : public CBaseComp {
public:
    bool m_DisableCompOnProcess = false;
    bool m_RemoteOnly = false;
    float m_TimedEvent = 0;
    MessageList m_Rules;
    MessageList m_Messages;
    bool m_MessagesExpanded = true;  // editing aid
    bool m_RulesExpanded = true;     // editing aid
    int m_MessageSize = 0;           // editing aid
    int m_RulesSize = 0;             // editing aid
    bool m_StartProcessing = false;
    float m_InternalTimer = 0;

    static void describe(engine::ClassInfo& info);

    void ProcessMessages();
    // Fires at once, behind the rules.
    void ForceProcessMessages();
    bool CheckRules();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Arm();
};

class CSendMessageToggle : public engine::Behaviour {
public:
    bool m_InitialBool = false;  // the state
    bool m_EnableAutoToggle = true;
    MessageList m_OnMessages;
    MessageList m_OffMessages;

    static void describe(engine::ClassInfo& info);

    // Flips the state (with auto-toggle on), then sends the list of the state.
    void Toggle();
    // "on"/"true" sends the on-list, "off"/"false" the off-list, leaving the state alone; any
    // other text toggles.
    void SetToggle(std::string text);
};

class CSendMessageUsingValue : public engine::Behaviour {
public:
    struct CValueMessage {
        std::string m_Description;
        int m_Value = 0;
        bool m_OnMessagesValueExpanded = true;  // editing aid
        MessageList m_Messages;

        static void describe(engine::ClassInfo& info);
    };

    int m_CurrentValue = 0;
    MessageList m_Rules;
    MessageList m_CommonMessages;
    std::vector<CValueMessage> m_Messages;

    static void describe(engine::ClassInfo& info);

    // The text read as a whole number; any other text leaves the value unchanged.
    void SetValue(std::string text);
    void SetAndProcess(std::string text);
    // When the rules pass: the common list, then the list of the first entry with the value.
    void ProcessMessages();
};

class CRandomizer : public engine::Behaviour {
public:
    engine::Vec2 m_MinMaxValues_INTERNAL{-1, 1};
    float m_TimeBetweenValues_INTERNAL = 0.5f;
    bool m_Expanded_INTERNAL = true;  // editing aid
    int m_MessageSize_INTERNAL = 0;   // editing aid
    float m_RandomValue = 0;          // the last value drawn
    MessageList m_OnValueMessages_INTERNAL;
    float m_Timer = 0;

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;
};
