#pragma once
// Small components that adjust the screen after it loads and run simple timelines:
// - CAnchorManager gives every anchored and device-dependent component the root's test device and
//   re-places it, when enabled and after a scan of the loaded scenes;
// - CDeviceMargin and CDeviceTransform pin a sprite's margin, or an object's local position and
//   scale, during the 30 frames after each enable;
// - CUVCrop crops a sprite at the height of a marker object;
// - CTimerMessages sends message lists at set times;
// - CEnableDisableObjects switches two object lists with its own enable state;
// - CCameraTracker follows an object;
// - CBaseGraphicList is a list of sprites another component reads; CNetworkSendMessage is empty.
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CAnchorPosition;
class CSprite;
class Game;

class CDeviceMargin : public engine::Behaviour {
public:
    enum class _Device { Android = 0, Apple = 1 };
    static constexpr int kFrames = 30;

    _Device m_TestDevice = _Device::Android;
    engine::Ref<CSprite> m_Sprite;
    engine::Vec4 m_DefaultMargin;
    engine::Vec4 m_AppleMargin;  // kept, not applied: the default margin serves both devices
    int m_UpdateCounter = kFrames;

    static void describe(engine::ClassInfo& info);

    // One application step now.
    void ForceUpdate();

    void OnEnable() override;
    void Update() override;
};

class CDeviceTransform : public engine::Behaviour {
public:
    enum class _Device { Android = 0, Apple = 1 };
    static constexpr int kFrames = 30;

    _Device m_TestDevice = _Device::Android;
    engine::Ref<engine::SceneObject> m_Object;
    engine::Vec3 m_DefaultTransformPosition;
    engine::Vec3 m_DefaultTransformScale{1, 1, 1};
    engine::Vec3 m_AppleTransformPosition;  // kept, not applied
    engine::Vec3 m_AppleTransformScale{1, 1, 1};
    int m_UpdateCounter = kFrames;

    static void describe(engine::ClassInfo& info);

    // One application step now.
    void ForceUpdate();

    void OnEnable() override;
    void Update() override;
};

class CAnchorManager : public engine::Behaviour {
public:
    engine::Ref<Game> m_GameComp;
    std::vector<engine::Ref<CAnchorPosition>> m_AnchorComps;
    std::vector<engine::Ref<CDeviceMargin>> m_DeviceMarginComps;
    std::vector<engine::Ref<CDeviceTransform>> m_DeviceTransforms;

    static void describe(engine::ClassInfo& info);

    // Gives every listed component the root's test device and one placement now.
    void Refresh();
    // Message target: rebuilds the three lists from every loaded object, active or not, then
    // refreshes.
    void Scan();

    void OnEnable() override;
};

class CBaseGraphicList : public engine::Behaviour {
public:
    std::vector<engine::Ref<CSprite>> m_Graphics;

    static void describe(engine::ClassInfo& info);
};

class CEnableDisableObjects : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_OnEnableObjects;
    std::vector<engine::Ref<engine::SceneObject>> m_OnDisableObjects;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void OnDisable() override;
};

class CTimerMessages : public engine::Behaviour {
public:
    struct CTimeMessageData {
        bool m_Triggered = false;
        float m_Time = 0;  // seconds of timeline time
        MessageList m_OnTimedMessages;
        static void describe(engine::ClassInfo& info);
    };

    bool m_PlayOnEnable = false;
    bool m_Loop = false;
    bool m_DisableWhenFinished = true;
    bool m_ResetOnEnable = true;
    bool m_ResetOnPlay = false;
    float m_Speed = 1;
    std::vector<CTimeMessageData> m_MessageData;
    bool m_Playing = false;
    float m_Timer = 0;
    float m_MaxTime = 0;

    static void describe(engine::ClassInfo& info);

    // Message targets.
    void Play();
    void Reset();
    // Exactly "1" pauses, exactly "0" resumes from where the timeline was.
    void Pause(std::string text);
    // Recomputes m_MaxTime: the largest entry time, 0 for an empty list.
    float GetMaxTime();

    void OnEnable() override;
    void FixedUpdate() override;
};

class CUVCrop : public engine::Behaviour {
public:
    enum class _CropDirection { Top = 0, Bottom = 1 };
    static constexpr int kSteps = 32;
    static constexpr float kWidth = 2050;

    engine::Ref<CSprite> m_Sprite;
    engine::Ref<engine::SceneObject> m_CropPoint;
    _CropDirection m_CropDirection = _CropDirection::Top;  // the crop keeps the top part either way
    bool m_DisableWhenProcessed = true;  // the component switches itself off when done either way
    engine::Vec4 m_OriginalUV;  // the image's atlas texture rectangle
    int m_UpdateCounter = 20;
    engine::Vec2 m_InitialSize;  // the sprite's added size when enabled
    engine::Vec4 m_CalculatedUV;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;

private:
    // False when the atlas registry has not started yet; the lookup is then tried again.
    bool lookUpImage();
    bool m_LookupPending = false;
};

class CCameraTracker : public engine::Behaviour {
public:
    float m_LerpValue = 1;  // share of the distance closed each step, clamped to 0..1
    engine::Ref<engine::SceneObject> m_PlayerObject;
    bool m_TrackObject = false;
    engine::Vec3 m_TempPosition;

    static void describe(engine::ClassInfo& info);

    // Message target: follows the object, when there is one.
    void SetPlayerObject(engine::SceneObject* object);

    void FixedUpdate() override;
};

class CNetworkSendMessage : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};

ENGINE_ENUM(CDeviceMargin::_Device, {"Android", 0}, {"Apple", 1})
ENGINE_ENUM(CDeviceTransform::_Device, {"Android", 0}, {"Apple", 1})
ENGINE_ENUM(CUVCrop::_CropDirection, {"Top", 0}, {"Bottom", 1})
