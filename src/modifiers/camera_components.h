#pragma once
// Small components around cameras and particle effects:
// - CFogPerCamera switches the global fog flag for the rendering of the camera on its object;
// - CBlurTextureSettings gives a camera a render texture (named "TempTexture") and shows it
//   through a blur material, once, in its 13th physics step;
// - CAutoDestroyParticleSystem sends a list and removes or hides an effect once its particles are
//   done;
// - CParticleSystemSortingLayer puts a particle effect on a named sorting layer.
// The renderer keeps fog as a flag and cannot draw into a texture or blur (see RenderTexture and
// RenderSettings): on screen the fog switch shows nothing, and a camera given the texture stops
// drawing while the blur material shows a blank texture of the requested size.
#include "core/messages.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"
#include "engine/render_system.h"
#include "engine/render_texture.h"

#include <memory>
#include <string>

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
