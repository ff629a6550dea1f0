#include "engine/object.h"

#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

// ---- handle table -------------------------------------------------------------------------------

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a zero Ref is empty
    std::vector<std::uint32_t> free;
};
HandleTable& table() {
    static HandleTable t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    auto& t = table();
    t.slots[slot_].object = nullptr;
    ++t.slots[slot_].generation;
    t.free.push_back(slot_);
}

Object* Object::lookup(std::uint32_t slot, std::uint32_t generation) {
    if (slot == 0) return nullptr;
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

// ---- transform ----------------------------------------------------------------------------------

Transform* Transform::parent() const { return owner_.parent() ? &owner_.parent()->transform() : nullptr; }

void Transform::markDirty() {
    if (dirty_) return;  // descendants of a dirty transform are dirty already
    dirty_ = true;
    for (std::size_t i = 0; i < owner_.childCount(); ++i) owner_.child(i)->transform().markDirty();
}

const Matrix4& Transform::localToWorld() const {
    if (dirty_) {
        Matrix4 local = Matrix4::trs(localPosition_, localRotation_, localScale_);
        world_ = parent() ? parent()->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}

Vec3 Transform::position() const {
    const Matrix4& m = localToWorld();
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent() ? parent()->inverseTransformPoint(p) : p);
}

void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    hasEulerHint_ = false;
    markDirty();
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const Quaternion& q) {
    setLocalRotation(parent() ? parent()->rotation().inverse() * q : q);
}

Vec3 Transform::localEulerAngles() const {
    if (hasEulerHint_) return {wrapDegrees(eulerHint_.x), wrapDegrees(eulerHint_.y), wrapDegrees(eulerHint_.z)};
    return localRotation_.eulerAngles();
}

void Transform::setLocalEulerAngles(Vec3 degrees) {
    localRotation_ = Quaternion::euler(degrees);
    hasEulerHint_ = true;
    eulerHint_ = degrees;
    markDirty();
}

Vec3 Transform::eulerAngles() const {
    if (!parent()) return localEulerAngles();
    return rotation().eulerAngles();
}

void Transform::setEulerAngles(Vec3 degrees) {
    if (!parent()) return setLocalEulerAngles(degrees);
    setRotation(Quaternion::euler(degrees));
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vec3::scale(s, p->localScale_);
    return s;
}

// ---- scene object -------------------------------------------------------------------------------

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children and components go with their object; their handles end here.
    children_.clear();
    components_.clear();
}

bool SceneObject::parentActive() const {
    if (suspended_) return false;
    if (parent_) return parent_->activeInHierarchy_;
    return scene_ != nullptr;  // a root is live once it belongs to a scene
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool now = active && parentActive();
    if (now && !activeInHierarchy_) activate();
    else if (!now && activeInHierarchy_) deactivate();
}

void SceneObject::activate() {
    activeInHierarchy_ = true;
    // Index loops: a hook may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy_) return;  // a hook switched us off again
        Component* c = components_[i].get();
        if (c->destroyedCalled_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Runtime::invokeGuarded(c, "Awake", [c] { c->Awake(); });
            if (!activeInHierarchy_) return;
        }
        if (c->isEnabled()) c->becameEnabled();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!activeInHierarchy_) return;
        SceneObject* ch = children_[i].get();
        if (ch->activeSelf_ && !ch->activeInHierarchy_) ch->activate();
    }
}

void SceneObject::deactivate() {
    activeInHierarchy_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->becameDisabled();
        Runtime::stopRoutines(components_[i].get());  // routines end with their object
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        SceneObject* ch = children_[i].get();
        if (ch->activeInHierarchy_) ch->deactivate();
    }
}

Component* SceneObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        c->awoken_ = true;
        Runtime::invokeGuarded(c, "Awake", [c] { c->Awake(); });
        if (activeInHierarchy_ && c->isEnabled()) c->becameEnabled();
    }
    return c;
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = this; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

std::unique_ptr<SceneObject> SceneObject::detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != list.end());
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void SceneObject::adopt(std::unique_ptr<SceneObject> child, std::size_t index) {
    child->parent_ = this;
    child->setSceneRecursive(scene_);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->setSceneRecursive(scene);
}

void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    Vec3 worldPos = transform_.position();
    Quaternion worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    bool wasActive = activeInHierarchy_;

    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    std::unique_ptr<SceneObject> self = detach();
    if (newParent) {
        newParent->adopt(std::move(self), newParent->children_.size());
    } else {
        self->setSceneRecursive(targetScene);
        targetScene->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.setLocalScale(
            {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y), safeDiv(worldScale.z, parentScale.z)});
    } else {
        transform_.markDirty();
    }
    bool now = activeSelf_ && parentActive();
    if (now && !wasActive) activate();
    else if (!now && wasActive) deactivate();
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// ---- components ---------------------------------------------------------------------------------

const ClassInfo* Component::classInfo() const {
    if (!infoLooked_) {
        info_ = Registry::find(typeid(*this));
        infoLooked_ = true;
    }
    return info_;
}

const char* Component::typeName() const {
    const ClassInfo* info = classInfo();
    return info ? info->name().c_str() : "Component";
}

void Component::becameEnabled() {
    if (enableSent_ || destroyedCalled_) return;
    enableSent_ = true;
    Runtime::invokeGuarded(this, "OnEnable", [this] { OnEnable(); });
    if (!started_ && !startQueued_ && enableSent_) {
        startQueued_ = true;
        Runtime::queueStart(this);
    }
}

void Component::becameDisabled() {
    if (!enableSent_) return;
    enableSent_ = false;
    Runtime::invokeGuarded(this, "OnDisable", [this] { OnDisable(); });
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    SceneObject& owner = object();
    if (!owner.activeInHierarchy()) return;
    if (enabled) becameEnabled();
    else becameDisabled();
}

}  // namespace engine
