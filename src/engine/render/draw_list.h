#pragma once
// The per-camera draw list: what a camera sees, sorted, transformed to screen pixels and cut into
// batches that SDL_RenderGeometry replays as they are. Building it needs no SDL, so tests read
// the list itself.
//
// The rules, shared by every camera:
// - a request is drawn when it has a mesh and a material and its layer bit is in the camera's mask;
// - order: sorting layer, then order in layer, then the depth of the world bounds' centre, farther
//   first (for the orthographic camera: larger world z first; more negative z is nearer and drawn
//   later), then `sequence`, so ties keep scene order;
// - within a mesh, triangles in index order; either winding draws; no depth test;
// - colour is texel x vertex colour x material colour, alpha blended; untextured draws white texels;
// - texture coordinates are uv * textureScale + textureOffset with v = 0 at the image's bottom row;
//   outside 0..1 they repeat, which this layer does itself (SDL_RenderGeometry clamps): a triangle
//   within one period is shifted by whole periods, a larger one is cut along the integer lines.
#include "engine/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

struct Material {
    std::shared_ptr<Texture> mainTexture;  // null: white texels
    Color color{1, 1, 1, 1};
    Vec2 textureOffset;
    Vec2 textureScale{1, 1};
};

struct DrawRequest {
    const Mesh* mesh = nullptr;          // null draws nothing
    Matrix4 world;
    const Material* material = nullptr;  // null draws nothing
    int sortingLayer = 0;
    int sortingOrder = 0;
    std::uint32_t layerMask = 1;         // the object's layer as a bit
    std::uint64_t sequence = 0;          // scene order, for stable ties
};

// Both cameras draw into `viewport` (fractions of the target, origin bottom left) of a render
// target of pixelWidth x pixelHeight. Screen positions are target pixels, origin bottom left, y up.
struct OrthoCamera {
    int pixelWidth = 540;
    int pixelHeight = 960;
    float orthographicSize = 5;  // half the viewport's height in world units
    Vec3 position{0, 0, -10};    // looks along +z
    float nearClip = 0.3f;
    float farClip = 1000;
    std::uint32_t cullingMask = ~0u;
    Rect viewport{0, 0, 1, 1};

    Rect pixelRect() const;      // the viewport in target pixels
    float pixelsPerUnit() const;  // pixelRect().height / (2 orthographicSize)
    // `depth` is the distance in front of the camera: the result's z is position.z + depth.
    Vec3 screenToWorld(Vec2 screenPixelsYUp, float depth = 0) const;
    Vec2 worldToScreen(Vec3 world) const;
};

struct PerspectiveCamera {
    int pixelWidth = 540;
    int pixelHeight = 960;
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 0;        // width / height; 0 takes the pixel rect's
    float nearClip = 0.3f;
    float farClip = 1000;
    Vec3 position;
    Quaternion rotation;     // looks along rotation * +z with rotation * +y up
    std::uint32_t cullingMask = ~0u;
    Rect viewport{0, 0, 1, 1};

    Rect pixelRect() const;
    float effectiveAspect() const;
    // `depth` is the distance along the viewing direction.
    Vec3 screenToWorld(Vec2 screenPixelsYUp, float depth) const;
    Vec2 worldToScreen(Vec3 world) const;  // a point behind the camera gives no useful position
};

struct DrawVertex {
    float x, y;     // target pixels, origin top left, y down, as SDL wants them
    float u, v;     // 0..1 inside the texture, v = 0 at the image's top row
    Color32 color;
};

struct DrawBatch {
    const Texture* texture;  // null: untextured
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

namespace detail {
struct DrawSortEntry {
    int sortingLayer;
    int sortingOrder;
    float depth;
    std::uint64_t sequence;
    std::size_t request;
    std::size_t firstVertex;  // into DrawScratch::view
    float minDepth, maxDepth;
};
// Buffers kept between frames so that a warmed-up list builds without allocating.
struct DrawScratch {
    std::vector<DrawSortEntry> entries;
    std::vector<Vec3> view;  // every visible request's vertices in camera space
};
}  // namespace detail

// One drawn request's share of the list: its vertices and indices are contiguous, and `bounds` is
// the screen box its vertices span (target pixels, origin top left; empty when it emitted none).
struct DrawItem {
    std::uint32_t firstVertex, vertexCount;
    std::uint32_t firstIndex, indexCount;
    Rect bounds;
};

struct DrawList {
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;        // three per triangle, into vertices
    std::vector<DrawBatch> batches;  // consecutive triangles of one texture share a batch
    std::vector<std::size_t> order;  // indices of the requests drawn, in draw order
    std::vector<DrawItem> items;     // one per entry of `order`
    Rect clipRect;                   // the camera's viewport in target pixels, origin top left; empty: none
    bool fog = false;                // RenderSettings::fog while the list was built
    detail::DrawScratch scratch;

    void clear();  // keeps the capacity
};

// Requests wholly outside the camera's depth range or (orthographic) its viewport are left out
// of `order`; triangles that cross the near or far plane are cut there.
void buildDrawList(const OrthoCamera& camera, std::span<const DrawRequest> requests, DrawList& out);
void buildDrawList(const PerspectiveCamera& camera, std::span<const DrawRequest> requests, DrawList& out);

}  // namespace engine
