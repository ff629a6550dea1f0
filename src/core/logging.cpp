#include "core/logging.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"

#include <algorithm>

namespace {

Game::CLoggingData* settings() {
    Game* game = Game::Instance();
    return game ? &game->m_LogSettings : nullptr;
}

}  // namespace

const char* Logging::typeName(_LogType type) { return engine::enumName(type); }

float Logging::screenDiv() {
    if (m_ScreenDiv < 0) m_ScreenDiv = static_cast<float>(engine::Screen::height()) / 20.0f;
    return m_ScreenDiv;
}

Logging::Logging() {
    m_pInstance = this;
    Game::CLoggingData* s = settings();
    if (!s || !s->m_OnScreen) return;
    m_pLogs.clear();
    const float div = screenDiv();
    for (int i = 0; static_cast<float>(i) < div; ++i) {
        LogLine line;
        line.m_Rect = {0, static_cast<float>(i * (s->m_GenericFontSize + s->m_VerticalPadding)), 800,
                       static_cast<float>(s->m_GenericFontSize)};
        m_pLogs.push_back(line);
    }
    m_pStyle.fontSize = static_cast<float>(s->m_GenericFontSize);
    m_pStyle.textColor = s->m_Colour;
}

Logging::~Logging() {
    if (m_pInstance == this) m_pInstance = nullptr;
}

void Logging::ResetShared() {
    m_LogText.clear();
    m_pLogs.clear();
    m_pStyle = Style{};
    m_TextOffset = 0;
    m_ScreenDiv = -1;
    m_Locked = false;
}

bool Logging::isLogAllowed(_LogType type) {
    Game::CLoggingData* s = settings();
    if (!s) return false;
    const int bit = static_cast<int>(type);
    return (static_cast<unsigned>(s->m_LogTypes) >> bit) & 1u;
}

void Logging::Message(const std::string& text, engine::SceneObject*, _LogType) {
    m_LogText.push_back(text);
    if (m_LogText.size() > kMaxLines) {
        const std::size_t drop = m_LogText.size() - kMaxLines;
        m_LogText.erase(m_LogText.begin(), m_LogText.begin() + static_cast<std::ptrdiff_t>(drop));
        // The view stays on the same lines while they are still kept.
        m_TextOffset = std::max(0, m_TextOffset - static_cast<int>(drop));
    }
    if (static_cast<float>(m_LogText.size()) > screenDiv() && !m_Locked) ++m_TextOffset;
}

void Logging::Render() {
    const engine::Input& input = engine::Input::current();
    const engine::Runtime* runtime = engine::Runtime::current();
    m_ClickTimer -= runtime ? runtime->deltaTime() : 0.0f;

    const int lines = static_cast<int>(m_LogText.size());
    if (input.key(engine::Key::Home) && m_ClickTimer <= 0) {
        m_Locked = !m_Locked;
        m_ClickTimer = kKeyRepeat;
    }
    if (input.key(engine::Key::PageUp)) m_TextOffset = std::max(0, m_TextOffset - 1);
    if (input.key(engine::Key::PageDown)) m_TextOffset = std::min(lines, m_TextOffset + 1);
    Game::CLoggingData* s = settings();
    if (input.key(engine::Key::F1) && m_ClickTimer <= 0) {
        if (s) s->m_OnScreen = !s->m_OnScreen;
        m_ClickTimer = kKeyRepeat;
    }
    // On an empty buffer the last line is line 0, not -1.
    if (input.key(engine::Key::End)) m_TextOffset = std::max(0, lines - 1);

    if (!s || !s->m_OnScreen) return;
    for (std::size_t i = 0; i < m_pLogs.size(); ++i) {
        const long index = static_cast<long>(i) + m_TextOffset;
        if (index < 0 || index >= lines) continue;
        engine::Label label;
        label.rect = m_pLogs[i].m_Rect;
        label.text = m_LogText[static_cast<std::size_t>(index)];
        label.fontSize = m_pStyle.fontSize;
        label.color = m_pStyle.textColor;
        label.align = engine::Label::Align::Left;
        engine::RenderSystem::label(label);
    }
}

// ---- the log call ---------------------------------------------------------------------------------

void Util::Log(const void*, const std::string& text, engine::SceneObject*, Logging::_LogType type) {
    Game::CLoggingData* s = settings();
    if (!s || !s->m_Enabled || !Logging::isLogAllowed(type)) return;

    const std::string tag = std::string("[ ") + Logging::typeName(type) + " ] ";
    const std::string line = tag + text;
    std::string console;
    if (type == Logging::_LogType::Error || ToLower(line).find("error") != std::string::npos)
        console = "<color=red>" + tag + line + "</color>";
    else if (type == Logging::_LogType::Warning)
        console = "<color=yellow>" + tag + line + "</color>";
    else
        console = tag + line;
    engine::Console::write(console);

    if (s->m_OnScreen) Logging::Message(line);
}
