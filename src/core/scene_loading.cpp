#include "core/scene_loading.h"

#include "core/util.h"

#include "build_version.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/runtime.h"

#include <cstdio>

void CSplash::describe(engine::ClassInfo& info) {
    info.field("m_PauseBeforeLoad", &CSplash::m_PauseBeforeLoad);
    info.field("m_SceneName", &CSplash::m_SceneName);
    info.field("m_OnSceneLoadedMessages", &CSplash::m_OnSceneLoadedMessages);
    info.field("m_SceneLoaded", &CSplash::m_SceneLoaded);
}

void CAndroidQuit::describe(engine::ClassInfo& info) { info.field("m_IsEnabled", &CAndroidQuit::m_IsEnabled); }

void BuildDate::describe(engine::ClassInfo& info) { info.field("format", &BuildDate::format); }

ENGINE_COMPONENT(CSplash, void)
ENGINE_COMPONENT(CDontDestroyOnLoad, void)
ENGINE_COMPONENT(CAndroidQuit, void)
ENGINE_COMPONENT(BuildDate, void)

// ---- CSplash ---------------------------------------------------------------------------------------

void CSplash::FixedUpdate() {
    if (m_SceneLoaded) return;
    auto* runtime = engine::Runtime::current();
    if (!runtime) return;
    m_PauseBeforeLoad -= runtime->fixedDeltaTime();
    if (m_PauseBeforeLoad > 0) return;
    m_SceneLoaded = true;
    runtime->startRoutine(*this, LoadScene());
}

engine::Routine CSplash::LoadScene() {
    auto operation = engine::Runtime::current()->loadSceneAsync(m_SceneName);
    // Checked at once: a scene that is at hand announces itself in this very step.
    while (!operation->isDone()) co_await engine::nextFrame();
    if (operation->failed()) {
        // Without this line a start-up that stops on the splash screen would say nothing.
        Util::Log(this, "[ Scene \"" + m_SceneName + "\" could not be loaded: " + operation->error() + " ]",
                  &object(), Logging::_LogType::Error);
        co_return;
    }
    Util::ProcessMessages(m_OnSceneLoadedMessages, nullptr);
}

// ---- CDontDestroyOnLoad / CAndroidQuit -----------------------------------------------------------

void CDontDestroyOnLoad::Awake() { object().setKeepAcrossLoads(true); }

void CAndroidQuit::Update() {
    if (!m_IsEnabled || !engine::Input::current().keyDown(engine::Key::Escape)) return;
    if (auto* runtime = engine::Runtime::current()) runtime->requestQuit();
}

// ---- BuildDate -------------------------------------------------------------------------------------

std::string BuildDate::VersionNumbers::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
           std::to_string(revision);
}

BuildDate::VersionNumbers BuildDate::Version() {
    return {CARDGAMES_VERSION_MAJOR, CARDGAMES_VERSION_MINOR, CARDGAMES_VERSION_BUILD, CARDGAMES_VERSION_REVISION};
}

std::chrono::sys_seconds BuildDate::DateFor(int build, int revision) {
    using namespace std::chrono;
    const sys_days epoch = year{2000} / January / 1;
    return sys_seconds{epoch} + days{build} + seconds{2LL * revision};
}

std::chrono::sys_seconds BuildDate::Date() {
    const VersionNumbers v = Version();
    return DateFor(v.build, v.revision);
}

std::string BuildDate::ShortDate(std::chrono::sys_seconds date) {
    using namespace std::chrono;
    const year_month_day ymd{floor<days>(date)};
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
    return text;
}

std::string BuildDate::ToStringFor(const std::string& appVersion, const VersionNumbers& version) {
    return appVersion + "." + version.text() + "|( " + ShortDate(DateFor(version.build, version.revision)) + " )";
}

std::string BuildDate::ToString(const std::string& /*format*/) {
    return ToStringFor(engine::Device::appVersion(), Version());
}
