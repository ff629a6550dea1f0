#pragma once
// CVectorShapes: a graphic drawn as a triangle mesh instead of quads: rectangles (plain or cut into
// three slices), rectangles with rounded corners, triangles, circles and ellipses, arcs and rings,
// stars and saw blades. One atlas image is spread over the shape's bounding box. The shape
// rebuilds in a physics step after it was marked dirty.
//
// Angles are degrees from straight up (+y) towards +x: a point at angle a on an ellipse of
// half-size (rx, ry) lies at (rx sin a, ry cos a).
//
// CVectorAnim sweeps a shape's end angle over time (a pie or ring that fills up), and loops.
#include "core/messages.h"
#include "graphics/base_graphic.h"

#include <memory>
#include <string>

class CVectorShapes : public CBaseGraphic {
public:
    enum class _ShapeType { Rectangle = 0, ChamferRectangle = 1, Triangle = 2, Circle = 3, Arc = 4, Star = 5, SawBlade = 6 };
    enum class _RectSliceType { Quad = 0, Slice3_Horizontal = 1, Slice3_Vertical = 2 };

    _ShapeType m_Type = _ShapeType::Rectangle;
    bool m_Solid = true;           // off: every triangle collapses to the origin
    float m_StepAngle = 15;        // segments per full turn, 3 to 180
    engine::Vec2 m_Size{256, 256};  // width and height (diameters for round shapes)
    _RectSliceType m_SliceType = _RectSliceType::Quad;
    float m_CornerSize = 0;        // end-slice width, or the rounded corners' radius
    engine::Vec2 m_InnerRadius;    // inner width and height of arcs; zero fills the sector
    engine::Vec2 m_StartEndAngles{0, 360};
    float m_PointHeightOffset = 32;  // how far star points and saw teeth reach past the radius
    std::shared_ptr<engine::Texture> m_Texture;
    std::string m_Filename;  // atlas image name

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;

    // ---- graphic operations
    void Generate(bool forceUpdate, bool updateUV, bool stripColourData) override;
    void ForceUpdate() override;
    void Dirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    void SetRadius(engine::Vec2 size);
    // Takes the atlas image as the shape's texture (a new material) and rebuilds now. A name the
    // registry does not know changes nothing unless `forced`, which draws the shape untextured.
    void SetTexture(const std::string& filename, bool forced);

    // ---- builders
    void BuildRectangle();
    void BuildChamferRectangle();
    void BuildTriangle();
    void BuildCircle(float startAngle, float endAngle, engine::Vec2 size, _ShapeType shapeType,
                     engine::Vec3 positionOffset, int appendOffset);

private:
    void acquireComponents();
    void build();

    bool m_Dirty = true;
    bool m_Initialised = false;
};

class CVectorAnim : public engine::Behaviour {
public:
    engine::Ref<CVectorShapes> m_VectorShapeComp;
    bool m_Enable = true;
    bool m_Paused = false;
    float m_StartAngle = 0;
    float m_EndAngle = 0;
    float m_Time = 0;  // one sweep; 0 or less shows the end angle and never finishes
    float m_Speed = 1;
    float m_PauseBeforeStart = 0;
    MessageList m_OnEnableMessages;
    MessageList m_OnFinishMessages;
    float m_InternalTimer = 0;  // elapsed sweep time

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;

    void Paused(bool paused) { m_Paused = paused; }
    void Enabled(bool enable) { m_Enable = enable; }
    void Restart();
    void SetSpeed(float speed);
    void SetTime(float time, float speed);
    float GetTime() const { return m_Time - m_InternalTimer; }
    float TimeLeft() const { return m_Time - m_InternalTimer; }
    bool IsPaused() const { return m_Paused; }
    void AddTime(float seconds);
    void SetPauseBeforeStart(float seconds) { m_PauseBeforeStart = seconds; }
    float Angle() const { return m_Angle; }

private:
    void sweep(float dt);

    float m_ValueDiv = 0;
    float m_Angle = 0;
    float m_InternalPauseTimer = 0;
};

ENGINE_ENUM(CVectorShapes::_ShapeType, {"Rectangle", 0}, {"ChamferRectangle", 1}, {"Triangle", 2}, {"Circle", 3},
            {"Arc", 4}, {"Star", 5}, {"SawBlade", 6})
ENGINE_ENUM(CVectorShapes::_RectSliceType, {"Quad", 0}, {"Slice3_Horizontal", 1}, {"Slice3_Vertical", 2})
