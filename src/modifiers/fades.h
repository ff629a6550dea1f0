#pragma once
// Fading graphics in and out:
// - CFadeGraphicsArray drives the alpha of a list of graphics along a fade-on or a fade-off curve
//   and reports the end of each fade through message lists; every dialog, help page and score
//   panel appears and disappears through it;
// - CObjectFadeManager makes queued objects invisible in its next physics step;
// - CFadeViaVariable only holds data.
// Time advances in physics steps by the step time (modifiers/curve_timer.h).
#include "core/bases.h"
#include "core/messages.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "graphics/base_graphic.h"
#include "graphics/sprite.h"

#include <string>
#include <vector>

class CFadeGraphicsArray : public CLegacyFadeNode {
public:
    enum class _State { None = 0, FadeOn = 1, FadeOff = 2, StaticOn = 3, StaticOff = 4 };
    // The fade started when the component is enabled, and the curve the graphics are written with.
    enum class _FadeTypeOnEnable { FadeOn = 0, FadeOff = 1, InstantFadeOn = 2, InstantFadeOff = 3, None = 4 };

    _State m_State = _State::None;
    engine::AnimationCurve m_FadeOnAnim;
    engine::AnimationCurve m_FadeOffAnim;
    _FadeTypeOnEnable m_FadeTypeOnEnable = _FadeTypeOnEnable::FadeOn;
    bool m_Loop = false;
    bool m_RunOnInitialise = false;
    bool m_FromCurrentAlpha = false;
    bool m_AlphaOffOnDisable = false;
    float m_MaxTime = 0;  // fixed by the first fade, for both curves
    float m_TimerThroughAnim = 0;
    bool m_AnimStarted = false;  // the timer runs
    float m_SpeedMultiplier = 1;
    float m_FadeInOffsetTime = 0;
    float m_FadeOutOffsetTime = 0;
    float m_StartTimeOffset = 0;
    engine::Ref<engine::SceneObject> m_ScanFromParent;
    bool m_UseQuad = false;
    float m_InternalOffsetTimer = 0;
    float m_PercentageThroughFade = 1;
    float m_MaxAlphaValueOnGraphic = 0;
    std::vector<engine::Ref<CBaseGraphic>> m_GraphicObjects;
    MessageList m_OnFadeIn;
    MessageList m_OnFadeOut;
    engine::Ref<CBaseGraphic> m_BaseGraphic;

    static void describe(engine::ClassInfo& info);

    // "on", "off", "instanton", "instantoff" in any letter case; other text does nothing.
    void Fade(std::string arguments);
    void FadeOn();
    void FadeOff();
    void Stop();
    // Back to no state with a fade on armed for the next step; exactly "alphaoff" clears the
    // alphas, anything else makes them 1.
    void Reset(std::string arguments);
    void ResetAndPlay();
    // Decimal text applied as the alpha of every graphic; other text changes nothing.
    void SetFade(std::string arguments);
    void SetInitialAlpha(float alpha);
    void SetInitialColour(engine::Color colour);
    void SetMaxAlphaValue(float currentAlpha, float maxAlpha);

    void ScanChildrenAndPropagateArrays();
    void ClearAndScan(_FadeTypeOnEnable fadeType);
    void ClearArray();
    void ScanRemoveNullObjects();
    bool AlreadyInArray(const CBaseGraphic* graphic) const;
    void DisableComponent();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void StartFade(_State state, const engine::AnimationCurve& curve, float delay);
    void WriteAlphas();
};

// Objects queued here become transparent (maximum alpha 1) in the next physics step.
class CObjectFadeManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_ObjectsToFade;
    int m_ObjectCount = 0;
    engine::Ref<CSprite> quad;
    engine::Ref<CBitmapFontNode> font;

    static void describe(engine::ClassInfo& info);

    // A missing object is ignored.
    void AddObject(engine::SceneObject* object);

    void FixedUpdate() override;
};

// Data only; nothing reads it.
class CFadeViaVariable : public engine::Behaviour {
public:
    engine::Ref<CSprite> m_Quad;
    float m_Alpha = 1;

    static void describe(engine::ClassInfo& info);
};

ENGINE_ENUM(CFadeGraphicsArray::_State, {"None", 0}, {"FadeOn", 1}, {"FadeOff", 2}, {"StaticOn", 3}, {"StaticOff", 4})
ENGINE_ENUM(CFadeGraphicsArray::_FadeTypeOnEnable, {"FadeOn", 0}, {"FadeOff", 1}, {"InstantFadeOn", 2},
            {"InstantFadeOff", 3}, {"None", 4})
