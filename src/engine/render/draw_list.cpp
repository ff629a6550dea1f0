/*
 * Converts between screen and world positions for the two cameras and turns a span of draw
 * requests into one camera's DrawList. Both buildDrawList overloads wrap their camera in a
 * projection struct and run the same build template, so culling, sorting and cutting rules are
 * shared. The first pass of build moves vertices to camera space, culls, and records a sort entry
 * per surviving request; the second walks the sorted entries and writes vertices, indices, batches
 * and items through Emitter. The list's scratch vectors link the passes, since entries hold
 * offsets into the camera-space vertices.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

// ---- cameras ----

namespace {
Rect viewportPixels(const Rect& viewport, int width, int height) {
    return {viewport.x * static_cast<float>(width), viewport.y * static_cast<float>(height),
            viewport.width * static_cast<float>(width), viewport.height * static_cast<float>(height)};
}
}  // namespace

Rect OrthoCamera::pixelRect() const { return viewportPixels(viewport, pixelWidth, pixelHeight); }

// With the default 960 pixel height, full viewport and size 5 this is 960 / 10 = 96 pixels per
// unit. A size of zero or less gives 0, which screenToWorld and OrthoProjection::usable take as a
// camera that cannot map anything.
float OrthoCamera::pixelsPerUnit() const {
    return orthographicSize > 0 ? pixelRect().height / (2.0f * orthographicSize) : 0.0f;
}

Vec3 OrthoCamera::screenToWorld(Vec2 screen, float depth) const {
    Rect r = pixelRect();
    float scale = pixelsPerUnit();
    if (scale <= 0) return {position.x, position.y, position.z + depth};
    return {position.x + (screen.x - r.x - r.width * 0.5f) / scale,
            position.y + (screen.y - r.y - r.height * 0.5f) / scale, position.z + depth};
}

Vec2 OrthoCamera::worldToScreen(Vec3 world) const {
    Rect r = pixelRect();
    float scale = pixelsPerUnit();
    return {r.x + r.width * 0.5f + (world.x - position.x) * scale,
            r.y + r.height * 0.5f + (world.y - position.y) * scale};
}

Rect PerspectiveCamera::pixelRect() const { return viewportPixels(viewport, pixelWidth, pixelHeight); }

float PerspectiveCamera::effectiveAspect() const {
    if (aspect > 0) return aspect;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// The screen point becomes -1..1 across the viewport, then is scaled by the half extent of the
// view at that depth. With a 60 degree field and depth 10 the half height is 10 * tan(30 degrees)
// = 5.77, so the top edge maps to local y 5.77. An axis with no pixels counts as centred.
Vec3 PerspectiveCamera::screenToWorld(Vec2 screen, float depth) const {
    Rect r = pixelRect();
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    float ndcX = r.width > 0 ? (screen.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
    float ndcY = r.height > 0 ? (screen.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
    Vec3 local{ndcX * depth * tanHalf * effectiveAspect(), ndcY * depth * tanHalf, depth};
    return position + rotation * local;
}

Vec2 PerspectiveCamera::worldToScreen(Vec3 world) const {
    Rect r = pixelRect();
    Vec3 local = rotation.inverse() * (world - position);
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    // The plane through the camera has no projection, and dividing by its depth would give
    // infinities or NaN, so such points report the viewport's centre.
    if (std::fabs(local.z) < 1e-12f) return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    float ndcX = local.x / (local.z * tanHalf * effectiveAspect());
    float ndcY = local.y / (local.z * tanHalf);
    return {r.x + (ndcX + 1.0f) * 0.5f * r.width, r.y + (ndcY + 1.0f) * 0.5f * r.height};
}

// clipRect and fog are left as they are: buildDrawList sets clipRect again after each build, while
// nothing here writes fog.
void DrawList::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    order.clear();
    items.clear();
    scratch.entries.clear();
    scratch.view.clear();
}

// ---- building ----

namespace {

// Camera space: x right, y up, z the distance along the viewing direction.
struct OrthoProjection {
    Vec3 position;
    float scale, centreX, centreY, targetHeight;
    Rect rect;
    float nearDepth, farDepth;

    explicit OrthoProjection(const OrthoCamera& c)
        : position(c.position), scale(c.pixelsPerUnit()), targetHeight(static_cast<float>(c.pixelHeight)),
          rect(c.pixelRect()), nearDepth(c.nearClip), farDepth(c.farClip) {
        centreX = rect.x + rect.width * 0.5f;
        centreY = rect.y + rect.height * 0.5f;
    }
    bool usable() const { return scale > 0 && std::isfinite(scale) && rect.width > 0 && rect.height > 0; }
    Vec3 toView(Vec3 w) const { return w - position; }
    float sortDepth(Vec3 worldCentre) const { return worldCentre.z; }
    // The flip uses the height of the whole target, not of the viewport, because DrawVertex counts
    // y from the target's top. With centreY 480, scale 96 and height 960, a point one unit up
    // lands at 960 - 576 = 384.
    void toScreen(float vx, float vy, float, float& sx, float& sy) const {
        sx = centreX + vx * scale;
        sy = targetHeight - (centreY + vy * scale);
    }
    bool outside(Vec3 viewLo, Vec3 viewHi) const {
        return centreX + viewHi.x * scale < rect.x || centreX + viewLo.x * scale > rect.xMax() ||
               centreY + viewHi.y * scale < rect.y || centreY + viewLo.y * scale > rect.yMax();
    }
};

// Perspective counterpart of OrthoProjection, with the same members for build to call. The near
// distance is raised to at least 1e-4 because toScreen divides by depth, and a near clip of 0 or
// less would otherwise let vertices at or behind the camera reach it.
struct PerspectiveProjection {
    Vec3 position;
    Quaternion inverse;
    float tanHalfY, tanHalfX, targetHeight;
    Rect rect;
    float nearDepth, farDepth;

    explicit PerspectiveProjection(const PerspectiveCamera& c)
        : position(c.position), inverse(c.rotation.inverse()), targetHeight(static_cast<float>(c.pixelHeight)),
          rect(c.pixelRect()), nearDepth(std::max(c.nearClip, 1e-4f)), farDepth(c.farClip) {
        tanHalfY = std::tan(c.fieldOfView * 0.5f * kDegToRad);
        tanHalfX = tanHalfY * c.effectiveAspect();
    }
    bool usable() const { return tanHalfY > 0 && std::isfinite(tanHalfY) && rect.width > 0 && rect.height > 0; }
    Vec3 toView(Vec3 w) const { return inverse * (w - position); }
    float sortDepth(Vec3 worldCentre) const { return toView(worldCentre).z; }
    void toScreen(float vx, float vy, float depth, float& sx, float& sy) const {
        sx = rect.x + (vx / (depth * tanHalfX) + 1.0f) * 0.5f * rect.width;
        sy = targetHeight - (rect.y + (vy / (depth * tanHalfY) + 1.0f) * 0.5f * rect.height);
    }
    // The sides are not tested, so a mesh left or right of the view still gets vertices and an
    // entry in the list's order.
    bool outside(Vec3, Vec3) const { return false; }
};

// A vertex while triangles are cut: position (camera space, then screen), uv, colour in 0..255.
struct ClipVertex {
    float x, y, depth, u, v, r, g, b, a;
};

// Linear in whatever space the corners are in: camera space for the depth cuts, screen space for
// the period cuts.
ClipVertex lerp(const ClipVertex& p, const ClipVertex& q, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(p.x, q.x), mix(p.y, q.y), mix(p.depth, q.depth), mix(p.u, q.u), mix(p.v, q.v),
            mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
}

// A convex polygon. A triangle cut by two depth planes and four period lines has at most nine corners.
struct Polygon {
    std::array<ClipVertex, 16> corners;
    int count = 0;
    void push(const ClipVertex& c) {
        if (count < static_cast<int>(corners.size())) corners[static_cast<std::size_t>(count++)] = c;
    }
};

// Keeps the part of `in` where field >= bound (keepAbove) or field <= bound.
void clipHalf(const Polygon& in, Polygon& out, float ClipVertex::*field, float bound, bool keepAbove) {
    // Walks the edges p to q, the last one closing back to the first corner. `in` and `out` must
    // be different polygons, since `out` is emptied before `in` is read.
    out.count = 0;
    for (int i = 0; i < in.count; ++i) {
        const ClipVertex& p = in.corners[static_cast<std::size_t>(i)];
        const ClipVertex& q = in.corners[static_cast<std::size_t>((i + 1) % in.count)];
        // Signed distances, positive inside. For bound 1 with keepAbove and u going from 0.5 to
        // 1.5 they are -0.5 and 0.5: p is dropped and a corner is added at t = -0.5 / -1 = 0.5,
        // where u is 1.
        float dp = keepAbove ? p.*field - bound : bound - p.*field;
        float dq = keepAbove ? q.*field - bound : bound - q.*field;
        if (dp >= 0) out.push(p);
        if ((dp >= 0) != (dq >= 0)) out.push(lerp(p, q, dp / (dp - dq)));
    }
}

void clipRange(Polygon& poly, Polygon& spare, float ClipVertex::*field, float lo, float hi) {
    clipHalf(poly, spare, field, lo, true);
    clipHalf(spare, poly, field, hi, false);
}

// Small slack so that coordinates a rounding error past a period line do not cut a sliver.
constexpr float kPeriodSlack = 1e-4f;
// A triangle repeating its texture more often than this is drawn clamped instead of cut.
constexpr long kMaxPeriodsPerTriangle = 1024;

struct PeriodRange {
    long first, last;  // periods first..last-1
    long count() const { return last - first; }
};

// Coordinates 0..1 give floor(0.0001) = 0 and ceil(0.9999) = 1, one period; 0.25..2.5 covers
// periods 0 to 2. Without the slack, a hi of 1.00001 would open a second period for a sliver.
PeriodRange periods(float lo, float hi) {
    long first = static_cast<long>(std::floor(lo + kPeriodSlack));
    long last = static_cast<long>(std::ceil(hi - kPeriodSlack));
    // A span without extent on an integer line has first equal to last: lo = hi = 1 gives 1 and 1.
    // It is counted as period 1, so there is at least one to draw.
    if (last <= first) last = first + 1;
    return {first, last};
}

std::uint8_t toByte(float v) {
    // Written as a negation so that NaN also gives 0 instead of reaching the cast.
    if (!(v > 0)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v + 0.5f);
}

class Emitter {
public:
    Emitter(DrawList& out) : out_(out) {}

    void beginMesh(const Texture* texture) {
        // Only the last batch is compared, because draw order must hold: textures A, B, A make
        // three batches, while A, A, B make two.
        if (out_.batches.empty() || out_.batches.back().texture != texture) {
            out_.batches.push_back({texture, static_cast<std::uint32_t>(out_.indices.size()), 0});
        }
    }
    void endMesh() {
        auto& batch = out_.batches.back();
        // Counted from the batch's start, so a batch continued from earlier meshes covers theirs
        // too. One left empty is removed; the batch before it still ends at the current index
        // count, so the next mesh can extend it.
        batch.indexCount = static_cast<std::uint32_t>(out_.indices.size()) - batch.firstIndex;
        if (batch.indexCount == 0) out_.batches.pop_back();
    }

    void vertex(float x, float y, float u, float v, float periodU, float periodV, Color32 c) {
        // Shifting by the period brings u 2.25 in period 2 to 0.25. The clamp takes up the slack
        // of periods() and holds the edge texel where a triangle was left uncut. v is turned over
        // because DrawVertex counts it from the top row: 0.25 becomes 0.75.
        out_.vertices.push_back({x, y, std::clamp(u - periodU, 0.0f, 1.0f),
                                  1.0f - std::clamp(v - periodV, 0.0f, 1.0f), c});
    }

    void polygon(const Polygon& poly, float periodU, float periodV) {
        if (poly.count < 3) return;
        int base = static_cast<int>(out_.vertices.size());
        for (int i = 0; i < poly.count; ++i) {
            const ClipVertex& c = poly.corners[static_cast<std::size_t>(i)];
            vertex(c.x, c.y, c.u, c.v, periodU, periodV, {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
        }
        // A fan around corner 0, which is right only because the polygon is convex. Five corners
        // give three triangles.
        for (int i = 1; i + 1 < poly.count; ++i) {
            out_.indices.push_back(base);
            out_.indices.push_back(base + i);
            out_.indices.push_back(base + i + 1);
        }
    }

    // Cuts a screen-space polygon along the integer u and v lines and emits each piece shifted
    // into the 0..1 period.
    void wrapped(Polygon& poly) {
        float uLo = poly.corners[0].u, uHi = uLo, vLo = poly.corners[0].v, vHi = vLo;
        for (int i = 1; i < poly.count; ++i) {
            const ClipVertex& c = poly.corners[static_cast<std::size_t>(i)];
            uLo = std::min(uLo, c.u);
            uHi = std::max(uHi, c.u);
            vLo = std::min(vLo, c.v);
            vHi = std::max(vHi, c.v);
        }
        if (!std::isfinite(uLo) || !std::isfinite(uHi) || !std::isfinite(vLo) || !std::isfinite(vHi)) return;
        PeriodRange pu = periods(uLo, uHi), pv = periods(vLo, vHi);
        // Periods of 40 x 40 make 1600 cells, over the limit, so the triangle goes out whole,
        // shifted by its first periods.
        if ((pu.count() == 1 && pv.count() == 1) || pu.count() * pv.count() > kMaxPeriodsPerTriangle) {
            polygon(poly, static_cast<float>(pu.first), static_cast<float>(pv.first));
            return;
        }
        Polygon column, piece, spare;
        for (long cu = pu.first; cu < pu.last; ++cu) {
            // Each column starts from a fresh copy because clipRange overwrites its input. Cutting
            // by u first lets the v pieces reuse the column. With u 0..2 and v 0..3 there are up
            // to six pieces; cells the triangle misses end with fewer than three corners and are
            // ignored by polygon().
            column = poly;
            clipRange(column, spare, &ClipVertex::u, static_cast<float>(cu), static_cast<float>(cu + 1));
            if (column.count < 3) continue;
            for (long cv = pv.first; cv < pv.last; ++cv) {
                piece = column;
                clipRange(piece, spare, &ClipVertex::v, static_cast<float>(cv), static_cast<float>(cv + 1));
                polygon(piece, static_cast<float>(cu), static_cast<float>(cv));
            }
        }
    }

private:
    DrawList& out_;
};

// The projection supplies the camera-specific steps. Requests are filtered and measured before any
// is emitted, because the draw order is known only once all depths are sorted.
template <typename Projection>
void build(const Projection& projection, std::uint32_t cullingMask, std::span<const DrawRequest> requests,
           DrawList& out) {
    out.clear();
    if (!projection.usable()) return;
    auto& entries = out.scratch.entries;
    auto& view = out.scratch.view;

    // Transform once: camera-space vertices are kept for the emission pass.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const DrawRequest& request = requests[i];
        if (!request.mesh || !request.material || !(request.layerMask & cullingMask)) continue;
        const Mesh& mesh = *request.mesh;
        if (mesh.vertices.empty() || mesh.triangles.size() < 3) continue;
        std::size_t first = view.size();
        Vec3 worldLo{}, worldHi{}, viewLo{}, viewHi{};
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            Vec3 w = request.world.multiplyPoint(mesh.vertices[v]);
            Vec3 c = projection.toView(w);
            // Seeding from the first vertex matters: starting at zero would stretch each box to
            // include the origin.
            if (v == 0) {
                worldLo = worldHi = w;
                viewLo = viewHi = c;
            } else {
                worldLo = {std::min(worldLo.x, w.x), std::min(worldLo.y, w.y), std::min(worldLo.z, w.z)};
                worldHi = {std::max(worldHi.x, w.x), std::max(worldHi.y, w.y), std::max(worldHi.z, w.z)};
                viewLo = {std::min(viewLo.x, c.x), std::min(viewLo.y, c.y), std::min(viewLo.z, c.z)};
                viewHi = {std::max(viewHi.x, c.x), std::max(viewHi.y, c.y), std::max(viewHi.z, c.z)};
            }
            view.push_back(c);
        }
        float depth = projection.sortDepth((worldLo + worldHi) * 0.5f);
        // A NaN depth would break the strict ordering std::sort depends on, so such a request is
        // dropped before it gets an entry.
        bool finite = std::isfinite(depth) && std::isfinite(viewLo.x) && std::isfinite(viewLo.y) &&
                      std::isfinite(viewLo.z) && std::isfinite(viewHi.x) && std::isfinite(viewHi.y) &&
                      std::isfinite(viewHi.z);
        if (!finite || viewHi.z < projection.nearDepth || viewLo.z > projection.farDepth ||
            projection.outside(viewLo, viewHi)) {
            // Takes the rejected mesh's vertices off again, so view holds only those of requests
            // with an entry.
            view.resize(first);
            continue;
        }
        entries.push_back({request.sortingLayer, request.sortingOrder, depth, request.sequence, i, first, viewLo.z,
                           viewHi.z});
    }

    // std::sort is not stable, so the request index settles the last ties and the same input gives
    // the same order each time.
    std::sort(entries.begin(), entries.end(), [](const detail::DrawSortEntry& a, const detail::DrawSortEntry& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.request < b.request;
    });

    Emitter emit(out);
    for (const auto& entry : entries) {
        const DrawRequest& request = requests[entry.request];
        const Mesh& mesh = *request.mesh;
        const Material& material = *request.material;
        // Nothing below skips to the next entry, so order and items gain one element each per
        // request, even when all of its triangles are cut away.
        out.order.push_back(entry.request);
        const auto firstVertex = static_cast<std::uint32_t>(out.vertices.size());
        const auto firstIndex = static_cast<std::uint32_t>(out.indices.size());

        const Texture* texture = material.mainTexture.get();
        if (texture && texture->empty()) texture = nullptr;
        // Negative colour factors are cut to 0 but factors above 1 stay: a channel of 200 at 1.5
        // is 300 here and becomes 255 only in toByte.
        const float tint[4] = {std::max(material.color.r, 0.0f), std::max(material.color.g, 0.0f),
                               std::max(material.color.b, 0.0f), std::max(material.color.a, 0.0f)};
        const std::size_t vertexCount = mesh.vertices.size();
        const Vec3* positions = view.data() + entry.firstVertex;
        auto textureCoord = [&](std::size_t v) {
            if (!texture) return Vec2{};
            Vec2 uv = v < mesh.uv.size() ? mesh.uv[v] : Vec2{};
            return Vec2{uv.x * material.textureScale.x + material.textureOffset.x,
                        uv.y * material.textureScale.y + material.textureOffset.y};
        };
        auto colour = [&](std::size_t v) {
            Color32 c = v < mesh.colors.size() ? mesh.colors[v] : Color32{};
            return std::array<float, 4>{c.r * tint[0], c.g * tint[1], c.b * tint[2], c.a * tint[3]};
        };

        emit.beginMesh(texture);
        const auto& tris = mesh.triangles;
        const std::size_t triangleEnd = tris.size() - tris.size() % 3;
        // An index beyond the mesh's vertices costs only its own triangle; both paths below test
        // this before using the indices.
        auto valid = [&](std::size_t t) {
            return tris[t] < vertexCount && tris[t + 1] < vertexCount && tris[t + 2] < vertexCount;
        };

        // Most meshes lie inside the depth range with their coordinates in one period: their
        // vertices are shared between triangles as the mesh has them.
        bool inDepth = entry.minDepth >= projection.nearDepth && entry.maxDepth <= projection.farDepth;
        // An untextured mesh keeps these defaults and counts as one period. A mesh that crosses a
        // depth plane skips the test, since it goes triangle by triangle anyway.
        PeriodRange pu{0, 1}, pv{0, 1};
        bool onePeriod = true;
        if (texture && inDepth) {
            Vec2 lo = textureCoord(0), hi = lo;
            for (std::size_t v = 1; v < vertexCount; ++v) {
                Vec2 uv = textureCoord(v);
                lo = {std::min(lo.x, uv.x), std::min(lo.y, uv.y)};
                hi = {std::max(hi.x, uv.x), std::max(hi.y, uv.y)};
            }
            pu = periods(lo.x, hi.x);
            pv = periods(lo.y, hi.y);
            onePeriod = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y) &&
                        pu.count() == 1 && pv.count() == 1;
        }

        if (inDepth && onePeriod) {
            // Mesh indices count from the mesh's first vertex, so base moves them to where its
            // vertices start in the shared list. Vertices no triangle uses are emitted as well and
            // so can widen the item's bounds.
            int base = static_cast<int>(out.vertices.size());
            for (std::size_t v = 0; v < vertexCount; ++v) {
                float sx, sy;
                projection.toScreen(positions[v].x, positions[v].y, positions[v].z, sx, sy);
                Vec2 uv = textureCoord(v);
                auto c = colour(v);
                emit.vertex(sx, sy, uv.x, uv.y, static_cast<float>(pu.first), static_cast<float>(pv.first),
                            {toByte(c[0]), toByte(c[1]), toByte(c[2]), toByte(c[3])});
            }
            for (std::size_t t = 0; t < triangleEnd; t += 3) {
                if (!valid(t)) continue;
                out.indices.push_back(base + static_cast<int>(tris[t]));
                out.indices.push_back(base + static_cast<int>(tris[t + 1]));
                out.indices.push_back(base + static_cast<int>(tris[t + 2]));
            }
        } else {
            // Here each triangle gets corners of its own, as a cut can add or move them. Colours
            // stay floats until emission, so cuts interpolate the unrounded values.
            Polygon poly, spare;
            for (std::size_t t = 0; t < triangleEnd; t += 3) {
                if (!valid(t)) continue;
                poly.count = 0;
                for (int k = 0; k < 3; ++k) {
                    std::size_t v = tris[t + static_cast<std::size_t>(k)];
                    Vec2 uv = textureCoord(v);
                    auto c = colour(v);
                    poly.push({positions[v].x, positions[v].y, positions[v].z, uv.x, uv.y, c[0], c[1], c[2], c[3]});
                }
                // Cut before projecting: in a perspective view, points at or behind the camera
                // have no meaningful screen position to interpolate from.
                if (!inDepth) clipRange(poly, spare, &ClipVertex::depth, projection.nearDepth, projection.farDepth);
                if (poly.count < 3) continue;
                for (int k = 0; k < poly.count; ++k) {
                    ClipVertex& c = poly.corners[static_cast<std::size_t>(k)];
                    projection.toScreen(c.x, c.y, c.depth, c.x, c.y);
                }
                if (texture) emit.wrapped(poly);
                else emit.polygon(poly, 0, 0);
            }
        }
        emit.endMesh();
        DrawItem item{firstVertex, static_cast<std::uint32_t>(out.vertices.size()) - firstVertex, firstIndex,
                      static_cast<std::uint32_t>(out.indices.size()) - firstIndex, Rect{}};
        if (item.vertexCount > 0) {
            // The box covers what was emitted, after the depth cuts, and is not limited to the
            // viewport.
            float x0 = out.vertices[firstVertex].x, x1 = x0, y0 = out.vertices[firstVertex].y, y1 = y0;
            for (std::size_t v = firstVertex + 1; v < out.vertices.size(); ++v) {
                x0 = std::min(x0, out.vertices[v].x);
                x1 = std::max(x1, out.vertices[v].x);
                y0 = std::min(y0, out.vertices[v].y);
                y1 = std::max(y1, out.vertices[v].y);
            }
            item.bounds = {x0, y0, x1 - x0, y1 - y0};
        }
        out.items.push_back(item);
    }
}

// Turns the y-up rect over: for a viewport in the lower half of a 960 pixel target, yMax is 480
// and the top becomes 960 - 480 = 480.
Rect clipRectOf(const Rect& pixelRect, int targetHeight) {
    return {pixelRect.x, static_cast<float>(targetHeight) - pixelRect.yMax(), pixelRect.width, pixelRect.height};
}

}  // namespace

void buildDrawList(const OrthoCamera& camera, std::span<const DrawRequest> requests, DrawList& out) {
    build(OrthoProjection(camera), camera.cullingMask, requests, out);
    // Set even when the build drew nothing, so the list does not keep the rect of an earlier
    // camera.
    out.clipRect = clipRectOf(camera.pixelRect(), camera.pixelHeight);
}

void buildDrawList(const PerspectiveCamera& camera, std::span<const DrawRequest> requests, DrawList& out) {
    build(PerspectiveProjection(camera), camera.cullingMask, requests, out);
    out.clipRect = clipRectOf(camera.pixelRect(), camera.pixelHeight);
}

}  // namespace engine
