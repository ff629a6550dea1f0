#include "engine/components.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render/texture.h"
#include "engine/screen.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
int screenWidth = 540;
int screenHeight = 960;
unsigned screenChanges = 0;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
unsigned Screen::changes() { return screenChanges; }
void Screen::setSize(int w, int h) {
    if (w <= 0 || h <= 0 || (w == screenWidth && h == screenHeight)) return;
    screenWidth = w;
    screenHeight = h;
    ++screenChanges;
}

void Camera::describe(ClassInfo& info) {
    info.field("orthographic", &Camera::orthographic);
    info.field("orthographicSize", &Camera::orthographicSize);
    info.field("fieldOfView", &Camera::fieldOfView);
    info.field("nearClipPlane", &Camera::nearClipPlane);
    info.field("farClipPlane", &Camera::farClipPlane);
    info.field("depth", &Camera::depth);
    info.field("cullingMask", &Camera::cullingMask);
    info.field("rect", &Camera::rect);
    info.field("backgroundColor", &Camera::backgroundColor);
    info.field("clearBackground", &Camera::clearBackground);
}

void Camera::OnEnable() { enabledCameras().push_back(this); }
void Camera::OnDisable() { std::erase(enabledCameras(), this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = enabledCameras();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    auto all = allCameras();
    return all.empty() ? nullptr : all.front();
}

int Camera::pixelWidth() const { return std::max(1, static_cast<int>(rect.width * static_cast<float>(Screen::width()))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(rect.height * static_cast<float>(Screen::height()))); }

OrthoCamera Camera::orthoView() const {
    OrthoCamera c;
    c.pixelWidth = Screen::width();
    c.pixelHeight = Screen::height();
    c.orthographicSize = orthographicSize;
    c.position = transform().position();
    c.nearClip = nearClipPlane;
    c.farClip = farClipPlane;
    c.cullingMask = static_cast<std::uint32_t>(cullingMask);
    c.viewport = rect;
    return c;
}

PerspectiveCamera Camera::perspectiveView() const {
    PerspectiveCamera c;
    c.pixelWidth = Screen::width();
    c.pixelHeight = Screen::height();
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClipPlane;
    c.farClip = farClipPlane;
    c.position = transform().position();
    c.rotation = transform().rotation();
    c.cullingMask = static_cast<std::uint32_t>(cullingMask);
    c.viewport = rect;
    return c;
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    if (orthographic) return orthoView().screenToWorld({screen.x, screen.y}, screen.z);
    return perspectiveView().screenToWorld({screen.x, screen.y}, screen.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 cam = transform().position();
    if (orthographic) {
        Vec2 s = orthoView().worldToScreen(world);
        return {s.x, s.y, world.z - cam.z};
    }
    Vec2 s = perspectiveView().worldToScreen(world);
    Vec3 local = transform().rotation().inverse() * (world - cam);
    return {s.x, s.y, local.z};
}

void TrailRenderer::describe(ClassInfo& info) { info.field("time", &TrailRenderer::time); }

void MeshRenderer::describe(ClassInfo& info) {
    info.field("sortingLayer", &MeshRenderer::sortingLayer);
    info.field("sortingOrder", &MeshRenderer::sortingOrder);
}

void StaticMesh::describe(ClassInfo& info) {
    info.field("vertices", &StaticMesh::vertices);
    info.field("uv", &StaticMesh::uv);
    info.field("colors", &StaticMesh::colors);
    info.field("triangles", &StaticMesh::triangles);
    info.field("texture", &StaticMesh::texture);
    info.field("color", &StaticMesh::color);
    info.field("textureOffset", &StaticMesh::textureOffset);
    info.field("textureScale", &StaticMesh::textureScale);
    info.field("sortingOrder", &StaticMesh::sortingOrder);
}

void StaticMesh::Awake() {
    MeshRenderer* r = getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->mesh.clear();
    r->mesh.vertices = vertices;
    r->mesh.uv = uv;
    for (const Color& c : colors) r->mesh.colors.push_back(Color32::from(c));
    for (int i : triangles)
        if (i >= 0 && static_cast<std::size_t>(i) < vertices.size()) r->mesh.triangles.push_back(static_cast<std::uint32_t>(i));
    if (r->mesh.triangles.size() % 3 != 0) r->mesh.triangles.resize(r->mesh.triangles.size() / 3 * 3);
    auto material = std::make_shared<Material>();
    material->color = color;
    material->textureOffset = textureOffset;
    material->textureScale = textureScale;
    if (!texture.empty()) {
        material->mainTexture = TextureCache::shared().load(texture);
        if (!material->mainTexture) Console::error("StaticMesh on " + object().path() + ": no texture \"" + texture + "\"");
    }
    r->material = std::move(material);
    r->sortingOrder = sortingOrder;
}

}  // namespace engine

ENGINE_COMPONENT_NAMED(engine::StaticMesh, void, "StaticMesh")
ENGINE_COMPONENT_NAMED(engine::TrailRenderer, void, "TrailRenderer")
ENGINE_COMPONENT_NAMED(engine::Camera, void, "Camera")
ENGINE_COMPONENT_NAMED(engine::MeshRenderer, void, "MeshRenderer")
