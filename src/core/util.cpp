#include "core/util.h"

#include "engine/components.h"
#include "engine/numbers.h"
#include "engine/runtime.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The state the shared generator goes back to (set by BuildRandomSeed and StoreRandomState).
engine::Random::State storedState;

std::vector<float> parseFields(const std::string& text, std::size_t count) {
    std::vector<std::string> fields = Util::Split(text, ',');
    if (fields.size() < count)
        throw ParseError("expected " + std::to_string(count) + " numbers separated by \",\" in \"" + text + "\"");
    std::vector<float> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(Util::ParseFloat(fields[i]));
    return out;
}

}  // namespace

// ---- text ------------------------------------------------------------------------------------------

std::string Util::ToLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> Util::Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool Util::ParseBool(const std::string& text) {
    std::string first = Split(text, ',').front();
    return first == "1" || ToLower(first).find("true") != std::string::npos;
}

float Util::ParseFloat(const std::string& text) {
    float value = 0;
    if (!engine::parseFloat(text, value)) throw ParseError("\"" + text + "\" is not a number");
    return value;
}

engine::Vec2 Util::Parse2(const std::string& text) {
    auto n = parseFields(text, 2);
    return {n[0], n[1]};
}

engine::Vec3 Util::Parse3(const std::string& text) {
    auto n = parseFields(text, 3);
    return {n[0], n[1], n[2]};
}

engine::Vec4 Util::Parse4(const std::string& text) {
    auto n = parseFields(text, 4);
    return {n[0], n[1], n[2], n[3]};
}

// ---- random numbers --------------------------------------------------------------------------------

engine::Random Util::makeRandom(int seed) {
    if (seed == -1) return engine::Random::fromClock();
    return engine::Random(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
}

void Util::BuildRandomSeed() {
    engine::Random::shared().seed(engine::Random::clockSeed());
    storedState = engine::Random::shared().state();
}

void Util::StoreRandomState() { storedState = engine::Random::shared().state(); }

void Util::UseOriginalRandomState() { engine::Random::shared().setState(storedState); }

void Util::SetRandomSeed(int seed) {
    if (seed == -1) engine::Random::shared().seed(engine::Random::clockSeed());
    else engine::Random::shared().seed(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
}

int Util::GetNextRandom(int min, int max) { return engine::Random::shared().range(min, max); }

int Util::RandomRange(int min, int max, int seed) { return makeRandom(seed).range(min, max); }

// ---- scene and geometry ----------------------------------------------------------------------------

bool Util::IsClickWithinArea(engine::Vec3 point, engine::SceneObject* object) {
    if (!object) return false;
    auto* renderer = object->getComponent<engine::MeshRenderer>();
    if (!renderer) {
        Log(nullptr, "[ IsClickWithinArea ] ( \"" + object->path() + "\" has no renderer: error )", object,
            Logging::_LogType::Error);
        throw std::runtime_error("\"" + object->path() + "\" has no renderer");
    }
    engine::Bounds bounds = renderer->bounds();
    point.z = bounds.center.z;
    return bounds.contains(point);
}

std::vector<engine::SceneObject*> Util::GetAllObjectsInScene(bool onlyRoots) {
    std::vector<engine::SceneObject*> out;
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime) return out;
    runtime->forEachObject(
        [&](engine::SceneObject& obj) {
            if (!onlyRoots || !obj.parent()) out.push_back(&obj);
        },
        false);
    return out;
}

float Util::GetMaxTime(const engine::AnimationCurve& curve) {
    float max = 0;
    for (const engine::Keyframe& key : curve.keys()) max = std::max(max, key.time);
    return max;
}

float Util::AngleSigned(engine::Vec3 a, engine::Vec3 b, engine::Vec3 axis) {
    return std::atan2(engine::Vec3::dot(axis, engine::Vec3::cross(a, b)), engine::Vec3::dot(a, b)) * 57.29578f;
}

pugi::xml_node Util::GetNode(const pugi::xml_node& node, const std::string& text) {
    if (!node) return {};
    const std::string wanted = ToLower(text);
    for (pugi::xml_node child : node.children())
        if (ToLower(child.name()).find(wanted) != std::string::npos) return child;
    return {};
}
