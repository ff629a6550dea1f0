#pragma once
// Small components that scene data or message wiring uses and no other code calls:
// - CDebugDataDisplay, an on-screen overlay of fixed labels and live field values read by name;
// - CGizmoBlockerManager, screen-anchored circle and rectangle areas for level design, with point
//   tests;
// - CFeedbackManager, named feedback objects switched on by name;
// - CTimer, a one-shot countdown that sends a list when it runs out;
// - CRandomSeed, spread-out random seeds; CGuidGenerator, a GUID; CPassThru, an empty marker.
#include "core/bases.h"
#include "core/enums.h"
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CDebugDataDisplay : public engine::Behaviour {
public:
    struct CData {
        bool m_Enabled = true;
        bool m_IsLabel = false;
        engine::Rect m_Rect{};  // screen pixels, origin top left
        std::string m_Label;
        engine::Ref<engine::Component> m_Component;
        std::string m_VariableField;  // the registered field shown; empty: none matched
        std::string m_Object;         // the field's value at the last pass, as text
        static void describe(engine::ClassInfo& info);
    };
    struct Style {
        float fontSize = 10;
        engine::Color textColor = engine::Color::white();
    };

    bool m_Enable = true;
    engine::Color m_TextColour = engine::Color::white();
    int m_FontSize = 10;
    Style m_pStyle;
    std::vector<CData> m_DataVariables;

    static void describe(engine::ClassInfo& info);
    static CDebugDataDisplay* Instance() { return m_Instance.get(); }

    void Start() override;
    void OnGUI() override;

    void AddLabel(engine::Rect rect, const std::string& label);
    // The field is the first registered one of the component's class chain, in declaration order
    // (base fields first), whose name contains `variablename`.
    void AddData(engine::Rect rect, const std::string& label, engine::Component* component,
                 const std::string& variablename);

    // A field value as the overlay shows it: texts as they are, numbers in their shortest form.
    static std::string ValueText(const engine::Json& value);

private:
    static inline engine::Ref<CDebugDataDisplay> m_Instance;
};

class CGizmoBlockerManager : public engine::Behaviour {
public:
    enum class _Type { Circle = 0, Rect = 1, Polygon = 2 };
    struct CGizmoBlocker {
        _Type m_Type = _Type::Circle;
        enums::_ORIGIN m_AnchorOrigin = enums::_ORIGIN::WorldSpace;
        engine::Ref<engine::SceneObject> m_LinkToObject;
        engine::Vec2 m_Size{0, 0};  // x: a circle's radius; a rectangle's width and height
        engine::Vec3 m_Position{0, 0, 0};
        engine::Vec3 m_AnchorPosition{0, 0, 0};  // computed every frame
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::Component> m_GameComp;  // the root; without it the screen terms are 0
    engine::Color m_GizmoColor{1, 0, 0, 1};
    std::vector<CGizmoBlocker> m_Blockers;
    engine::Vec3 m_AnchorPosition{0, 0, 0};
    engine::Vec3 m_TempPosition{0, 0, 0};
    engine::Rect m_RectCollider{};

    static void describe(engine::ClassInfo& info);

    void Update() override;
    // Recomputes every blocker's anchor position (each frame, and for tests).
    void UpdateAnchors();

    bool IsPositionWithinBlockers(engine::Vec3 position, float radius) const;
    // The rectangle is centred on its x and y; edges count as inside.
    static bool PointWithinRect(engine::Rect rect, engine::Vec3 point, int blockerId);
    static bool PointWithinCircle(engine::Vec3 center, float radius, engine::Vec3 pointToCheck);
    // Even-odd test over corners given as edge pairs (a, b).
    static bool PointInPolygon(const std::vector<engine::Vec3>& points, engine::Vec3 p);
};

class CFeedbackManager : public CSingleton<CFeedbackManager, engine::Behaviour> {
public:
    struct CFeedback {
        std::string m_Name;
        engine::Ref<engine::SceneObject> m_Object;
        static void describe(engine::ClassInfo& info);
    };

    std::vector<CFeedback> m_Feedbacks;

    static void describe(engine::ClassInfo& info);

    // Switches on the object of the first entry whose name contains `name` in any letter case.
    void ShowFeedback(const std::string& name);
    bool IsFeedbackOpen() const;
};

class CTimer : public engine::Behaviour {
public:
    float m_Timer = 0;  // seconds
    MessageList m_OnTimeOutMessages;
    float m_InternalTimer = 0;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;
    // Message target: counts down from m_Timer.
    void ResetTimer();
};

class CRandomSeed : public engine::Behaviour {
public:
    int m_MinValue = 999999;
    int m_MaxValue = 2147483647;
    int m_MinDifferencePrevious = 50000;
    int m_Amount = 10;
    std::vector<int> m_Seeds;

    static void describe(engine::ClassInfo& info);

    // m_Amount draws from the shared generator; a draw too close to the last one kept is dropped,
    // so the list may end shorter.
    void Generate();
    // The draws still missing from m_Amount, by the same rule, onto the list as it is.
    void GenerateMoreSeeds();

private:
    void draw(int count);
};

class CGuidGenerator : public engine::Behaviour {
public:
    std::string m_GUID;

    static void describe(engine::ClassInfo& info);
    // A new random GUID, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hexadecimal digits.
    void Generate();
};

namespace Vantor::UI::Modifiers {

// Carried by scene objects as a marker; it does nothing.
class CPassThru : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};

}  // namespace Vantor::UI::Modifiers

ENGINE_ENUM(CGizmoBlockerManager::_Type, {"Circle", 0}, {"Rect", 1}, {"Polygon", 2})
