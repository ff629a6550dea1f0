#pragma once
// Colour components:
// - CColourLerp: a looping colour gradient over timed nodes, written into graphics;
// - CSetMaxAlpha: sets the maximum alpha of listed sprites and texts;
// - CColourSelectionArray: a palette read by index (the game manager holds one).
// Time advances in physics steps by the step time (modifiers/curve_timer.h).
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "graphics/base_graphic.h"
#include "graphics/sprite.h"

#include <string>
#include <vector>

class CColourLerp : public engine::Behaviour {
public:
    struct CColourNode {
        float m_Time = 0;  // seconds
        engine::Color m_Colour;
        static void describe(engine::ClassInfo& info);
    };

    bool m_StartOnEnable = true;
    float m_Speed = 1;
    std::vector<CColourNode> m_ColourNodes;
    std::vector<engine::Ref<CBaseGraphic>> m_GraphicObjects;

    bool m_Started = false;
    int m_NodeCount = 0;    // taken at Play
    int m_ObjectCount = 0;  // taken at Play
    float m_MaxTime = 0;
    float m_InternalTimer = 0;
    float m_LerpTime = 0;
    engine::Color m_SourceColour;
    engine::Color m_DestinationColour;
    engine::Color m_CalculatedColour;

    static void describe(engine::ClassInfo& info);

    void Play();

    void OnEnable() override;
    void FixedUpdate() override;
};

// Texts are reached through the text marker class, which every bitmap text derives from.
class CSetMaxAlpha : public engine::Behaviour {
public:
    std::vector<engine::Ref<CSprite>> m_Quads;
    std::vector<engine::Ref<CBitmapFontNode>> m_Fonts;
    float m_OnEnableValue = 0;   // -1 or lower: nothing is applied
    float m_OnDisableValue = 0;  // -1 or lower: nothing is applied

    static void describe(engine::ClassInfo& info);

    // Decimal text; other text changes nothing.
    void SetAlpha(std::string arguments);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(float value);
};

class CColourSelectionArray : public engine::Behaviour {
public:
    std::vector<engine::Color> m_Colours;

    static void describe(engine::ClassInfo& info);

    // m_Colours[arrayId mod divisor], the divisor being `modulate` when it is 2 or more, else the
    // palette size. Negative ids count from the end; an index past the palette wraps into it; an
    // empty palette gives white (and a log line).
    engine::Color GetColour(int arrayId, int modulate) const;
};
