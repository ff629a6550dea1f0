#pragma once
// Keyframe animation curves: keys sorted by time, cubic Hermite segments between them, and a wrap
// mode on each side for times outside the keys. Scene data carries curves as JSON:
//   {"keys": [[time, value, inTangent, outTangent], ...], "preWrap": "Clamp", "postWrap": "Loop"}
// A key may also be an object {"time": .., "value": .., "in": .., "out": ..} (tangents optional,
// 0 when left out) or a pair [time, value] with flat tangents. The wrap fields are optional
// (Clamp). An infinite tangent ("Infinity" / "-Infinity" in JSON) holds the segment's first value.
#include <nlohmann/json_fwd.hpp>

#include <span>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key, value per unit of time
    float outTangent = 0;  // slope leaving the key
    bool operator==(const Keyframe&) const = default;
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;

    // Before the first key and after the last one. Clamp holds the end key's value.
    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;

    // No keys: 0. One key: its value everywhere. A key's time gives exactly its value.
    float evaluate(float t) const;

    // Insert in time order and return the new key's index; -1, leaving the curve as it was, when a
    // key already sits at exactly that time or the time is not finite. The two-value form adds a
    // key with flat tangents.
    int addKey(float time, float value);
    int addKey(float time, float value, float inTangent, float outTangent);
    int addKey(const Keyframe& key);

    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& key(int index) const { return keys_.at(static_cast<std::size_t>(index)); }
    std::span<const Keyframe> keys() const { return keys_; }
    // The largest key time; 0 without keys.
    float maxTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // Two keys with the slope between them as tangents (one key when t0 == t1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Two keys with flat tangents (one key when t0 == t1).
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float value);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

const char* wrapModeName(WrapMode mode);

nlohmann::json toJson(const AnimationCurve& curve);
// Throws std::runtime_error naming what is wrong (which key, which field) on bad input, including
// two keys at the same time and members the format does not have.
AnimationCurve curveFromJson(const nlohmann::json& json);

}  // namespace engine
