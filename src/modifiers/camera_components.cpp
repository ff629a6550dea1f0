/*
 * Moves cameras, turns objects to them and looks after camera output and particle effects, each
 * from the engine callback that suits its timing. Physics steps prepare slow or one-time values:
 * the orbit angle, the blur texture and the wait before an effect may end. The per-frame updates
 * then turn those values into transforms, and the render callbacks change state just before a
 * camera draws and, for fog, put it back afterwards. Values that depend on the screen or a camera
 * come from the root object, so the code waits or does nothing until that exists.
 */
#include "modifiers/camera_components.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/resource_fields.h"

#include "widgets/screen_utilities.h"

#include <algorithm>
#include <cmath>

namespace {
// Without a runtime the step is zero, so timers stand still.
float physicsStep() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}
}  // namespace

// ---- CCameraLookAt ------------------------------------------------------------------------------

namespace Vantor::UI::Modifiers {

void CCameraLookAt::CAnim::describe(engine::ClassInfo& info) {
    info.field("m_UseAnim", &CAnim::m_UseAnim);
    info.field("m_Speed", &CAnim::m_Speed);
    info.field("m_Scale", &CAnim::m_Scale);
    info.field("m_Anim", &CAnim::m_Anim);
}

void CCameraLookAt::CZoomAnim::describe(engine::ClassInfo& info) {
    info.field("m_Dolly", &CZoomAnim::m_Dolly);
    info.field("m_Height", &CZoomAnim::m_Height);
}

void CCameraLookAt::describe(engine::ClassInfo& info) {
    using C = CCameraLookAt;
    info.field("m_GameComp", &C::m_GameComp);
    info.field("m_Camera", &C::m_Camera);
    info.field("m_TrackPosition", &C::m_TrackPosition);
    info.field("m_ModifyDistanceUsingApect", &C::m_ModifyDistanceUsingApect);
    info.field("m_Distance", &C::m_Distance);
    info.field("m_CurrentAngle", &C::m_CurrentAngle);
    info.field("m_CurrentHeight", &C::m_CurrentHeight);
    info.field("m_PositionOffset", &C::m_PositionOffset);
    info.field("m_Anim", &C::m_Anim);
    info.field("m_ZoomAnim", &C::m_ZoomAnim);
    info.field("m_ObjectsToUpdate", &C::m_ObjectsToUpdate);
}

// The loop length is read from the curve once; a curve replaced later keeps the old length until
// MaxTime is set again.
void CCameraLookAt::Start() { m_Anim.MaxTime(Util::GetMaxTime(m_Anim.m_Anim)); }

void CCameraLookAt::FixedUpdate() {
    Game* game = m_GameComp ? m_GameComp.get() : Game::Instance();
    // The height must be positive before it divides. Clearing the flag makes this a single change,
    // since repeating it would multiply the distance in every step: on a 2000 x 1000 screen a
    // distance of 100 becomes 200 and stays there.
    if (m_ModifyDistanceUsingApect && game && game->m_UIData.m_PixelHeight > 0) {
        m_Distance *= game->m_UIData.m_PixelWidth / game->m_UIData.m_PixelHeight;
        m_ModifyDistanceUsingApect = false;
    }
    if (m_Anim.m_UseAnim) {
        m_Anim.m_Timer += physicsStep() * m_Anim.m_Speed;
        // The timer restarts at zero and drops the overshoot: with a length of 2, a timer of 2.01
        // becomes 0, not 0.01. A length of zero holds the curve at its start.
        if (m_Anim.m_Timer >= m_Anim.m_MaxTime) m_Anim.m_Timer = 0;
        // While the animation is on, this overwrites the angle in each step, so an angle set from
        // elsewhere does not last.
        m_CurrentAngle = m_Anim.m_Anim.evaluate(m_Anim.m_Timer) * m_Anim.m_Scale;
    }
}

void CCameraLookAt::Update() {
    if (!m_Camera) return;
    constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
    const float a = m_CurrentAngle * kDegrees;
    const float d = m_Distance;
    // The height only tilts the direction, because the vector is normalised before it is scaled by
    // the distance again. With distance 100, height 100 and angle 0 it is (0, 100, 100), which
    // puts the camera about 70.7 up and 70.7 along z, still 100 from the pivot.
    engine::Vec3 n{d * std::sin(a), d * m_CurrentHeight * 0.01f, d * std::cos(a)};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A distance of zero gives a vector without length; the zero vector then leaves the camera on
    // the pivot instead of dividing by zero.
    n = length > kMinLength ? engine::Vec3{n.x / length, n.y / length, n.z / length} : engine::Vec3{};
    // The pivot follows the tracked object in x and z only; its y stays as set, so a jumping
    // target does not lift the camera.
    if (m_TrackPosition) {
        const engine::Vec3 tracked = m_TrackPosition->transform().position();
        m_PositionOffset.x = tracked.x;
        m_PositionOffset.z = tracked.z;
    }
    engine::Transform& t = m_Camera->transform();
    t.setPosition(m_PositionOffset + engine::Vec3{n.x * d, n.y * d, n.z * d});
    // Must follow setPosition, because the viewing direction is taken from the camera's new place.
    t.lookAt(m_PositionOffset);
}

// ---- FaceCamera ---------------------------------------------------------------------------------

void FaceCamera::describe(engine::ClassInfo& info) {
    info.field("m_LookAtPosition", &FaceCamera::m_LookAtPosition);
    info.field("m_Offset", &FaceCamera::m_Offset);
    info.field("m_InternalOffset", &FaceCamera::m_InternalOffset);
}

void FaceCamera::Update() {
    Game* game = Game::Instance();
    if (!game || game->m_3DCameraArray.empty() || !game->m_3DCameraArray[0]) return;
    const engine::Transform& camera = game->m_3DCameraArray[0]->transform();
    // Copies the camera's orientation instead of aiming at its position, so the object stays
    // parallel to the view plane even at the edge of the screen.
    transform().setRotation(engine::Quaternion::lookRotation(camera.forward(), camera.up()));
}

}  // namespace Vantor::UI::Modifiers

ENGINE_RECORD_NAMED(Vantor::UI::Modifiers::CCameraLookAt::CAnim, "Vantor.UI.Modifiers.CCameraLookAt.CAnim")
ENGINE_RECORD_NAMED(Vantor::UI::Modifiers::CCameraLookAt::CZoomAnim, "Vantor.UI.Modifiers.CCameraLookAt.CZoomAnim")
// "CCameraLookAt" alone names the camera controller's singleton.
ENGINE_COMPONENT_NAMED(Vantor::UI::Modifiers::CCameraLookAt, void, "Vantor.UI.Modifiers.CCameraLookAt")
ENGINE_COMPONENT_NAMED(Vantor::UI::Modifiers::FaceCamera, void, "FaceCamera")

// ---- CFaceCamera --------------------------------------------------------------------------------

void CFaceCamera::describe(engine::ClassInfo& info) { info.field("m_3DCamera", &CFaceCamera::m_3DCamera); }

ENGINE_COMPONENT(CFaceCamera, void)

void CFaceCamera::OnEnable() { engine::RenderSystem::addCameraListener(this); }

// Pairs with OnEnable: the render system was given a plain pointer, so a disabled component has to
// be taken off the list.
void CFaceCamera::OnDisable() { engine::RenderSystem::removeCameraListener(this); }

void CFaceCamera::OnPreRender(engine::Camera& camera) {
    // The callback is given the camera about to draw; only the one on this object counts.
    if (&camera.object() != &object() || !Game::Instance() || !m_3DCamera) return;
    const engine::Transform& source = m_3DCamera->transform();
    transform().setPosition(source.position());
    transform().setRotation(engine::Quaternion::lookRotation(source.forward(), source.up()));
}

// ---- CFogPerCamera ------------------------------------------------------------------------------

void CFogPerCamera::describe(engine::ClassInfo& info) { info.field("m_EnableFog", &CFogPerCamera::m_EnableFog); }

ENGINE_COMPONENT(CFogPerCamera, void)

void CFogPerCamera::OnEnable() { engine::RenderSystem::addCameraListener(this); }

void CFogPerCamera::OnDisable() { engine::RenderSystem::removeCameraListener(this); }

void CFogPerCamera::OnPreRender(engine::Camera& camera) {
    if (&camera.object() != &object()) return;
    // Saved anew for each render, so a fog change made elsewhere between frames is what gets
    // restored.
    m_PreviousState = engine::RenderSettings::fog;
    engine::RenderSettings::fog = m_EnableFog;
    m_Switched = true;
}

void CFogPerCamera::OnPostRender(engine::Camera& camera) {
    // Without a matching OnPreRender, for instance when enabled between the two calls, there is no
    // saved state to write back.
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
    // Once the count is reached, later steps keep trying until the screen metrics are there, since
    // the done flag is set only after that check.
    if (++m_FrameCount < kCreateStep) return;
    Game* game = Game::Instance();
    if (!game || game->m_UIData.m_PixelHeight <= 0) return;  // waits for the screen metrics
    m_Initialsied = true;
    // The size sets the height and the screen's shape sets the width: 256 on a 2000 x 1000 screen
    // gives 512 x 256.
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
    // Looked up once on the own object; without a particle system the physics step does nothing.
    ps = getComponent<engine::ParticleSystem>();
    m_Timer = kWait;
}

// An effect that is shown again gets the full wait, so one that has not emitted yet is not taken
// for finished.
void CAutoDestroyParticleSystem::OnEnable() { m_Timer = kWait; }

void CAutoDestroyParticleSystem::FixedUpdate() {
    if (!ps) return;
    engine::Runtime* runtime = engine::Runtime::current();
    m_Timer = std::max(0.0f, m_Timer - physicsStep());
    if (m_Timer > 0 || ps->IsAlive()) return;
    engine::SceneObject* target = m_Object ? m_Object.get() : &object();
    // Sent before the target is destroyed or hidden, so receivers still find it in place.
    Util::ProcessMessages(m_OnFinishedMessages, this);
    // Destroying wins when both flags are set.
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
    // Applied at start only; a layer name changed later has no effect.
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
