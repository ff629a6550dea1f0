#include "engine/render/backend.h"

#include "engine/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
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

namespace {

// A machine without a DRM render node has no GPU: any OpenGL there is a software rasteriser.
bool haveRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// Mesa's software rasterisers answer as an accelerated OpenGL renderer; drawing through them costs
// more than SDL's own rasteriser and loads a large library.
bool softwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

}  // namespace

std::unique_ptr<RenderBackend> RenderBackend::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    std::unique_ptr<RenderBackend> backend(new RenderBackend());
    backend->window_ = window;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool askedSoftware = driver && std::strcmp(driver, "software") == 0;
    if (driver && *driver && !askedSoftware) {
        backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    } else if (!askedSoftware && haveRenderNode()) {
        backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (backend->renderer_ && softwareOpenGl(backend->renderer_)) {
            SDL_DestroyRenderer(backend->renderer_);
            backend->renderer_ = nullptr;
        }
    }
    if (!backend->renderer_ && backend->createOnWindowSurface()) return backend;
    if (!backend->renderer_) backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->renderer_) {
        reportSdlError("cannot create a renderer for the window");
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(backend->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    backend->software_ = SDL_GetRendererInfo(backend->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!backend->createTarget()) return nullptr;
    return backend;
}

bool RenderBackend::createOnWindowSurface() {
    // The window's surface in plain memory, sent to the X server rectangle by rectangle; by default
    // SDL would put a GPU renderer (a software one here) behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        surface_ = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    windowSurface_ = true;
    software_ = true;
    return true;
}

bool RenderBackend::createTarget() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(w, 1),
                                std::max(h, 1));
    if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
        reportSdlError("cannot create the render target");
        return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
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
    planned_.clear();
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_ && !windowSurface_) SDL_FreeSurface(surface_);  // the window's own goes with the window
    surface_ = nullptr;
    ++stamp_;
}

int RenderBackend::width() const {
    if (surface_) return surface_->w;
    int w = 0, h = 0;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &w, &h);
    else if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderBackend::height() const {
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &w, &h);
    else if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void RenderBackend::resize(int width, int height) {
    ++stamp_;
    region_ = {};
    if (headless()) {
        if (surface_ && surface_->w == width && surface_->h == height) return;
        destroyRenderer();
        createSoftware(width, height);
    } else if (windowSurface_) {
        // The window's surface is made anew at the new size; the renderer drew into the old one.
        destroyRenderer();
        windowSurface_ = false;
        if (!createOnWindowSurface()) reportSdlError("cannot draw into the resized window");
    } else if (renderer_) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = nullptr;
        SDL_SetRenderTarget(renderer_, nullptr);
        createTarget();
    }
}

void RenderBackend::beginFrame(Color clear) { beginRegion(bounds(), clear); }

void RenderBackend::restrictTo(const PixelRect& region) {
    if (!renderer_) return;
    region_ = region.intersected(bounds());
    ++stamp_;
    applyClip(nullptr);
}

void RenderBackend::beginRegion(const PixelRect& region, Color clear) {
    if (!renderer_) return;
    dropUnusedTextures();
    restrictTo(region);
    if (region_.empty()) return;
    Color32 c = Color32::from(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect fill{region_.x, region_.y, region_.width, region_.height};
    SDL_RenderFillRect(renderer_, &fill);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The region of the frame, cut further by a camera's viewport when given; the whole target sets none.
void RenderBackend::applyClip(const PixelRect* listClip) {
    PixelRect clip = region_.empty() ? bounds() : region_;
    if (listClip) clip = clip.intersected(*listClip);
    if (clip == bounds()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{clip.x, clip.y, clip.width, clip.height};
    SDL_RenderSetClipRect(renderer_, &r);
}

bool RenderBackend::hasCopy(const Texture& texture) const {
    auto it = textures_.find(texture.id());
    return it != textures_.end() && it->second.texture && it->second.version == texture.version() &&
           !it->second.owner.expired();
}

void RenderBackend::dropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            planned_.erase(it->first);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderBackend::plan(const Texture& texture, int shrink) { planned_[texture.id()] = std::clamp(shrink, 0, 2); }

int RenderBackend::uploadedShrink(const Texture& texture) const {
    auto it = textures_.find(texture.id());
    if (it == textures_.end() || !it->second.texture || it->second.version != texture.version()) return -1;
    return it->second.shrink;
}

namespace {
// Each output pixel the mean of the 2 x 2 it stands for (the last row or column repeated when odd).
Image halve(const Image& in) {
    Image out;
    out.width = (in.width + 1) / 2;
    out.height = (in.height + 1) / 2;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    const auto at = [&](int x, int y) {
        return &in.rgba[(static_cast<std::size_t>(std::min(y, in.height - 1)) * static_cast<std::size_t>(in.width) +
                         static_cast<std::size_t>(std::min(x, in.width - 1))) * 4];
    };
    std::uint8_t* o = out.rgba.data();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x, o += 4) {
            const std::uint8_t *a = at(2 * x, 2 * y), *b = at(2 * x + 1, 2 * y), *c = at(2 * x, 2 * y + 1),
                               *d = at(2 * x + 1, 2 * y + 1);
            for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    return out;
}
}  // namespace

SDL_Texture* RenderBackend::textureFor(const Texture& texture) {
    auto [it, fresh] = textures_.try_emplace(texture.id());
    CachedTexture& cached = it->second;
    const auto plan = planned_.find(texture.id());
    const int shrink = plan == planned_.end() ? 0 : plan->second;
    if (!fresh && cached.version == texture.version() && (!cached.texture || cached.shrink <= shrink))
        return cached.texture;

    const Image& full = texture.image();
    Image smaller;
    for (int i = 0; i < shrink && !full.empty(); ++i) smaller = halve(i == 0 ? full : smaller);
    const Image& image = shrink > 0 && !full.empty() ? smaller : full;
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
    cached.shrink = shrink;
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
    if (software_) {
        // SDL's rasteriser rounds a fractional corner differently on each side of an edge, so two
        // quads that share one leave a one-pixel gap or overlap (seams in nine-slice panels).
        // Whole-pixel corners meet exactly, and match the rectangle copies' rounding.
        snapped_.assign(base, base + (*hi - first + 1));
        for (DrawVertex& v : snapped_) {
            v.x = std::round(v.x);
            v.y = std::round(v.y);
        }
        base = snapped_.data();
    }
    constexpr int stride = static_cast<int>(sizeof(DrawVertex));
    if (SDL_RenderGeometryRaw(renderer_, texture, &base->x, stride, reinterpret_cast<const SDL_Color*>(&base->color),
                              stride, &base->u, stride, *hi - first + 1, rebased_.data(), static_cast<int>(count),
                              sizeof(int)) != 0) {
        reportSdlError("geometry refused");
    }
}

void RenderBackend::draw(const DrawList& list) {
    if (!renderer_ || list.indices.empty()) return;
    const PixelRect area = region_.empty() ? bounds() : region_;
    PixelRect clip = area;
    // An empty rect is a list put together by hand: no clipping.
    const PixelRect listClip{static_cast<int>(std::lround(list.clipRect.x)), static_cast<int>(std::lround(list.clipRect.y)),
                             static_cast<int>(std::lround(list.clipRect.width)),
                             static_cast<int>(std::lround(list.clipRect.height))};
    if (!listClip.empty()) clip = clip.intersected(listClip);
    if (clip.empty()) return;
    const bool clipped = !(clip == bounds());
    if (clipped) applyClip(listClip.empty() ? nullptr : &listClip);
    std::size_t item = 0;
    for (const DrawBatch& batch : list.batches) {
        const std::size_t batchEnd = static_cast<std::size_t>(batch.firstIndex) + batch.indexCount;
        if (batchEnd > list.indices.size()) continue;
        // A batch wholly outside the region would draw nothing: it is left out, whole, so what is
        // drawn never depends on which batches were left out.
        if (!list.items.empty() && clip != bounds()) {
            while (item < list.items.size() && list.items[item].firstIndex + list.items[item].indexCount <= batch.firstIndex)
                ++item;
            Rect box{};
            bool any = false;
            for (std::size_t k = item; k < list.items.size() && list.items[k].firstIndex < batchEnd; ++k) {
                const DrawItem& it = list.items[k];
                if (it.indexCount == 0) continue;
                if (!any) box = it.bounds;
                else {
                    const float x0 = std::min(box.x, it.bounds.x), y0 = std::min(box.y, it.bounds.y);
                    box = {x0, y0, std::max(box.xMax(), it.bounds.xMax()) - x0, std::max(box.yMax(), it.bounds.yMax()) - y0};
                }
                any = true;
            }
            if (any && PixelRect::covering(box, width(), height()).intersected(clip).empty()) continue;
        }
        SDL_Texture* texture = nullptr;
        if (batch.texture) {
            texture = textureFor(*batch.texture);
            if (!texture) continue;
        }
        drawTriangles(texture, list.vertices, list.indices.data() + batch.firstIndex, batch.indexCount);
    }
    if (clipped) applyClip(nullptr);
}

void RenderBackend::drawLabel(const Label& label) {
    if (!renderer_) return;
    labelVertices_.clear();
    labelIndices_.clear();
    appendLabelGeometry(label, labelVertices_, labelIndices_);
    if (labelIndices_.empty()) return;
    drawTriangles(nullptr, labelVertices_, labelIndices_.data(), static_cast<std::uint32_t>(labelIndices_.size()));
}

void RenderBackend::endFrame() { present({}); }

void RenderBackend::present(std::span<const PixelRect> rects) {
    if (!renderer_) return;
    ++presents_;
    region_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!window_) {
        SDL_RenderFlush(renderer_);
        return;
    }
    if (windowSurface_) {
        SDL_RenderFlush(renderer_);
        presentRects_.clear();
        for (const PixelRect& r : rects) {
            const PixelRect cut = r.intersected(bounds());
            if (!cut.empty()) presentRects_.push_back({cut.x, cut.y, cut.width, cut.height});
        }
        const int result = presentRects_.empty()
                               ? SDL_UpdateWindowSurface(window_)
                               : SDL_UpdateWindowSurfaceRects(window_, presentRects_.data(), static_cast<int>(presentRects_.size()));
        if (result != 0) reportSdlError("cannot show the picture");
        return;
    }
    // The target keeps the picture; the back buffer gets a copy of all of it.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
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
