#pragma once
// Triangle meshes as plain data, and the axis-aligned boxes that bound them.
// A mesh is y up in its own space; the renderer transforms it by a world matrix.
#include "engine/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Axis-aligned box by centre and half-size. Hit tests look at x and y only: the scene is flat and
// depth only orders what is drawn.
struct Bounds {
    Vec3 center;
    Vec3 extents;

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    // Inclusive of the edges; z is ignored.
    bool contains(Vec3 point) const {
        return point.x >= center.x - extents.x && point.x <= center.x + extents.x &&
               point.y >= center.y - extents.y && point.y <= center.y + extents.y;
    }
    bool operator==(const Bounds&) const = default;

    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // The smallest box holding every point; no points give a zero-size box at the origin.
    static Bounds fromPoints(std::span<const Vec3> points);
};

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;               // empty, or one per vertex; missing entries read as (0, 0)
    std::vector<Color32> colors;        // empty, or one per vertex; missing entries read as white
    std::vector<std::uint32_t> triangles;  // three vertex indices per triangle, either winding

    void clear();
    Bounds localBounds() const;
    // The world box of the transformed vertices; an empty mesh gives a zero-size box at the
    // transformed origin (where its object is).
    Bounds worldBounds(const Matrix4& world) const;
};

}  // namespace engine
