#pragma once
// CCameraModifier: animates the 2D cameras by curves, in physics steps: x and y offsets from where
// the root's first 2D camera started, and the zoom of the 2D cameras (the root's m_OrthoSizeScale,
// which the root's screen-metric check applies to every 2D camera). A finish list is sent when every
// curve has reached its end; with m_Loop it starts again.
#include "core/messages.h"
#include "engine/components.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CCameraModifier : public engine::Behaviour {
public:
    enum class _Type { Orthographic = 0, PositionX = 1, PositionY = 2, Rotation = 3 };
    struct CModifier {
        bool m_Enabled = true;
        _Type m_Type = _Type::Orthographic;
        float m_Scale = 1;
        engine::AnimationCurve m_DataCurve;
        float m_CalculatedValue = 0;
        float m_TimeThrough = 0;
        float m_MaxTime = 0;
        bool m_Finished = false;

        float MaxTime() const { return m_MaxTime; }
        void MaxTime(float value) { m_MaxTime = value; }
        void Reset() {
            m_TimeThrough = 0;
            m_MaxTime = 0;
        }
        static void describe(engine::ClassInfo& info);
    };

    bool m_Loop = false;
    bool m_RunOnEnable = false;
    float m_Speed = 1;
    std::vector<engine::Ref<engine::Camera>> m_2DCameras;
    std::vector<CModifier> m_Modifiers;
    MessageList m_OnFinishedAnimMessages;

    bool m_Initialised = false;
    bool m_Running = false;
    int m_TempCounter = 0;
    int m_FinishedCounter = 0;
    engine::Vec3 m_OriginalPosition{0, 0, 0};
    engine::Vec3 m_TempVector{0, 0, 0};

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;

    // Message targets; the argument is not read.
    void Play(const std::string& arguments);
    void Reset(const std::string& arguments);
};

ENGINE_ENUM(CCameraModifier::_Type, {"Orthographic", 0}, {"PositionX", 1}, {"PositionY", 2}, {"Rotation", 3})
