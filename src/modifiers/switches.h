#pragma once
// Components that switch scene objects on and off:
// - CEnableDisableFromMessage and CEnableDisableToggle by message;
// - CEnableDisableViaAppStore and CEnableOnDevice by the platform the app is built for;
// - CObjectEnableCounter by a view allowance kept in the player preferences (tutorial pages);
// - CHideIfPlaying once at start, for objects that exist only while a scene is edited.
//
// Platform filters: the content was made for the phone builds, and the one every filter treats as
// its own is the Android build. This desktop build stands in for it, so the filters behave exactly
// as on an Android phone:
//   store entries (CEnableDisableViaAppStore) apply for Android, AndroidAndApple and
//   FacebookNotInstalled (no social-network app is installed on a desktop either);
//   device entries (CEnableOnDevice) apply for Android only;
//   every other device type (iOS, the Windows families, Editor, WebPlayer, the other stores) counts
//   as another platform and is left alone.
#include "core/enums.h"
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

// Whether a store entry for this device type applies to this build.
bool AppliesToBuildStore(enums::_DeviceType device);
// Whether a device entry for this device type applies to this build.
bool IsBuildDevice(enums::_DeviceType device);

class CEnableDisableFromMessage : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_Objects;

    static void describe(engine::ClassInfo& info);

    // Message target: exactly "enable" activates every object, exactly "disable" deactivates them.
    void ProcessMessages(std::string arguments);
};

class CEnableDisableToggle : public engine::Behaviour {
public:
    struct CObjects {
        std::vector<engine::Ref<engine::SceneObject>> m_Enable;
        std::vector<engine::Ref<engine::SceneObject>> m_Disable;
        static void describe(engine::ClassInfo& info);
    };

    CObjects m_OnMessage;
    CObjects m_OffMessage;

    static void describe(engine::ClassInfo& info);

    // Message target, any letter case: "on" / "off" pick the pair, " invert" swaps what its two
    // lists get. The m_Enable list is handled first, so an object in both ends as m_Disable says.
    void ProcessMessages(std::string arguments);
};

class CEnableDisableViaAppStore : public engine::Behaviour {
public:
    enum class _EnableDisable { Enable = 0, Disable = 1 };

    struct CDeviceObject {
        _EnableDisable m_Type = _EnableDisable::Enable;
        enums::_DeviceType m_Device = enums::_DeviceType::None;
        std::vector<engine::Ref<engine::SceneObject>> m_Objects;
        static void describe(engine::ClassInfo& info);
    };

    bool m_HideAllOnInitialise = false;
    std::vector<CDeviceObject> m_EnableDisableViaAppStore;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
};

// One device entry of CEnableOnDevice.
struct CDevice {
    enums::_DeviceType m_Device = enums::_DeviceType::None;
    std::vector<engine::Ref<engine::SceneObject>> m_Objects;
    static void describe(engine::ClassInfo& info);
};

class CEnableOnDevice : public engine::Behaviour {
public:
    bool m_KeepChecking = false;
    std::vector<CDevice> m_EnableOnDevice;

    static void describe(engine::ClassInfo& info);

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void apply();
};

class CObjectEnableCounter : public engine::Behaviour {
public:
    int m_MaxViewsAllowed = -1;    // 0 or less: no limit
    std::string m_PlayerPrefsRef;  // the preference key holding the showings still allowed
    MessageList m_OnDisableMessages;
    MessageList m_OnEnableAllowedMessages;
    MessageList m_OnEnableDisallowedMessages;
    int m_InternalCount = 0;  // the views left after the last enabling

    static void describe(engine::ClassInfo& info);

    // Restores the full allowance of a counter that has been shown (its key exists) and saves.
    void ResetPlayerPrefs();

    void OnEnable() override;
    void OnDisable() override;
};

class CHideIfPlaying : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}

    void Start() override;
};

ENGINE_ENUM(CEnableDisableViaAppStore::_EnableDisable, {"Enable", 0}, {"Disable", 1})
