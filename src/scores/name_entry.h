#pragma once
// CMobileNameEntry: the player's display name, typed on the on-screen keyboard. It offers the
// current name as the starting text, keeps the typed name under a preference key and sends the
// selected set of finish messages with the name as their argument.
//
// A typed name is shown through bitmap-text markup and passed on as a message argument, so it is
// cleaned first (CleanPlayerName); a name that is empty once cleaned is refused and the keyboard
// stays open. A cancelled keyboard ends the entry and sends m_OnCancelEntryMessages, which close
// the name dialog.
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class KeyboardEntry;
}

namespace GameServices {

// The longest name kept, in characters.
inline constexpr int kMaxPlayerNameLength = 16;

// The name as it may be stored and shown: control characters, the line break "|" and colour tags
// ("[#r,g,b#]", also unfinished ones) and broken UTF-8 removed, spaces trimmed, leading "@" (a key)
// removed, cut to kMaxPlayerNameLength characters. Empty when nothing is left.
std::string CleanPlayerName(const std::string& typed);

class CMobileNameEntry : public engine::Behaviour {
public:
    struct CFinishMessageData {
        int m_ID = 0;
        MessageList m_OnFinishEntryMessages;

        static void describe(engine::ClassInfo& info);
    };

    std::string m_DefaultValue;
    std::string m_PlayerPrefsValue;  // empty: the name is not stored
    bool m_EnteringName = false;
    MessageList m_OnShowEntryMessages;
    std::vector<CFinishMessageData> m_FinishEntryMessages;
    MessageList m_OnCancelEntryMessages;
    bool m_Initialised = false;
    int m_StoredId = 0;

    static void describe(engine::ClassInfo& info);

    const std::string& DefaultValue() const { return m_DefaultValue; }
    const std::string& PlayerPrefsValue() const { return m_PlayerPrefsValue; }
    int StoredId() const { return m_StoredId; }

    // "" selects finish set 0, a number the set of that place (limited to 0 and the last set);
    // a text that is not a number throws before the keyboard opens.
    void EnterText(std::string arguments);
    // Sends the selected finish set with the name as every record's argument.
    void CallMessages();

    void FixedUpdate() override;
    void Update() override;

private:
    void OpenKeyboard();

    std::shared_ptr<engine::KeyboardEntry> m_Keyboard;
};

}  // namespace GameServices
