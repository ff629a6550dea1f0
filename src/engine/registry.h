#pragma once
// The registry: each component class (and each record type nested in components) describes its
// fields and message targets once, in a static `describe(ClassInfo&)` beside its code, and is
// registered with ENGINE_COMPONENT or ENGINE_RECORD. Scene files, cloning, send-by-name and the
// object action that sets a field by name all go through these descriptions.
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

using Json = nlohmann::json;

// ---- enumerations ------------------------------------------------------------------------------

// Specialise through ENGINE_ENUM to give an enumeration its member names.
template <class E>
struct EnumNames {
    static constexpr bool known = false;
};

#define ENGINE_ENUM(Type, ...)                                                                     \
    template <>                                                                                    \
    struct engine::EnumNames<Type> {                                                               \
        static constexpr bool known = true;                                                        \
        static const std::vector<std::pair<const char*, int>>& members() {                         \
            static const std::vector<std::pair<const char*, int>> m = {__VA_ARGS__};               \
            return m;                                                                              \
        }                                                                                          \
    };

template <class E>
const char* enumName(E value) {
    if constexpr (EnumNames<E>::known) {
        for (const auto& [n, v] : EnumNames<E>::members())
            if (v == static_cast<int>(value)) return n;
    }
    return "";
}

template <class E>
std::optional<E> enumFromName(std::string_view name) {
    if constexpr (EnumNames<E>::known) {
        for (const auto& [n, v] : EnumNames<E>::members())
            if (name == n) return static_cast<E>(v);
    }
    return std::nullopt;
}

// ---- reading and writing fields ------------------------------------------------------------------

class SceneObject;

// Thrown while reading scene data; the loader adds the file and object path.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How references are written: by object path in scene files, by handle when cloning.
struct WriteContext {
    bool byHandle = false;
    const SceneObject* root = nullptr;  // paths are written relative to the scene roots
};

struct PendingReference {
    std::function<void(Object* resolved)> assign;
    Json value;
    std::string field;                  // where it was read, for errors
    std::string wantedComponent;        // "" for a scene object
    std::function<Object*(SceneObject&)> pickComponent;  // finds the component of the wanted type
};

struct ReadContext {
    bool byHandle = false;
    std::vector<std::string> fieldPath;
    std::vector<PendingReference> references;
    std::string currentField() const;
};

template <class T, class = void>
struct FieldCodec;  // read(const Json&, T&, ReadContext&) and write(const T&, WriteContext&)

template <class T>
concept Codable = requires(const Json& j, T& v, ReadContext& r, WriteContext& w) {
    FieldCodec<T>::read(j, v, r);
    { FieldCodec<T>::write(v, w) } -> std::convertible_to<Json>;
};

// ---- descriptions --------------------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json&, ReadContext&)> read;
    std::function<Json(const void* owner, WriteContext&)> write;
};

// A message argument: none, text, bool, int, float or a scene object.
using MessageArg = std::variant<std::monostate, std::string, bool, int, float, SceneObject*>;
enum class ArgKind { None, Text, Bool, Int, Float, Object };
const char* argKindName(ArgKind kind);
ArgKind argKindOf(const MessageArg& arg);

// A component that clones the object in one field under the object in another.
struct CloneRule {
    std::string templateField;
    std::string parentField;
    std::function<std::pair<SceneObject*, SceneObject*>(const void* owner)> objects;  // template, parent
};

struct TargetInfo {
    std::string name;
    ArgKind kind = ArgKind::None;
    std::function<void(Component&, const MessageArg&)> invoke;
};

class ClassInfo {
public:
    ClassInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const ClassInfo* base() const;
    bool isA(const ClassInfo& other) const;
    bool creatable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }

    // Searches this class and then its bases.
    const FieldInfo* findField(std::string_view name) const;
    const TargetInfo* findTarget(std::string_view name) const;
    // Every field of the class chain, base fields first.
    std::vector<const FieldInfo*> allFields() const;

    template <class C, class M>
    void field(const char* name, M C::*member) {
        static_assert(Codable<M>, "no FieldCodec for this field type");
        fields_.push_back({name,
                           [member](void* owner, const Json& j, ReadContext& ctx) {
                               FieldCodec<M>::read(j, static_cast<C*>(owner)->*member, ctx);
                           },
                           [member](const void* owner, WriteContext& ctx) -> Json {
                               return FieldCodec<M>::write(static_cast<const C*>(owner)->*member, ctx);
                           }});
    }

    // Declares that the class clones `templateField` under `parentField`: a parent inside the
    // template would make every copy grow the template, so scene loading refuses it.
    template <class C>
    void clonesUnder(const char* templateField, Ref<SceneObject> C::*tmpl, const char* parentField,
                     Ref<SceneObject> C::*parent) {
        cloneRules_.push_back({templateField, parentField, [tmpl, parent](const void* owner) {
                                   const C& c = *static_cast<const C*>(owner);
                                   return std::pair{(c.*tmpl).get(), (c.*parent).get()};
                               }});
    }
    // Every clone rule of the class chain.
    std::vector<const CloneRule*> allCloneRules() const;

    template <class C>
    void target(const char* name, void (C::*fn)()) {
        targets_.push_back({name, ArgKind::None, [fn](Component& c, const MessageArg&) { (static_cast<C&>(c).*fn)(); }});
    }
    template <class C, class A>
    void target(const char* name, void (C::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        ArgKind kind;
        if constexpr (std::is_same_v<Plain, std::string>) kind = ArgKind::Text;
        else if constexpr (std::is_same_v<Plain, bool>) kind = ArgKind::Bool;
        else if constexpr (std::is_same_v<Plain, int>) kind = ArgKind::Int;
        else if constexpr (std::is_same_v<Plain, float>) kind = ArgKind::Float;
        else if constexpr (std::is_same_v<Plain, SceneObject*>) kind = ArgKind::Object;
        else static_assert(sizeof(A) == 0, "message targets take text, bool, int, float or a scene object");
        targets_.push_back({name, kind, [fn](Component& c, const MessageArg& arg) {
                                (static_cast<C&>(c).*fn)(std::get<Plain>(arg));
                            }});
    }

    // Used by the registration helpers.
    void setFactory(std::function<std::unique_ptr<Component>()> f) { factory_ = std::move(f); }
    void setBaseType(std::optional<std::type_index> t) { baseType_ = t; }
    std::vector<FieldInfo>& ownFields() { return fields_; }

    // Reads every key of `j` into `owner` (unknown keys are FieldErrors, `skip` keys are ignored).
    void readFields(void* owner, const Json& j, ReadContext& ctx, std::initializer_list<const char*> skip = {}) const;
    Json writeFields(const void* owner, WriteContext& ctx) const;

private:
    std::string name_;
    std::type_index type_;
    std::optional<std::type_index> baseType_;
    mutable const ClassInfo* base_ = nullptr;
    mutable bool baseResolved_ = false;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::vector<TargetInfo> targets_;
    std::vector<CloneRule> cloneRules_;
};

class Registry {
public:
    static ClassInfo& add(std::string name, std::type_index type);
    static const ClassInfo* find(std::type_index type);
    static const ClassInfo* find(std::string_view name);
    static std::vector<const ClassInfo*> all();
};

template <class T>
const ClassInfo& classInfoOf() {
    const ClassInfo* info = Registry::find(typeid(T));
    if (!info) throw std::logic_error(std::string("class not registered: ") + typeid(T).name());
    return *info;
}

template <class T, class Base>
struct ComponentRegistration {
    explicit ComponentRegistration(const char* name) {
        ClassInfo& info = Registry::add(name, typeid(T));
        if constexpr (!std::is_same_v<Base, void>) info.setBaseType(std::type_index(typeid(Base)));
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.setFactory([] { return std::make_unique<T>(); });
        T::describe(info);
    }
};

#define ENGINE_CONCAT2(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT2(a, b)
// Registers a component class (or a record type) under its own name with its base class.
#define ENGINE_COMPONENT(Type, Base) \
    static const ::engine::ComponentRegistration<Type, Base> ENGINE_CONCAT(engine_registration_, __LINE__)(#Type);
#define ENGINE_COMPONENT_NAMED(Type, Base, Name) \
    static const ::engine::ComponentRegistration<Type, Base> ENGINE_CONCAT(engine_registration_, __LINE__)(Name);
#define ENGINE_RECORD(Type) ENGINE_COMPONENT(Type, void)
#define ENGINE_RECORD_NAMED(Type, Name) ENGINE_COMPONENT_NAMED(Type, void, Name)

// Sets one registered field from JSON by name (the message system's field action).
bool setFieldByName(Component& component, std::string_view field, const Json& value, std::string* error = nullptr);
std::optional<Json> getFieldByName(const Component& component, std::string_view field);

// ---- codecs --------------------------------------------------------------------------------------

[[noreturn]] void throwFieldError(const ReadContext& ctx, const std::string& what);
// A JSON number as an int when it is a whole number that fits.
bool readInt(const Json& j, int& v);

template <>
struct FieldCodec<bool> {
    static void read(const Json& j, bool& v, ReadContext& ctx);
    static Json write(bool v, WriteContext&) { return v; }
};
template <>
struct FieldCodec<int> {
    static void read(const Json& j, int& v, ReadContext& ctx);
    static Json write(int v, WriteContext&) { return v; }
};
template <>
struct FieldCodec<std::int16_t> {
    static void read(const Json& j, std::int16_t& v, ReadContext& ctx);
    static Json write(std::int16_t v, WriteContext&) { return v; }
};
template <>
struct FieldCodec<float> {
    static void read(const Json& j, float& v, ReadContext& ctx);
    static Json write(float v, WriteContext&) { return v; }
};
template <>
struct FieldCodec<double> {
    static void read(const Json& j, double& v, ReadContext& ctx);
    static Json write(double v, WriteContext&) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& v, ReadContext& ctx);
    static Json write(const std::string& v, WriteContext&) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& v, ReadContext& ctx);
    static Json write(const Vec2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& v, ReadContext& ctx);
    static Json write(const Vec3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
    static void read(const Json& j, Vec4& v, ReadContext& ctx);
    static Json write(const Vec4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Color> {
    // [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
    static void read(const Json& j, Color& v, ReadContext& ctx);
    static Json write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<Rect> {
    static void read(const Json& j, Rect& v, ReadContext& ctx);
    static Json write(const Rect& v, WriteContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};
template <>
struct FieldCodec<AnimationCurve> {
    static void read(const Json& j, AnimationCurve& v, ReadContext& ctx);
    static Json write(const AnimationCurve& v, WriteContext&);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const Json& j, E& v, ReadContext& ctx) {
        if (j.is_number_integer()) {
            int n = 0;
            if (!readInt(j, n)) throwFieldError(ctx, j.dump() + " does not fit an enumeration");
            v = static_cast<E>(n);
        } else if (j.is_string()) {
            auto e = enumFromName<E>(j.get<std::string>());
            if (!e) throwFieldError(ctx, "unknown enumeration member \"" + j.get<std::string>() + "\"");
            v = *e;
        } else {
            throwFieldError(ctx, "expected an enumeration member name or number");
        }
    }
    static Json write(E v, WriteContext&) {
        const char* n = enumName(v);
        if (n && *n) return n;
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) throwFieldError(ctx, "expected a list");
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath.push_back("[" + std::to_string(i) + "]");
            FieldCodec<T>::read(j[i], v[i], ctx);
            ctx.fieldPath.pop_back();
        }
    }
    static Json write(const std::vector<T>& v, WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(FieldCodec<T>::write(item, ctx));
        return out;
    }
};

// Records: plain structs with a static describe(ClassInfo&), registered with ENGINE_RECORD.
template <class T>
concept Record = !std::is_base_of_v<Component, T> && requires(ClassInfo& info) { T::describe(info); };

template <Record T>
struct FieldCodec<T> {
    static void read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_object()) throwFieldError(ctx, "expected an object");
        classInfoOf<T>().readFields(&v, j, ctx);
    }
    static Json write(const T& v, WriteContext& ctx) { return classInfoOf<T>().writeFields(&v, ctx); }
};

// References to scene objects and components. In files: "Path/To/Object" or
// {"object": "Path/To/Object", "component": "TypeName"} or null; when cloning: {"handle": [slot, gen]}.
void readReference(const Json& j, ReadContext& ctx, std::function<void(Object*)> assign,
                   std::function<Object*(SceneObject&)> pick, std::string wanted);
Json writeReference(const Object* target, WriteContext& ctx);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static void read(const Json& j, Ref<SceneObject>& v, ReadContext& ctx) {
        Ref<SceneObject>* slot = &v;
        readReference(j, ctx, [slot](Object* o) { *slot = dynamic_cast<SceneObject*>(o); }, nullptr, "");
    }
    static Json write(const Ref<SceneObject>& v, WriteContext& ctx) { return writeReference(v.get(), ctx); }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static void read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        Ref<T>* slot = &v;
        readReference(
            j, ctx, [slot](Object* o) { *slot = dynamic_cast<T*>(o); },
            [](SceneObject& obj) -> Object* { return obj.getComponent<T>(); }, typeid(T).name());
    }
    static Json write(const Ref<T>& v, WriteContext& ctx) { return writeReference(v.get(), ctx); }
};

}  // namespace engine
