#include "engine/physics.h"

#include "engine/components.h"
#include "engine/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
std::vector<Collider*>& enabledColliders() {
    static std::vector<Collider*> colliders;
    return colliders;
}
}  // namespace

const std::vector<Collider*>& Collider::all() { return enabledColliders(); }
void Collider::OnEnable() { enabledColliders().push_back(this); }
void Collider::OnDisable() { std::erase(enabledColliders(), this); }

void SphereCollider::describe(ClassInfo& info) {
    info.field("center", &SphereCollider::center);
    info.field("radius", &SphereCollider::radius);
}

std::optional<float> SphereCollider::intersect(const Ray& ray) const {
    const Vec3 s = transform().lossyScale();
    const float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const Vec3 c = transform().transformPoint(center);
    const Vec3 oc = ray.origin - c;
    const float b = Vec3::dot(oc, ray.direction);
    const float cc = Vec3::dot(oc, oc) - r * r;
    if (cc <= 0) return 0.0f;  // inside
    const float disc = b * b - cc;
    if (disc < 0 || b > 0) return std::nullopt;
    return -b - std::sqrt(disc);
}

void BoxCollider::describe(ClassInfo& info) {
    info.field("center", &BoxCollider::center);
    info.field("size", &BoxCollider::size);
}

std::optional<float> BoxCollider::intersect(const Ray& ray) const {
    // Slabs in the object's own space; the hit is measured again in world space, which the
    // object's scale would otherwise distort.
    const Matrix4 toLocal = transform().worldToLocal();
    const Vec3 o = toLocal.multiplyPoint(ray.origin);
    const Vec3 d = toLocal.multiplyVector(ray.direction);
    const Vec3 lo = center - Vec3::scale(size, {0.5f, 0.5f, 0.5f});
    const Vec3 hi = center + Vec3::scale(size, {0.5f, 0.5f, 0.5f});
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < los[i] || os[i] > his[i]) return std::nullopt;
            continue;
        }
        float t1 = (los[i] - os[i]) / ds[i], t2 = (his[i] - os[i]) / ds[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    const Vec3 hit = transform().transformPoint(o + d * tmin);
    return Vec3::distance(hit, ray.origin);
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, int layerMask) {
    std::optional<RaycastHit> best;
    if (!(maxDistance >= 0) || ray.direction == Vec3{}) return best;
    for (Collider* c : Collider::all()) {
        const int layer = c->object().layer();
        if (layer < 0 || layer > 31 || !(static_cast<unsigned>(layerMask) & (1u << layer))) continue;
        auto d = c->intersect(ray);
        if (!d || *d > maxDistance || (best && *d >= best->distance)) continue;
        best = RaycastHit{c, ray.point(*d), *d};
    }
    return best;
}

Ray screenPointToRay(const Camera& camera, Vec2 screen) {
    // Orthographic views always look along +z.
    if (camera.orthographic) return {camera.screenToWorldPoint(Vec3(screen, 0)), {0, 0, 1}};
    const Vec3 forward = camera.transform().rotation() * Vec3{0, 0, 1};
    const Vec3 origin = camera.transform().position();
    Vec3 dir = (camera.screenToWorldPoint(Vec3(screen, 1)) - origin).normalized();
    return {origin, dir == Vec3{} ? forward : dir};
}

}  // namespace engine

ENGINE_COMPONENT_NAMED(engine::SphereCollider, void, "SphereCollider")
ENGINE_COMPONENT_NAMED(engine::BoxCollider, void, "BoxCollider")
