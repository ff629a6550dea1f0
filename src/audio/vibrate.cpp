#include "audio/vibrate.h"

#include "core/util.h"
#include "engine/numbers.h"
#include "platform/platform.h"

namespace {

std::int64_t wholeNumber(const std::string& text) {
    long long value = 0;
    if (!engine::parseInt64(text, value)) throw ParseError("\"" + text + "\" is not a whole number of milliseconds");
    return value;
}

}  // namespace

void CVibrate::CPattern::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CPattern::m_Name);
    info.field("m_Pattern", &CPattern::m_Pattern);
    info.field("m_Repeat", &CPattern::m_Repeat);
}

void CVibrate::describe(engine::ClassInfo& info) {
    info.field("m_VibrateAllowed", &CVibrate::m_VibrateAllowed);
    info.field("m_Patterns", &CVibrate::m_Patterns);
    info.target("EnableVibrate", &CVibrate::EnableVibrate);
    info.target("Vibrate", static_cast<void (CVibrate::*)(const std::string&)>(&CVibrate::Vibrate));
    info.target("VibratePattern", &CVibrate::VibratePattern);
}

ENGINE_RECORD_NAMED(CVibrate::CPattern, "CVibrate.CPattern")
ENGINE_COMPONENT(CVibrate, void)

void CVibrate::Start() { m_Instance = this; }

void CVibrate::FixedUpdate() {
    if (m_Initialised) return;
    m_Vibrator = &engine::Platform::vibrator();
    m_Initialised = true;
}

void CVibrate::OnDestroy() {
    if (m_Instance == this) m_Instance = nullptr;
}

engine::Vibrator* CVibrate::allowed() {
    if (!m_Instance || !m_Instance->m_Initialised || !m_Instance->m_VibrateAllowed) return nullptr;
    return m_Vibrator;
}

void CVibrate::EnableVibrate(const std::string& flag) { m_VibrateAllowed = Util::ParseBool(flag); }

void CVibrate::Vibrate(const std::string& milliseconds) {
    if (milliseconds.empty()) Vibrate();
    else Vibrate(wholeNumber(milliseconds));
}

void CVibrate::VibratePattern(const std::string& name) {
    const std::string wanted = Util::ToLower(name);
    for (const CPattern& pattern : m_Patterns) {
        if (pattern.m_Name.size() != wanted.size() || Util::ToLower(pattern.m_Name).find(wanted) == std::string::npos)
            continue;
        std::vector<std::int64_t> lengths;
        std::size_t from = 0;
        while (true) {
            const std::size_t comma = pattern.m_Pattern.find(',', from);
            lengths.push_back(wholeNumber(pattern.m_Pattern.substr(from, comma - from)));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        Vibrate(lengths, pattern.m_Repeat);
        return;
    }
}

void CVibrate::Vibrate() {
    if (engine::Vibrator* vibrator = allowed()) vibrator->vibrate();
}

void CVibrate::Vibrate(std::int64_t milliseconds) {
    if (engine::Vibrator* vibrator = allowed()) vibrator->vibrate(milliseconds);
}

void CVibrate::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    if (engine::Vibrator* vibrator = allowed()) vibrator->vibrate(pattern, repeat);
}

void CVibrate::Cancel() {
    if (m_Instance && m_Instance->m_Initialised && m_Vibrator) m_Vibrator->cancel();
}
