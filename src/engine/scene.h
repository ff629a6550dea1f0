#pragma once
// Scenes: trees of scene objects read from JSON files under assets/scenes/, and the reader that
// builds objects from JSON for both scene files and clones.
//
// File format:
//   { "objects": [ { "name": "Game", "active": true, "layer": 0,
//                    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                    "components": [ { "type": "ClassName", "enabled": true, "m_Field": value, ... } ],
//                    "children": [ ...objects... ] } ] }
// References are object paths from a scene root ("Game/Managers/Audio"), or
// {"object": path, "component": "ClassName"}; templates are inactive objects.
#include "engine/object.h"
#include "engine/registry.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();

    const std::string& name() const { return name_; }
    std::size_t rootCount() const { return roots_.size(); }
    SceneObject* root(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    SceneObject* findRoot(std::string_view name) const;
    // "Root/Child/Grandchild" from this scene's roots.
    SceneObject* find(std::string_view path) const;

private:
    friend class SceneObject;
    friend class Runtime;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

// A scene load that may finish later; the runtime completes it and the caller polls isDone().
class LoadOperation {
public:
    bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    Scene* scene() const { return scene_; }

private:
    friend class Runtime;
    bool done_ = false;
    std::string error_;
    Scene* scene_ = nullptr;
};

// Builds suspended object trees from JSON; references are resolved once the whole tree exists.
class SceneReader {
public:
    SceneReader(std::string fileLabel, bool byHandle) : file_(std::move(fileLabel)), byHandle_(byHandle) {}

    std::unique_ptr<SceneObject> readObject(const Json& j, SceneObject* parent);

    // Resolves every reference read so far. Paths are looked up with `findPath`; handles (clones)
    // are mapped through `remap` when they point inside the clone and kept otherwise.
    void resolve(const std::function<SceneObject*(const std::string&)>& findPath,
                 const std::unordered_map<const Object*, Object*>* remap);

    // The objects and components built, in build order (used to map a clone onto its original).
    const std::vector<Object*>& built() const { return built_; }

private:
    struct Pending {
        PendingReference ref;
        std::string objectPath;
        std::string component;
    };
    [[noreturn]] void fail(const std::string& objectPath, const std::string& component, const std::string& what) const;
    std::unique_ptr<SceneObject> readObjectAt(const Json& j, SceneObject* parent, const std::string& parentPath, int depth);

    std::string file_;
    bool byHandle_;
    std::vector<Pending> pending_;
    std::vector<Object*> built_;
};

// Parses the text of a scene file. Throws SceneError naming the file for text that is not JSON,
// nests too deep, or gives one key twice in an object.
Json parseSceneText(std::string_view text, const std::string& fileLabel);

// Writes an object tree as JSON in the scene-file form (byHandle for clones).
Json writeObject(const SceneObject& object, WriteContext& ctx, std::vector<const Object*>* order = nullptr);

}  // namespace engine
