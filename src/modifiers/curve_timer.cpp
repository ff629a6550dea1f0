#include "modifiers/curve_timer.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/runtime.h"

#include <cmath>

float CurveTimer::StepTime() {
    // Inside a physics step the runtime knows the step's time even before Game has published it;
    // outside one (a step run from a disable hook) Game holds the time of the last step.
    engine::Runtime* runtime = engine::Runtime::current();
    if (runtime && runtime->inFixedStep()) return runtime->fixedDeltaTime();
    if (Game* game = Game::Instance()) return game->m_FrameTime;
    return runtime ? runtime->fixedDeltaTime() : 0;
}

float CurveTimer::MaxTime(const engine::AnimationCurve& curve) { return Util::GetMaxTime(curve); }

void CurveTimer::Raise(float& max, const engine::AnimationCurve& curve) {
    float m = MaxTime(curve);
    if (m > max) max = m;
}

void CurveTimer::ComputeIfUnset(float& max, const engine::AnimationCurve& curve) {
    if (max <= 0) max = MaxTime(curve);
}

bool CurveTimer::CountDown(float& delay, float step) {
    delay -= step;
    return delay <= 0;
}

bool CurveTimer::Forward(float& t, float delta, float max) {
    t += delta;
    return t >= max;
}

bool CurveTimer::Backward(float& t, float delta) {
    t -= delta;
    return t <= 0;
}

bool CurveTimer::Advance(float& t, float delta, float max, bool backwards, bool loop) {
    const bool atEnd = backwards ? Backward(t, delta) : Forward(t, delta, max);
    if (!atEnd) return false;
    if (backwards) t = loop ? max : 0;
    else t = loop ? 0 : max;
    return !loop;
}

std::string ModifierArgs::Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<float> ModifierArgs::Decimal(std::string_view text) {
    float value = 0;
    // "nan" and "inf" read back as numbers in the runtime's format, but they are not amounts a
    // wiring can mean: they would poison every position or alpha computed from them.
    if (!engine::parseFloat(text, value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::string> ModifierArgs::Tokens(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}
