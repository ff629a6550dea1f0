/*
 * Plays a set of curves side by side and writes their values to the 2D cameras as position offsets
 * or zoom. Play rewinds the curves and sets the running flag; each physics step then advances them
 * by the same scaled time, applies the values and counts those at their end. Once all have ended,
 * the finish list goes out and the run either rewinds or stops.
 */
#include "modifiers/camera_modifier.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/runtime.h"

#include <algorithm>

void CCameraModifier::CModifier::describe(engine::ClassInfo& info) {
    info.field("m_Enabled", &CModifier::m_Enabled);
    info.field("m_Type", &CModifier::m_Type);
    info.field("m_Scale", &CModifier::m_Scale);
    info.field("m_DataCurve", &CModifier::m_DataCurve);
}

void CCameraModifier::describe(engine::ClassInfo& info) {
    info.field("m_Loop", &CCameraModifier::m_Loop);
    info.field("m_RunOnEnable", &CCameraModifier::m_RunOnEnable);
    info.field("m_Speed", &CCameraModifier::m_Speed);
    info.field("m_2DCameras", &CCameraModifier::m_2DCameras);
    info.field("m_Modifiers", &CCameraModifier::m_Modifiers);
    info.field("m_OnFinishedAnimMessages", &CCameraModifier::m_OnFinishedAnimMessages);
    info.target("Play", &CCameraModifier::Play);
    info.target("Reset", &CCameraModifier::Reset);
}

ENGINE_RECORD_NAMED(CCameraModifier::CModifier, "CCameraModifier.CModifier")
ENGINE_COMPONENT(CCameraModifier, void)

void CCameraModifier::OnEnable() {
    if (m_RunOnEnable) Play("");
}

void CCameraModifier::Play(const std::string& arguments) {
    Reset(arguments);
    m_Running = true;
}

void CCameraModifier::Reset(const std::string&) {
    for (CModifier& modifier : m_Modifiers) {
        // Reset also zeroes the length, so the length has to be read from the curve after it; the
        // other way round each curve would count as finished in the first step.
        modifier.Reset();
        modifier.MaxTime(Util::GetMaxTime(modifier.m_DataCurve));
    }
}

void CCameraModifier::FixedUpdate() {
    Game* game = Game::Instance();
    // Until that camera exists the curves wait too, even after Play. The position is taken once,
    // so repeated runs do not add their offsets up.
    if (!m_Initialised) {
        // Where the first 2D camera starts: the offsets are taken from there.
        if (!game || game->m_2DCameraArray.empty() || !game->m_2DCameraArray[0].m_Camera) return;
        m_OriginalPosition = game->m_2DCameraArray[0].m_Camera->object().transform().position();
        m_Initialised = true;
    }
    if (!m_Running) return;
    engine::Runtime* runtime = engine::Runtime::current();
    const float step = (runtime ? runtime->fixedDeltaTime() : 0.0f) * m_Speed;

    m_FinishedCounter = 0;
    for (CModifier& modifier : m_Modifiers) {
        // The upper bound is kept at zero or more because clamp needs ordered bounds.
        modifier.m_TimeThrough = std::clamp(modifier.m_TimeThrough + step, 0.0f, std::max(modifier.m_MaxTime, 0.0f));
        if (modifier.m_TimeThrough >= modifier.m_MaxTime) ++m_FinishedCounter;
        modifier.m_CalculatedValue = modifier.m_DataCurve.evaluate(modifier.m_TimeThrough) * modifier.m_Scale;
        // Values are applied once per list entry: with an empty list the curves still run and
        // finish, but nothing moves or zooms.
        for (engine::Ref<engine::Camera>& camera : m_2DCameras) {
            switch (modifier.m_Type) {
            // The vector is shared by the modifiers and keeps the other axis: if x gives 5 and a
            // later modifier gives y 3, the camera ends at its start plus (5, 3).
            case _Type::PositionX: m_TempVector.x = modifier.m_CalculatedValue; break;
            case _Type::PositionY: m_TempVector.y = modifier.m_CalculatedValue; break;
            case _Type::Orthographic:
                if (game) {
                    game->m_UIData.m_OrthoSizeScale = modifier.m_CalculatedValue;
                    // The check applies the zoom; one more is enough for a new value.
                    game->ResetCameraOrientation(std::max(game->m_OrientationCheck, 1));
                }
                break;
            case _Type::Rotation: break;
            }
            if (camera && (modifier.m_Type == _Type::PositionX || modifier.m_Type == _Type::PositionY))
                camera->object().transform().setPosition(m_OriginalPosition + engine::Vec3{m_TempVector.x, m_TempVector.y, 0});
        }
    }
    m_TempCounter = static_cast<int>(m_Modifiers.size());
    // With no modifiers both counts are zero, so the list goes out in the first running step.
    if (m_FinishedCounter < m_TempCounter) return;
    Util::ProcessMessages(m_OnFinishedAnimMessages, this);
    if (m_Loop) Reset("");
    else m_Running = false;
}
