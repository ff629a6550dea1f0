#pragma once
// Scene loading and app lifecycle components that scene data places:
// - CSplash loads the next scene additively after a pause and announces it;
// - CDontDestroyOnLoad keeps its scene object alive across scene loads;
// - CAndroidQuit quits the app on the back key;
// - BuildDate tells the program's build version and build date (the title screen shows them).
#include "core/bases.h"
#include "core/messages.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

#include <chrono>
#include <string>

class CSplash : public engine::Behaviour {
public:
    float m_PauseBeforeLoad = 0;  // seconds, counted down in place
    std::string m_SceneName;
    MessageList m_OnSceneLoadedMessages;
    bool m_SceneLoaded = false;  // the load has been started

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;

private:
    engine::Routine LoadScene();
};

class CDontDestroyOnLoad : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
    void Awake() override;
};

class CAndroidQuit : public engine::Behaviour {
public:
    bool m_IsEnabled = true;

    static void describe(engine::ClassInfo& info);
    void Update() override;
};

class BuildDate : public CSingleton<BuildDate> {
public:
    struct VersionNumbers {
        int major = 0;
        int minor = 0;
        int build = 0;
        int revision = 0;
        std::string text() const;  // "major.minor.build.revision"
    };

    std::string format = "g";  // kept for scene data; the texts do not depend on it

    static void describe(engine::ClassInfo& info);

    // The build version stamped into this build.
    static VersionNumbers Version();
    // 1 January 2000, 00:00, plus `build` days and twice `revision` seconds.
    static std::chrono::sys_seconds Date();
    static std::chrono::sys_seconds DateFor(int build, int revision);
    // App version + "." + build version + "|( " + build date as "dd.MM.yyyy" + " )".
    static std::string ToString(const std::string& format = "g");
    static std::string ToStringFor(const std::string& appVersion, const VersionNumbers& version);
    // The short date text the title screen shows: day, month and year joined by ".".
    static std::string ShortDate(std::chrono::sys_seconds date);
};
