#include "engine/scene.h"

#include "engine/runtime.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace engine {

namespace {
// Scenes nest a few dozen objects deep at most; the limits keep a broken or hostile file from
// exhausting the stack (each object level is two JSON levels: the object and its children list).
constexpr int kMaxObjectDepth = 128;
constexpr int kMaxJsonDepth = 2 * kMaxObjectDepth + 64;
}  // namespace

Json parseSceneText(std::string_view text, const std::string& fileLabel) {
    // One set of keys per object being read: a key given twice would silently drop a value.
    std::vector<std::unordered_set<std::string>> keys;
    auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            if (depth >= kMaxJsonDepth)
                throw SceneError(fileLabel + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            if (event == Json::parse_event_t::object_start) keys.emplace_back();
            break;
        case Json::parse_event_t::key:
            if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
                throw SceneError(fileLabel + ": the key \"" + parsed.get<std::string>() + "\" appears twice in one object");
            break;
        case Json::parse_event_t::object_end:
            if (!keys.empty()) keys.pop_back();
            break;
        default: break;
        }
        return true;
    };
    try {
        return Json::parse(text, check);
    } catch (const Json::parse_error& e) {
        throw SceneError(fileLabel + ": not valid JSON: " + e.what());
    }
}

Scene::~Scene() = default;

SceneObject* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

SceneObject* Scene::find(std::string_view path) const {
    std::size_t slash = path.find('/');
    SceneObject* root = findRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->find(path.substr(slash + 1));
}

// ---- reading ----------------------------------------------------------------------------------------

void SceneReader::fail(const std::string& objectPath, const std::string& component, const std::string& what) const {
    std::string msg = file_ + ": object " + (objectPath.empty() ? "(unnamed)" : objectPath);
    if (!component.empty()) msg += ": component " + component;
    msg += ": " + what;
    throw SceneError(msg);
}

namespace {
float readFloat(const Json& e, const char* what, const std::function<void(const std::string&)>& fail) {
    if (!e.is_number()) fail(std::string("field ") + what + ": expected numbers");
    const double d = e.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) fail(std::string("field ") + what + ": " + e.dump() + " is too large");
    return static_cast<float>(d);
}

Vec3 readVec3(const Json& j, const char* what, const std::function<void(const std::string&)>& fail) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 2)) fail(std::string("field ") + what + ": expected [x, y, z]");
    return {readFloat(j[0], what, fail), readFloat(j[1], what, fail), j.size() == 3 ? readFloat(j[2], what, fail) : 0.0f};
}
}  // namespace

std::unique_ptr<SceneObject> SceneReader::readObject(const Json& j, SceneObject* parent) {
    return readObjectAt(j, parent, parent ? parent->path() + "/" : std::string(), 0);
}

// `parentPath` is built once per level and handed down, so a deep tree costs no more per object.
std::unique_ptr<SceneObject> SceneReader::readObjectAt(const Json& j, SceneObject* parent, const std::string& parentPath,
                                                       int depth) {
    if (depth >= kMaxObjectDepth)
        fail(parentPath + "?", "", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!j.is_object()) fail(parentPath + "?", "", "expected an object");
    if (!j.contains("name") || !j["name"].is_string()) fail(parentPath + "?", "", "every object needs a \"name\" text");
    std::string name = j["name"].get<std::string>();
    std::string path = parentPath + name;
    auto failHere = [&](const std::string& what) { fail(path, "", what); };

    static const char* known[] = {"name", "active", "layer", "position", "rotation", "quaternion", "scale",
                                  "components", "children", "keep"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) == std::end(known))
            failHere("unknown key \"" + it.key() + "\"");

    auto obj = std::unique_ptr<SceneObject>(new SceneObject(name));
    obj->suspended_ = true;
    obj->parent_ = parent;
    built_.push_back(obj.get());
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) failHere("field active: expected true or false");
        obj->activeSelf_ = j["active"].get<bool>();
    }
    if (j.contains("keep")) {
        if (!j["keep"].is_boolean()) failHere("field keep: expected true or false");
        obj->keepAcrossLoads_ = j["keep"].get<bool>();
    }
    if (j.contains("layer")) {
        if (!j["layer"].is_number_integer() || !readInt(j["layer"], obj->layer_))
            failHere("field layer: expected a whole number from -2147483648 to 2147483647");
    }
    if (j.contains("position")) obj->transform_.setLocalPosition(readVec3(j["position"], "position", failHere));
    if (j.contains("rotation")) obj->transform_.setLocalEulerAngles(readVec3(j["rotation"], "rotation", failHere));
    if (j.contains("quaternion")) {
        const Json& q = j["quaternion"];
        if (!q.is_array() || q.size() != 4) failHere("field quaternion: expected [x, y, z, w]");
        obj->transform_.setLocalRotation({readFloat(q[0], "quaternion", failHere), readFloat(q[1], "quaternion", failHere),
                                          readFloat(q[2], "quaternion", failHere), readFloat(q[3], "quaternion", failHere)});
    }
    if (j.contains("scale")) obj->transform_.setLocalScale(readVec3(j["scale"], "scale", failHere));

    if (j.contains("components")) {
        const Json& list = j["components"];
        if (!list.is_array()) failHere("field components: expected a list");
        for (const Json& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                failHere("every component needs a \"type\" text");
            std::string type = cj["type"].get<std::string>();
            const ClassInfo* info = Registry::find(type);
            if (!info) fail(path, type, "unknown component type");
            if (!info->creatable()) fail(path, type, "component type cannot be created from scene data");
            std::unique_ptr<Component> c = info->create();
            Component* raw = c.get();
            c->owner_ = obj.get();
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean()) fail(path, type, "field enabled: expected true or false");
                if (auto* b = dynamic_cast<Behaviour*>(raw)) b->setEnabled(cj["enabled"].get<bool>());
                else if (!cj["enabled"].get<bool>()) fail(path, type, "field enabled: this component cannot be disabled");
            }
            ReadContext ctx;
            ctx.byHandle = byHandle_;
            try {
                info->readFields(raw, cj, ctx, {"type", "enabled"});
            } catch (const FieldError& e) {
                fail(path, type, e.what());
            } catch (const Json::exception&) {
                // A codec that took a value of the wrong form on trust; the field it was reading is
                // still on the context's path.
                fail(path, type, "field " + ctx.currentField() + ": a value of the wrong type");
            }
            for (auto& ref : ctx.references) pending_.push_back({std::move(ref), path, type});
            obj->components_.push_back(std::move(c));
            built_.push_back(raw);
        }
    }
    if (j.contains("children")) {
        const Json& list = j["children"];
        if (!list.is_array()) failHere("field children: expected a list");
        const std::string childPath = path + "/";
        for (const Json& cj : list) obj->children_.push_back(readObjectAt(cj, obj.get(), childPath, depth + 1));
    }
    return obj;
}

void SceneReader::resolve(const std::function<SceneObject*(const std::string&)>& findPath,
                          const std::unordered_map<const Object*, Object*>* remap) {
    for (auto& p : pending_) {
        const Json& v = p.ref.value;
        auto failRef = [&](const std::string& what) { fail(p.objectPath, p.component, "field " + p.ref.field + ": " + what); };
        if (v.is_object() && v.contains("handle")) {
            const Json& h = v["handle"];
            Object* original = Object::lookup(h[0].get<std::uint32_t>(), h[1].get<std::uint32_t>());
            Object* target = original;
            if (remap && original) {
                auto it = remap->find(original);
                if (it != remap->end()) target = it->second;
            }
            p.ref.assign(target);
            continue;
        }
        std::string objectPath = v.is_string() ? v.get<std::string>() : v["object"].get<std::string>();
        SceneObject* obj = findPath(objectPath);
        if (!obj) failRef("no object at \"" + objectPath + "\"");
        Object* target = obj;
        if (v.is_object() && v.contains("component")) {
            std::string type = v["component"].get<std::string>();
            const ClassInfo* wanted = Registry::find(type);
            if (!wanted) failRef("unknown component type \"" + type + "\"");
            target = nullptr;
            for (std::size_t i = 0; i < obj->componentCount(); ++i) {
                const ClassInfo* ci = obj->component(i)->classInfo();
                if (ci && ci->isA(*wanted)) {
                    target = obj->component(i);
                    break;
                }
            }
            if (!target) failRef("\"" + objectPath + "\" has no " + type);
            if (p.ref.pickComponent && !dynamic_cast<Component*>(target)) failRef("not a component");
        } else if (p.ref.pickComponent) {
            target = p.ref.pickComponent(*obj);
            if (!target) failRef("\"" + objectPath + "\" has no " + p.ref.wantedComponent);
        }
        p.ref.assign(target);
        if (p.ref.pickComponent && target && !dynamic_cast<Component*>(target)) failRef("not a component");
    }
    pending_.clear();

    for (Object* o : built_) {
        auto* c = dynamic_cast<Component*>(o);
        const ClassInfo* info = c ? c->classInfo() : nullptr;
        if (!info) continue;
        for (const CloneRule* rule : info->allCloneRules()) {
            auto [tmpl, parent] = rule->objects(c);
            if (tmpl && parent && (parent == tmpl || parent->isChildOf(*tmpl)))
                fail(c->object().path(), info->name(),
                     "field " + rule->parentField + ": \"" + parent->path() + "\" is inside the template " +
                         rule->templateField + " that is cloned under it, so every copy would grow the template");
        }
    }
}

// ---- writing ----------------------------------------------------------------------------------------

Json writeObject(const SceneObject& object, WriteContext& ctx, std::vector<const Object*>* order) {
    if (order) order->push_back(&object);
    Json j;
    j["name"] = object.name();
    j["active"] = object.activeSelf();
    if (object.layer() != 0) j["layer"] = object.layer();
    if (object.keepAcrossLoads()) j["keep"] = true;
    const Transform& t = object.transform();
    Vec3 p = t.localPosition();
    j["position"] = Json::array({p.x, p.y, p.z});
    Quaternion q = t.localRotation();
    j["quaternion"] = Json::array({q.x, q.y, q.z, q.w});
    Vec3 s = t.localScale();
    j["scale"] = Json::array({s.x, s.y, s.z});
    Json comps = Json::array();
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        const Component* c = object.component(i);
        const ClassInfo* info = c->classInfo();
        if (!info || !info->creatable())
            throw std::logic_error(std::string("cannot copy a component that is not registered: ") + typeid(*c).name() +
                                   " on " + object.path());
        if (order) order->push_back(c);
        Json cj = info->writeFields(c, ctx);
        cj["type"] = info->name();
        if (auto* b = dynamic_cast<const Behaviour*>(c)) cj["enabled"] = b->enabled();
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (std::size_t i = 0; i < object.childCount(); ++i) children.push_back(writeObject(*object.child(i), ctx, order));
    j["children"] = std::move(children);
    return j;
}

}  // namespace engine
