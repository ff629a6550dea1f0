#include "engine/render_system.h"

#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/screen.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
RenderSystem* currentSystem = nullptr;

// A quick 64-bit mix of words; signatures only need to tell pictures apart.
struct Signature {
    std::uint64_t value = 0x9E3779B97F4A7C15ull;
    void add(std::uint64_t word) {
        value = (value ^ word) * 0xBF58476D1CE4E5B9ull;
        value ^= value >> 31;
    }
    void add(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(std::uint64_t{bits});
    }
    void add(Color c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const Rect& r) {
        add(r.x);
        add(r.y);
        add(r.width);
        add(r.height);
    }
    void addBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::uint64_t word;
        for (; size >= 8; size -= 8, p += 8) {
            std::memcpy(&word, p, 8);
            add(word);
        }
        word = 0;
        std::memcpy(&word, p, size);
        add(word ^ (std::uint64_t{size} << 56));
    }
};

// Whether the item's texels are stretched or squeezed on the way to the screen (its box against the
// texels it spans, in the size the renderer holds).
bool drawnScaled(const DrawList& list, const DrawItem& item, int textureWidth, int textureHeight, int shrink) {
    for (int i = 0; i < shrink; ++i) {
        textureWidth = (textureWidth + 1) / 2;
        textureHeight = (textureHeight + 1) / 2;
    }
    float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (std::uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
        u0 = std::min(u0, list.vertices[v].u);
        u1 = std::max(u1, list.vertices[v].u);
        v0 = std::min(v0, list.vertices[v].v);
        v1 = std::max(v1, list.vertices[v].v);
    }
    const auto differs = [](float texels, float pixels) { return std::abs(texels - pixels) > 0.01f * std::max(pixels, 1.0f); };
    return differs((u1 - u0) * static_cast<float>(textureWidth), item.bounds.width) ||
           differs((v1 - v0) * static_cast<float>(textureHeight), item.bounds.height);
}

bool sameLabel(const Label& a, const Label& b) {
    return a.rect == b.rect && a.text == b.text && a.fontSize == b.fontSize && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a && a.align == b.align;
}

bool sameLabels(const std::vector<Label>& a, const std::vector<Label>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameLabel(a[i], b[i])) return false;
    return true;
}
}  // namespace

RenderSystem::~RenderSystem() {
    if (currentSystem == this) currentSystem = nullptr;
}

RenderSystem* RenderSystem::current() { return currentSystem; }
void RenderSystem::makeCurrent() { currentSystem = this; }

void RenderSystem::label(const Label& l) {
    if (currentSystem) currentSystem->labels_.push_back(l);
}

namespace {
std::vector<CameraRenderListener*>& cameraListeners() {
    static std::vector<CameraRenderListener*> listeners;
    return listeners;
}
}  // namespace

void RenderSystem::addCameraListener(CameraRenderListener* listener) {
    auto& list = cameraListeners();
    if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void RenderSystem::removeCameraListener(CameraRenderListener* listener) { std::erase(cameraListeners(), listener); }

void RenderSystem::render(const Runtime& runtime) {
    requests_.clear();
    std::uint64_t sequence = 0;
    runtime.forEachObject(
        [&](SceneObject& obj) {
            for (std::size_t i = 0; i < obj.componentCount(); ++i) {
                auto* r = dynamic_cast<MeshRenderer*>(obj.component(i));
                if (!r || !r->enabled() || !r->material || r->mesh.triangles.empty()) continue;
                DrawRequest req;
                req.mesh = &r->mesh;
                req.world = obj.transform().localToWorld();
                req.material = r->material.get();
                req.sortingLayer = r->sortingLayer;
                req.sortingOrder = r->sortingOrder;
                req.layerMask = 1u << (static_cast<unsigned>(obj.layer()) & 31u);
                req.sequence = sequence++;
                requests_.push_back(req);
            }
        },
        true);

    auto cameras = Camera::allCameras();
    // A camera drawing into a texture does not draw on the screen (and cannot draw into it here).
    std::erase_if(cameras, [](const Camera* c) { return c->targetTexture != nullptr; });
    if (lists_.size() < cameras.size()) lists_.resize(cameras.size());
    for (std::size_t i = cameras.size(); i < lists_.size(); ++i) lists_[i].clear();
    lists_.resize(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        Camera* cam = cameras[i];
        // A copy: a listener may add or remove listeners.
        const std::vector<CameraRenderListener*> listeners = cameraListeners();
        for (CameraRenderListener* l : listeners) l->OnPreRender(*cam);
        if (cam->orthographic) buildDrawList(cam->orthoView(), requests_, lists_[i]);
        else buildDrawList(cam->perspectiveView(), requests_, lists_[i]);
        lists_[i].fog = RenderSettings::fog;
        for (CameraRenderListener* l : listeners) l->OnPostRender(*cam);
    }

    presented_ = false;
    framePending_ = false;
    cameraDamage_.clear();
    frameDamage_.clear();
    capturing_ = !captures_.empty();
    if (!backend_ || !(replay || capturing_)) return;
    // The lowest camera clears the screen with its background colour.
    frameClear_ = cameras.empty() ? clearColor : cameras.front()->backgroundColor;
    planTextures();
    findDamage(backend_->width(), backend_->height());
    framePending_ = true;
    if (cameraDamage_.empty()) return;
    prepareTextures();
    for (const PixelRect& r : cameraDamage_.rects()) replayRegion(r);
    shownStamp_ = backend_->contentStamp();
}

// How small each texture may be kept: the most it is magnified anywhere this frame decides. A
// copy already held smaller than that is kept, so a texture is not uploaded again for a frame or
// two of a card lifted up; a larger need replaces it (and its items count as changed).
void RenderSystem::planTextures() {
    texelsPerPixel_.clear();
    for (const auto& list : lists_) {
        for (std::size_t j = 0; j < list.order.size() && j < list.items.size(); ++j) {
            const Texture* t = requests_[list.order[j]].material->mainTexture.get();
            const DrawItem& item = list.items[j];
            if (!t || t->empty() || item.vertexCount == 0) continue;
            float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
            for (std::uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
                u0 = std::min(u0, list.vertices[v].u);
                u1 = std::max(u1, list.vertices[v].u);
                v0 = std::min(v0, list.vertices[v].v);
                v1 = std::max(v1, list.vertices[v].v);
            }
            float ratio = 1e9f;
            if (item.bounds.width >= 1 && u1 > u0) ratio = std::min(ratio, (u1 - u0) * t->width() / item.bounds.width);
            if (item.bounds.height >= 1 && v1 > v0) ratio = std::min(ratio, (v1 - v0) * t->height() / item.bounds.height);
            auto [at, fresh] = texelsPerPixel_.try_emplace(t, ratio);
            if (!fresh) at->second = std::min(at->second, ratio);
        }
    }
    shrink_.clear();
    for (const auto& [t, ratio] : texelsPerPixel_) {
        // Kept at two texels or more per pixel after halving: a glyph's edge smeared by the
        // averaging stays inside its pixel.
        int allowed = 0;
        while (allowed < 2 && ratio >= static_cast<float>(4 << allowed)) ++allowed;
        const int held = backend_->uploadedShrink(*t);
        const int shrink = held >= 0 && held <= allowed ? held : allowed;
        shrink_.emplace(t, shrink);
        backend_->plan(*t, shrink);
    }
}

void RenderSystem::findDamage(int width, int height) {
    Signature scene;
    scene.add(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
    scene.add(frameClear_);
    scene.add(std::uint64_t{lists_.size()});
    for (const auto& list : lists_) scene.add(list.clipRect);

    current_.clear();
    for (std::size_t camera = 0; camera < lists_.size(); ++camera) {
        const DrawList& list = lists_[camera];
        for (std::size_t j = 0; j < list.order.size() && j < list.items.size(); ++j) {
            const DrawRequest& request = requests_[list.order[j]];
            const DrawItem& item = list.items[j];
            Signature key;
            key.add(std::uint64_t{camera});
            key.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(request.mesh)));
            Signature look;
            look.addBytes(list.vertices.data() + item.firstVertex, item.vertexCount * sizeof(DrawVertex));
            for (std::uint32_t i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i)
                look.add(static_cast<std::uint64_t>(list.indices[i] - static_cast<int>(item.firstVertex)));
            bool scaled = false;
            if (const Texture* t = request.material->mainTexture.get(); t && !t->empty()) {
                look.add(t->id());
                look.add(t->version());
                int shrink = 0;
                if (auto s = shrink_.find(t); s != shrink_.end()) shrink = s->second;
                look.add(std::uint64_t(shrink));
                scaled = drawnScaled(list, item, t->width(), t->height(), shrink);
            }
            const PixelRect rect = item.vertexCount ? PixelRect::covering(item.bounds, width, height) : PixelRect{};
            current_.push_back({key.value, look.value, rect, scaled});
        }
    }

    bool full = !damageTracking || shownStamp_ != backend_->contentStamp() || scene.value != shownScene_;
    if (!full) {
        matched_.assign(shown_.size(), 0);
        // Unchanged items must keep their order among themselves, or what overlaps them would
        // change where nothing was damaged.
        std::size_t previous = 0;
        bool first = true;
        for (const Drawn& now : current_) {
            auto at = shownAt_.find(now.key);
            if (at == shownAt_.end()) {
                cameraDamage_.add(now.rect);
                continue;
            }
            const Drawn& before = shown_[at->second];
            matched_[at->second] = 1;
            if (before.signature != now.signature || before.rect != now.rect) {
                cameraDamage_.add(before.rect);
                cameraDamage_.add(now.rect);
                continue;
            }
            if (!first && at->second < previous) {
                full = true;
                break;
            }
            previous = at->second;
            first = false;
        }
        if (!full)
            for (std::size_t k = 0; k < shown_.size(); ++k)
                if (!matched_[k]) cameraDamage_.add(shown_[k].rect);
        // SDL's rasteriser draws an upright textured quad as a scaled copy, and a scaled copy cut
        // by the clip picks its texels a little differently: such items are drawn whole or not at
        // all, so damage grows over every one it cuts.
        for (bool grew = !cameraDamage_.empty(); grew && !full;) {
            grew = false;
            for (const Drawn& now : current_) {
                if (!now.scaled || now.rect.empty()) continue;
                for (const PixelRect& r : cameraDamage_.rects()) {
                    if (!r.intersected(now.rect).empty() && !r.contains(now.rect)) {
                        cameraDamage_.add(now.rect);
                        grew = true;
                        break;
                    }
                }
            }
            if (cameraDamage_.area() * 2 > std::int64_t{width} * height) full = true;
        }
        // Past half the target, one pass over all of it costs less than many clipped ones.
        if (cameraDamage_.area() * 2 > std::int64_t{width} * height) full = true;
    }
    if (full) {
        cameraDamage_.clear();
        cameraDamage_.add({0, 0, width, height});
    }
    shown_.swap(current_);
    shownAt_.clear();
    for (std::size_t k = 0; k < shown_.size(); ++k) shownAt_.emplace(shown_[k].key, k);
    shownScene_ = scene.value;
}

void RenderSystem::replayRegion(const PixelRect& rect) {
    backend_->beginRegion(rect, frameClear_);
    for (const auto& list : lists_) backend_->draw(list);
}

bool RenderSystem::needsUpload(const Texture& texture) const {
    const int held = backend_->uploadedShrink(texture);
    auto planned = shrink_.find(&texture);
    return held < 0 || (planned != shrink_.end() && held > planned->second);
}

// Every texture the lists use goes to the renderer before anything is drawn, the ones still to be
// decoded side by side (the first picture needs several sheets). Uploading them all, not only those
// under this frame's damage, keeps what the renderer holds independent of what was damaged.
void RenderSystem::prepareTextures() {
    std::vector<const Texture*> used, pending;
    for (const auto& list : lists_)
        for (const DrawBatch& batch : list.batches)
            if (batch.texture && std::find(used.begin(), used.end(), batch.texture) == used.end())
                used.push_back(batch.texture);
    for (const Texture* t : used)
        if (!t->decoded() && needsUpload(*t)) pending.push_back(t);
    if (pending.size() > 1) Texture::decodeAll(pending);
    for (const Texture* t : used) backend_->upload(*t);
    // The decoded sheets are gone again once uploaded; hand their memory back to the system (the
    // workers' allocator arenas would otherwise keep it).
    if (!pending.empty()) malloc_trim(0);
}

void RenderSystem::requestCapture(std::string pngPath, std::function<void(bool)> done) {
    captures_.push_back({std::move(pngPath), std::move(done)});
}

void RenderSystem::drawLabels() {
    if (backend_ && (replay || capturing_) && framePending_) {
        const int width = backend_->width(), height = backend_->height();
        std::vector<PixelRect> rects;
        rects.reserve(labels_.size());
        for (const auto& l : labels_) {
            labelVertices_.clear();
            labelIndices_.clear();
            appendLabelGeometry(l, labelVertices_, labelIndices_);
            PixelRect box;
            for (const DrawVertex& v : labelVertices_)
                box = box.united(PixelRect::covering(Rect{v.x, v.y, 0, 0}, width, height));
            rects.push_back(box);
        }
        frameDamage_ = cameraDamage_;
        if (!damageTracking || shownStamp_ != backend_->contentStamp() || !sameLabels(labels_, shownLabels_)) {
            for (const auto& r : shownLabelRects_) frameDamage_.add(r);
            for (const auto& r : rects) frameDamage_.add(r);
        }
        for (const PixelRect& r : frameDamage_.rects()) {
            const auto& drawn = cameraDamage_.rects();
            if (std::find(drawn.begin(), drawn.end(), r) == drawn.end()) replayRegion(r);
            else backend_->restrictTo(r);
            for (const auto& l : labels_) backend_->drawLabel(l);
        }
        if (!frameDamage_.empty()) {
            backend_->present(frameDamage_.rects());
            presented_ = true;
        }
        shownLabels_ = labels_;
        shownLabelRects_ = std::move(rects);
        shownStamp_ = backend_->contentStamp();
        framePending_ = false;
    }
    lastLabels_.swap(labels_);
    labels_.clear();
    if (capturing_) {
        capturing_ = false;
        auto captures = std::move(captures_);
        captures_.clear();
        for (Capture& c : captures) {
            const bool ok = backend_ && backend_->saveScreenshot(c.path);
            if (c.done) c.done(ok);
        }
    }
}

std::size_t RenderSystem::drawnCount() const {
    std::size_t n = 0;
    for (const auto& l : lists_) n += l.order.size();
    return n;
}

}  // namespace engine
