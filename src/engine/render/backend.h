#pragma once
// Replays draw lists and immediate labels through SDL2's renderer, into a window or, headless, into
// a software surface that can be read back and saved as PNG. It only replays: what is drawn, in
// which order and where, is decided when the draw list is built.
//
// The target keeps its picture between frames, so a frame can draw only the regions that changed:
// headless it is the software surface; in a window without a GPU, the window's own surface (SDL's
// rasteriser draws into it and only the changed rectangles are sent to the screen); with an
// accelerated renderer, a target texture copied to the screen at each present.
#include "engine/image.h"
#include "engine/math.h"
#include "engine/render/damage.h"
#include "engine/render/draw_list.h"
#include "engine/render/label.h"

#include <span>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class RenderBackend {
public:
    // A software renderer on a width x height RGBA surface: needs no display (runs under
    // SDL_VIDEODRIVER=dummy) and draws the same pixels on every machine. Null on failure (logged).
    static std::unique_ptr<RenderBackend> createHeadless(int width, int height);
    // An accelerated renderer when there is one, software otherwise. The window must outlive it.
    static std::unique_ptr<RenderBackend> createForWindow(SDL_Window* window);
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // A frame: beginFrame, one draw() per camera in camera order, the labels, endFrame.
    void beginFrame(Color clear);
    void draw(const DrawList& list);
    void drawLabel(const Label& label);
    void endFrame();  // presents the whole target when windowed

    // Part of a frame: what follows draws only inside `region`, which is first filled with `clear`.
    // draw() leaves out the batches wholly outside it.
    void beginRegion(const PixelRect& region, Color clear);
    // The same without the fill: what follows is drawn over the picture inside `region`.
    void restrictTo(const PixelRect& region);
    // Shows the listed parts of the target (all of it when empty).
    void present(std::span<const PixelRect> rects);
    // Counts every present, headless too (there it only completes the drawing).
    std::uint64_t presentCount() const { return presents_; }
    // Changes whenever the target's picture is drawn on, recreated or lost: whoever drew last and
    // sees the same number knows the picture is still theirs.
    std::uint64_t contentStamp() const { return stamp_; }
    // The picture on the screen may be gone (uncovered, targets reset): the next frame draws it all.
    void invalidate() { ++stamp_; }
    // Whether the renderer holds an up-to-date copy of this texture.
    bool hasCopy(const Texture& texture) const;
    // Textures drawn smaller than their pixels are kept at half size (shrink 1) or a quarter
    // (shrink 2): a sheet made for the designed screen costs a quarter as much on a half-size
    // window, and nothing is lost. plan() says what the next upload of a texture may use;
    // uploadedShrink() what the copy it holds has (-1: none). Without a plan, full size.
    void plan(const Texture& texture, int shrink);
    int uploadedShrink(const Texture& texture) const;
    // Brings the renderer's copy up to date now rather than when it is first drawn.
    void upload(const Texture& texture) { textureFor(texture); }
    PixelRect bounds() const { return {0, 0, width(), height()}; }

    // The target's pixels, top row first. For a window, read before endFrame(): after the
    // present the back buffer's content is undefined.
    Image readPixels();
    bool saveScreenshot(const std::string& pngPath);

    // Headless: a new surface of that size. Windowed: the target follows the window's new size.
    // Either way the picture is lost.
    void resize(int width, int height);
    int width() const;  // the drawable size in pixels
    int height() const;
    bool headless() const { return window_ == nullptr; }
    // Drawing through SDL's own rasteriser (headless, or a window without a GPU).
    bool software() const { return software_; }
    std::size_t textureCount() const { return textures_.size(); }  // SDL copies currently alive

private:
    RenderBackend() = default;
    bool createSoftware(int width, int height);
    bool createOnWindowSurface();
    bool createTarget();
    void destroyRenderer();
    void applyClip(const PixelRect* listClip);
    SDL_Texture* textureFor(const Texture& texture);
    void dropUnusedTextures();
    void drawTriangles(SDL_Texture* texture, const std::vector<DrawVertex>& vertices, const int* indices,
                       std::uint32_t count);
    void submit(SDL_Texture* texture, const std::vector<DrawVertex>& vertices, const int* indices, std::uint32_t count);

    struct CachedTexture {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* texture = nullptr;  // null: creating it failed, the batch is skipped
        std::uint64_t version = 0;
        int shrink = 0;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;       // headless: ours; window surface: the window's
    bool windowSurface_ = false;           // drawing straight into the window's surface
    SDL_Texture* target_ = nullptr;        // accelerated: the picture kept between frames
    bool software_ = false;  // SDL's own rasteriser draws (headless, or a window without a GPU)
    PixelRect region_;       // where drawing goes this frame; empty: the whole target
    std::uint64_t presents_ = 0;
    std::uint64_t stamp_ = 1;
    std::vector<SDL_Rect> presentRects_;
    std::unordered_map<std::uint64_t, int> planned_;  // texture id -> shrink for its next upload
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::vector<int> rebased_;
    std::vector<DrawVertex> snapped_;  // a batch's vertices on whole pixels (software renderer)
    std::vector<DrawVertex> pieces_;  // a batch with its large triangles cut up (software renderer)
    std::vector<int> pieceIndices_;
    std::vector<DrawVertex> labelVertices_;
    std::vector<int> labelIndices_;
};

}  // namespace engine
