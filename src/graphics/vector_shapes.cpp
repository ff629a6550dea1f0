/*
 * Builds flat shapes out of triangles and sweeps the end angle of round ones over time. A shape is
 * rebuilt in its physics step when it is marked dirty, or at once through ForceUpdate and
 * SetTexture; both routes end in build(), which picks a builder, hands the triangles over and
 * clears the mark. Each builder sizes the triangle list before filling it by index, and
 * BuildCircle also serves as the corner maker of the chamfered rectangle. CVectorAnim keeps its
 * own clock, writes the angles into its shape and marks it dirty.
 */
#include "graphics/vector_shapes.h"

#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/atlas_manager.h"

#include <algorithm>
#include <cmath>

void CVectorShapes::describe(engine::ClassInfo& info) {
    using V = CVectorShapes;
    info.field("m_Type", &V::m_Type);
    info.field("m_Solid", &V::m_Solid);
    info.field("m_StepAngle", &V::m_StepAngle);
    info.field("m_Size", &V::m_Size);
    info.field("m_SliceType", &V::m_SliceType);
    info.field("m_CornerSize", &V::m_CornerSize);
    info.field("m_InnerRadius", &V::m_InnerRadius);
    info.field("m_StartEndAngles", &V::m_StartEndAngles);
    info.field("m_PointHeightOffset", &V::m_PointHeightOffset);
    info.field("m_Texture", &V::m_Texture);
    info.field("m_Filename", &V::m_Filename);
}

ENGINE_COMPONENT(CVectorShapes, CBaseGraphic)

namespace {

// Radians in one degree, for std::sin and std::cos.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// A corner point in the shape's own plane, at depth 0.
engine::Vec3 V(float x, float y) { return {x, y, 0}; }

}  // namespace

// The renderer is looked up again (added when missing); what it shows stays until the next build
// replaces it, so a texture that is not found never blanks the shape.
void CVectorShapes::acquireComponents() {
    m_InternalQuadData.m_SceneObject = &object();
    m_InternalQuadData.m_BaseGraphic = this;
    engine::MeshRenderer* r = getComponent<engine::MeshRenderer>();
    if (!r) r = object().addComponent<engine::MeshRenderer>();
    m_Components.m_Filter = r;
    m_Components.m_Renderer = r;
}

// The first step drops the recorded renderer and marks the shape dirty, so acquireComponents looks
// it up afresh and the shape is built at least once. Later steps do nothing until something marks
// the shape again.
void CVectorShapes::FixedUpdate() {
    if (!m_Initialised) {
        m_Initialised = true;
        m_Components.m_Filter.reset();
        m_Components.m_Renderer.reset();
        m_Dirty = true;
    }
    if (!m_Dirty) return;
    acquireComponents();
    engine::MeshRenderer* renderer = m_Components.m_Renderer.get();
    // The material a shape was last given is part of what it was built with; a shape that never
    // had one takes its image now, or draws in its colour alone.
    if (renderer && !renderer->material) {
        // A renderer without a material gets the one SetTexture last stored, which saves looking
        // the image up again.
        if (m_ColourAndMaterial.m_MaterialOverride) renderer->material = m_ColourAndMaterial.m_MaterialOverride;
        else if (!m_Filename.empty()) {
            // SetTexture builds the shape itself, so going on to build() would do the work twice.
            SetTexture(m_Filename, true);
            return;
        } else renderer->material = QuadUtil::UIMaterial(true);
    }
    build();
}

void CVectorShapes::build() {
    switch (m_Type) {
        case _ShapeType::Rectangle: BuildRectangle(); break;
        case _ShapeType::ChamferRectangle: BuildChamferRectangle(); break;
        case _ShapeType::Triangle: BuildTriangle(); break;
        // Every type without a builder of its own goes through BuildCircle, which tells arcs,
        // stars and saw blades apart by the type passed in.
        default: BuildCircle(m_StartEndAngles.x, m_StartEndAngles.y, m_Size, m_Type, {}, 0); break;
    }
    m_InternalQuadData.RebuildUsingTris(this);
    m_Dirty = false;
}

// Ignores its flags: each call looks the image up again by m_Filename and rebuilds at once, even
// when the atlas has no such image.
void CVectorShapes::Generate(bool, bool, bool) { SetTexture(m_Filename, true); }

// Rebuilds now with the material the renderer already has, without going to the atlas.
void CVectorShapes::ForceUpdate() {
    m_Dirty = true;
    acquireComponents();
    build();
}

void CVectorShapes::SetRadius(engine::Vec2 size) {
    m_Size = size;
    Generate(false, true, true);
}

// Without forced, an unknown image leaves texture, material and triangles as they were, though
// m_Filename already holds the new name. With forced, the shape is built with no texture. The
// components come first because the new material is put on the renderer found there.
void CVectorShapes::SetTexture(const std::string& filename, bool forced) {
    acquireComponents();
    m_Filename = filename;
    Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance();
    std::shared_ptr<Pellux::CImageData> image = atlas ? atlas->Get(filename) : nullptr;
    if (!image && !forced) return;
    m_Dirty = true;
    m_InternalQuadData.m_AtlasData = image;
    m_Texture = image && image->m_SheetData ? image->m_SheetData->m_Texture : nullptr;
    std::shared_ptr<engine::Material> material = QuadUtil::UIMaterial(true);
    material->mainTexture = m_Texture;
    // Kept beside the renderer's copy so that FixedUpdate can give it to a renderer that has no
    // material.
    m_ColourAndMaterial.m_MaterialOverride = material;
    if (engine::MeshRenderer* renderer = m_Components.m_Renderer.get()) renderer->material = material;
    build();
}

// ---- builders -------------------------------------------------------------------------------------

void CVectorShapes::BuildRectangle() {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& q = m_InternalQuadData;
    const bool sliced = m_SliceType != _RectSliceType::Quad;
    q.ClearQuads();
    // The list must have its full length before SetTriData fills it by index: two triangles for a
    // plain quad, two for each of three strips when sliced.
    q.AddTris(sliced ? 6 : 2);
    if (!m_Solid) {
        q.ResetTriData();
        return;
    }
    const float hx = m_Size.x / 2, hy = m_Size.y / 2, c = m_CornerSize;
    switch (m_SliceType) {
        case _RectSliceType::Quad:
            q.SetTriData(0, V(-hx, hy), V(hx, hy), V(-hx, -hy));
            q.SetTriData(1, V(hx, hy), V(hx, -hy), V(-hx, -hy));
            q.CalculateTriUVs(m_Size);
            return;
        case _RectSliceType::Slice3_Horizontal: {
            // The middle strip reaches h to each side and the end strips are c wide. A width of
            // 100 with corners of 20 gives hx 50 and h 30: the middle runs from -30 to 30, the
            // ends from there out to 50. For positive sizes the points of each triangle run
            // clockwise with y up, as in the other builders.
            const float h = hx - c;
            q.SetTriData(0, V(-h, hy), V(h, hy), V(-h, -hy));
            q.SetTriData(1, V(h, hy), V(h, -hy), V(-h, -hy));
            q.SetTriData(2, V(-hx, hy), V(-h, hy), V(-hx, -hy));
            q.SetTriData(3, V(-h, hy), V(-h, -hy), V(-hx, -hy));
            q.SetTriData(4, V(h, hy), V(hx, hy), V(h, -hy));
            q.SetTriData(5, V(hx, hy), V(hx, -hy), V(h, -hy));
            break;
        }
        case _RectSliceType::Slice3_Vertical: {
            // The same cut turned on its side: v marks where the middle strip ends, with strips c
            // high below and above it.
            const float v = hy - c;
            q.SetTriData(0, V(-hx, v), V(hx, v), V(-hx, -v));
            q.SetTriData(1, V(hx, v), V(hx, -v), V(-hx, -v));
            q.SetTriData(2, V(-hx, -v), V(hx, -v), V(-hx, -hy));
            q.SetTriData(3, V(hx, -v), V(hx, -hy), V(-hx, -hy));
            q.SetTriData(4, V(-hx, hy), V(hx, hy), V(-hx, v));
            q.SetTriData(5, V(hx, hy), V(hx, v), V(-hx, v));
            break;
        }
    }
    q.CalculateTriUVs(m_Size);
    UpdatePositionViaAnchor();
}

void CVectorShapes::BuildTriangle() {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& q = m_InternalQuadData;
    q.ClearQuads();
    q.AddTris(1);
    if (!m_Solid) {
        q.ResetTriData();
        return;
    }
    const float hx = m_Size.x / 2, hy = m_Size.y / 2;
    q.SetTriData(0, V(0, hy), V(hx, -hy), V(-hx, -hy));
    q.CalculateTriUVs(m_Size);
    UpdatePositionViaAnchor();
}

// A cross of three rectangles, six triangles in all, with a quarter circle filling each corner.
// The quarters are appended behind those six, so their slots have to be reserved before
// BuildCircle is called.
void CVectorShapes::BuildChamferRectangle() {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& q = m_InternalQuadData;
    q.ClearQuads();
    q.AddTris(6);
    m_StepAngle = std::clamp(m_StepAngle, 3.0f, 180.0f);
    // Triangles per quarter circle. m_StepAngle acts as the number of segments in a full turn: 30
    // makes segments of 12 degrees, and 90 / 12 = 7.5 rounds up to 8, so the whole shape takes 6 +
    // 4 * 8 = 38 triangles.
    const int n = static_cast<int>(std::ceil(90.0 / (360.0 / m_StepAngle)));
    q.AppendTris(4 * n);
    if (!m_Solid) {
        q.ResetTriData();
        return;
    }
    const float c = m_CornerSize;
    // Corners this small are not rounded. BuildRectangle clears the list and sizes it anew, so the
    // slots reserved above do not matter.
    if (c <= 1) {
        BuildRectangle();
        return;
    }
    q.m_RenderedSize = m_Size;
    CalculateAnchorPosition();
    const float hx = m_Size.x / 2, hy = m_Size.y / 2, v = hy - c, h = hx - c;
    q.SetTriData(0, V(-hx, v), V(hx, v), V(-hx, -v));
    q.SetTriData(1, V(hx, v), V(hx, -v), V(-hx, -v));
    q.SetTriData(2, V(-h, v + c), V(h, v + c), V(-h, v));
    q.SetTriData(3, V(h, v + c), V(h, v), V(-h, v));
    q.SetTriData(4, V(-h, -v), V(h, -v), V(-h, -v - c));
    q.SetTriData(5, V(h, -v), V(h, -v - c), V(-h, -v - c));
    // BuildCircle halves the size it gets, so 2 * c gives a radius of c. Angles run clockwise from
    // the top, which makes 270 to 360 the upper left quarter. With n = 8 the quarters start at
    // slots 6, 14, 22 and 30.
    const engine::Vec2 corner{2 * c, 2 * c};
    BuildCircle(270, 360, corner, _ShapeType::Circle, V(-h, v), 6);
    BuildCircle(0, 90, corner, _ShapeType::Circle, V(h, v), 6 + n);
    BuildCircle(90, 180, corner, _ShapeType::Circle, V(h, -v), 6 + 2 * n);
    BuildCircle(180, 270, corner, _ShapeType::Circle, V(-h, -v), 6 + 3 * n);
    q.CalculateTriUVs(m_Size);
    UpdatePositionViaAnchor();
}

// Builds a fan around offset, or a ring of two triangles per segment for an arc. An appendOffset
// of 0 or less means a shape of its own, and the list is cleared and sized here; above 0 it is the
// first slot to write, and the caller must already have reserved enough slots.
void CVectorShapes::BuildCircle(float startAngle, float endAngle, engine::Vec2 size, _ShapeType shapeType,
                                engine::Vec3 offset, int appendOffset) {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& q = m_InternalQuadData;
    if (appendOffset <= 0) q.ClearQuads();
    m_StepAngle = std::clamp(m_StepAngle, 3.0f, 180.0f);
    const double segment = 360.0 / m_StepAngle;
    // Points and teeth go all the way round, so the given angles, and with them a sweep by
    // CVectorAnim, do not affect these two types.
    if (shapeType == _ShapeType::Star || shapeType == _ShapeType::SawBlade) {
        startAngle = 0;
        endAngle = 360;
    }
    startAngle = std::clamp(startAngle, -360.0f, 360.0f);
    // An end before the start is raised to the start, which leaves no segments and so no
    // triangles.
    endAngle = std::clamp(endAngle, startAngle, 360.0f);
    // A segment a rounding error long is no segment.
    const int count = std::max(0, static_cast<int>(std::ceil((endAngle - startAngle) / segment - 1e-6)));
    const bool arc = shapeType == _ShapeType::Arc;
    if (appendOffset <= 0) q.AddTris(arc ? 2 * count : count);

    const engine::Vec2 r{size.x / 2, size.y / 2};
    const engine::Vec2 inner{m_InnerRadius.x / 2, m_InnerRadius.y / 2};
    const bool pointed = shapeType == _ShapeType::Star || shapeType == _ShapeType::SawBlade;
    const float ph = pointed ? m_PointHeightOffset : 0.0f;
    const engine::Vec2 tip{r.x + ph, r.y + ph};
    // A point on an ellipse, with 0 degrees at the top and 90 on the right, hence sine for x and
    // cosine for y.
    auto P = [&](engine::Vec2 radius, double degrees) {
        return engine::Vec3{offset.x + static_cast<float>(radius.x * std::sin(degrees * kDegrees)),
                            offset.y + static_cast<float>(radius.y * std::cos(degrees * kDegrees)), offset.z};
    };
    for (int i = 0; i < count; ++i) {
        const double a = startAngle + segment * i;
        // The last segment ends exactly at endAngle, however short that makes it. With 24 segments
        // to a turn, a sweep from 0 to 100 takes 7 segments of 15 degrees, the last one running
        // only from 90 to 100.
        const double b = i == count - 1 ? endAngle : startAngle + segment * (i + 1);
        engine::Vec2 ra = r, rb = r;
        if (shapeType == _ShapeType::Star) {
            // Neighbouring segments share a rim point, so a star's tips lie on the even ones:
            // segment 0 starts at a tip and segment 1 ends at the next. A saw blade starts every
            // segment at a tip and falls back to the plain radius, one tooth per segment.
            if (i % 2 == 0) ra = tip;
            else rb = tip;
        } else if (shapeType == _ShapeType::SawBlade) {
            ra = tip;
        }
        if (arc) {
            q.SetTriData(appendOffset + 2 * i, P(inner, a), P(ra, a), P(rb, b));
            q.SetTriData(appendOffset + 2 * i + 1, P(inner, a), P(rb, b), P(inner, b));
        } else {
            q.SetTriData(appendOffset + i, offset, P(ra, a), P(rb, b));
        }
    }
    if (!m_Solid) q.ResetTriData();
    // For an appended part the caller does both steps once, after all its parts are in place.
    if (appendOffset <= 0) {
        q.CalculateTriUVs(m_Size);
        UpdatePositionViaAnchor();
    }
}

// ---- sweep ----------------------------------------------------------------------------------------

void CVectorAnim::describe(engine::ClassInfo& info) {
    using A = CVectorAnim;
    info.field("m_VectorShapeComp", &A::m_VectorShapeComp);
    info.field("m_Enable", &A::m_Enable);
    info.field("m_Paused", &A::m_Paused);
    info.field("m_StartAngle", &A::m_StartAngle);
    info.field("m_EndAngle", &A::m_EndAngle);
    info.field("m_Time", &A::m_Time);
    info.field("m_Speed", &A::m_Speed);
    info.field("m_PauseBeforeStart", &A::m_PauseBeforeStart);
    info.field("m_OnEnableMessages", &A::m_OnEnableMessages);
    info.field("m_OnFinishMessages", &A::m_OnFinishMessages);
    info.field("m_InternalTimer", &A::m_InternalTimer);
    info.target("Paused", &A::Paused);
    info.target("Enabled", &A::Enabled);
    info.target("Restart", &A::Restart);
    info.target("SetSpeed", &A::SetSpeed);
    info.target("AddTime", &A::AddTime);
    info.target("SetPauseBeforeStart", &A::SetPauseBeforeStart);
}

ENGINE_COMPONENT(CVectorAnim, void)

void CVectorAnim::OnEnable() {
    m_InternalPauseTimer = 0;
    m_InternalTimer = 0;
    // The inverse of m_Time is kept for sweep, so the two must change together, as in SetTime. A
    // time of 0 or less gives 0 instead of a division by zero.
    m_ValueDiv = m_Time > 0 ? 1 / m_Time : 0;
    Util::ProcessMessages(m_OnEnableMessages, this);
}

void CVectorAnim::FixedUpdate() {
    const engine::Runtime* runtime = engine::Runtime::current();
    sweep(runtime ? runtime->fixedDeltaTime() : 0.0f);
}

// Advances the clock by dt and turns it into an angle. While disabled, paused or still waiting to
// start it returns early, and the shape keeps the angles it had.
void CVectorAnim::sweep(float dt) {
    if (!m_Enable || m_Paused) return;
    if (m_PauseBeforeStart > 0) {
        m_InternalPauseTimer += dt;
        if (m_InternalPauseTimer < m_PauseBeforeStart) return;
        // Held at the limit, so the wait is over until OnEnable or Restart clears it; later rounds
        // of the sweep follow without a wait.
        m_InternalPauseTimer = m_PauseBeforeStart;
    }
    float fraction = 1;  // a sweep without a duration shows its end and never finishes
    if (m_Time > 0) {
        m_InternalTimer += dt * m_Speed;
        if (m_InternalTimer >= m_Time) {
            // The sweep starts over rather than stopping at its end, and time beyond m_Time is
            // dropped.
            m_InternalTimer = 0;
            Util::ProcessMessages(m_OnFinishMessages, this);
        }
        // The lower bound matters for a negative speed, which takes the timer below 0: the angle
        // then stays at m_StartAngle. From 0 to 360 over 2 seconds, a timer of 0.5 gives a
        // fraction of 0.25 and an angle of 90.
        fraction = std::clamp(m_InternalTimer * m_ValueDiv, 0.0f, 1.0f);
    }
    m_Angle = m_StartAngle + (m_EndAngle - m_StartAngle) * fraction;
    if (CVectorShapes* shape = m_VectorShapeComp.get()) {
        shape->m_StartEndAngles = {0, m_Angle};
        shape->Dirty();
    }
}

// The sweep by 0 seconds shows the first angle at once instead of at the next physics step,
// provided the sweep is running and has no wait before its start.
void CVectorAnim::Restart() {
    m_InternalTimer = 0;
    m_InternalPauseTimer = 0;
    sweep(0);
}

// Also begins the current round again, but does not repeat the wait before the start.
void CVectorAnim::SetSpeed(float speed) {
    m_InternalTimer = 0;
    m_Speed = speed;
}

void CVectorAnim::SetTime(float time, float speed) {
    m_InternalTimer = 0;
    m_Time = time;
    m_Speed = speed;
    m_ValueDiv = m_Time > 0 ? 1 / m_Time : 0;
}

// Gives the sweep more time by turning its clock back, at most to the beginning: at 1.5 seconds,
// adding 0.5 goes back to 1, and adding 2 goes back to 0.
void CVectorAnim::AddTime(float seconds) { m_InternalTimer = std::max(0.0f, m_InternalTimer - seconds); }
