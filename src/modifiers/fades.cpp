#include "modifiers/fades.h"

#include "core/logging.h"
#include "core/util.h"
#include "modifiers/curve_timer.h"

#include <algorithm>

namespace {

void sendList(MessageList& list) { Util::ProcessMessages(list, nullptr); }

// How a graphic names itself in log lines: its object's name and its type.
std::string textForm(const CBaseGraphic& graphic) {
    return graphic.name() + " (" + componentTypeName(graphic) + ")";
}

}  // namespace

// ---- CFadeGraphicsArray --------------------------------------------------------------------------------

void CFadeGraphicsArray::describe(engine::ClassInfo& info) {
    using C = CFadeGraphicsArray;
    info.field("m_State", &C::m_State);
    info.field("m_FadeOnAnim", &C::m_FadeOnAnim);
    info.field("m_FadeOffAnim", &C::m_FadeOffAnim);
    info.field("m_FadeTypeOnEnable", &C::m_FadeTypeOnEnable);
    info.field("m_Loop", &C::m_Loop);
    info.field("m_RunOnInitialise", &C::m_RunOnInitialise);
    info.field("m_FromCurrentAlpha", &C::m_FromCurrentAlpha);
    info.field("m_AlphaOffOnDisable", &C::m_AlphaOffOnDisable);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_TimerThroughAnim", &C::m_TimerThroughAnim);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_SpeedMultiplier", &C::m_SpeedMultiplier);
    info.field("m_FadeInOffsetTime", &C::m_FadeInOffsetTime);
    info.field("m_FadeOutOffsetTime", &C::m_FadeOutOffsetTime);
    info.field("m_StartTimeOffset", &C::m_StartTimeOffset);
    info.field("m_ScanFromParent", &C::m_ScanFromParent);
    info.field("m_UseQuad", &C::m_UseQuad);
    info.field("m_InternalOffsetTimer", &C::m_InternalOffsetTimer);
    info.field("m_PercentageThroughFade", &C::m_PercentageThroughFade);
    info.field("m_MaxAlphaValueOnGraphic", &C::m_MaxAlphaValueOnGraphic);
    info.field("m_GraphicObjects", &C::m_GraphicObjects);
    info.field("m_OnFadeIn", &C::m_OnFadeIn);
    info.field("m_OnFadeOut", &C::m_OnFadeOut);
    info.field("m_BaseGraphic", &C::m_BaseGraphic);
    info.target("Fade", &C::Fade);
    info.target("FadeOn", &C::FadeOn);
    info.target("FadeOff", &C::FadeOff);
    info.target("Stop", &C::Stop);
    info.target("Reset", &C::Reset);
    info.target("ResetAndPlay", &C::ResetAndPlay);
    info.target("SetFade", &C::SetFade);
    info.target("SetInitialAlpha", &C::SetInitialAlpha);
    info.target("ScanChildrenAndPropagateArrays", &C::ScanChildrenAndPropagateArrays);
    info.target("ClearArray", &C::ClearArray);
    info.target("ScanRemoveNullObjects", &C::ScanRemoveNullObjects);
    info.target("DisableComponent", &C::DisableComponent);
}

void CFadeGraphicsArray::StartFade(_State state, const engine::AnimationCurve& curve, float delay) {
    m_State = state;
    m_TimerThroughAnim = m_StartTimeOffset;
    m_InternalOffsetTimer = delay;
    // The first fade fixes the maximum for both curves.
    if (m_MaxTime <= 0) {
        m_MaxTime = 0;
        CurveTimer::ComputeIfUnset(m_MaxTime, curve);
    }
    // A fade started while another runs replaces it at once; with a delay it waits.
    m_AnimStarted = delay <= 0;
}

void CFadeGraphicsArray::FadeOn() { StartFade(_State::FadeOn, m_FadeOnAnim, m_FadeInOffsetTime); }

void CFadeGraphicsArray::FadeOff() { StartFade(_State::FadeOff, m_FadeOffAnim, m_FadeOutOffsetTime); }

void CFadeGraphicsArray::Fade(std::string arguments) {
    const std::string text = ModifierArgs::Lower(arguments);
    if (text == "on") {
        FadeOn();
    } else if (text == "off") {
        FadeOff();
    } else if (text == "instanton") {
        FadeOn();
        m_TimerThroughAnim = m_MaxTime;
    } else if (text == "instantoff") {
        // The state and the running flag stay: a running fade raises the alphas again.
        m_TimerThroughAnim = 0;
        SetInitialAlpha(0);
    }
}

void CFadeGraphicsArray::Stop() { m_AnimStarted = false; }

void CFadeGraphicsArray::Reset(std::string arguments) {
    m_State = _State::None;
    m_RunOnInitialise = true;
    m_TimerThroughAnim = 0;
    m_InternalOffsetTimer = m_FadeInOffsetTime;
    const float alpha = arguments == "alphaoff" ? 0.0f : 1.0f;
    for (const auto& ref : m_GraphicObjects) {
        CBaseGraphic* graphic = ref.get();
        if (!graphic) continue;
        if (UIQuadObject* quads = graphic->InternalQuadData()) {
            graphic->m_ColourAndMaterial.m_Colour.a = alpha;
            quads->RebuildMesh(false, true);
        }
    }
}

void CFadeGraphicsArray::ResetAndPlay() {
    Reset("");
    Fade("on");
}

void CFadeGraphicsArray::SetFade(std::string arguments) {
    const auto value = ModifierArgs::Decimal(arguments);
    if (!value) return;
    for (const auto& ref : m_GraphicObjects) {
        CBaseGraphic* graphic = ref.get();
        if (graphic && graphic->InternalQuadData())
            graphic->ModifyColourAndAlpha(*value, graphic->m_ColourAndMaterial.m_MaxAlpha);
    }
}

void CFadeGraphicsArray::SetInitialAlpha(float alpha) {
    for (const auto& ref : m_GraphicObjects) {
        CBaseGraphic* graphic = ref.get();
        if (!graphic) continue;
        try {
            graphic->ModifyColourAndAlpha(alpha, graphic->m_ColourAndMaterial.m_MaxAlpha);
            graphic->Generate(false, true, true);
            graphic->ForceUpdate();
        } catch (...) {
            // One graphic that cannot take its alpha does not stop the others.
            const engine::SceneObject* parent = object().parent();
            Util::Log(this,
                      "ERROR: Trying to fade object ( " + (parent ? parent->name() : std::string()) + " / " + name() +
                          " ) ( '" + graphic->name() + "' ) " + textForm(*graphic),
                      &object(), Logging::_LogType::General);
        }
    }
}

void CFadeGraphicsArray::SetInitialColour(engine::Color colour) {
    for (const auto& ref : m_GraphicObjects)
        if (CBaseGraphic* graphic = ref.get()) graphic->SetColour(colour, -1);
}

void CFadeGraphicsArray::SetMaxAlphaValue(float currentAlpha, float maxAlpha) {
    for (const auto& ref : m_GraphicObjects)
        if (CBaseGraphic* graphic = ref.get()) graphic->ModifyColourAndAlpha(currentAlpha, maxAlpha);
}

bool CFadeGraphicsArray::AlreadyInArray(const CBaseGraphic* graphic) const {
    return std::any_of(m_GraphicObjects.begin(), m_GraphicObjects.end(),
                       [graphic](const engine::Ref<CBaseGraphic>& ref) { return ref.get() == graphic; });
}

void CFadeGraphicsArray::ScanChildrenAndPropagateArrays() {
    engine::SceneObject* root = m_ScanFromParent ? m_ScanFromParent.get() : &object();
    std::vector<engine::SceneObject*> candidates;
    for (CBaseGraphic* graphic : Util::GetAllChildren<CBaseGraphic>(root)) candidates.push_back(&graphic->object());
    candidates.push_back(&object());
    for (engine::SceneObject* candidate : candidates) {
        CBaseGraphic* graphic = candidate->getComponent<CBaseGraphic>();
        if (!graphic || AlreadyInArray(graphic)) continue;
        if (ModifierArgs::Lower(candidate->name()).find("_ignore") != std::string::npos) continue;
        m_GraphicObjects.emplace_back(graphic);
    }
}

void CFadeGraphicsArray::ClearAndScan(_FadeTypeOnEnable fadeType) {
    ClearArray();
    ScanChildrenAndPropagateArrays();
    if (fadeType == _FadeTypeOnEnable::FadeOn) Fade("on");
    else if (fadeType == _FadeTypeOnEnable::FadeOff) Fade("off");
}

void CFadeGraphicsArray::ClearArray() { m_GraphicObjects.clear(); }

void CFadeGraphicsArray::ScanRemoveNullObjects() {
    for (std::size_t i = m_GraphicObjects.size(); i-- > 0;)
        if (!m_GraphicObjects[i]) m_GraphicObjects.erase(m_GraphicObjects.begin() + static_cast<std::ptrdiff_t>(i));
}

void CFadeGraphicsArray::DisableComponent() { setEnabled(false); }

void CFadeGraphicsArray::OnEnable() {
    if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOn) Fade("on");
    else if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOff) Fade("off");
    CBaseBehaviour::OnEnable();
}

void CFadeGraphicsArray::OnDisable() {
    CBaseBehaviour::OnDisable();
    if (m_AlphaOffOnDisable) SetInitialAlpha(0);
    m_AnimStarted = false;
}

void CFadeGraphicsArray::FixedUpdate() {
    const float step = CurveTimer::StepTime();
    if (m_RunOnInitialise && !m_AnimStarted) {
        FadeOn();
        m_RunOnInitialise = false;
    }
    if (!m_GraphicObjects.empty()) m_UseQuad = true;
    if (m_InternalOffsetTimer > 0 && CurveTimer::CountDown(m_InternalOffsetTimer, step)) m_AnimStarted = true;
    if (!m_AnimStarted) return;

    m_TimerThroughAnim = std::clamp(m_TimerThroughAnim + step * m_SpeedMultiplier, 0.0f, std::max(m_MaxTime, 0.0f));
    bool restart = false;
    if (m_TimerThroughAnim >= m_MaxTime) {
        m_AnimStarted = false;
        // An end list may start another fade of this component; then its state stays.
        if (m_State == _State::FadeOn) {
            sendList(m_OnFadeIn);
            if (m_State == _State::FadeOn) m_State = _State::StaticOn;
        } else if (m_State == _State::FadeOff) {
            sendList(m_OnFadeOut);
            if (m_State == _State::FadeOff) m_State = _State::StaticOff;
        }
        restart = m_Loop;
    }
    // A looping fade shows the end of its curve in the step that reaches it and runs again from 0
    // in the next one.
    WriteAlphas();
    if (restart) {
        m_TimerThroughAnim = 0;
        m_AnimStarted = true;
    }
}

void CFadeGraphicsArray::WriteAlphas() {
    const bool onState = m_State == _State::FadeOn || m_State == _State::StaticOn;
    const bool offState = m_State == _State::FadeOff || m_State == _State::StaticOff;
    const float stateAlpha = onState    ? m_FadeOnAnim.evaluate(m_TimerThroughAnim)
                             : offState ? m_FadeOffAnim.evaluate(m_TimerThroughAnim)
                                        : 0.0f;
    // The graphics follow the curve of the enable type, whatever the state.
    const engine::AnimationCurve* curve = m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOff  ? &m_FadeOffAnim
                                          : m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOn ? &m_FadeOnAnim
                                                                                            : nullptr;
    for (const auto& ref : m_GraphicObjects) {
        CBaseGraphic* graphic = ref.get();
        if (!graphic) continue;
        // Curves without a positive length have no fraction: 0/0 is taken as 0 rather than
        // writing a NaN alpha into every graphic.
        float p = m_MaxTime > 0 ? (1.0f / m_MaxTime) * m_TimerThroughAnim : 0.0f;
        if (offState) p = m_MaxTime - p;
        const float maxAlpha = graphic->m_ColourAndMaterial.m_MaxAlpha;
        if (!m_FromCurrentAlpha) {
            if (curve) graphic->ModifyColourAndAlpha(maxAlpha * curve->evaluate(p), maxAlpha);
        } else if (stateAlpha <= graphic->m_ColourAndMaterial.m_Colour.a) {
            graphic->ModifyColourAndAlpha(stateAlpha, maxAlpha);
        }
        m_PercentageThroughFade = p;
        m_MaxAlphaValueOnGraphic = maxAlpha;
        m_BaseGraphic = graphic;
    }
}

// ---- CObjectFadeManager --------------------------------------------------------------------------------

void CObjectFadeManager::describe(engine::ClassInfo& info) {
    info.field("m_ObjectsToFade", &CObjectFadeManager::m_ObjectsToFade);
    info.field("m_ObjectCount", &CObjectFadeManager::m_ObjectCount);
    info.target("AddObject", &CObjectFadeManager::AddObject);
}

void CObjectFadeManager::AddObject(engine::SceneObject* obj) {
    if (!obj) return;
    m_ObjectsToFade.emplace_back(obj);
    ++m_ObjectCount;
}

void CObjectFadeManager::FixedUpdate() {
    if (m_ObjectCount < 1) return;
    // The count is never trusted past the list.
    const int count = std::min(m_ObjectCount, static_cast<int>(m_ObjectsToFade.size()));
    for (int i = count - 1; i >= 0; --i) {
        engine::SceneObject* obj = m_ObjectsToFade[static_cast<std::size_t>(i)].get();
        if (!obj) continue;
        CBaseGraphic* graphic = nullptr;
        quad = obj->getComponent<CSprite>();
        if (quad) {
            graphic = quad.get();
        } else {
            font = obj->getComponent<CBitmapFontNode>();
            graphic = font.get();
        }
        if (!graphic) continue;
        graphic->ModifyColourAndAlpha(0, 1);
        graphic->Generate(false, true, true);
        graphic->ForceUpdate();
    }
    m_ObjectsToFade.clear();
    m_ObjectCount = 0;
}

// ---- CFadeViaVariable ----------------------------------------------------------------------------------

void CFadeViaVariable::describe(engine::ClassInfo& info) {
    info.field("m_Quad", &CFadeViaVariable::m_Quad);
    info.field("m_Alpha", &CFadeViaVariable::m_Alpha);
}

ENGINE_COMPONENT(CFadeGraphicsArray, CLegacyFadeNode)
ENGINE_COMPONENT(CObjectFadeManager, void)
ENGINE_COMPONENT(CFadeViaVariable, void)
