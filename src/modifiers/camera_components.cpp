#include "modifiers/camera_components.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/resource_fields.h"

#include <algorithm>

// ---- CFogPerCamera ------------------------------------------------------------------------------

void CFogPerCamera::describe(engine::ClassInfo& info) { info.field("m_EnableFog", &CFogPerCamera::m_EnableFog); }

ENGINE_COMPONENT(CFogPerCamera, void)

void CFogPerCamera::OnEnable() { engine::RenderSystem::addCameraListener(this); }

void CFogPerCamera::OnDisable() { engine::RenderSystem::removeCameraListener(this); }

void CFogPerCamera::OnPreRender(engine::Camera& camera) {
    if (&camera.object() != &object()) return;
    m_PreviousState = engine::RenderSettings::fog;
    engine::RenderSettings::fog = m_EnableFog;
    m_Switched = true;
}

void CFogPerCamera::OnPostRender(engine::Camera& camera) {
    if (&camera.object() != &object() || !m_Switched) return;
    engine::RenderSettings::fog = m_PreviousState;
    m_Switched = false;
}

// ---- CBlurTextureSettings -----------------------------------------------------------------------

void CBlurTextureSettings::describe(engine::ClassInfo& info) {
    info.field("m_Size", &CBlurTextureSettings::m_Size);
    info.field("m_Camera", &CBlurTextureSettings::m_Camera);
    info.field("m_BlurMaterial", &CBlurTextureSettings::m_BlurMaterial);
}

ENGINE_COMPONENT(CBlurTextureSettings, void)

void CBlurTextureSettings::FixedUpdate() {
    if (m_Initialsied) return;
    if (++m_FrameCount < kCreateStep) return;
    Game* game = Game::Instance();
    if (!game || game->m_UIData.m_PixelHeight <= 0) return;  // waits for the screen metrics
    m_Initialsied = true;
    const auto width = static_cast<int>(m_Size * game->m_UIData.m_PixelWidth / game->m_UIData.m_PixelHeight);
    const auto height = static_cast<int>(m_Size);
    m_TestTexture = std::make_shared<engine::RenderTexture>(width, height, 24, engine::RenderTexture::Format::ARGB32);
    m_TestTexture->antiAliasing = 2;
    m_TestTexture->filterMode = engine::RenderTexture::FilterMode::Bilinear;
    m_TestTexture->name = "TempTexture";
    if (m_Camera) m_Camera->targetTexture = m_TestTexture;
    if (m_BlurMaterial) m_BlurMaterial->mainTexture = m_TestTexture->texture();
}

// ---- CAutoDestroyParticleSystem -----------------------------------------------------------------

void CAutoDestroyParticleSystem::describe(engine::ClassInfo& info) {
    using A = CAutoDestroyParticleSystem;
    info.field("m_DestroyOnEnd", &A::m_DestroyOnEnd);
    info.field("m_HideOnEnd", &A::m_HideOnEnd);
    info.field("m_Object", &A::m_Object);
    info.field("m_OnFinishedMessages", &A::m_OnFinishedMessages);
}

ENGINE_COMPONENT(CAutoDestroyParticleSystem, void)

void CAutoDestroyParticleSystem::Start() {
    ps = getComponent<engine::ParticleSystem>();
    m_Timer = kWait;
}

void CAutoDestroyParticleSystem::OnEnable() { m_Timer = kWait; }

void CAutoDestroyParticleSystem::FixedUpdate() {
    if (!ps) return;
    engine::Runtime* runtime = engine::Runtime::current();
    m_Timer = std::max(0.0f, m_Timer - (runtime ? runtime->fixedDeltaTime() : 0.0f));
    if (m_Timer > 0 || ps->IsAlive()) return;
    engine::SceneObject* target = m_Object ? m_Object.get() : &object();
    Util::ProcessMessages(m_OnFinishedMessages, this);
    if (m_DestroyOnEnd) {
        if (runtime) runtime->destroy(target);
    } else if (m_HideOnEnd) {
        target->setActive(false);
    }
}

// ---- CParticleSystemSortingLayer ----------------------------------------------------------------

void CParticleSystemSortingLayer::describe(engine::ClassInfo& info) {
    info.field("m_SortingLayer", &CParticleSystemSortingLayer::m_SortingLayer);
    info.field("m_System", &CParticleSystemSortingLayer::m_System);
}

ENGINE_COMPONENT(CParticleSystemSortingLayer, void)

void CParticleSystemSortingLayer::Start() {
    if (!m_System) return;
    const int layer = engine::SortingLayers::id(m_SortingLayer);
    if (layer < 0) {
        Util::Log(this, "[ CParticleSystemSortingLayer ] ( " + object().path() + " ) no sorting layer \"" +
                            m_SortingLayer + "\"",
                  &object(), Logging::_LogType::Error);
        return;
    }
    m_System->renderer()->sortingLayer = layer;
}
