#pragma once
// The on-screen log: a buffer of every line that passed the log filter with the on-screen switch
// on, drawn in fixed line slots by the root's label pass and scrolled and locked with keys.
// Lines are written through Util::Log (util.h), which filters them by the root's log settings.
#include "engine/math.h"
#include "engine/registry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

class Logging {
public:
    // Each value is also its bit number in the root's log mask.
    enum class _LogType {
        General = 0,
        AtlasGeneration = 1,
        BitmapFont = 2,
        Sprite = 3,
        Network = 4,
        Audio = 5,
        GameServices = 6,
        Other = 7,
        Game = 8,
        App = 9,
        Error = 10,
        Warning = 11,
        Notifications = 12,
        Advertising = 13,
        Widgets = 14,
        Misc = 15,
        Localization = 16,
        Editor = 17,
    };

    // One line slot on the screen (pixels, origin top left).
    struct LogLine {
        engine::Rect m_Rect;
    };

    // The label style of the on-screen lines.
    struct Style {
        float fontSize = 16;
        engine::Color textColor = engine::Color::white();
    };

    // The oldest lines are dropped beyond this many, so a long run with logging on stays bounded.
    static constexpr std::size_t kMaxLines = 2000;
    // Seconds between two flips of the lock or the on-screen switch while the key is held.
    static constexpr float kKeyRepeat = 0.32f;

    // Registers the instance and, when the on-screen switch is on, makes the line slots.
    Logging();
    ~Logging();
    Logging(const Logging&) = delete;
    Logging& operator=(const Logging&) = delete;

    // Whether lines of this type pass the root's mask (false without a root).
    static bool isLogAllowed(_LogType type);
    // Appends a line to the on-screen buffer; the object and type are not used.
    static void Message(const std::string& text, engine::SceneObject* obj = nullptr,
                        _LogType type = _LogType::General);
    // Reads the scroll keys and draws the visible lines; called once per label pass.
    void Render();

    static const char* typeName(_LogType type);
    static Logging* Instance() { return m_pInstance; }

    // Shared by the whole program.
    static inline std::vector<std::string> m_LogText;
    static inline std::vector<LogLine> m_pLogs;
    static Style m_pStyle;
    static inline int m_TextOffset = 0;
    static inline float m_ScreenDiv = -1;  // screen height / 20, taken on first use; -1 until then
    static inline bool m_Locked = false;
    static inline Logging* m_pInstance = nullptr;

    float m_ClickTimer = 0;

    // Empties the shared buffer and slots (a fresh run; used by tests).
    static void ResetShared();

private:
    static float screenDiv();
};

inline Logging::Style Logging::m_pStyle{};

ENGINE_ENUM(Logging::_LogType, {"General", 0}, {"AtlasGeneration", 1}, {"BitmapFont", 2}, {"Sprite", 3},
            {"Network", 4}, {"Audio", 5}, {"GameServices", 6}, {"Other", 7}, {"Game", 8}, {"App", 9},
            {"Error", 10}, {"Warning", 11}, {"Notifications", 12}, {"Advertising", 13}, {"Widgets", 14},
            {"Misc", 15}, {"Localization", 16}, {"Editor", 17})
