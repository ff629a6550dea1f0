#pragma once
// Display widgets placed by scene data: CDiscTimer, a circular countdown drawn with two half-disc
// sprites and an overlay; CProgressBar, a bar resized (and optionally cut in its texture) along one
// axis with a value or time label, counting down by itself; CDistanceBar, a marker moved along a bar
// in proportion to a value; CRotationTimer, a dial turned between two angles for a value range,
// optionally easing; and CItemHeader, named headers looked up by part of a name. Their timed work
// runs in the physics step.
#include "core/enums.h"
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CSprite;
class CBaseBitmapFont;

class CDiscTimer : public engine::Behaviour {
public:
    struct CTimerSettings {
        bool m_Enabled = true;
        bool m_Paused = false;
        float m_Time = 60;          // the full time, seconds
        float m_InternalTime = 0;   // seconds left

        static void describe(engine::ClassInfo& info);
    };

    bool m_AutoUpdate = true;
    CTimerSettings m_TimerSettings;
    engine::Ref<CSprite> m_LeftBar;
    engine::Ref<CSprite> m_RightBar;
    engine::Ref<CSprite> m_Overlay;
    engine::Ref<CBaseBitmapFont> m_ValueLabel;  // not written by the timer
    MessageList m_OnEnableMessages;
    MessageList m_OnFinishMessages;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    // Comma-separated items, lower-cased: "disabled", "values:left:full", "maxtime:full",
    // "initialvalue:left", "showoverlays". A malformed item ends the reset there.
    void ResetTimer(std::string text);
    void SetTime(std::string text);
    void Paused(std::string text);
    void StartTimer();
    void Restart();
    void HideOverlayBars();

    // ---- code operations
    void SetTime(float time, bool enabled);
    void AddTime(float time);
    float GetCurrentValue() const { return m_TimerSettings.m_InternalTime; }
    void SetTimeAndValue(float currentValue, float maxTime, bool updateUI);
    void SetValues(float value, float maxValue, float initalValue);
    void Paused(bool paused) { m_TimerSettings.m_Paused = paused; }
    bool IsPaused() const { return m_TimerSettings.m_Paused; }

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Step();

    bool m_ForceUpdate = false;
    float m_RotateDiv = 6;  // degrees per second
};

class CProgressBar : public engine::Behaviour {
public:
    enum class _ValueType { Value = 0, Time = 1 };

    struct CTimerSettings {
        bool m_UpdateTimerGraphic = true;
        float m_TimeOrValue = 60;  // the value at enable
        float m_InternalTime = 0;  // the current value
        float m_Speed = 1;         // units per second

        static void describe(engine::ClassInfo& info);
        float InternalTime() const { return m_InternalTime; }
    };

    engine::Ref<CSprite> m_Bar;
    engine::Ref<CBaseBitmapFont> m_Label;
    enums::_DIRECTION m_Direction = enums::_DIRECTION::Horizontal;
    _ValueType m_ValueType = _ValueType::Value;
    bool m_IsEnabled = true;  // counting down
    bool m_UVCutting = false;
    float m_FudgeUVOffset = 0;
    engine::Vec2 m_MinMaxValues{0, 100};
    engine::Vec2 m_MaxSize;
    CTimerSettings m_TimerSettings;
    MessageList m_OnMinValueReached;
    MessageList m_OnMaxValueReached;
    float m_BarDivide = 0;
    engine::Vec4 m_OriginalUV;
    engine::Vec4 m_CalculatedUV;
    engine::Vec3 m_OriginalOffset;
    engine::Vec2 m_NewSize;
    engine::Vec2 m_OriginalSize;
    bool m_SentMinMessages = false;
    bool m_SentMaxMessages = false;
    bool m_Initialised = false;
    float m_PreviousSize = 0;

    static void describe(engine::ClassInfo& info);

    engine::Vec2 MaxSize() const { return m_MaxSize; }
    engine::Vec2 NewSize() const { return m_NewSize; }

    // ---- message targets
    void Add(std::string text);  // "delta,max"
    void Set(std::string text);  // "value,max"
    void SetValueAndMinMaxValues(std::string text);  // "value,min,max": limits and label only
    void Enabled(std::string text);
    void SetLabel(std::string text);
    void ResetValue(std::string text);
    void Deduct(std::string text);

    // ---- code operations
    void SetValueAndMinMaxValues(float value, float minvalue, float maxvalue);
    void SetMinMaxValue(float minValue, float maxValue);
    void SetValue(float value, bool updateSize);
    void UpdateSize(bool force);
    void Reset(bool resetToStart);
    void ResetTimer();
    void ResetMessagesFlag();
    void ForceLoad();
    void SetSpeed(float speed) { m_TimerSettings.m_Speed = speed; }

    // The label text of a value: "12" or "2m 5s".
    static std::string FormatValue(_ValueType type, float value);

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Resize();
    float AxisSize(engine::Vec2 size) const;
};

class CDistanceBar : public engine::Behaviour {
public:
    enum class _StartPosition { Left = 0, Center = 1, Right = 2 };

    _StartPosition m_StartPosition = _StartPosition::Left;
    engine::Ref<CSprite> m_Bar;
    engine::Ref<CSprite> m_Marker;
    float m_CurrentPosition = 0;
    float m_BarLength = 0;
    engine::Vec2 m_MinMaxBarValues{0, 1};
    MessageList m_OnMaxValueReachedMessages;
    int m_ProcessFrameCounter = 10;
    float m_MaxValueDivide = 0;
    engine::Vec3 m_TempPosition;

    static void describe(engine::ClassInfo& info);

    void Reset();
    void SetMaxValue(float value);
    void SetCurrentPosition(float value);

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void PlaceMarker(float x);
};

class CRotationTimer : public engine::Behaviour {
public:
    bool m_AnimateToValue = false;
    float m_AnimateSpeed = 1;
    float m_CurrentValue = 0;
    engine::Vec2 m_minMaxAngles;
    engine::Vec2 m_MinMaxValues;
    engine::Ref<engine::SceneObject> m_ObjectToRotate;
    float m_AngleDiv = 0;
    float m_ValueDiv = 0;
    float m_AnimateValue = 0;
    float m_AnimateValueDiv = 0;

    static void describe(engine::ClassInfo& info);

    void SetMinMaxValue(float min, float max);
    void SetMinMaxAngles(float min, float max);
    void SetValue(float value, bool resetAll);
    void Zero();
    // The dial's angle for a value, degrees about z.
    float AngleFor(float value) const;

    void FixedUpdate() override;

private:
    void Turn(float value);
};

class CItemHeader : public engine::Behaviour {
public:
    struct CItemHeaderData {
        std::string m_ItemName;

        static void describe(engine::ClassInfo& info);
    };

    std::vector<CItemHeaderData> m_Data;

    static void describe(engine::ClassInfo& info);

    // The first entry whose name contains `name`, ignoring case; null when none does.
    CItemHeaderData* Get(const std::string& name);
};

// Keeps a distance bar and a dial moving in a demonstration scene: the bar's value runs from its
// minimum to its maximum and back over m_Period seconds, and the dial is sent to its far end and
// back each half period.
class CTimersBarsDemo : public engine::Behaviour {
public:
    engine::Ref<CDistanceBar> m_DistanceBar;
    engine::Ref<CRotationTimer> m_RotationTimer;
    float m_Period = 6;

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;

private:
    float m_Time = 0;
    bool m_DialAtMax = false;
};

ENGINE_ENUM(CProgressBar::_ValueType, {"Value", 0}, {"Time", 1})
ENGINE_ENUM(CDistanceBar::_StartPosition, {"Left", 0}, {"Center", 1}, {"Right", 2})
