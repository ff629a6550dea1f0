#pragma once
// Scene objects, their transforms and components, and generation-checked handles between them.
//
// Every SceneObject and Component owns a slot in one handle table. A Ref<T> remembers the slot and
// its generation; once the target is destroyed (at the end-of-frame flush) the generation moves on
// and every Ref to it reads as empty.
#include "engine/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class ClassInfo;
class Component;
class Runtime;
class Scene;
class SceneObject;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint32_t handleSlot() const { return slot_; }
    std::uint32_t handleGeneration() const { return generation_; }
    // Marked by Runtime::destroy; the object lives on until the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    static Object* lookup(std::uint32_t slot, std::uint32_t generation);

protected:
    Object();

private:
    friend class Runtime;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool destroyPending_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit, like a pointer
        if (target) {
            slot_ = target->handleSlot();
            generation_ = target->handleGeneration();
        }
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        Object* o = Object::lookup(slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { slot_ = generation_ = 0; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Vec3 position() const;
    void setPosition(Vec3 p);

    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vec3 localEulerAngles() const;  // degrees, each in [0, 360)
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);

    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 lossyScale() const;

    const Matrix4& localToWorld() const;
    Matrix4 worldToLocal() const { return localToWorld().inverseAffine(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorld().multiplyPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().multiplyPoint(p); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }

    void translate(Vec3 delta) { setLocalPosition(localPosition_ + delta); }
    // Turns the object so its +z points at the world point, +y towards `up`.
    void lookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0}) { setRotation(Quaternion::lookRotation(worldTarget - position(), up)); }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

private:
    friend class SceneObject;
    void markDirty();

    SceneObject& owner_;
    Vec3 localPosition_;
    Quaternion localRotation_;
    Vec3 localScale_{1, 1, 1};
    bool hasEulerHint_ = false;
    Vec3 eulerHint_;  // the angles last set, read back as given while the rotation is unchanged
    mutable bool dirty_ = true;
    mutable Matrix4 world_;
};

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake, OnEnable or OnDisable of the affected components before it returns.
    void setActive(bool active);

    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    int siblingIndex() const;
    // Moves the object under `parent` (nullptr: a root of its scene). Keeps the world pose by default.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    bool isChildOf(const SceneObject& ancestor) const;

    // A path of names below this object, "a/b/c".
    SceneObject* find(std::string_view path) const;
    // Names from the scene root down to this object, "Root/a/b".
    std::string path() const;

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    std::size_t componentCount() const { return components_.size(); }
    Component* component(std::size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getComponentsInChildren(out, includeInactive);
        return out;
    }

    // Survives non-additive scene loads.
    bool keepAcrossLoads() const { return keepAcrossLoads_; }
    void setKeepAcrossLoads(bool keep) { keepAcrossLoads_ = keep; }

private:
    friend class Runtime;
    friend class Scene;
    friend class SceneReader;
    explicit SceneObject(std::string name);

    Component* attach(std::unique_ptr<Component> component);
    void activate();    // this object just became active in the hierarchy
    void deactivate();  // this object just stopped being active in the hierarchy
    bool parentActive() const;
    std::unique_ptr<SceneObject> detach();  // removes from parent or scene, returns ownership
    void adopt(std::unique_ptr<SceneObject> child, std::size_t index);
    void setSceneRecursive(Scene* scene);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool suspended_ = false;  // built by a loader and not yet part of the live world
    bool keepAcrossLoads_ = false;
    int layer_ = 0;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
public:
    SceneObject& object() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name(); }

    template <class T>
    T* getComponent() const { return owner_->getComponent<T>(); }

    // The registered description of this component's class; nullptr for unregistered classes.
    const ClassInfo* classInfo() const;
    const char* typeName() const;

    virtual bool isEnabled() const { return true; }
    bool isActiveAndEnabled() const { return owner_ && owner_->activeInHierarchy() && isEnabled(); }
    bool hasStarted() const { return started_; }

    // Lifecycle hooks, in the order the runtime calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnGUI() {}  // immediate labels, after the cameras have drawn

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;
    friend class SceneReader;
    void becameEnabled();
    void becameDisabled();

    SceneObject* owner_ = nullptr;
    mutable const ClassInfo* info_ = nullptr;
    mutable bool infoLooked_ = false;
    bool awoken_ = false;
    bool enableSent_ = false;  // OnEnable received, OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyedCalled_ = false;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isEnabled() const override { return enabled_; }

private:
    bool enabled_ = true;
};

}  // namespace engine
