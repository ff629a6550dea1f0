#include "engine/curve.h"

#include "engine/numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine {

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    if (std::isnan(t)) return t;

    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    double time = t;
    if (time < first.time || time > last.time) {
        const WrapMode mode = time < first.time ? preWrap : postWrap;
        if (mode == WrapMode::Clamp) return time < first.time ? first.value : last.value;
        const double length = static_cast<double>(last.time) - first.time;
        double u = time - first.time;
        if (mode == WrapMode::Loop) {
            u = std::fmod(u, length);
            if (u < 0) u += length;
            if (u >= length) u = 0;  // a tiny negative remainder rounded up to the full length
        } else {
            u = std::fmod(u, 2 * length);
            if (u < 0) u += 2 * length;
            if (u > length) u = 2 * length - u;
        }
        if (std::isnan(u)) return std::numeric_limits<float>::quiet_NaN();  // infinite time
        time = first.time + u;
    }

    auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](double x, const Keyframe& k) { return x < k.time; });
    if (after == keys_.end()) return last.value;
    const Keyframe& k0 = *(after - 1);
    const Keyframe& k1 = *after;
    if (time == k0.time) return k0.value;
    // An infinite tangent is a step: the segment holds its first value.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    const double dt = static_cast<double>(k1.time) - k0.time;
    const double s = (time - k0.time) / dt;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double v = (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * dt * k0.outTangent +
                     (-2 * s3 + 3 * s2) * k1.value + (s3 - s2) * dt * k1.inTangent;
    return static_cast<float>(v);
}

int AnimationCurve::addKey(float time, float value) { return addKey(Keyframe{time, value, 0, 0}); }

int AnimationCurve::addKey(float time, float value, float inTangent, float outTangent) {
    return addKey(Keyframe{time, value, inTangent, outTangent});
}

int AnimationCurve::addKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float x) { return k.time < x; });
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto index = at - keys_.begin();  // before the insertion, which may reallocate
    keys_.insert(at, key);
    return static_cast<int>(index);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    AnimationCurve curve;
    if (t0 == t1) {
        curve.addKey(t0, v0);
        return curve;
    }
    const float slope = (v1 - v0) / (t1 - t0);
    curve.addKey(t0, v0, slope, slope);
    curve.addKey(t1, v1, slope, slope);
    return curve;
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve curve;
    curve.addKey(t0, v0);
    curve.addKey(t1, v1);  // refused when t0 == t1, leaving the single key
    return curve;
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return easeInOut(t0, value, t1, value);
}

const char* wrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Loop: return "Loop";
        case WrapMode::PingPong: return "PingPong";
        case WrapMode::Clamp: break;
    }
    return "Clamp";
}

// ---- JSON --------------------------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// JSON numbers are doubles: write the double nearest the float's shortest text, so files read
// "0.3" rather than "0.30000001192092896", unless that double would not read back as the float.
// JSON has no infinities or NaN; they travel as text.
Json numberToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    double shortest = 0;
    if (parseDouble(formatNumber(value), shortest) && static_cast<float>(shortest) == value)
        return shortest;
    return static_cast<double>(value);
}

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error("curve: " + message); }

float numberFromJson(const Json& j, const std::string& where, bool allowNonFinite) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            fail(where + " is out of range (" + j.dump() + ")");
        return static_cast<float>(d);
    }
    if (allowNonFinite && j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    }
    fail(where + " must be a number" + (allowNonFinite ? " (or \"Infinity\", \"-Infinity\", \"NaN\")" : "") +
         ", not " + j.dump());
}

Keyframe keyFromJson(const Json& j, std::size_t index) {
    const std::string where = "key " + std::to_string(index);
    Keyframe key;
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4)
            fail(where + " must be [time, value] or [time, value, inTangent, outTangent], not " + j.dump());
        key.time = numberFromJson(j[0], where + " time", false);
        key.value = numberFromJson(j[1], where + " value", true);
        if (j.size() == 4) {
            key.inTangent = numberFromJson(j[2], where + " inTangent", true);
            key.outTangent = numberFromJson(j[3], where + " outTangent", true);
        }
        return key;
    }
    if (!j.is_object()) fail(where + " must be an array or an object, not " + j.dump());
    for (const auto& [name, value] : j.items()) {
        if (name != "time" && name != "value" && name != "in" && name != "out")
            fail(where + " has an unknown member \"" + name + "\" (expected time, value, in, out)");
    }
    if (!j.contains("time")) fail(where + " has no \"time\"");
    if (!j.contains("value")) fail(where + " has no \"value\"");
    key.time = numberFromJson(j.at("time"), where + " time", false);
    key.value = numberFromJson(j.at("value"), where + " value", true);
    if (j.contains("in")) key.inTangent = numberFromJson(j.at("in"), where + " in", true);
    if (j.contains("out")) key.outTangent = numberFromJson(j.at("out"), where + " out", true);
    return key;
}

WrapMode wrapFromJson(const Json& j, const char* field) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (WrapMode mode : {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong})
            if (s == wrapModeName(mode)) return mode;
    }
    fail(std::string(field) + " must be \"Clamp\", \"Loop\" or \"PingPong\", not " + j.dump());
}

}  // namespace

Json toJson(const AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Keyframe& k : curve.keys())
        keys.push_back({numberToJson(k.time), numberToJson(k.value), numberToJson(k.inTangent),
                        numberToJson(k.outTangent)});
    return {{"keys", std::move(keys)},
            {"preWrap", wrapModeName(curve.preWrap)},
            {"postWrap", wrapModeName(curve.postWrap)}};
}

AnimationCurve curveFromJson(const Json& json) {
    if (!json.is_object()) fail("expected an object with \"keys\", not " + json.dump());
    for (const auto& [name, value] : json.items()) {
        if (name != "keys" && name != "preWrap" && name != "postWrap")
            fail("unknown member \"" + name + "\" (expected keys, preWrap, postWrap)");
    }
    if (!json.contains("keys")) fail("no \"keys\"");
    const Json& keys = json.at("keys");
    if (!keys.is_array()) fail("\"keys\" must be an array, not " + keys.dump());

    AnimationCurve curve;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Keyframe key = keyFromJson(keys[i], i);
        if (curve.addKey(key) < 0) {
            std::size_t other = 0;
            while (keyFromJson(keys[other], other).time != key.time) ++other;
            fail("keys " + std::to_string(other) + " and " + std::to_string(i) + " share the time " +
                 formatNumber(key.time));
        }
    }
    if (json.contains("preWrap")) curve.preWrap = wrapFromJson(json.at("preWrap"), "preWrap");
    if (json.contains("postWrap")) curve.postWrap = wrapFromJson(json.at("postWrap"), "postWrap");
    return curve;
}

}  // namespace engine
