#pragma once
// CQuadModifiers: the base of components that turn one sprite image into several quads. A graphic
// lists its modifiers in m_Modifiers; sprite generation runs Process and the mesh build reads the
// first modifier's generated quad data (position, texture rectangle, scale, rotation).
//
// A new modifier derives from CQuadModifiers, overrides Process(sprite), returns early unless
// UpdateCheck(), fills m_QuadData (one record per quad, in quad order) and ends with
// GiveQuads(sprite, count) so the sprite's quad object holds that many quads showing its image.
//
// The modifiers here:
// - CCircleArray copies the image round a circle (or an arc), optionally turning each copy;
// - CGridModifier copies it into columns and rows;
// - CResizeUsingAspect stretches the sprite between two scene objects (it makes no quads).
// The font modifiers (symbols drawn in text) are in font_modifiers.h.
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

protected:
    // The sprite's quad object gets `count` quads (kept as they are when it already has that many),
    // each showing the sprite's whole atlas image. A sprite of several quads does not take texture
    // coordinates from its image when it generates, so the copies get them here.
    static void GiveQuads(CSprite* sprite, int count);
};

class CCircleArray : public CQuadModifiers {
public:
    int m_StartAngle = 0;
    int m_EndAngle = 0;
    int m_Amount = 1;
    float m_Radius = 100;
    bool m_RotateQuads = false;
    bool m_LastQuadIsStartAngle = false;  // the last copy sits on the end angle
    float m_AngleDiv = 0;                 // degrees between copies

    static void describe(engine::ClassInfo& info);
    // Angles are measured from straight up towards +x. Fewer than two copies with the last on the
    // end angle, or no copies, put one copy on the start angle.
    void Process(CSprite* spriteComp) override;
};

class CGridModifier : public CQuadModifiers {
public:
    engine::Vec2 m_GridSize{1, 1};  // columns, rows
    engine::Vec2 m_Padding;         // in image sizes, added to every column and row index

    static void describe(engine::ClassInfo& info);
    // Column c, row r at (W (c + padding x) + W/2, H (r + padding y) - H/2) for a W x H image,
    // rows going up. A sprite without an atlas image gets no grid.
    void Process(CSprite* spriteComp) override;
};

class CResizeUsingAspect : public CQuadModifiers {
public:
    engine::Ref<engine::SceneObject> m_BaseObject;
    engine::Ref<engine::SceneObject> m_ScalePoint;
    engine::Vec2 m_OriginalSize;

    static void describe(engine::ClassInfo& info);
    // The sprite keeps the width m_OriginalSize.x and becomes as tall as the two objects are apart;
    // its offset moves down by half of what it grew, counted from the offset it had before the
    // first stretch, so stretching again never moves it further.
    void Process(CSprite* spriteComp) override;

private:
    bool m_HasBaseOffset = false;
    float m_BaseOffsetY = 0;
};
