#include "engine/runtime.h"

#include "engine/log.h"
#include "engine/message.h"
#include "engine/resources.h"
#include "engine/worker.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace engine {

namespace {
Runtime* currentRuntime = nullptr;

// Empty: scenes are found under "scenes/" of the asset roots.
std::vector<std::filesystem::path>& sceneFolders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

bool safeSceneName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}
}  // namespace

// ---- waits ------------------------------------------------------------------------------------

WaitAwaitable nextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Frame;
    // Between frames the next frame is the one about to run.
    w.frame = currentRuntime ? currentRuntime->frameCount() + (currentRuntime->inFrame() ? 1 : 0) : 0;
    return {std::move(w)};
}

WaitAwaitable waitSeconds(double seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Seconds;
    w.until = (currentRuntime ? currentRuntime->time() : 0) + seconds;
    return {std::move(w)};
}

WaitAwaitable waitUntil(std::function<bool()> ready) {
    RoutineWait w;
    w.kind = RoutineWait::Until;
    w.ready = std::move(ready);
    return {std::move(w)};
}

// ---- construction -------------------------------------------------------------------------------

Runtime::Runtime(RuntimeOptions options) : options_(options), fixedDeltaTime_(options.fixedDeltaTime) {
    previous_ = currentRuntime;
    currentRuntime = this;
}

Runtime::~Runtime() {
    shutdown();
    if (currentRuntime == this) currentRuntime = previous_;
}

Runtime* Runtime::current() { return currentRuntime; }

// ---- guarded calls --------------------------------------------------------------------------------

namespace {

std::string describeFailure(const Component* c, const char* where, const std::exception_ptr& e,
                            const char* nobody = "routine") {
    std::string what = "unknown error";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    std::string who = c ? std::string(c->typeName()) + " on " + c->object().path() : nobody;
    return "Exception in " + who + " (" + where + "): " + what;
}

}  // namespace

void Runtime::reportException(const Component* c, const char* where, const std::exception_ptr& e) {
    Console::error(describeFailure(c, where, e));
}

void Runtime::reportSwallowed(const Component* c, const char* where) {
    const std::exception_ptr e = std::current_exception();
    if (!e) return;
    static std::unordered_set<std::string> reported;
    // Bounded: past this many distinct failures the log is no use to anyone anyway.
    constexpr std::size_t kMaxDistinct = 512;
    std::string line = describeFailure(c, where, e, "input");
    if (reported.size() >= kMaxDistinct || !reported.insert(line).second) return;
    Console::error(line);
}

void Runtime::invokeGuarded(Component* c, const char* hook, const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        reportException(c, hook, std::current_exception());
    }
}

void Runtime::queueStart(Component* c) {
    if (currentRuntime) currentRuntime->pendingStarts_.emplace_back(c);
}

void Runtime::stopRoutines(Component* c) {
    if (currentRuntime) currentRuntime->stopRoutines(*c, true);
}

// ---- scenes ---------------------------------------------------------------------------------------

Scene& Runtime::createScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes_.back();
}

Scene* Runtime::findScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void Runtime::setSceneFolders(std::vector<std::filesystem::path> folders) { sceneFolders() = std::move(folders); }

std::optional<std::filesystem::path> Runtime::sceneFile(std::string_view name) {
    if (!safeSceneName(name)) return std::nullopt;
    if (sceneFolders().empty()) return Resources::find("scenes/" + std::string(name), {".json"});
    for (const auto& folder : sceneFolders()) {
        auto p = folder / (std::string(name) + ".json");
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

Scene& Runtime::loadScene(std::string_view name, bool additive) { return addStagedScene(stageScene(name), additive); }

std::unique_ptr<Scene> Runtime::stageScene(std::string_view name) {
    auto file = sceneFile(name);
    if (!file) throw SceneError("scene \"" + std::string(name) + "\" not found (looked for scenes/" + std::string(name) + ".json)");
    std::ifstream in(*file, std::ios::binary);
    if (!in) throw SceneError(file->string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    const Json document = parseSceneText(text.str(), file->string());
    return stageSceneFromJson(document, file->string(), std::string(name));
}

Scene& Runtime::loadSceneFromJson(const Json& document, std::string fileLabel, std::string sceneName, bool additive) {
    return addStagedScene(stageSceneFromJson(document, fileLabel, std::move(sceneName)), additive);
}

std::unique_ptr<Scene> Runtime::stageSceneFromJson(const Json& document, const std::string& fileLabel, std::string sceneName) {
    // Build everything before touching the live world, so a broken file changes nothing.
    auto staged = std::make_unique<Scene>(std::move(sceneName));
    try {
        readScene(document, fileLabel, *staged);
    } catch (const Json::exception& e) {
        // A value of the wrong JSON type that no check above caught still names the file.
        throw SceneError(fileLabel + ": " + e.what());
    }
    return staged;
}

Scene& Runtime::addStagedScene(std::unique_ptr<Scene> staged, bool additive) {
    if (!additive) unloadNonKept();
    scenes_.push_back(std::move(staged));
    Scene& scene = *scenes_.back();
    // Integrate: roots go live in order, every Awake/OnEnable before any Start.
    std::function<void(SceneObject&)> unsuspend = [&](SceneObject& o) {
        o.suspended_ = false;
        for (auto& ch : o.children_) unsuspend(*ch);
    };
    for (std::size_t i = 0; i < scene.roots_.size(); ++i) unsuspend(*scene.roots_[i]);
    for (std::size_t i = 0; i < scene.roots_.size(); ++i) {
        SceneObject* root = scene.roots_[i].get();
        if (root->activeSelf_ && !root->activeInHierarchy_) root->activate();
    }
    return scene;
}

Scene& Runtime::readScene(const Json& document, const std::string& fileLabel, Scene& scene) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        throw SceneError(fileLabel + ": expected an object with an \"objects\" list");
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects") throw SceneError(fileLabel + ": unknown key \"" + it.key() + "\"");
    SceneReader reader(fileLabel, false);
    for (const auto& obj : document["objects"]) {
        auto root = reader.readObject(obj, nullptr);
        root->scene_ = &scene;
        root->setSceneRecursive(&scene);
        scene.roots_.push_back(std::move(root));
    }
    reader.resolve(
        [&](const std::string& path) -> SceneObject* {
            if (SceneObject* o = scene.find(path)) return o;
            return find(path);  // objects of scenes loaded earlier
        },
        nullptr);
    return scene;
}

std::shared_ptr<LoadOperation> Runtime::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<LoadOperation>();
    try {
        op->scene_ = &loadScene(name, true);
    } catch (const std::exception& e) {
        op->error_ = e.what();
        Console::error(std::string("Scene load failed: ") + e.what());
    }
    op->done_ = true;
    return op;
}

void Runtime::unloadNonKept() {
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_)
            if (!root->keepAcrossLoads_) destroy(root.get());
    flushDestroyed();
    // Scenes left without roots go away; kept objects stay in their scene.
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [](const auto& s) { return s->roots_.empty(); }),
                  scenes_.end());
}

SceneObject* Runtime::createObject(std::string name, SceneObject* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    if (parent) {
        bool active = parent->activeInHierarchy_;
        parent->adopt(std::move(obj), parent->children_.size());
        if (active) raw->activate();
    } else {
        if (scenes_.empty()) createScene("default");
        Scene& scene = *scenes_.front();
        raw->setSceneRecursive(&scene);
        scene.roots_.push_back(std::move(obj));
        raw->activate();
    }
    return raw;
}

namespace {
// A copy placed inside its own original would be copied along next time: the tree grows without end.
void refuseCloneIntoItself(const SceneObject& original, const SceneObject* parent) {
    if (parent && parent->isChildOf(original))
        throw std::logic_error("cannot clone " + original.path() + " under itself (" + parent->path() + ")");
}
}  // namespace

SceneObject* Runtime::instantiate(const SceneObject& original, SceneObject* parent) {
    refuseCloneIntoItself(original, parent);
    WriteContext wctx;
    wctx.byHandle = true;
    std::vector<const Object*> order;
    Json j = writeObject(original, wctx, &order);
    SceneReader reader("clone of " + original.path(), true);
    auto copy = reader.readObject(j, nullptr);
    std::unordered_map<const Object*, Object*> remap;
    const auto& built = reader.built();
    for (std::size_t i = 0; i < order.size() && i < built.size(); ++i) remap.emplace(order[i], built[i]);
    reader.resolve([this](const std::string& path) { return find(path); }, &remap);
    return integrate(std::move(copy), parent ? *parent->scene_ : (original.scene_ ? *original.scene_ : createScene("default")),
                     parent);
}

SceneObject* Runtime::instantiate(const SceneObject& original, Vec3 position, const Quaternion& rotation, SceneObject* parent) {
    refuseCloneIntoItself(original, parent);
    // Place the copy before it goes live, so Awake and OnEnable see the final pose.
    WriteContext wctx;
    wctx.byHandle = true;
    std::vector<const Object*> order;
    Json j = writeObject(original, wctx, &order);
    SceneReader reader("clone of " + original.path(), true);
    auto copy = reader.readObject(j, nullptr);
    std::unordered_map<const Object*, Object*> remap;
    const auto& built = reader.built();
    for (std::size_t i = 0; i < order.size() && i < built.size(); ++i) remap.emplace(order[i], built[i]);
    reader.resolve([this](const std::string& path) { return find(path); }, &remap);
    copy->transform_.setLocalPosition(position);
    copy->transform_.setLocalRotation(rotation);
    if (parent) {
        // Position and rotation are world values; express them under the parent.
        copy->transform_.setLocalPosition(parent->transform_.inverseTransformPoint(position));
        copy->transform_.setLocalRotation(parent->transform_.rotation().inverse() * rotation);
    }
    return integrate(std::move(copy), parent ? *parent->scene_ : (original.scene_ ? *original.scene_ : createScene("default")),
                     parent);
}

SceneObject* Runtime::integrate(std::unique_ptr<SceneObject> root, Scene& scene, SceneObject* parent) {
    SceneObject* raw = root.get();
    std::function<void(SceneObject&)> unsuspend = [&](SceneObject& o) {
        o.suspended_ = false;
        for (auto& ch : o.children_) unsuspend(*ch);
    };
    unsuspend(*raw);
    if (parent) {
        parent->adopt(std::move(root), parent->children_.size());
    } else {
        raw->setSceneRecursive(&scene);
        scene.roots_.push_back(std::move(root));
    }
    if (raw->activeSelf_ && raw->parentActive()) raw->activate();
    return raw;
}

SceneObject* Runtime::find(std::string_view path) const {
    for (const auto& s : scenes_)
        if (SceneObject* o = s->find(path)) return o;
    return nullptr;
}

void Runtime::forEachObject(const std::function<void(SceneObject&)>& visit, bool activeOnly) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (activeOnly && !o.activeInHierarchy_) return;
        visit(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (const auto& s : scenes_)
        for (std::size_t i = 0; i < s->roots_.size(); ++i) walk(*s->roots_[i]);
}

// ---- destruction ------------------------------------------------------------------------------------

void Runtime::destroy(Object* target) {
    if (!target || target->destroyPending_) return;
    target->destroyPending_ = true;
    destroyQueue_.emplace_back(target);
}

void Runtime::callOnDestroy(SceneObject& obj) {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        stopRoutines(*c, true);
        if (c->awoken_ && !c->destroyedCalled_) {
            c->destroyedCalled_ = true;
            invokeGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) callOnDestroy(*obj.children_[i]);
}

void Runtime::destroyNow(Object* target) {
    if (auto* obj = dynamic_cast<SceneObject*>(target)) {
        if (obj->activeInHierarchy_) obj->deactivate();
        callOnDestroy(*obj);
        std::unique_ptr<SceneObject> owned = obj->detach();
        owned.reset();
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        SceneObject& owner = *c->owner_;
        c->becameDisabled();
        stopRoutines(*c, true);
        if (c->awoken_ && !c->destroyedCalled_) {
            c->destroyedCalled_ = true;
            invokeGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
        auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                               [c](const auto& p) { return p.get() == c; });
        if (it != owner.components_.end()) owner.components_.erase(it);
    }
}

void Runtime::flushDestroyed() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue)
            if (Object* o = ref.get()) destroyNow(o);
    }
}

// ---- frame ----------------------------------------------------------------------------------------

void Runtime::collect(std::vector<Component*>& out) const {
    out.clear();
    // Depth first in scene order, without recursion: this runs several times a frame.
    std::vector<SceneObject*>& stack = walkStack_;
    for (const auto& s : scenes_) {
        for (std::size_t r = 0; r < s->roots_.size(); ++r) {
            stack.clear();
            stack.push_back(s->roots_[r].get());
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                if (!o->activeInHierarchy_ || o->destroyPending_) continue;
                for (const auto& cp : o->components_) {
                    Component* c = cp.get();
                    if (c->started_ && c->enableSent_ && !c->destroyPending_) out.push_back(c);
                }
                for (std::size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
            }
        }
    }
}

template <class F>
void Runtime::forEachLive(const char* hook, F&& f) {
    collect(scratch_);
    // Copy: a hook may start a nested collect through a helper of ours.
    std::vector<Component*> list;
    list.swap(scratch_);
    for (Component* c : list) {
        if (!c->enableSent_ || c->destroyPending_ || !c->owner_->activeInHierarchy_) continue;
        try {
            f(*c);
        } catch (...) {
            reportException(c, hook, std::current_exception());
        }
    }
    list.swap(scratch_);
}

void Runtime::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        auto queue = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->enableSent_ || c->destroyPending_) continue;
            c->started_ = true;
            invokeGuarded(c, "Start", [c] { c->Start(); });
        }
    }
}

void Runtime::addInputPoll(Component& owner, std::function<void()> poll) {
    removeInputPoll(owner);
    inputPolls_.emplace_back(Ref<Component>(&owner), std::move(poll));
}

void Runtime::removeInputPoll(const Component& owner) {
    std::erase_if(inputPolls_, [&owner](const auto& entry) { return entry.first.get() == &owner; });
}

void Runtime::runInputPolls() {
    std::erase_if(inputPolls_, [](const auto& entry) { return !entry.first; });
    for (std::size_t i = 0; i < inputPolls_.size(); ++i) {
        Component* c = inputPolls_[i].first.get();
        if (!c || !c->enableSent_ || c->destroyPending_ || !c->owner_->activeInHierarchy_) continue;
        // A copy: the poll may register or remove polls.
        const std::function<void()> poll = inputPolls_[i].second;
        invokeGuarded(c, "InputPoll", poll);
    }
}

void Runtime::deliverFocus() {
    if (!focusNotice_) return;
    bool f = *focusNotice_;
    focusNotice_.reset();
    forEachLive("OnApplicationFocus", [f](Component& c) { c.OnApplicationFocus(f); });
}

void Runtime::setFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    focusNotice_ = focused;
}

void Runtime::stepFrame(int steps, float stepTime) {
    if (shutDown_) return;
    inFrame_ = true;
    if (onFrameBegin) onFrameBegin();
    Worker::runPosted();
    Input::current().beginFrame(time_);
    events_.drain(time_);
    float frameDelta = static_cast<float>(std::max(steps, 0)) * stepTime;
    deltaTime_ = frameDelta;

    runPendingStarts();
    deliverFocus();

    bool paused = !focused_ && !runInBackground_;
    if (!paused) {
        float saved = fixedDeltaTime_;
        fixedDeltaTime_ = stepTime;
        for (int i = 0; i < steps; ++i) {
            runPendingStarts();
            inFixedStep_ = true;
            fixedTime_ += stepTime;
            forEachLive("FixedUpdate", [](Component& c) { c.FixedUpdate(); });
            inFixedStep_ = false;
        }
        fixedDeltaTime_ = saved;
        time_ += frameDelta;
    }
    runPendingStarts();
    runInputPolls();
    forEachLive("Update", [](Component& c) { c.Update(); });
    resumeRoutines();
    forEachLive("LateUpdate", [](Component& c) { c.LateUpdate(); });
    if (onRender) onRender();
    if (onLabelsBegin) onLabelsBegin();
    forEachLive("OnGUI", [](Component& c) { c.OnGUI(); });
    if (onLabelsEnd) onLabelsEnd();
    flushDestroyed();
    ++frameCount_;
    inFrame_ = false;
}

void Runtime::advance(double realSeconds) {
    accumulator_ += std::max(realSeconds, 0.0);
    int steps = 0;
    while (accumulator_ >= fixedDeltaTime_ && steps < options_.maxStepsPerFrame) {
        accumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    if (steps == options_.maxStepsPerFrame) accumulator_ = std::min(accumulator_, static_cast<double>(fixedDeltaTime_));
    stepFrame(steps, fixedDeltaTime_);
}

void Runtime::shutdown() {
    if (shutDown_) return;
    forEachLive("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) destroy(root.get());
    flushDestroyed();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    scenes_.clear();
    shutDown_ = true;
}

// ---- routines ---------------------------------------------------------------------------------------

void Runtime::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.isActiveAndEnabled() && !owner.object().activeInHierarchy()) {
        h.destroy();  // an inactive object runs no routines
        return;
    }
    // Run the first stretch now, up to the first wait.
    h.resume();
    if (h.promise().error) {
        reportException(&owner, "routine", h.promise().error);
        h.destroy();
        return;
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({Ref<Component>(&owner), h, false});
}

void Runtime::stopRoutines(Component& owner, bool) {
    for (auto& r : routines_)
        if (r.owner.get() == &owner) r.cancelled = true;
    if (!resumingRoutines_) {
        for (auto& r : routines_)
            if (r.cancelled && r.handle) {
                r.handle.destroy();
                r.handle = {};
            }
        std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
    }
}

std::size_t Runtime::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const RoutineEntry& r) { return r.handle && !r.cancelled; }));
}

void Runtime::resumeRoutines() {
    resumingRoutines_ = true;
    // Routines started during this pass wait for the next frame.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = routines_[i];
        if (entry.cancelled || !entry.handle) continue;
        Component* owner = entry.owner.get();
        if (!owner || !owner->object().activeInHierarchy()) {
            entry.cancelled = true;
            continue;
        }
        RoutineWait& wait = entry.handle.promise().wait;
        bool ready = true;
        switch (wait.kind) {
        case RoutineWait::Frame: ready = frameCount_ >= wait.frame; break;
        case RoutineWait::Seconds: ready = time_ >= wait.until - 1e-6; break;  // float steps add up with a little error
        case RoutineWait::Until: ready = !wait.ready || wait.ready(); break;
        case RoutineWait::None: ready = true; break;
        }
        if (!ready) continue;
        Routine::Handle h = entry.handle;  // `entry` may move if the routine starts another
        h.resume();
        RoutineEntry& again = routines_[i];
        if (h.promise().error) {
            reportException(owner, "routine", h.promise().error);
            again.cancelled = true;
        } else if (h.done()) {
            again.cancelled = true;
        }
    }
    resumingRoutines_ = false;
    for (auto& r : routines_)
        if (r.cancelled && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

}  // namespace engine
