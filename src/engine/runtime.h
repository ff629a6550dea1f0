#pragma once
// The runtime: the live scenes, the frame loop and its clocks, deferred starts and destruction,
// routines, focus and quit. One Runtime is current at a time (Runtime::current()).
//
// A frame: input snapshot -> pending Starts -> focus notices -> 0..n physics steps (FixedUpdate)
// -> Update -> routines -> LateUpdate -> render -> immediate labels (OnGUI) -> destroy flush.
// The headless stepper runs frames with a chosen number of steps of a chosen time; the realtime
// loop feeds real frame deltas through an accumulator.
#include "engine/event_queue.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RuntimeOptions {
    float fixedDeltaTime = 0.02f;
    int maxStepsPerFrame = 8;  // a long stall never runs more steps than this in one frame
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current();

    // ---- scenes and objects
    Scene& createScene(std::string name);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* findScene(std::string_view name) const;
    // Loads assets/scenes/<name>.json; additive keeps what is loaded, otherwise every object not
    // kept across loads is destroyed first. Throws SceneError naming file, object path and field.
    Scene& loadScene(std::string_view name, bool additive = true);
    Scene& loadSceneFromJson(const Json& document, std::string fileLabel, std::string sceneName, bool additive = true);
    // The two halves of a load: read and check a scene without touching the live world, then add it.
    std::unique_ptr<Scene> stageScene(std::string_view name);
    std::unique_ptr<Scene> stageSceneFromJson(const Json& document, const std::string& fileLabel, std::string sceneName);
    Scene& addStagedScene(std::unique_ptr<Scene> staged, bool additive = true);
    // Completes within the call when the file is at hand; the operation reports failures.
    std::shared_ptr<LoadOperation> loadSceneAsync(std::string_view name);
    static std::optional<std::filesystem::path> sceneFile(std::string_view name);
    // Empty (the default): "scenes/<name>.json" under the asset roots.
    static void setSceneFolders(std::vector<std::filesystem::path> folders);

    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Deep copy of `original` with its components; references inside the copy point into the copy.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, Vec3 position, const Quaternion& rotation,
                             SceneObject* parent = nullptr);
    // Deferred to the end of the frame; handles read empty from then on.
    void destroy(Object* target);
    // "Root/Child" through every loaded scene, first match.
    SceneObject* find(std::string_view path) const;
    // Every object in scene order (optionally only those active in the hierarchy).
    void forEachObject(const std::function<void(SceneObject&)>& visit, bool activeOnly = false) const;

    // ---- loop
    void stepFrame(int steps, float stepTime);  // the headless stepper
    void stepFrame(int steps) { stepFrame(steps, fixedDeltaTime_); }
    void advance(double realSeconds);           // realtime frames
    void setFocus(bool focused);
    bool focused() const { return focused_; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Sends OnApplicationQuit, then disables and destroys everything.
    void shutdown();

    std::function<void()> onRender;        // draws the cameras
    std::function<void()> onLabelsBegin;   // before OnGUI (e.g. to start a label pass)
    std::function<void()> onLabelsEnd;     // after OnGUI
    std::function<void()> onFrameBegin;    // before the input snapshot (feed scripted input here)

    // Platform callbacks, drained at the start of every frame right after the input snapshot.
    EventQueue& events() { return events_; }

    // ---- clocks
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : fixedDeltaTime_; }
    double fixedTime() const { return fixedTime_; }
    // Realtime frames: how long until advance() has a physics step to run.
    double secondsToNextStep() const { return std::max(0.0, fixedDeltaTime_ - accumulator_); }
    long long frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool runInBackground() const { return runInBackground_; }
    void setRunInBackground(bool run) { runInBackground_ = run; }
    bool inFixedStep() const { return inFixedStep_; }
    bool inFrame() const { return inFrame_; }

    // ---- routines
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(Component& owner, bool all = true);
    std::size_t routineCount() const;

    // ---- input polling
    // What must read this frame's input before any Update runs, whatever the scene order (the
    // touch controller), registers a poll here. Polls run in registration order after the Starts
    // that precede Update, only while their component is live, enabled and active.
    void addInputPoll(Component& owner, std::function<void()> poll);
    void removeInputPoll(const Component& owner);

    // ---- used by objects and components
    static void queueStart(Component* c);
    static void stopRoutines(Component* c);
    static void invokeGuarded(Component* c, const char* hook, const std::function<void()>& f);
    static void reportException(const Component* c, const char* where, const std::exception_ptr& e);
    // For the paths that swallow their errors by design (click routing, touch tests, timers):
    // call it inside the catch block. Each distinct failure reaches the console once, with the
    // component and the place, so one that repeats every frame cannot flood the log.
    static void reportSwallowed(const Component* c, const char* where);

private:
    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Handle handle;
        bool cancelled = false;
    };

    void runPendingStarts();
    void runInputPolls();
    void deliverFocus();
    void collect(std::vector<Component*>& out) const;
    template <class F>
    void forEachLive(const char* hook, F&& f);
    void resumeRoutines();
    void flushDestroyed();
    void destroyNow(Object* target);
    void callOnDestroy(SceneObject& obj);
    SceneObject* integrate(std::unique_ptr<SceneObject> root, Scene& scene, SceneObject* parent);
    void unloadNonKept();
    Scene& readScene(const Json& document, const std::string& fileLabel, Scene& scene);

    RuntimeOptions options_;
    EventQueue events_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::pair<Ref<Component>, std::function<void()>>> inputPolls_;
    std::vector<Component*> scratch_;
    mutable std::vector<SceneObject*> walkStack_;
    Runtime* previous_ = nullptr;

    double time_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    float deltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    long long frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool runInBackground_ = false;
    bool focused_ = true;
    std::optional<bool> focusNotice_ = true;  // the first frame tells everyone they have focus
    bool quitRequested_ = false;
    bool inFixedStep_ = false;
    bool inFrame_ = false;
    bool shutDown_ = false;
    bool resumingRoutines_ = false;
};

}  // namespace engine
