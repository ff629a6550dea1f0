#pragma once
// CVibrate: buzzes the phone for a time, by a named pattern or by the default request, and cancels;
// a switch turns every buzz off for the rest of the run. Scene message lists drive it. The vibrator
// is looked up in the first physics step of an instance; until an instance has got that far every
// request is ignored.
#include "engine/registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Vibrator;
}

class CVibrate : public engine::Component {
public:
    struct CPattern {
        std::string m_Name;
        std::string m_Pattern;  // milliseconds separated by ","; wait first, then buzz, wait, ...
        int m_Repeat = -1;      // the index playing starts again from; -1 plays the pattern once
        static void describe(engine::ClassInfo& info);
    };

    bool m_VibrateAllowed = true;
    std::vector<CPattern> m_Patterns;

    static void describe(engine::ClassInfo& info);
    static CVibrate* Instance() { return m_Instance; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Message targets.
    void EnableVibrate(const std::string& flag);
    // "" asks for the default buzz; otherwise a whole number of milliseconds (else it throws).
    void Vibrate(const std::string& milliseconds);
    // The first pattern whose name is the text, in any letter case.
    void VibratePattern(const std::string& name);

    // From code; the three vibrate forms act only while the current instance allows it.
    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void Cancel();
    static bool isAndroid() { return true; }
    static bool HasVibrator() { return true; }

private:
    static engine::Vibrator* allowed();

    bool m_Initialised = false;
    static inline CVibrate* m_Instance = nullptr;
    static inline engine::Vibrator* m_Vibrator = nullptr;
};
