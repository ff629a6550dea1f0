#include "engine/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>

namespace engine {

namespace {
struct RegistryData {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::unordered_map<std::type_index, ClassInfo*> byType;
    std::map<std::string, ClassInfo*, std::less<>> byName;
};
RegistryData& data() {
    static RegistryData d;
    return d;
}
}  // namespace

ClassInfo& Registry::add(std::string name, std::type_index type) {
    auto& d = data();
    if (auto it = d.byType.find(type); it != d.byType.end()) return *it->second;
    if (d.byName.count(name)) {
        std::fprintf(stderr, "registry: two classes registered as %s\n", name.c_str());
        std::abort();
    }
    d.classes.push_back(std::make_unique<ClassInfo>(name, type));
    ClassInfo* info = d.classes.back().get();
    d.byType.emplace(type, info);
    d.byName.emplace(std::move(name), info);
    return *info;
}

const ClassInfo* Registry::find(std::type_index type) {
    auto& d = data();
    auto it = d.byType.find(type);
    return it == d.byType.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::string_view name) {
    auto& d = data();
    auto it = d.byName.find(name);
    return it == d.byName.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::all() {
    std::vector<const ClassInfo*> out;
    for (auto& c : data().classes) out.push_back(c.get());
    return out;
}

const ClassInfo* ClassInfo::base() const {
    if (!baseResolved_) {
        base_ = baseType_ ? Registry::find(*baseType_) : nullptr;
        baseResolved_ = true;
    }
    return base_;
}

bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base())
        if (c == &other) return true;
    return false;
}

std::vector<const CloneRule*> ClassInfo::allCloneRules() const {
    std::vector<const CloneRule*> out;
    for (const ClassInfo* c = this; c; c = c->base())
        for (const auto& rule : c->cloneRules_) out.push_back(&rule);
    return out;
}

const FieldInfo* ClassInfo::findField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base())
        for (const auto& f : c->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const TargetInfo* ClassInfo::findTarget(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base())
        for (const auto& t : c->targets_)
            if (t.name == name) return &t;
    return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base()) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields_) out.push_back(&f);
    return out;
}

void ClassInfo::readFields(void* owner, const Json& j, ReadContext& ctx, std::initializer_list<const char*> skip) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (std::any_of(skip.begin(), skip.end(), [&](const char* s) { return key == s; })) continue;
        ctx.fieldPath.push_back(key);
        const FieldInfo* f = findField(key);
        if (!f) throwFieldError(ctx, "unknown field of " + name_);
        f->read(owner, it.value(), ctx);
        ctx.fieldPath.pop_back();
    }
}

Json ClassInfo::writeFields(const void* owner, WriteContext& ctx) const {
    Json out = Json::object();
    for (const FieldInfo* f : allFields()) out[f->name] = f->write(owner, ctx);
    return out;
}

std::string ReadContext::currentField() const {
    std::string out;
    for (const auto& part : fieldPath) {
        if (!out.empty() && part[0] != '[') out += '.';
        out += part;
    }
    return out;
}

void throwFieldError(const ReadContext& ctx, const std::string& what) {
    std::string field = ctx.currentField();
    throw FieldError(field.empty() ? what : "field " + field + ": " + what);
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "nothing";
    case ArgKind::Text: return "text";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Object: return "scene object";
    }
    return "?";
}

ArgKind argKindOf(const MessageArg& arg) {
    switch (arg.index()) {
    case 1: return ArgKind::Text;
    case 2: return ArgKind::Bool;
    case 3: return ArgKind::Int;
    case 4: return ArgKind::Float;
    case 5: return ArgKind::Object;
    default: return ArgKind::None;
    }
}

bool setFieldByName(Component& component, std::string_view field, const Json& value, std::string* error) {
    const ClassInfo* info = component.classInfo();
    const FieldInfo* f = info ? info->findField(field) : nullptr;
    if (!f) {
        if (error) *error = "no field " + std::string(field);
        return false;
    }
    ReadContext ctx;
    ctx.fieldPath.emplace_back(field);
    try {
        f->read(&component, value, ctx);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

std::optional<Json> getFieldByName(const Component& component, std::string_view field) {
    const ClassInfo* info = component.classInfo();
    const FieldInfo* f = info ? info->findField(field) : nullptr;
    if (!f) return std::nullopt;
    WriteContext ctx;
    return f->write(&component, ctx);
}

// ---- codecs --------------------------------------------------------------------------------------

bool readInt(const Json& j, int& v) {
    if (j.is_number_unsigned()) {
        const auto n = j.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        v = static_cast<int>(n);
        return true;
    }
    if (j.is_number_integer()) {
        const auto n = j.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        v = static_cast<int>(n);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::trunc(d))
            return false;
        v = static_cast<int>(d);
        return true;
    }
    return false;
}

void readWholeNumber(const Json& j, int& v, ReadContext& ctx) {
    if (!j.is_number()) throwFieldError(ctx, "expected a whole number");
    if (!readInt(j, v)) throwFieldError(ctx, j.dump() + " is not a whole number from -2147483648 to 2147483647");
}

void FieldCodec<bool>::read(const Json& j, bool& v, ReadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j != 0;
    else throwFieldError(ctx, "expected true or false");
}

void FieldCodec<int>::read(const Json& j, int& v, ReadContext& ctx) { readWholeNumber(j, v, ctx); }

void FieldCodec<std::int16_t>::read(const Json& j, std::int16_t& v, ReadContext& ctx) {
    int wide = 0;
    if (!j.is_number() || !readInt(j, wide) || wide < -32768 || wide > 32767)
        throwFieldError(ctx, j.dump() + " is not a whole number from -32768 to 32767");
    v = static_cast<std::int16_t>(wide);
}

namespace {
float toFloat(const Json& j, ReadContext& ctx) {
    const double d = j.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) throwFieldError(ctx, j.dump() + " is too large for a number field");
    return static_cast<float>(d);
}
}  // namespace

void FieldCodec<float>::read(const Json& j, float& v, ReadContext& ctx) {
    if (!j.is_number()) throwFieldError(ctx, "expected a number");
    v = toFloat(j, ctx);
}

void FieldCodec<double>::read(const Json& j, double& v, ReadContext& ctx) {
    if (!j.is_number()) throwFieldError(ctx, "expected a number");
    v = j.get<double>();
}

void FieldCodec<std::string>::read(const Json& j, std::string& v, ReadContext& ctx) {
    if (!j.is_string()) throwFieldError(ctx, "expected text");
    v = j.get<std::string>();
}

namespace {
std::vector<float> numbers(const Json& j, std::size_t n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) throwFieldError(ctx, std::string("expected ") + what);
    std::vector<float> out;
    for (const auto& e : j) {
        if (!e.is_number()) throwFieldError(ctx, std::string("expected ") + what);
        out.push_back(toFloat(e, ctx));
    }
    return out;
}
}  // namespace

void FieldCodec<Vec2>::read(const Json& j, Vec2& v, ReadContext& ctx) {
    auto n = numbers(j, 2, ctx, "[x, y]");
    v = {n[0], n[1]};
}

void FieldCodec<Vec3>::read(const Json& j, Vec3& v, ReadContext& ctx) {
    if (j.is_array() && j.size() == 2) {
        auto n = numbers(j, 2, ctx, "[x, y, z]");
        v = {n[0], n[1], 0};
        return;
    }
    auto n = numbers(j, 3, ctx, "[x, y, z]");
    v = {n[0], n[1], n[2]};
}

void FieldCodec<Vec4>::read(const Json& j, Vec4& v, ReadContext& ctx) {
    auto n = numbers(j, 4, ctx, "[x, y, z, w]");
    v = {n[0], n[1], n[2], n[3]};
}

void FieldCodec<Color>::read(const Json& j, Color& v, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        if (s.size() == 7 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
        else if (s.size() == 9 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (!ok) throwFieldError(ctx, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (j.is_array() && j.size() == 3) {
        auto n = numbers(j, 3, ctx, "[r, g, b, a]");
        v = {n[0], n[1], n[2], 1};
        return;
    }
    auto n = numbers(j, 4, ctx, "[r, g, b, a]");
    v = {n[0], n[1], n[2], n[3]};
}

void FieldCodec<Rect>::read(const Json& j, Rect& v, ReadContext& ctx) {
    auto n = numbers(j, 4, ctx, "[x, y, width, height]");
    v = {n[0], n[1], n[2], n[3]};
}

void FieldCodec<AnimationCurve>::read(const Json& j, AnimationCurve& v, ReadContext& ctx) {
    try {
        v = curveFromJson(j);
    } catch (const std::exception& e) {
        throwFieldError(ctx, e.what());
    }
}

Json FieldCodec<AnimationCurve>::write(const AnimationCurve& v, WriteContext&) { return toJson(v); }

void readReference(const Json& j, ReadContext& ctx, std::function<void(Object*)> assign,
                   std::function<Object*(SceneObject&)> pick, std::string wanted) {
    if (j.is_null()) {
        assign(nullptr);
        return;
    }
    PendingReference ref;
    ref.field = ctx.currentField();
    ref.assign = std::move(assign);
    ref.pickComponent = std::move(pick);
    ref.value = j;
    if (ref.pickComponent) {
        // Name the wanted type as the registry knows it, for readable errors.
        for (const ClassInfo* c : Registry::all())
            if (std::string(c->type().name()) == wanted) wanted = c->name();
    }
    ref.wantedComponent = std::move(wanted);
    if (j.is_object() && j.contains("handle")) {
        if (!ctx.byHandle) throwFieldError(ctx, "handles are only valid inside a clone");
        const Json& h = j["handle"];
        if (!h.is_array() || h.size() != 2 || !h[0].is_number_unsigned() || !h[1].is_number_unsigned())
            throwFieldError(ctx, "a handle is [slot, generation]");
    } else if (!j.is_string() && !(j.is_object() && j.contains("object") && j["object"].is_string())) {
        throwFieldError(ctx, "expected an object path or {\"object\": path, \"component\": type}");
    } else {
        if (j.is_object() && j.contains("component") && !j["component"].is_string())
            throwFieldError(ctx, "\"component\" must be a type name");
        for (auto it = j.begin(); j.is_object() && it != j.end(); ++it)
            if (it.key() != "object" && it.key() != "component") throwFieldError(ctx, "unknown key \"" + it.key() + "\"");
        // "A/B/" or "A//B" names no object, even where a lookup might forgive it.
        const std::string path = j.is_string() ? j.get<std::string>() : j["object"].get<std::string>();
        if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
            throwFieldError(ctx, "\"" + path + "\" is not an object path");
    }
    ctx.references.push_back(std::move(ref));
}

Json writeReference(const Object* target, WriteContext& ctx) {
    if (!target) return nullptr;
    if (ctx.byHandle) return Json{{"handle", Json::array({target->handleSlot(), target->handleGeneration()})}};
    if (auto* obj = dynamic_cast<const SceneObject*>(target)) return obj->path();
    auto* comp = dynamic_cast<const Component*>(target);
    return Json{{"object", comp->object().path()}, {"component", comp->typeName()}};
}

}  // namespace engine
