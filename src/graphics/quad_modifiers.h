#pragma once
// CQuadModifiers: the base of components that turn one sprite image into several quads. A graphic
// lists its modifiers in m_Modifiers; sprite generation runs Process and the mesh build reads the
// first modifier's generated quad data (position, texture rectangle, scale, rotation).
#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <vector>

class CSprite;

class CQuadModifiers : public engine::Behaviour {
public:
    struct CQuadData {
        engine::Vec3 m_Position;
        engine::Vec4 m_UV;  // x, y, z, w rectangle
        float m_Scale = 1;
        float m_Rotation = 1;  // degrees

        static void describe(engine::ClassInfo& info);
    };

    enums::_ModifierType m_Type = enums::_ModifierType::PreProcess;
    bool m_ModifierEnabled = true;
    bool m_RefreshOnRun = true;
    bool m_TransformModifier = false;
    bool m_IsBaked = false;
    std::vector<CQuadData> m_QuadData;

    static void describe(engine::ClassInfo& info);

    // Produces the quads of the sprite; empty here.
    virtual void Process(CSprite* spriteComp) { (void)spriteComp; }
    // Whether the modifier may run now: not baked, not driven by another component, and set to
    // refresh while the app runs (it always runs here).
    bool UpdateCheck() const;
};
