#pragma once
// The little 3D physics the game needs: rays from a camera through a screen point, sphere and box
// colliders on object layers, and a ray cast that finds the nearest collider hit within a
// distance among the layers of a mask. No bodies, no forces: colliders only answer rays.
#include "engine/math.h"
#include "engine/object.h"

#include <optional>
#include <vector>

namespace engine {

class Camera;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Collider : public Behaviour {
public:
    Vec3 center;  // in the object's own space

    // The distance along the ray to the first point of the collider in front of the origin (0 when
    // the origin is inside); none when the ray misses.
    virtual std::optional<float> intersect(const Ray& ray) const = 0;

    // Enabled colliders on active objects, in the order they were enabled.
    static const std::vector<Collider*>& all();

    void OnEnable() override;
    void OnDisable() override;
};

// A sphere whose radius grows with the largest of the object's world scales.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    static void describe(class ClassInfo& info);
    std::optional<float> intersect(const Ray& ray) const override;
};

// A box of `size` about `center` that turns and scales with the object.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    static void describe(class ClassInfo& info);
    std::optional<float> intersect(const Ray& ray) const override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    float distance = 0;
};

namespace Physics {
// The nearest hit within maxDistance among colliders whose object's layer bit is in layerMask.
std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, int layerMask = -1);
}  // namespace Physics

// The ray from the camera through a screen point (pixels, origin bottom left): from the camera's
// position for a perspective camera, along the view from the point's place on the camera's plane
// for an orthographic one.
Ray screenPointToRay(const Camera& camera, Vec2 screen);

}  // namespace engine
