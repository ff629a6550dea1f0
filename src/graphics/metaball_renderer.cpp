#include "graphics/metaball_renderer.h"

#include "core/util.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "graphics/resource_fields.h"

#include <algorithm>
#include <cmath>

// ---- the sixteen cases ------------------------------------------------------------------------------

namespace {

enum Point { A, B, C, D, Top, Right, Bottom, Left };

engine::Vec3 local(Point p) {
    switch (p) {
        case A: return {-1, -1, -1};
        case B: return {1, -1, -1};
        case C: return {-1, 1, -1};
        case D: return {1, 1, -1};
        case Top: return {0, 1, 0};
        case Right: return {1, 0, 1};
        case Bottom: return {0, -1, 2};
        case Left: return {-1, 0, 3};
    }
    return {};
}

// Triangles of each case by their points; the saddles 5 and 10 are two separate corners.
const std::vector<std::vector<Point>> kCases[16] = {
    {},
    {{Left, Bottom, A}},
    {{Bottom, Right, B}},
    {{Left, Right, A}, {Right, A, B}},
    {{Top, Right, D}},
    {{Left, Bottom, A}, {D, Right, Top}},
    {{Top, Bottom, D}, {Bottom, D, B}},
    {{Left, A, B}, {Left, Top, B}, {Top, D, B}},
    {{Left, Top, C}},
    {{Top, Bottom, C}, {Bottom, C, A}},
    {{Bottom, Right, B}, {Left, Top, C}},
    {{Top, C, A}, {Top, A, Right}, {Right, A, B}},
    {{Left, Right, C}, {Right, C, D}},
    {{C, D, Right}, {C, Right, Bottom}, {C, Bottom, A}},
    {{Left, C, D}, {Left, D, Bottom}, {Bottom, D, B}},
    {{C, D, A}, {D, B, A}},
};

// Points in the order they first appear, and the triangles as indices of them.
template <bool Points>
auto buildTables() {
    std::array<std::vector<engine::Vec3>, 16> points;
    std::array<std::vector<int>, 16> triangles;
    for (int c = 0; c < 16; ++c) {
        std::vector<Point> seen;
        for (const auto& triangle : kCases[c])
            for (Point p : triangle) {
                auto at = std::find(seen.begin(), seen.end(), p);
                if (at == seen.end()) {
                    seen.push_back(p);
                    points[c].push_back(local(p));
                    triangles[c].push_back(static_cast<int>(seen.size()) - 1);
                } else {
                    triangles[c].push_back(static_cast<int>(at - seen.begin()));
                }
            }
    }
    if constexpr (Points) return points;
    else return triangles;
}

}  // namespace

const std::array<std::vector<engine::Vec3>, 16> MetaballDefs::pointLookupTable = buildTables<true>();
const std::array<std::vector<int>, 16> MetaballDefs::triangleLookupTable = buildTables<false>();

// ---- the component ----------------------------------------------------------------------------------

void MetaballRenderer::describe(engine::ClassInfo& info) {
    using M = MetaballRenderer;
    info.field("m_NumberOfBlobs", &M::m_NumberOfBlobs);
    info.field("m_GridResolution", &M::m_GridResolution);
    info.field("m_BlobRadius", &M::m_BlobRadius);
    info.field("m_GameComp", &M::m_GameComp);
    info.field("m_Bounds", &M::m_Bounds);
    info.field("m_Material", &M::m_Material);
}

ENGINE_COMPONENT(MetaballRenderer, void)

engine::MeshRenderer* MetaballRenderer::renderer() {
    engine::MeshRenderer* r = getComponent<engine::MeshRenderer>();
    if (!r) r = object().addComponent<engine::MeshRenderer>();
    return r;
}

void MetaballRenderer::Update() {
    if (!m_Initialised) {
        m_NumberOfBlobs = static_cast<int>(m_BlobRadius.size());
        Setup();
        return;
    }
    const engine::Runtime* runtime = engine::Runtime::current();
    Step(runtime ? runtime->deltaTime() : 0.0f);
}

void MetaballRenderer::Setup() {
    const Game* game = m_GameComp ? m_GameComp.get() : Game::Instance();
    if (!game) return;
    const float W = game->m_UIData.m_PixelWidth, H = game->m_UIData.m_PixelHeight;
    // Before the screen is measured there is nothing to fit; set-up waits for it.
    if (W <= 0 || H <= 0 || m_GridResolution < 1) return;

    m_Bounds.y = m_Bounds.x * H / W;
    m_Bounds.z = 2 * std::abs(m_Bounds.x);
    m_Bounds.w = 2 * std::abs(m_Bounds.y);

    engine::Random& random = engine::Random::shared();
    _metaballs.assign(static_cast<std::size_t>(std::max(0, m_NumberOfBlobs)), {});
    for (std::size_t i = 0; i < _metaballs.size(); ++i) {
        Metaball& ball = _metaballs[i];
        const float x = random.range(m_Bounds.x, m_Bounds.z);
        const float y = random.range(m_Bounds.y, m_Bounds.w);
        const float r = i < m_BlobRadius.size() ? m_BlobRadius[i] : 0.0f;
        ball.m_Position = {x, y, 0};
        ball.radius = random.range(0.85f * r, 1.15f * r);
        float vx = random.range(0.01f, 0.5f);
        if (!(random.value() > 0.5f)) vx = -vx;
        float vy = random.range(0.01f, 0.5f);
        if (!(random.value() > 0.5f)) vy = -vy;
        ball.m_Velocity = {vx, vy, 0};
    }

    m_Columns = static_cast<int>(m_GridResolution);
    m_Rows = static_cast<int>(std::ceil(H / (W / m_GridResolution)));
    const float spacing = m_Bounds.z / m_GridResolution;
    _gridSize = spacing / 2;
    _grid.assign(static_cast<std::size_t>(m_Columns) * static_cast<std::size_t>(m_Rows), {});
    for (int j = 0; j < m_Rows; ++j)
        for (int k = 0; k < m_Columns; ++k) {
            const int index = k + j * m_Columns;
            GridSample& s = _grid[static_cast<std::size_t>(index)];
            s.m_Position = {m_Bounds.x + static_cast<float>(k) * spacing, m_Bounds.y + static_cast<float>(j) * spacing, 0};
            const bool right = k + 1 < m_Columns, up = j + 1 < m_Rows;
            s.iB = right ? index + 1 : index;
            s.iC = up ? index + m_Columns : index;
            s.iD = right && up ? index + m_Columns + 1 : index;
        }

    // A cell emits at most three triangles of three vertices of their own.
    const std::size_t capacity = _grid.size() * MetaballDefs::kMaxVerticesPerCell;
    _vertices.assign(capacity, {});
    _triangles.assign(capacity, 0);
    engine::MeshRenderer* r = renderer();
    r->mesh.clear();
    r->mesh.vertices.reserve(capacity);
    r->mesh.triangles.reserve(capacity);
    if (m_Material) r->material = m_Material;
    else if (!r->material) r->material = std::make_shared<engine::Material>();
    m_Initialised = true;
}

float MetaballRenderer::SampleFunction(const GridSample& sample) const {
    float field = 0;
    for (const Metaball& ball : _metaballs) {
        const float dx = sample.m_Position.x - ball.m_Position.x, dy = sample.m_Position.y - ball.m_Position.y;
        // A sample exactly on a blob's centre is as full as one a hair away.
        field += ball.radius * ball.radius / std::max(dx * dx + dy * dy, 1e-12f);
    }
    return field;
}

void MetaballRenderer::SmoothFunction(engine::Vec3& point, float sA, float sB, float sC, float sD) {
    auto f = [](float from, float to) {
        const float span = to - from;
        const float t = span != 0 ? (1 - from) / span : 0.5f;
        return 2 * std::clamp(t, 0.0f, 1.0f) - 1;
    };
    switch (static_cast<int>(point.z)) {
        case 0: point.x = f(sC, sD); break;
        case 1: point.y = f(sB, sD); break;
        case 2: point.x = f(sA, sB); break;
        case 3: point.y = f(sA, sC); break;
        default: break;
    }
    point.z = 0;
}

int MetaballRenderer::IndexFunction(float b0, float b1, float b2, float b3) {
    return (b0 >= 1 ? 1 : 0) + (b1 >= 1 ? 2 : 0) + (b2 >= 1 ? 4 : 0) + (b3 >= 1 ? 8 : 0);
}

void MetaballRenderer::Step(float dt) {
    if (!m_Initialised) return;
    for (Metaball& ball : _metaballs) {
        ball.m_Position += ball.m_Velocity * dt;
        if (ball.m_Position.x > m_Bounds.z || ball.m_Position.x < m_Bounds.x) ball.m_Velocity.x = -ball.m_Velocity.x;
        if (ball.m_Position.y > m_Bounds.w || ball.m_Position.y < m_Bounds.y) ball.m_Velocity.y = -ball.m_Velocity.y;
    }
    for (GridSample& s : _grid) s.sample = SampleFunction(s);

    const std::size_t capacity = _vertices.size();
    std::size_t count = 0;
    for (const GridSample& s : _grid) {
        const float a = s.sample, b = _grid[static_cast<std::size_t>(s.iB)].sample,
                    c = _grid[static_cast<std::size_t>(s.iC)].sample, d = _grid[static_cast<std::size_t>(s.iD)].sample;
        const int index = IndexFunction(a, b, d, c);
        if (index == 0) continue;
        const std::vector<engine::Vec3>& points = MetaballDefs::pointLookupTable[static_cast<std::size_t>(index)];
        const std::vector<int>& triangles = MetaballDefs::triangleLookupTable[static_cast<std::size_t>(index)];
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            if (count + 3 <= capacity) {
                for (std::size_t k = 0; k < 3; ++k) {
                    engine::Vec3 p = points[static_cast<std::size_t>(triangles[t + k])];
                    if (index == 15) p.z = 0;
                    else SmoothFunction(p, a, b, c, d);
                    _vertices[count + k] = {s.m_Position.x + p.x * _gridSize, s.m_Position.y + p.y * _gridSize, 0};
                    _triangles[count + k] = static_cast<std::uint32_t>(count + k);
                }
            }
            count += 3;
        }
    }
    // Four vertices a sample hold most frames; a field that fills nearly every cell needs more.
    const std::size_t common = _grid.size() * 4;
    if (count > common && !m_ReportedOverflow) {
        m_ReportedOverflow = true;
        Util::Log(this,
                  "Error: (Vertices Length: " + std::to_string(common) + " ) ( " + std::to_string(count) +
                      " ) (Clear Amount: " + std::to_string(static_cast<long long>(common) - static_cast<long long>(count)) + " )",
                  &object(), Logging::_LogType::General);
    }
    const std::size_t used = std::min(count, capacity);
    m_VertexCount = static_cast<int>(used);
    engine::Mesh& mesh = renderer()->mesh;
    mesh.clear();
    mesh.vertices.assign(_vertices.begin(), _vertices.begin() + static_cast<std::ptrdiff_t>(used));
    mesh.triangles.assign(_triangles.begin(), _triangles.begin() + static_cast<std::ptrdiff_t>(used));
}
