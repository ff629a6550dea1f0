#pragma once
// The curve timer every curve-driven modifier runs on, as small pieces: the step time, the
// maximum time of a curve under the three policies the components use, a delay countdown and the
// two advance functions that report the end. Each component keeps its own end rules (wrap or
// stop, when the finish list goes out, which flags change first) in its own code; only these
// shared terms live here.
//
// Also the two argument helpers the modifiers' message targets share: ASCII lower-casing and the
// strict decimal parse.
#include "engine/curve.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CurveTimer {
public:
    // The time of one physics step: the runtime's step time inside a physics step, else Game's
    // m_FrameTime (the last step's time), else the runtime's step setting; 0 with neither.
    static float StepTime();

    // The largest key time of the curve, 0 without keys or with only negative times.
    static float MaxTime(const engine::AnimationCurve& curve);
    // Maxima that only grow: raises `max` to the curve's maximum when that is larger.
    static void Raise(float& max, const engine::AnimationCurve& curve);
    // Maxima fixed by their first computation: computes `max` only while it is 0 or less.
    static void ComputeIfUnset(float& max, const engine::AnimationCurve& curve);

    // Counts a delay down by the plain step time; true when it is at or below 0.
    static bool CountDown(float& delay, float step);
    // t += delta; true when t has reached `max` (t is left as it is: the caller clamps or wraps).
    static bool Forward(float& t, float delta, float max);
    // t -= delta; true when t has reached 0.
    static bool Backward(float& t, float delta);
    // One step forward or backward; at the far end a looping timer wraps to the other end and a
    // one-shot timer stays at it. True when a one-shot run has just ended.
    static bool Advance(float& t, float delta, float max, bool backwards, bool loop);
};

// Argument text of the modifiers' message targets.
class ModifierArgs {
public:
    // Lower-cases A-Z only, so no locale's case mapping applies.
    static std::string Lower(std::string_view text);
    // The whole text as one finite decimal number (blanks around it allowed); nothing otherwise.
    static std::optional<float> Decimal(std::string_view text);
    // Splits at every separator; empty pieces are kept.
    static std::vector<std::string> Tokens(std::string_view text, char separator);
};
