#include "engine/render/mesh.h"

namespace engine {

Bounds Bounds::fromPoints(std::span<const Vec3> points) {
    if (points.empty()) return {};
    Vec3 lo = points.front(), hi = points.front();
    for (const Vec3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return fromMinMax(lo, hi);
}

void Mesh::clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
}

Bounds Mesh::localBounds() const { return Bounds::fromPoints(vertices); }

Bounds Mesh::worldBounds(const Matrix4& world) const {
    if (vertices.empty()) return {world.multiplyPoint({}), {}};
    Vec3 first = world.multiplyPoint(vertices.front());
    Vec3 lo = first, hi = first;
    for (const Vec3& v : vertices) {
        Vec3 p = world.multiplyPoint(v);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::fromMinMax(lo, hi);
}

}  // namespace engine
