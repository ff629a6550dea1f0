#include "graphics/quad_object.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "graphics/atlas_manager.h"
#include "graphics/base_graphic.h"

#include <cmath>
#include <exception>

// ---- records ------------------------------------------------------------------------------------

CSingleQuadData::CSingleQuadData() : CSingleQuadData(enums::_DrawType::Quads) {}

CSingleQuadData::CSingleQuadData(enums::_DrawType type) {
    if (type == enums::_DrawType::Quads) {
        m_SingleVerts.resize(4);
        m_SingleUVs.resize(4);
    } else if (type == enums::_DrawType::Tris) {
        m_SingleVerts.resize(3);
        m_SingleUVs.resize(3);
    }
}

void CSingleQuadData::describe(engine::ClassInfo& info) {
    using Q = CSingleQuadData;
    info.field("m_Enabled", &Q::m_Enabled);
    info.field("m_QuadScale", &Q::m_QuadScale);
    info.field("m_Rotation", &Q::m_Rotation);
    info.field("m_Offset", &Q::m_Offset);
    info.field("m_SingleVerts", &Q::m_SingleVerts);
    info.field("m_SingleUVs", &Q::m_SingleUVs);
}

ENGINE_RECORD(CSingleQuadData)

void UIQuadObject::describe(engine::ClassInfo& info) {
    using U = UIQuadObject;
    info.field("m_SceneObject", &U::m_SceneObject);
    info.field("m_Dirty", &U::m_Dirty);
    info.field("m_UpdateUV", &U::m_UpdateUV);
    info.field("m_UVPadding", &U::m_UVPadding);
    info.field("m_GlobalScale", &U::m_GlobalScale);
    info.field("m_RenderedSize", &U::m_RenderedSize);
    info.field("m_AllowScreenPositionCalculation", &U::m_AllowScreenPositionCalculation);
    info.field("m_RotationOffset", &U::m_RotationOffset);
    info.field("m_SliceCornerSize", &U::m_SliceCornerSize);
    info.field("m_ScaleAsPercetage", &U::m_ScaleAsPercetage);
    info.field("m_AtlasData", &U::m_AtlasData);
    info.field("m_UseActualScreenSize", &U::m_UseActualScreenSize);
    info.field("m_Quads", &U::m_Quads);
}

ENGINE_RECORD(UIQuadObject)

// ---- quad list ----------------------------------------------------------------------------------

void UIQuadObject::AddQuads(int count) {
    if (count < 0 || static_cast<std::size_t>(count) == m_Quads.size()) return;
    m_Quads.clear();
    for (int i = 0; i < count; ++i) m_Quads.emplace_back(enums::_DrawType::Quads);
}

void UIQuadObject::AddTris(int count) {
    if (count < 0 || static_cast<std::size_t>(count) == m_Quads.size()) return;
    m_Quads.clear();
    for (int i = 0; i < count; ++i) m_Quads.emplace_back(enums::_DrawType::Tris);
}

void UIQuadObject::AppendTris(int count) {
    for (int i = 0; i < count; ++i) m_Quads.emplace_back(enums::_DrawType::Tris);
}

void UIQuadObject::AddQuadData() {
    if (m_Quads.size() > 1) m_Quads.clear();
    if (m_Quads.empty()) m_Quads.emplace_back(enums::_DrawType::Quads);
}

void UIQuadObject::Destroy() {
    m_Vertices.clear();
    m_UV.clear();
    m_Colours.clear();
    m_Indices.clear();
}

void UIQuadObject::Clear() { Destroy(); }

// ---- per quad -----------------------------------------------------------------------------------

namespace {

bool validQuad(const std::vector<CSingleQuadData>& quads, int id) {
    return id >= 0 && static_cast<std::size_t>(id) < quads.size();
}

void setCorner(CSingleQuadData& quad, std::size_t corner, float x, float y) {
    if (corner >= quad.m_SingleVerts.size()) return;
    quad.m_SingleVerts[corner].x = x;
    quad.m_SingleVerts[corner].y = y;
}

}  // namespace

void UIQuadObject::SetQuadPosition(int id, engine::Vec3 offset) {
    if (!validQuad(m_Quads, id)) return;
    m_Quads[static_cast<std::size_t>(id)].m_Offset = offset;
}

void UIQuadObject::SetQuadSize(int id, float width, float height) {
    if (!validQuad(m_Quads, id)) return;
    CSingleQuadData& q = m_Quads[static_cast<std::size_t>(id)];
    setCorner(q, 0, 2 * width, -height);
    setCorner(q, 1, 0, -height);
    setCorner(q, 2, 0, height);
    setCorner(q, 3, 2 * width, height);
}

void UIQuadObject::SetQuadSizeLetter(int id, float width, float height) {
    if (!validQuad(m_Quads, id)) return;
    CSingleQuadData& q = m_Quads[static_cast<std::size_t>(id)];
    setCorner(q, 0, width, 0);
    setCorner(q, 1, 0, 0);
    setCorner(q, 2, 0, 2 * height);
    setCorner(q, 3, width, 2 * height);
}

void UIQuadObject::SetUV(int id, double left, double top, double right, double bottom) {
    // The image record is shared by every quad that shows the image, so a rectangle meant for this
    // quad is never written into it.
    if (!validQuad(m_Quads, id)) return;
    CSingleQuadData& q = m_Quads[static_cast<std::size_t>(id)];
    if (q.m_SingleUVs.size() < 4) return;
    const auto l = static_cast<float>(left), t = static_cast<float>(top), r = static_cast<float>(right),
               b = static_cast<float>(bottom);
    q.m_SingleUVs[0] = {l, b};
    q.m_SingleUVs[1] = {r, b};
    q.m_SingleUVs[2] = {r, t};
    q.m_SingleUVs[3] = {l, t};
    m_Dirty = true;
}

void UIQuadObject::EnableColourOverride(bool value, int amount) {
    m_ColourOverride = value;
    if (value)
        m_ColourOverrideArray.assign(static_cast<std::size_t>(std::max(0, amount)), engine::Color{0, 0, 0, 0});
    else
        m_ColourOverrideArray.clear();
}

void UIQuadObject::UpdateQuadColour(int id, engine::Color colour) {
    if (id < 0 || static_cast<std::size_t>(id) >= m_ColourOverrideArray.size()) return;
    m_ColourOverrideArray[static_cast<std::size_t>(id)] = colour;
}

// ---- triangles ----------------------------------------------------------------------------------

void UIQuadObject::ResetTriData() {
    for (CSingleQuadData& q : m_Quads)
        for (std::size_t j = 0; j < 3 && j < q.m_SingleVerts.size(); ++j) q.m_SingleVerts[j] = {};
}

void UIQuadObject::SetTriData(int quadId, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
    if (!validQuad(m_Quads, quadId)) return;
    CSingleQuadData& q = m_Quads[static_cast<std::size_t>(quadId)];
    if (q.m_SingleVerts.size() < 3) return;
    q.m_SingleVerts[0] = p0;
    q.m_SingleVerts[1] = p1;
    q.m_SingleVerts[2] = p2;
}

void UIQuadObject::CalculateTriUVs(engine::Vec2 maxBounds) {
    if (!m_AtlasData) return;
    const engine::Vec4 uv = m_AtlasData->m_MetaData.m_UV;
    const engine::Vec2 size{uv.z - uv.x, uv.w - uv.y};
    const engine::Vec2 base = engine::Vec2{uv.x, uv.y} + size * 0.5f;
    for (CSingleQuadData& q : m_Quads)
        for (std::size_t j = 0; j < 3 && j < q.m_SingleVerts.size() && j < q.m_SingleUVs.size(); ++j) {
            const engine::Vec3 c = q.m_SingleVerts[j];
            q.m_SingleUVs[j] = {base.x + (maxBounds.x != 0 ? c.x * size.x / maxBounds.x : 0.0f),
                                base.y + (maxBounds.y != 0 ? c.y * size.y / maxBounds.y : 0.0f)};
        }
}

void UIQuadObject::RebuildUsingTris(CBaseGraphic* baseGraphic) {
    const engine::Color colour = baseGraphic ? baseGraphic->m_ColourAndMaterial.m_Colour : engine::Color{};
    m_Vertices.assign(m_Quads.size() * 3, {});
    m_UV.assign(m_Quads.size() * 3, {});
    m_Colours.assign(m_Quads.size() * 3, colour);
    m_Indices.assign(m_Quads.size() * 3, 0);
    static constexpr std::size_t order[3] = {1, 0, 2};
    for (std::size_t i = 0; i < m_Quads.size(); ++i) {
        const CSingleQuadData& q = m_Quads[i];
        const std::size_t t = 3 * i;
        for (std::size_t j = 0; j < 3; ++j) {
            if (order[j] < q.m_SingleVerts.size()) m_Vertices[t + j] = q.m_SingleVerts[order[j]];
            if (order[j] < q.m_SingleUVs.size()) m_UV[t + j] = q.m_SingleUVs[order[j]];
        }
        m_Indices[t] = static_cast<int>(t + 2);
        m_Indices[t + 1] = static_cast<int>(t + 1);
        m_Indices[t + 2] = static_cast<int>(t);
    }
    m_BaseGraphic = baseGraphic;
    uploadMesh();
}

// ---- building -----------------------------------------------------------------------------------

namespace {

// The first modifier when it exists, is switched on and has generated quad data.
CQuadModifiers* activeFirstModifier(const CBaseGraphic* graphic) {
    if (!graphic || graphic->m_Modifiers.empty()) return nullptr;
    CQuadModifiers* m = graphic->m_Modifiers.front().get();
    if (!m || !m->enabled() || !m->m_ModifierEnabled || m->m_QuadData.empty()) return nullptr;
    return m;
}

}  // namespace

void UIQuadObject::CalcQuadArrays(bool updateUV, float sliceCornerSize) {
    if (m_BaseGraphic && m_BaseGraphic->m_DrawType == enums::_DrawType::Tris) return;

    const bool sliced = sliceCornerSize > 0 && !m_Quads.empty();
    if (sliced) {
        const float c = m_Quads[0].m_QuadScale * sliceCornerSize;
        CalculateSlicedPositions(c);
        CalculateUVSlices(c);
    }

    const bool useAtlasUV = !m_BaseGraphic || m_BaseGraphic->m_UseAtlasUV;
    const float a = m_RenderedSize.x / 2, b = m_RenderedSize.y / 2;
    const engine::Vec4 pad = m_UVPadding;
    for (std::size_t k = 0; k < m_Quads.size(); ++k) {
        CSingleQuadData& q = m_Quads[k];
        if (!q.m_Enabled) continue;
        m_TempQuad = static_cast<int>(k);
        const float s = q.m_QuadScale;
        const float z = m_Position.z;
        if (q.m_SingleVerts.size() < 4) q.m_SingleVerts.resize(4);
        if (q.m_SingleUVs.size() < 4) q.m_SingleUVs.resize(4);
        if (sliceCornerSize <= 0) {
            q.m_SingleVerts[0] = {a * s, b * s, z};
            q.m_SingleVerts[1] = {-a * s, b * s, z};
            q.m_SingleVerts[2] = {-a * s, -b * s, z};
            q.m_SingleVerts[3] = {a * s, -b * s, z};
        } else {
            for (std::size_t j = 0; j < 4; ++j) {
                const std::size_t index = 4 * k + j;
                q.m_SingleVerts[j] = index < m_SlicedPositions.size() ? m_SlicedPositions[index] : engine::Vec3{};
            }
        }
        m_Position.x = a * s;
        m_Position.y = -b * s;

        if (useAtlasUV && updateUV) {
            bool have = false;
            engine::Vec4 r;
            if (sliceCornerSize > 0) {
                if (k < m_UVSlices.size()) {
                    r = m_UVSlices[k];
                    have = true;
                }
            } else if (m_AtlasData && m_AtlasData->m_SheetData && m_AtlasData->m_SheetData->m_Material) {
                r = m_AtlasData->m_MetaData.m_UV;
                have = true;
            }
            if (have) {
                q.m_SingleUVs[0] = {r.x, r.w};
                q.m_SingleUVs[1] = {r.z, r.w};
                q.m_SingleUVs[2] = {r.z, r.y};
                q.m_SingleUVs[3] = {r.x, r.y};
            }
        }

        q.m_SingleUVs[0] += {pad.x, -pad.w};
        q.m_SingleUVs[1] += {-pad.z, -pad.w};
        q.m_SingleUVs[2] += {-pad.z, pad.y};
        q.m_SingleUVs[3] += {pad.x, pad.y};
    }
    m_TempQuad = -1;
    Rebuild(false);
}

void UIQuadObject::RebuildMesh(bool updateUV, bool dirty) {
    m_Dirty = dirty;
    CalcQuadArrays(updateUV, m_SliceCornerSize);
}

void UIQuadObject::CalculateSlicedPositions(float c) {
    const float W = m_RenderedSize.x, H = m_RenderedSize.y;
    const float h = W / 2, v = H / 2;
    const float s = m_Quads.empty() ? 1.0f : m_Quads[0].m_QuadScale;
    if (m_ScaleAsPercetage) {
        if (const Game* game = Game::Instance()) {
            const CUIData& ui = game->m_UIData;
            if (ui.m_ScaleType == CUIData::_ScaleType::ScaleToFitHeight) {
                if (ui.m_DesignedScreenHeight != 0) c *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
            } else if (ui.m_DesignedScreenWidth != 0) {
                c *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
            }
        }
    }
    if (m_SlicedPositions.size() != 36) m_SlicedPositions.assign(36, {});
    const float z = m_Position.z;
    auto block = [&](std::size_t first, float x0, float y0, float w, float hh) {
        m_SlicedPositions[first] = {x0, y0, z};
        m_SlicedPositions[first + 1] = {x0 + w, y0, z};
        m_SlicedPositions[first + 2] = {x0 + w, y0 - hh, z};
        m_SlicedPositions[first + 3] = {x0, y0 - hh, z};
    };
    block(0, -h * s, v * s, c, c);
    block(4, s * (h - c), v * s, c, c);
    block(8, -h * s, s * (c - v), c, c);
    block(12, s * (h - c), s * (c - v), c, c);
    block(16, s * (c - h), v * s, W - 2 * c, c);
    block(20, s * (c - h), s * (c - v), W - 2 * c, c);
    block(24, -h * s, s * (v - c), c, H - 2 * c);
    block(28, s * (h - c), s * (v - c), c, H - 2 * c);
    block(32, s * (c - h), s * (v - c), W - 2 * c, H - 2 * c);
}

void UIQuadObject::CalculateUVSlices(float c) {
    m_UVSlices.clear();
    float X = 0, Y = 0, Z = 1, Wv = 1, cu = 0, cv = 0;
    if (m_AtlasData) {
        const engine::Vec4 uv = m_AtlasData->m_MetaData.m_UV;
        const engine::Vec2 trim = m_AtlasData->m_MetaData.m_TrimSize;
        X = uv.x;
        Y = uv.y;
        Z = uv.z;
        Wv = uv.w;
        cu = trim.x != 0 ? c * (Z - X) / trim.x : 0.0f;
        cv = trim.y != 0 ? c * (Wv - Y) / trim.y : 0.0f;
    } else {
        cu = m_RenderedSize.x != 0 ? c / m_RenderedSize.x : 0.0f;
        cv = m_RenderedSize.y != 0 ? c / m_RenderedSize.y : 0.0f;
    }
    m_UVSlices.push_back({X + cu, Wv - cv, X, Wv});        // top-left
    m_UVSlices.push_back({Z, Wv - cv, Z - cu, Wv});        // top-right
    m_UVSlices.push_back({X + cu, Y, X, Y + cv});          // bottom-left
    m_UVSlices.push_back({Z, Y, Z - cu, Y + cv});          // bottom-right
    m_UVSlices.push_back({Z - cu, Wv - cv, X + cu, Wv});   // top edge
    m_UVSlices.push_back({Z - cu, Y, X + cu, Y + cv});     // bottom edge
    m_UVSlices.push_back({X + cu, Y + cv, X, Wv - cv});    // left edge
    m_UVSlices.push_back({Z, Y + cv, Z - cu, Wv - cv});    // right edge
    m_UVSlices.push_back({Z - cu, Y + cv, X + cu, Wv - cv});  // centre
}

void UIQuadObject::MoveAroundPointWithAngle(engine::Vec3& result, engine::Vec3 point, float angle, bool perQuad) {
    if (angle == 0) {
        result = point;
        return;
    }
    if (perQuad) {
        const double radians = angle == 180 ? 3.14159265358979323846 : (180.0 - angle) * 3.14159265358979323846 / 180.0;
        m_Sin = static_cast<float>(std::sin(radians));
        m_Cos = static_cast<float>(std::cos(radians));
    }
    result = {point.x * m_Cos - point.y * m_Sin, point.y * m_Cos + point.x * m_Sin, 0};
}

void UIQuadObject::Rebuild(bool overrideAlpha) {
    CBaseGraphic* g = m_BaseGraphic;
    if (g && g->m_DrawType != enums::_DrawType::Quads) return;
    if (!m_Dirty) return;

    m_QuadPos = m_TempPos = m_ScrOffset = {};
    Destroy();
    engine::Color fallback{1, 1, 1, 1};
    engine::Color& colour = g ? g->m_ColourAndMaterial.m_Colour : fallback;
    const float maxAlpha = g ? g->m_ColourAndMaterial.m_MaxAlpha : 1.0f;
    if (colour.a > maxAlpha) colour.a = maxAlpha;

    float angle = (g && g->m_IgnoreRotation) ? 0.0f : (g ? g->m_Rotation : 0.0f) + m_RotationOffset;
    {
        const double radians = (360.0 - angle) * 3.14159265358979323846 / 180.0;
        m_Sin = static_cast<float>(std::sin(radians));
        m_Cos = static_cast<float>(std::cos(radians));
    }

    std::size_t n = 0;
    for (const CSingleQuadData& q : m_Quads)
        if (q.m_Enabled) ++n;
    m_Vertices.assign(4 * n, {});
    m_UV.assign(4 * n, {});
    m_Colours.assign(4 * n, {});
    m_Indices.assign(6 * n, 0);
    const std::size_t modifierCount = g ? g->m_Modifiers.size() : 0;

    const Game* game = Game::Instance();
    if (!game) return;
    if (n == 0) return;

    CQuadModifiers* modifier = activeFirstModifier(g);
    const bool useAtlasUV = !g || g->m_UseAtlasUV;
    const bool localMulti = g && g->m_UseLocalPosition && modifier && modifier->m_QuadData.size() > 1;
    float scale = 1;
    std::size_t q = 0;
    for (std::size_t i = 0; i < m_Quads.size(); ++i) {
        const CSingleQuadData& quad = m_Quads[i];
        if (!quad.m_Enabled) continue;
        const std::size_t base = 4 * q;

        if (m_AllowScreenPositionCalculation) {
            if (m_UseActualScreenSize)
                m_ScrOffset = {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0};
            else
                m_ScrOffset = {game->m_UIData.m_DesignedScreenWidth * 0.5f, game->m_UIData.m_DesignedScreenHeight * 0.5f,
                               0};
        } else {
            m_ScrOffset = {};
        }

        bool perQuad = false;
        if (modifier && i < modifier->m_QuadData.size()) {
            const CQuadModifiers::CQuadData& data = modifier->m_QuadData[i];
            m_QuadPos = {data.m_Position.x, data.m_Position.y, 0};
            angle = g->m_IgnoreRotation ? 0.0f : data.m_Rotation;
            scale = g->m_IgnoreScale ? 1.0f : data.m_Scale;
            perQuad = true;
        } else if (modifierCount == 0) {
            m_QuadPos = {};
        } else {
            m_QuadPos = {m_Position.x - m_ScrOffset.x, m_ScrOffset.y - m_Position.y, 0};
        }

        static constexpr std::size_t corner[4] = {1, 0, 3, 2};
        for (std::size_t j = 0; j < 4; ++j) {
            const engine::Vec3 c = corner[j] < quad.m_SingleVerts.size() ? quad.m_SingleVerts[corner[j]] : engine::Vec3{};
            if (useAtlasUV && !localMulti) {
                MoveAroundPointWithAngle(m_TempPos, (c + m_QuadPos) * scale, angle, perQuad);
                m_Vertices[base + j] = m_TempPos + quad.m_Offset;
            } else {
                MoveAroundPointWithAngle(m_TempPos, c * scale, angle, perQuad);
                m_Vertices[base + j] = m_TempPos + m_QuadPos + quad.m_Offset;
            }
        }

        engine::Color vertexColour = colour;
        if (m_ColourOverride) {
            if (q < m_ColourOverrideArray.size()) {
                vertexColour = m_ColourOverrideArray[q];
                if (overrideAlpha) vertexColour.a = colour.a;
            } else {
                vertexColour = {0, 0, 0, 0};
            }
        }
        for (std::size_t j = 0; j < 4; ++j) m_Colours[base + j] = vertexColour;

        for (std::size_t j = 0; j < 4; ++j) m_UV[base + j] = j < quad.m_SingleUVs.size() ? quad.m_SingleUVs[j] : engine::Vec2{};
        if (!useAtlasUV && modifier && q < modifier->m_QuadData.size()) {
            const engine::Vec4 r = modifier->m_QuadData[q].m_UV;
            m_UV[base] = {r.x, r.y};
            m_UV[base + 1] = {r.z, r.y};
            m_UV[base + 2] = {r.z, r.w};
            m_UV[base + 3] = {r.x, r.w};
        }

        const std::size_t idx = 6 * q;
        const int gi = static_cast<int>(base);
        m_Indices[idx] = gi;
        m_Indices[idx + 1] = gi + 1;
        m_Indices[idx + 2] = gi + 3;
        m_Indices[idx + 3] = gi + 1;
        m_Indices[idx + 4] = gi + 2;
        m_Indices[idx + 5] = gi + 3;
        ++q;
    }

    uploadMesh();
    m_Dirty = false;
}

engine::MeshRenderer* UIQuadObject::renderer() const {
    if (!m_BaseGraphic) return nullptr;
    return m_BaseGraphic->m_Components.m_Filter.get();
}

void UIQuadObject::uploadMesh() {
    engine::MeshRenderer* r = renderer();
    if (!r) return;
    engine::Mesh& mesh = r->mesh;
    mesh.clear();
    mesh.vertices = m_Vertices;
    mesh.uv = m_UV;
    mesh.colors.resize(m_Colours.size());
    for (std::size_t i = 0; i < m_Colours.size(); ++i) mesh.colors[i] = engine::Color32::from(m_Colours[i]);
    mesh.triangles.resize(m_Indices.size());
    for (std::size_t i = 0; i < m_Indices.size(); ++i) mesh.triangles[i] = static_cast<std::uint32_t>(m_Indices[i]);
}

void UIQuadObject::CalcAnchorPosition(engine::Vec3& position, engine::Vec3 offset, engine::Vec3 objectPosition) {
    CBaseGraphic* g = m_BaseGraphic;
    if (!g) return;
    const Game* game = Game::Instance();
    const float cw = game ? game->m_UIData.m_CalcPixelWidth : 0.0f;
    const float ch = game ? game->m_UIData.m_CalcPixelHeight : 0.0f;
    const float ox = offset.x, oy = offset.y;
    using O = enums::_ORIGIN;
    switch (g->m_Anchor) {
        case O::TopLeft: position.x = -cw / 2 - ox; position.y = ch / 2 + oy; break;
        case O::TopRight: position.x = cw / 2 + ox; position.y = ch / 2 + oy; break;
        case O::BottomLeft: position.x = -cw / 2 - ox; position.y = -ch / 2 + oy; break;
        case O::BottomRight: position.x = cw / 2 - ox; position.y = -ch / 2 + oy; break;
        case O::BottomCenter: position.x = ox; position.y = -ch / 2 - oy; break;
        case O::TopCenter: position.x = ox; position.y = ch / 2 + oy; break;
        case O::RightCenter: position.x = cw / 2 - ox; position.y = -oy; break;
        case O::LeftCenter: position.x = ox - cw / 2; position.y = -oy; break;
        case O::ScreenPosition: position.x = ox + objectPosition.x; position.y = oy + objectPosition.y; break;
        case O::WorldSpace: position.x = objectPosition.x; position.y = objectPosition.y; break;
        case O::Inherited:
        case O::_3DSpace: position.x = ox; position.y = oy; break;
        default: break;
    }
    position.z = g->m_IgnoreZOrder ? g->transform().position().z : g->m_GraphicDepth;
    if (g->m_UseCalculatedPosition && game)
        position.y += (ch - static_cast<float>(game->m_UIData.m_DesignedScreenHeight)) * 0.25f;
}

void UIQuadObject::GlobalScale(float value) {
    m_GlobalScale = value;
    m_Dirty = true;
    if (m_AtlasData) m_RenderedSize = m_AtlasData->m_MetaData.m_TrimSize * value;
}

// ---- colour and visibility ------------------------------------------------------------------------

void UIQuadObject::SetAlpha(float alpha) {
    if (m_BaseGraphic) m_BaseGraphic->m_ColourAndMaterial.m_Colour.a = alpha;
    m_Dirty = true;
}

void UIQuadObject::SetColour(engine::Color colour) {
    if (m_Vertices.empty() || !m_BaseGraphic) return;
    engine::Color& own = m_BaseGraphic->m_ColourAndMaterial.m_Colour;
    own.r = colour.r;
    own.g = colour.g;
    own.b = colour.b;
    if (m_Colours.empty()) m_Colours.resize(m_SliceCornerSize > 0 ? 36 : m_Vertices.size());
    for (engine::Color& c : m_Colours) c = own;
    if (engine::MeshRenderer* r = renderer()) {
        r->mesh.colors.resize(m_Colours.size());
        for (std::size_t i = 0; i < m_Colours.size(); ++i) r->mesh.colors[i] = engine::Color32::from(m_Colours[i]);
    }
}

void UIQuadObject::ModifyColourAndAlpha(float maxAlpha) {
    engine::SceneObject* obj = m_SceneObject.get();
    const std::string name = obj ? obj->name() : std::string();
    try {
        if (!m_BaseGraphic) return;
        engine::Color& own = m_BaseGraphic->m_ColourAndMaterial.m_Colour;
        own.a = std::clamp(own.a, 0.0f, maxAlpha);
        if (m_Colours.empty()) return;
        engine::MeshRenderer* r = renderer();
        if (!r) throw std::runtime_error("no mesh");
        if (m_Colours.size() != m_Vertices.size() || m_Colours.size() != r->mesh.vertices.size()) {
            Util::Log(this, "[ Vertices -> Colour Error ]" + name, obj, Logging::_LogType::Sprite);
            return;
        }
        const std::size_t per = m_BaseGraphic->m_DrawType == enums::_DrawType::Tris ? 3 : 4;
        std::size_t q = 0;
        for (std::size_t i = 0; i < m_Quads.size(); ++i) {
            if (!m_Quads[i].m_Enabled) continue;
            if (i < m_Colours.size())
                for (std::size_t j = 0; j < per && q * per + j < m_Colours.size(); ++j) m_Colours[q * per + j] = own;
            ++q;
        }
        r->mesh.colors.resize(m_Colours.size());
        for (std::size_t i = 0; i < m_Colours.size(); ++i) r->mesh.colors[i] = engine::Color32::from(m_Colours[i]);
    } catch (const std::exception&) {
        Util::Log(this, "[ Error ] ( " + name + " )", obj, Logging::_LogType::General);
    }
}

void UIQuadObject::Show() {
    engine::SceneObject* obj = m_SceneObject.get();
    if (obj && !obj->activeSelf()) obj->setActive(true);
}

void UIQuadObject::Hide() {
    engine::SceneObject* obj = m_SceneObject.get();
    if (obj && obj->activeSelf()) obj->setActive(false);
}

// ---- hit tests ----------------------------------------------------------------------------------

bool UIQuadObject::IsClickWithinArea(engine::Vec3 point) const {
    engine::SceneObject* obj = m_SceneObject.get();
    if (!obj) return false;
    const engine::MeshRenderer* r = obj->getComponent<engine::MeshRenderer>();
    if (!r) return false;
    return r->bounds().contains(point);
}

bool UIQuadObject::IsClickWithinArea(engine::Vec3 point, engine::Vec2 padding) const {
    engine::SceneObject* obj = m_SceneObject.get();
    if (!obj) return false;
    const engine::MeshRenderer* r = obj->getComponent<engine::MeshRenderer>();
    if (!r) return false;
    engine::Bounds b = r->bounds();
    b.extents.x += padding.x;
    b.extents.y += padding.y;
    return b.contains(point);
}

// ---- components ---------------------------------------------------------------------------------

void UIQuadObject::GetComponents() {
    engine::SceneObject* obj = m_SceneObject.get();
    if (!obj) return;
    if (!m_BaseGraphic) m_BaseGraphic = obj->getComponent<CBaseGraphic>();
    engine::MeshRenderer* r = obj->getComponent<engine::MeshRenderer>();
    if (!r) r = obj->addComponent<engine::MeshRenderer>();
    if (m_BaseGraphic) {
        m_BaseGraphic->m_Components.m_Renderer = r;
        m_BaseGraphic->m_Components.m_Filter = r;
    }
    r->mesh.clear();
    if (!m_BaseGraphic || !m_BaseGraphic->m_LockedVertexArray) Destroy();
}

void UIQuadObject::RemoveComponents() {
    engine::SceneObject* obj = m_SceneObject.get();
    if (m_BaseGraphic) {
        m_BaseGraphic->m_Components.m_Filter.reset();
        m_BaseGraphic->m_Components.m_Renderer.reset();
    }
    if (!obj) return;
    if (engine::MeshRenderer* r = obj->getComponent<engine::MeshRenderer>()) {
        r->mesh.clear();
        if (engine::Runtime* runtime = engine::Runtime::current()) runtime->destroy(r);
    }
}

// ---- trim scan ----------------------------------------------------------------------------------

void CGraphicInfo::GetTrimValues() {
    if (!m_Texture) return;
    m_OriginalSize = {static_cast<float>(m_Texture->width()), static_cast<float>(m_Texture->height())};
    m_Rotated = false;
    m_TrimBoundaries = {9999, 9999, -9999, -9999};
    m_PositionOnSheet = {};
    QuadUtil::ScanForTrimValues(*this);
    const std::size_t slash = m_FullFilename.find_last_of('\\');
    m_Filename = slash == std::string::npos ? m_FullFilename : m_FullFilename.substr(slash + 1);
}

void QuadUtil::ScanForTrimValues(CGraphicInfo& info) {
    if (!info.m_Texture) return;
    const engine::Image& image = info.m_Texture->image();
    const int W = static_cast<int>(info.m_OriginalSize.x), H = static_cast<int>(info.m_OriginalSize.y);
    int minX = 9999, minY = 9999, maxX = 0, maxY = 0;
    for (int y = 0; y < H && y < image.height; ++y) {
        const int row = image.height - 1 - y;  // rows counted from the bottom
        for (int x = 0; x < W && x < image.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                                    static_cast<std::size_t>(x)) * 4 + 3;
            if (image.rgba[at] == 0) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (maxY == 0) maxY = H - 1;
    if (maxX == 0) maxX = W - 1;
    if (minX == 9999) minX = 0;
    if (minY == 9999) minY = 0;
    info.m_TrimBoundaries = {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX),
                             static_cast<float>(maxY)};
    const int width = maxX - minX + 1, height = maxY - minY + 1;
    if (width >= 0) info.m_TrimmedSize.x = static_cast<float>(width);
    if (height >= 0) info.m_TrimmedSize.y = static_cast<float>(height);
    info.m_TotalSize = info.m_TrimmedSize.x * info.m_TrimmedSize.y;
}

// ---- quad helpers -------------------------------------------------------------------------------

std::shared_ptr<engine::Material> QuadUtil::UIMaterial(bool) { return std::make_shared<engine::Material>(); }

void QuadUtil::UpdateQuadWithNewResource(UIQuadObject& quad, const std::string& resource) {
    Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance();
    if (!atlas) return;
    std::shared_ptr<Pellux::CImageData> image = atlas->Get(resource);
    if (!image) return;
    const engine::Vec4 uv = image->m_MetaData.m_UV;
    quad.SetUV(0, uv.x, uv.y, uv.z, uv.w);
    engine::Vec2 size = image->m_MetaData.m_TrimSize;
    if (image->m_MetaData.m_Rotated == 90) size = {size.y, size.x};
    quad.m_RenderedSize = size;
    quad.RebuildMesh(true, false);
}
