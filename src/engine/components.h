#pragma once
// The runtime's own components: cameras and mesh renderers.
#include "engine/object.h"
#include "engine/render/draw_list.h"

#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

// A camera looking along +z. Orthographic cameras map orthographicSize world units to half the
// screen's height; the 2D cameras of the game are orthographic, the 3D list may hold perspective ones.
class Camera : public Behaviour {
public:
    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;             // cameras draw in increasing depth
    int cullingMask = -1;        // a bit per object layer
    Rect rect{0, 0, 1, 1};       // the viewport as a fraction of the screen
    Color backgroundColor{0, 0, 0, 1};
    bool clearBackground = false;  // the lowest camera always clears
    // A camera with a target draws into it instead of the screen. The renderer cannot draw into a
    // texture, so such a camera draws nothing at all (see RenderTexture).
    std::shared_ptr<RenderTexture> targetTexture;

    static void describe(class ClassInfo& info);

    int pixelWidth() const;
    int pixelHeight() const;
    // Screen points are pixels from the bottom left; z is the distance along the view (ignored when
    // orthographic, where the result lies in the camera's z plane + z).
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToScreenPoint(Vec3 world) const;

    OrthoCamera orthoView() const;
    PerspectiveCamera perspectiveView() const;

    // Enabled cameras on active objects, by depth (ties in scene order).
    static std::vector<Camera*> allCameras();
    static Camera* main();  // the first of allCameras(), or null

    void OnEnable() override;
    void OnDisable() override;
};

class MeshRenderer : public Behaviour {
public:
    Mesh mesh;
    std::shared_ptr<Material> material;  // may be shared between renderers (an atlas sheet)
    int sortingLayer = 0;
    int sortingOrder = 0;

    static void describe(class ClassInfo& info);

    // The world box of the transformed mesh.
    Bounds bounds() const { return mesh.worldBounds(transform().localToWorld()); }
};

}  // namespace engine

namespace engine {

// A mesh given literally in scene data, drawn by the MeshRenderer on the same object (added when
// missing). Useful for backgrounds, test scenes and simple shapes.
class StaticMesh : public Behaviour {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    std::string texture;  // resource path without extension; empty draws untextured
    Color color{1, 1, 1, 1};
    Vec2 textureOffset;
    Vec2 textureScale{1, 1};
    int sortingOrder = 0;

    static void describe(class ClassInfo& info);
    void Awake() override;
};

}  // namespace engine

namespace engine {

// A finger trail's settings. Nothing draws trails yet; the component keeps how long a trail lasts
// (negative: hidden) for the parts that switch it.
class TrailRenderer : public Behaviour {
public:
    float time = 5;
    static void describe(class ClassInfo& info);
};

}  // namespace engine
