/*
 * Takes a player name from the on-screen keyboard through polling rather than callbacks. EnterText
 * remembers which finish set to use and opens the keyboard; Update then checks its status each
 * frame until the entry is done or given up. Finished text goes through CleanPlayerName, becomes
 * m_DefaultValue, is saved in the preferences and is sent out by CallMessages. FixedUpdate loads
 * the saved name once, so that later entries start from it.
 */
#include "scores/name_entry.h"

#include "core/logging.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/utf8.h"
#include "platform/keyboard.h"

#include <algorithm>
#include <stdexcept>

namespace GameServices {

// Filtering runs first and trimming last, because removing a tag can expose a leading "@":
// "[#1#]@Bob" becomes "@Bob" and then "Bob". A repeated pass ends because it gets a shorter text:
// "[[#1#]#x" turns into "[#x" and then into nothing.
std::string CleanPlayerName(const std::string& typed) {
    // Broken UTF-8 decodes as U+FFFD and is dropped with it, so the length cap counts what is shown.
    const std::u32string text = engine::decodeUtf8(typed);
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\uFFFD' || c < 0x20 || c == 0x7F || c == U'|') continue;
        // A colour tag starts with "[#"; the text drops it up to its "#]" (or to the end).
        if (c == U'[' && i + 1 < text.size() && text[i + 1] == U'#') {
            const std::size_t end = text.find(U"#]", i + 2);
            // The index is left on the "]" and the loop's own step moves past it. In "[#1#]x" the
            // end mark is found at 3, i becomes 4 and the next character read is the "x" at 5.
            i = end == std::u32string::npos ? text.size() : end + 1;
            continue;
        }
        out.push_back(c);
    }
    // Removing a tag can join "[" and "#" into a new one ("[[#1#]#x"), so repeat until stable.
    if (out != text && out.find(U"[#") != std::u32string::npos) return CleanPlayerName(engine::encodeUtf8(out));

    const std::size_t begin = out.find_first_not_of(U" @");
    out.erase(0, begin == std::u32string::npos ? out.size() : begin);
    // The cut comes after the leading trim, so dropped characters do not use up the length, and
    // before the trailing trim, because the cut itself can end on a space.
    if (out.size() > static_cast<std::size_t>(kMaxPlayerNameLength)) out.resize(kMaxPlayerNameLength);
    while (!out.empty() && out.back() == U' ') out.pop_back();
    return engine::encodeUtf8(out);
}

void CMobileNameEntry::CFinishMessageData::describe(engine::ClassInfo& info) {
    info.field("m_ID", &CFinishMessageData::m_ID);
    info.field("m_OnFinishEntryMessages", &CFinishMessageData::m_OnFinishEntryMessages);
}

void CMobileNameEntry::describe(engine::ClassInfo& info) {
    using C = CMobileNameEntry;
    info.field("m_DefaultValue", &C::m_DefaultValue);
    info.field("m_PlayerPrefsValue", &C::m_PlayerPrefsValue);
    info.field("m_EnteringName", &C::m_EnteringName);
    info.field("m_OnShowEntryMessages", &C::m_OnShowEntryMessages);
    info.field("m_FinishEntryMessages", &C::m_FinishEntryMessages);
    info.field("m_OnCancelEntryMessages", &C::m_OnCancelEntryMessages);
    info.field("m_Initialised", &C::m_Initialised);
    info.field("m_StoredId", &C::m_StoredId);
    info.target("EnterText", &C::EnterText);
}

void CMobileNameEntry::FixedUpdate() {
    if (m_Initialised) return;
    // Set before the checks below, so loading is tried once even when there are no preferences or
    // no key. A saved name replaces m_DefaultValue; a missing one is created from it.
    m_Initialised = true;
    engine::Preferences* prefs = engine::Preferences::current();
    if (m_PlayerPrefsValue.empty() || !prefs) return;
    if (prefs->hasKey(m_PlayerPrefsValue)) {
        m_DefaultValue = prefs->getString(m_PlayerPrefsValue, m_DefaultValue);
    } else {
        prefs->setString(m_PlayerPrefsValue, m_DefaultValue);
        prefs->save();
    }
}

void CMobileNameEntry::EnterText(std::string arguments) {
    int set = 0;
    if (!arguments.empty() && !engine::parseInt(arguments, set))
        throw std::invalid_argument("EnterText takes the number of a finish set, not '" + arguments + "'");
    const int last = std::max(0, static_cast<int>(m_FinishEntryMessages.size()) - 1);
    // With three sets "7" selects 2 and "-1" selects 0. With no sets the result is 0, and
    // CallMessages then finds nothing to send.
    m_StoredId = std::clamp(set, 0, last);
    Util::ProcessMessages(m_OnShowEntryMessages, this);
    OpenKeyboard();
}

void CMobileNameEntry::OpenKeyboard() {
    engine::KeyboardHints hints;
    hints.maxCharacters = kMaxPlayerNameLength;
    hints.placeholder = "Your name";
    m_Keyboard = engine::Keyboard::current().open(m_DefaultValue, hints);
    m_EnteringName = true;
}

void CMobileNameEntry::Update() {
    if (!m_EnteringName || !m_Keyboard) return;
    const engine::KeyboardStatus status = m_Keyboard->status();
    if (status == engine::KeyboardStatus::Visible) return;
    if (status != engine::KeyboardStatus::Done) {
        // Cancelled (or the keyboard went away): the entry ends and the dialog is told to close.
        m_EnteringName = false;
        m_Keyboard.reset();
        Util::ProcessMessages(m_OnCancelEntryMessages, this);
        return;
    }
    const std::string name = CleanPlayerName(m_Keyboard->text());
    if (name.empty()) {
        Util::Log(this, "[ An empty name is not taken ]", &object(), Logging::_LogType::General);
        // m_EnteringName is still true here, so the next Update polls the newly opened keyboard.
        // It starts with the old m_DefaultValue, not with the refused text.
        OpenKeyboard();
        return;
    }
    // The entry is closed before the finish messages go out, so a message that starts another
    // entry keeps its new keyboard.
    m_EnteringName = false;
    m_Keyboard.reset();
    m_DefaultValue = name;
    if (engine::Preferences* prefs = engine::Preferences::current(); prefs && !m_PlayerPrefsValue.empty()) {
        prefs->setString(m_PlayerPrefsValue, name);
        prefs->save();
    }
    CallMessages();
}

void CMobileNameEntry::CallMessages() {
    // The index is checked again because the list may be empty, and because m_StoredId is a
    // described field that can be set without going through EnterText.
    if (m_StoredId < 0 || m_StoredId >= static_cast<int>(m_FinishEntryMessages.size())) return;
    Util::ProcessMessages(m_FinishEntryMessages[static_cast<std::size_t>(m_StoredId)].m_OnFinishEntryMessages,
                          m_DefaultValue);
}

}  // namespace GameServices

ENGINE_RECORD_NAMED(GameServices::CMobileNameEntry::CFinishMessageData, "CMobileNameEntry.CFinishMessageData")
ENGINE_COMPONENT_NAMED(GameServices::CMobileNameEntry, void, "CMobileNameEntry")
