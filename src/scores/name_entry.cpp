#include "scores/name_entry.h"

#include "core/logging.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "platform/keyboard.h"

#include <algorithm>
#include <stdexcept>

namespace GameServices {

namespace {

// Bytes of the UTF-8 character that starts with this byte (1 for a stray byte or an invalid lead).
std::size_t characterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

bool isSpace(char c) { return c == ' '; }

}  // namespace

std::string CleanPlayerName(const std::string& typed) {
    std::string out;
    out.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        if (c >= 0x80) {
            // Whole UTF-8 characters only: a stray or cut sequence is dropped, so the length cap
            // counts what is shown.
            const std::size_t length = characterLength(c);
            bool whole = length > 1 && i + length <= typed.size();
            for (std::size_t k = 1; whole && k < length; ++k)
                whole = (static_cast<unsigned char>(typed[i + k]) & 0xC0) == 0x80;
            if (whole) {
                out.append(typed, i, length);
                i += length - 1;
            }
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == '|') continue;
        // A colour tag starts with "[#"; the text drops it up to its "#]" (or to the end).
        if (c == '[' && i + 1 < typed.size() && typed[i + 1] == '#') {
            const std::size_t end = typed.find("#]", i + 2);
            i = end == std::string::npos ? typed.size() : end + 1;
            continue;
        }
        out.push_back(static_cast<char>(c));
    }
    // Removing a tag can join "[" and "#" into a new one ("[[#1#]#x"), so repeat until stable.
    if (out != typed && out.find("[#") != std::string::npos) return CleanPlayerName(out);

    std::size_t begin = 0;
    while (begin < out.size() && (isSpace(out[begin]) || out[begin] == '@')) ++begin;
    out.erase(0, begin);
    // Cut at whole characters.
    std::size_t at = 0;
    int count = 0;
    while (at < out.size() && count < kMaxPlayerNameLength) {
        at += characterLength(static_cast<unsigned char>(out[at]));
        ++count;
    }
    if (at < out.size()) out.resize(at);
    while (!out.empty() && isSpace(out.back())) out.pop_back();
    return out;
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
        OpenKeyboard();
        return;
    }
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
    if (m_StoredId < 0 || m_StoredId >= static_cast<int>(m_FinishEntryMessages.size())) return;
    Util::ProcessMessages(m_FinishEntryMessages[static_cast<std::size_t>(m_StoredId)].m_OnFinishEntryMessages,
                          m_DefaultValue);
}

}  // namespace GameServices

ENGINE_RECORD_NAMED(GameServices::CMobileNameEntry::CFinishMessageData, "CMobileNameEntry.CFinishMessageData")
ENGINE_COMPONENT_NAMED(GameServices::CMobileNameEntry, void, "CMobileNameEntry")
