#pragma once
// Quad modifiers that turn one sprite into many copies of its image:
// - CArray places copies at an explicit list of positions, rotations and texture rectangles (with
//   placement helpers for an editing tool);
// - CScatter scatters copies at random over an area centred on the sprite, keeping them apart.
// A sprite listing one of them in m_Modifiers runs Process when it builds its mesh.
#include "graphics/quad_modifiers.h"

#include <vector>

class CArray : public CQuadModifiers {
public:
    struct CQuad {
        engine::Vec3 m_Position;
        float m_Rotation = 0;  // degrees
        engine::Vec4 m_UV;     // texture rectangle
        static void describe(engine::ClassInfo& info);
    };

    bool m_DuplicatePositionsAllowed = false;
    int m_Total = 0;  // the entry count last seen
    std::vector<CQuad> m_Array;

    static void describe(engine::ClassInfo& info);

    void Process(CSprite* spriteComp) override;
    // One quad per entry, in order, at scale 1; the sprite gets that many quads.
    void Rebuild(CSprite* spriteComp);
    int Size() const { return static_cast<int>(m_Array.size()); }
    // Appends an entry unless one sits at the same position (and duplicates are not allowed). The
    // quads change at the next Process.
    void AddQuad(engine::Vec3 position, float rotation, engine::Vec4 uv);
    // Removes the first entry at the position, and the quad record of the same index.
    void DeleteQuad(engine::Vec3 position);
    // The first of the built quads within `radius` of the point: its position and true.
    bool IsMouseCloseToCoords(engine::Vec3 point, int radius, engine::Vec3& position) const;

private:
    int find(engine::Vec3 position) const;
};

class CScatter : public CQuadModifiers {
public:
    int m_Seed = -1;  // -1 draws from the shared generator; any other value fixes the layout
    int m_Amount = 10;
    float m_Radius = 1;  // spacing of a copy of scale 1
    engine::Vec2 m_MinMaxScale{1, 1};
    engine::Vec2 m_SizeOfArea{512, 512};
    bool m_AllowOverlap = false;
    bool m_RandomRotation = true;
    float m_DefaultMaxRadius = 0;  // m_Radius at the start of a run

    static constexpr int kMaxAttempts = 1000;

    static void describe(engine::ClassInfo& info);

    // At most 1000 candidates, x in [-w/2, w/2) and y in [-h/2, h/2) as whole numbers, until
    // m_Amount copies are placed. A seeded run leaves the shared generator as it found it.
    void Process(CSprite* spriteComp) override;
    // The spacing test: no placed copy nearer than the radius times that copy's scale (the scale
    // argument is not used).
    bool CreateItemAllowed(float x, float y, float z, float scale) const;
};
