#include "engine/render/backend.h"

#include "engine/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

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
    SDL_RendererInfo info{};
    backend->software_ = SDL_GetRendererInfo(backend->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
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
    software_ = true;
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
    // The renderer has its own copy now; a texture read from a file can decode again if needed.
    texture.releasePixels();
    return cached.texture;
}

namespace {

// SDL's software triangle rasteriser reads outside the texture when one textured triangle spans a
// large part of the screen (garbage on screen, or a crash), while its scaled copy of an upright
// rectangle and smaller triangles are drawn right. So under the software renderer a large upright
// textured rectangle (a background, an overlay, a dialog panel) is drawn as a copy, and any other
// large triangle is cut into pieces. Everything else stays on the rasteriser, whose neighbouring
// triangles meet without seams.
constexpr float kLarge = 512;        // screen pixels, both across and down
constexpr float kLargestPiece = 256;  // what a large triangle is cut down to

// How far the triangle reaches across and down, in screen pixels.
std::pair<float, float> extent(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    const auto [x0, x1] = std::minmax({a.x, b.x, c.x});
    const auto [y0, y1] = std::minmax({a.y, b.y, c.y});
    return {x1 - x0, y1 - y0};
}

bool isLarge(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    const auto [w, h] = extent(a, b, c);
    return w > kLarge && h > kLarge;
}

bool isPiece(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    const auto [w, h] = extent(a, b, c);
    return w <= kLargestPiece && h <= kLargestPiece;
}

DrawVertex midpoint(const DrawVertex& a, const DrawVertex& b) {
    auto mix = [](std::uint8_t p, std::uint8_t q) { return static_cast<std::uint8_t>((p + q + 1) / 2); };
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f,
            {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)}};
}

float lengthSquared(const DrawVertex& a, const DrawVertex& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Halves the triangle across its longest edge until every piece is small; the winding is kept.
void split(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, std::vector<DrawVertex>& out, int depth) {
    if (depth == 0 || isPiece(a, b, c)) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
        return;
    }
    const float ab = lengthSquared(a, b), bc = lengthSquared(b, c), ca = lengthSquared(c, a);
    if (ab >= bc && ab >= ca) {
        const DrawVertex m = midpoint(a, b);
        split(a, m, c, out, depth - 1);
        split(m, b, c, out, depth - 1);
    } else if (bc >= ca) {
        const DrawVertex m = midpoint(b, c);
        split(a, b, m, out, depth - 1);
        split(a, m, c, out, depth - 1);
    } else {
        const DrawVertex m = midpoint(c, a);
        split(a, b, m, out, depth - 1);
        split(m, b, c, out, depth - 1);
    }
}

bool sameColour(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// An upright rectangle drawn as a copy: where on the screen, which texels, which way round.
struct Copy {
    SDL_Rect target;
    SDL_Rect source;
    int flip = SDL_FLIP_NONE;
    Color32 color;
};

// Two triangles that make an upright rectangle with an upright, whole-texel image of one colour.
std::optional<Copy> asCopy(const DrawVertex* corners[6], int textureWidth, int textureHeight) {
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    for (int i = 0; i < 6; ++i) {
        const DrawVertex& c = *corners[i];
        if (!sameColour(c.color, corners[0]->color)) return std::nullopt;
        if (!std::count(xs, xs + nx, c.x)) {
            if (nx == 2) return std::nullopt;
            xs[nx++] = c.x;
        }
        if (!std::count(ys, ys + ny, c.y)) {
            if (ny == 2) return std::nullopt;
            ys[ny++] = c.y;
        }
    }
    if (nx != 2 || ny != 2) return std::nullopt;
    if (xs[0] > xs[1]) std::swap(xs[0], xs[1]);
    if (ys[0] > ys[1]) std::swap(ys[0], ys[1]);
    // u must follow x alone and v follow y alone; the two triangles must cover all four corners.
    float u[2] = {NAN, NAN}, v[2] = {NAN, NAN};
    bool seen[2][2] = {};
    for (int i = 0; i < 6; ++i) {
        const DrawVertex& c = *corners[i];
        const int ix = c.x == xs[1], iy = c.y == ys[1];
        if (std::isnan(u[ix])) u[ix] = c.u;
        if (std::isnan(v[iy])) v[iy] = c.v;
        if (u[ix] != c.u || v[iy] != c.v) return std::nullopt;
        seen[ix][iy] = true;
    }
    if (!(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1])) return std::nullopt;
    Copy copy;
    // The pixels whose centres the two triangles cover, so the copy meets its neighbours without a
    // gap or an overlap.
    const int x0 = static_cast<int>(std::lround(xs[0])), x1 = static_cast<int>(std::lround(xs[1]));
    const int y0 = static_cast<int>(std::lround(ys[0])), y1 = static_cast<int>(std::lround(ys[1]));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    copy.target = {x0, y0, x1 - x0, y1 - y0};
    const float left = std::min(u[0], u[1]) * textureWidth, right = std::max(u[0], u[1]) * textureWidth;
    const float top = std::min(v[0], v[1]) * textureHeight, bottom = std::max(v[0], v[1]) * textureHeight;
    auto whole = [](float t) { return std::abs(t - std::round(t)) < 0.01f; };
    if (!whole(left) || !whole(right) || !whole(top) || !whole(bottom)) return std::nullopt;
    copy.source = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                   static_cast<int>(std::lround(right - left)), static_cast<int>(std::lround(bottom - top))};
    if (copy.source.w <= 0 || copy.source.h <= 0 || copy.source.x < 0 || copy.source.y < 0 ||
        copy.source.x + copy.source.w > textureWidth || copy.source.y + copy.source.h > textureHeight)
        return std::nullopt;
    if (u[0] > u[1]) copy.flip |= SDL_FLIP_HORIZONTAL;
    if (v[0] > v[1]) copy.flip |= SDL_FLIP_VERTICAL;
    copy.color = corners[0]->color;
    return copy;
}

}  // namespace

void RenderBackend::drawTriangles(SDL_Texture* texture, const std::vector<DrawVertex>& vertices, const int* indices,
                                  std::uint32_t count) {
    if (count < 3) return;
    const int size = static_cast<int>(vertices.size());
    auto valid = [&](std::uint32_t i) {
        return indices[i] >= 0 && indices[i + 1] >= 0 && indices[i + 2] >= 0 && indices[i] < size &&
               indices[i + 1] < size && indices[i + 2] < size;
    };
    auto large = [&](std::uint32_t i) {
        return valid(i) && isLarge(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
    };
    bool anyLarge = false;
    if (software_ && texture)
        for (std::uint32_t i = 0; i + 2 < count && !anyLarge; i += 3) anyLarge = large(i);
    if (!anyLarge) {
        submit(texture, vertices, indices, count);
        return;
    }
    int textureWidth = 0, textureHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    // The batch in its order: small triangles gathered into runs, large rectangles copied between
    // them, other large triangles cut up into the runs.
    pieces_.clear();
    auto flush = [&] {
        if (pieces_.empty()) return;
        pieceIndices_.resize(pieces_.size());
        for (std::size_t i = 0; i < pieceIndices_.size(); ++i) pieceIndices_[i] = static_cast<int>(i);
        submit(texture, pieces_, pieceIndices_.data(), static_cast<std::uint32_t>(pieceIndices_.size()));
        pieces_.clear();
    };
    for (std::uint32_t i = 0; i + 2 < count; i += 3) {
        if (!valid(i)) continue;
        if (i + 5 < count && large(i) && valid(i + 3)) {
            const DrawVertex* corners[6];
            for (int k = 0; k < 6; ++k) corners[k] = &vertices[indices[i + k]];
            if (const std::optional<Copy> copy = asCopy(corners, textureWidth, textureHeight)) {
                flush();
                SDL_SetTextureColorMod(texture, copy->color.r, copy->color.g, copy->color.b);
                SDL_SetTextureAlphaMod(texture, copy->color.a);
                if (SDL_RenderCopyEx(renderer_, texture, &copy->source, &copy->target, 0, nullptr,
                                      static_cast<SDL_RendererFlip>(copy->flip)) != 0)
                    reportSdlError("copy refused");
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture, 255);
                i += 3;  // both triangles
                continue;
            }
        }
        const DrawVertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        if (isLarge(a, b, c)) {
            split(a, b, c, pieces_, 16);
        } else {
            pieces_.push_back(a);
            pieces_.push_back(b);
            pieces_.push_back(c);
        }
    }
    flush();
}

void RenderBackend::submit(SDL_Texture* texture, const std::vector<DrawVertex>& vertices, const int* indices,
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
