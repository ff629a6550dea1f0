#pragma once
// Small components around cameras and particle effects:
// - Vantor::UI::Modifiers::CCameraLookAt orbits a camera round a pivot at a distance and height,
//   the angle optionally driven by a looping curve;
// - Vantor::UI::Modifiers::FaceCamera and CFaceCamera turn an object to a 3D camera's orientation
//   (CFaceCamera also takes its position, just before the camera on its object draws);
// - CFogPerCamera switches the global fog flag for the rendering of the camera on its object;
// - CBlurTextureSettings gives a camera a render texture (named "TempTexture") and shows it
//   through a blur material, once, in its 13th physics step;
// - CAutoDestroyParticleSystem sends a list and removes or hides an effect once its particles are
//   done;
// - CParticleSystemSortingLayer puts a particle effect on a named sorting layer.
// The renderer keeps fog as a flag and cannot draw into a texture or blur (see RenderTexture and
// RenderSettings): on screen the fog switch shows nothing, and a camera given the texture stops
// drawing while the blur material shows a blank texture of the requested size.
#include "core/game.h"
#include "core/messages.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"
#include "engine/render_system.h"
#include "engine/render_texture.h"

#include <memory>
#include <string>
#include <vector>

class CCameraTracker;

namespace Vantor::UI::Modifiers {

class CCameraLookAt : public engine::Behaviour {
public:
    struct CAnim {
        bool m_UseAnim = false;
        float m_Speed = 1;
        float m_Scale = 1;
        engine::AnimationCurve m_Anim;  // the angle in degrees by time; loops
        float m_Timer = 0;
        float m_MaxTime = 0;
        float Timer() const { return m_Timer; }
        void Timer(float value) { m_Timer = value; }
        float MaxTime() const { return m_MaxTime; }
        void MaxTime(float value) { m_MaxTime = value; }
        static void describe(engine::ClassInfo& info);
    };
    // Kept for scene data; nothing reads them.
    struct CZoomAnim {
        engine::AnimationCurve m_Dolly;
        engine::AnimationCurve m_Height;
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<Game> m_GameComp;  // the root object (the current one when unset)
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::SceneObject> m_TrackPosition;
    bool m_ModifyDistanceUsingApect = false;
    float m_Distance = 100;
    float m_CurrentAngle = 0;     // degrees
    float m_CurrentHeight = 100;  // percent of the distance
    engine::Vec3 m_PositionOffset;  // the pivot
    CAnim m_Anim;
    CZoomAnim m_ZoomAnim;
    std::vector<engine::Ref<CCameraTracker>> m_ObjectsToUpdate;

    static constexpr float kMinLength = 0.00001f;

    static void describe(engine::ClassInfo& info);
    void Start() override;
    // The distance scaled once by the screen's aspect; the angle curve.
    void FixedUpdate() override;
    // The camera at pivot + n d, n = (d sin a, d h / 100, d cos a) normalised, looking at the pivot.
    void Update() override;
};

class FaceCamera : public engine::Behaviour {
public:
    // None of them changes the turning.
    engine::Ref<CCameraLookAt> m_LookAtPosition;
    engine::Vec3 m_Offset;
    engine::Vec3 m_InternalOffset;

    static void describe(engine::ClassInfo& info);
    // Turned to the root's first 3D camera's forward and up; nothing without one.
    void Update() override;
};

}  // namespace Vantor::UI::Modifiers

class CFaceCamera : public engine::Behaviour, public engine::CameraRenderListener {
public:
    engine::Ref<engine::Camera> m_3DCamera;

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void OnDisable() override;
    // Before the camera on its own object draws: m_3DCamera's position and orientation.
    void OnPreRender(engine::Camera& camera) override;
    void OnPostRender(engine::Camera&) override {}
};

class CFogPerCamera : public engine::Behaviour, public engine::CameraRenderListener {
public:
    bool m_EnableFog = true;
    bool m_PreviousState = false;

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void OnDisable() override;
    void OnPreRender(engine::Camera& camera) override;
    void OnPostRender(engine::Camera& camera) override;

private:
    bool m_Switched = false;  // this camera's render changed the flag
};

class CBlurTextureSettings : public engine::Behaviour {
public:
    static constexpr int kCreateStep = 13;

    float m_Size = 256;
    engine::Ref<engine::Camera> m_Camera;
    std::shared_ptr<engine::RenderTexture> m_TestTexture;
    std::shared_ptr<engine::Material> m_BlurMaterial;
    bool m_Initialsied = false;
    int m_FrameCount = 0;

    static void describe(engine::ClassInfo& info);
    // Width trunc(size x screen width / screen height), height trunc(size), 24-bit depth, 32-bit
    // colour with alpha, 2x anti-aliasing, bilinear.
    void FixedUpdate() override;
};

class CAutoDestroyParticleSystem : public engine::Behaviour {
public:
    static constexpr float kWait = 0.25f;

    bool m_DestroyOnEnd = false;
    bool m_HideOnEnd = false;
    engine::Ref<engine::SceneObject> m_Object;  // the own object when unset
    engine::Ref<engine::ParticleSystem> ps;
    float m_Timer = kWait;
    MessageList m_OnFinishedMessages;

    static void describe(engine::ClassInfo& info);
    void Start() override;
    void OnEnable() override;
    // After the wait, once the particles are done: the list, then destroy or hide the target. With
    // neither flag the list goes out again every step.
    void FixedUpdate() override;
};

class CParticleSystemSortingLayer : public engine::Behaviour {
public:
    std::string m_SortingLayer;
    engine::Ref<engine::ParticleSystem> m_System;

    static void describe(engine::ClassInfo& info);
    // An unknown layer name is logged and the layer left as it is.
    void Start() override;
};
