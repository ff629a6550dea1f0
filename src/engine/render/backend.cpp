#include "engine/render/backend.h"

#include "engine/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// Vertices go to SDL_RenderGeometryRaw as they are, with strides.
static_assert(sizeof(Color32) == sizeof(SDL_Color));
static_assert(offsetof(DrawVertex, y) == offsetof(DrawVertex, x) + sizeof(float));
static_assert(offsetof(DrawVertex, v) == offsetof(DrawVertex, u) + sizeof(float));

namespace {
void reportSdlError(const char* what) { Console::error(std::string("renderer: ") + what + ": " + SDL_GetError()); }
}  // namespace

std::unique_ptr<RenderBackend> RenderBackend::createHeadless(int width, int height) {
    std::unique_ptr<RenderBackend> backend(new RenderBackend());
    if (!backend->createSoftware(width, height)) return nullptr;
    return backend;
}

std::unique_ptr<RenderBackend> RenderBackend::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    std::unique_ptr<RenderBackend> backend(new RenderBackend());
    backend->window_ = window;
    backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!backend->renderer_) backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->renderer_) {
        reportSdlError("cannot create a renderer for the window");
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(backend->renderer_, SDL_BLENDMODE_BLEND);
    return backend;
}

RenderBackend::~RenderBackend() { destroyRenderer(); }

bool RenderBackend::createSoftware(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        reportSdlError("cannot create the offscreen surface");
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        reportSdlError("cannot create the software renderer");
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void RenderBackend::destroyRenderer() {
    // Textures belong to their renderer and go first.
    for (auto& [id, cached] : textures_) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
    textures_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

int RenderBackend::width() const {
    if (surface_) return surface_->w;
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderBackend::height() const {
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void RenderBackend::resize(int width, int height) {
    if (!headless()) return;
    if (surface_ && surface_->w == width && surface_->h == height) return;
    destroyRenderer();
    createSoftware(width, height);
}

void RenderBackend::beginFrame(Color clear) {
    if (!renderer_) return;
    dropUnusedTextures();
    Color32 c = Color32::from(clear);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RenderBackend::dropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* RenderBackend::textureFor(const Texture& texture) {
    auto [it, fresh] = textures_.try_emplace(texture.id());
    CachedTexture& cached = it->second;
    if (!fresh && cached.version == texture.version()) return cached.texture;

    const Image& image = texture.image();
    bool sameSize = false;
    if (cached.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(cached.texture, nullptr, nullptr, &w, &h);
        sameSize = w == image.width && h == image.height;
        if (!sameSize) {
            SDL_DestroyTexture(cached.texture);
            cached.texture = nullptr;
        }
    }
    cached.owner = texture.weak_from_this();
    cached.version = texture.version();
    if (image.empty()) return nullptr;
    if (!cached.texture) {
        cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                           image.height);
        if (!cached.texture) {
            reportSdlError(("cannot create texture '" + texture.name() + "'").c_str());
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(cached.texture, nullptr, image.rgba.data(), image.width * 4);
    return cached.texture;
}

void RenderBackend::drawTriangles(SDL_Texture* texture, const std::vector<DrawVertex>& vertices, const int* indices,
                                  std::uint32_t count) {
    if (count < 3) return;
    // SDL checks every vertex it is given on every call: hand it only the range this batch uses,
    // with the indices made relative to it.
    auto [lo, hi] = std::minmax_element(indices, indices + count);
    int first = *lo;
    if (first < 0 || *hi >= static_cast<int>(vertices.size())) return;
    rebased_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) rebased_[i] = indices[i] - first;
    const DrawVertex* base = vertices.data() + first;
    constexpr int stride = static_cast<int>(sizeof(DrawVertex));
    if (SDL_RenderGeometryRaw(renderer_, texture, &base->x, stride, reinterpret_cast<const SDL_Color*>(&base->color),
                              stride, &base->u, stride, *hi - first + 1, rebased_.data(), static_cast<int>(count),
                              sizeof(int)) != 0) {
        reportSdlError("geometry refused");
    }
}

void RenderBackend::draw(const DrawList& list) {
    if (!renderer_ || list.indices.empty()) return;
    const int w = width(), h = height();
    SDL_Rect clip{static_cast<int>(std::lround(list.clipRect.x)), static_cast<int>(std::lround(list.clipRect.y)),
                  static_cast<int>(std::lround(list.clipRect.width)), static_cast<int>(std::lround(list.clipRect.height))};
    // An empty rect is a list put together by hand: no clipping.
    bool clipped = clip.w > 0 && clip.h > 0 && (clip.x > 0 || clip.y > 0 || clip.x + clip.w < w || clip.y + clip.h < h);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    for (const DrawBatch& batch : list.batches) {
        if (static_cast<std::size_t>(batch.firstIndex) + batch.indexCount > list.indices.size()) continue;
        SDL_Texture* texture = nullptr;
        if (batch.texture) {
            texture = textureFor(*batch.texture);
            if (!texture) continue;
        }
        drawTriangles(texture, list.vertices, list.indices.data() + batch.firstIndex, batch.indexCount);
    }
    if (clipped) SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderBackend::drawLabel(const Label& label) {
    if (!renderer_) return;
    labelVertices_.clear();
    labelIndices_.clear();
    appendLabelGeometry(label, labelVertices_, labelIndices_);
    if (labelIndices_.empty()) return;
    drawTriangles(nullptr, labelVertices_, labelIndices_.data(), static_cast<std::uint32_t>(labelIndices_.size()));
}

void RenderBackend::endFrame() {
    if (!renderer_) return;
    if (window_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
}

Image RenderBackend::readPixels() {
    Image image;
    if (!renderer_) return image;
    int w = width(), h = height();
    if (w <= 0 || h <= 0) return image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
        reportSdlError("cannot read the pixels back");
        return {};
    }
    return image;
}

bool RenderBackend::saveScreenshot(const std::string& pngPath) {
    Image image = readPixels();
    if (image.empty()) return false;
    if (!image.savePng(pngPath)) {
        Console::error("renderer: cannot write " + pngPath);
        return false;
    }
    return true;
}

}  // namespace engine
