#pragma once
// Replays draw lists and immediate labels through SDL2's renderer, into a window or, headless, into
// a software surface that can be read back and saved as PNG. It only replays: what is drawn, in
// which order and where, is decided when the draw list is built.
#include "engine/image.h"
#include "engine/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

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
    void endFrame();  // presents when windowed

    // The target's pixels, top row first. For a window, read before endFrame(): after the
    // present the back buffer's content is undefined.
    Image readPixels();
    bool saveScreenshot(const std::string& pngPath);

    // Headless: a new surface of that size (the picture is lost). Windowed: the renderer follows
    // the window by itself and this only re-reads its size.
    void resize(int width, int height);
    int width() const;  // the drawable size in pixels
    int height() const;
    bool headless() const { return window_ == nullptr; }
    std::size_t textureCount() const { return textures_.size(); }  // SDL copies currently alive

private:
    RenderBackend() = default;
    bool createSoftware(int width, int height);
    void destroyRenderer();
    SDL_Texture* textureFor(const Texture& texture);
    void dropUnusedTextures();
    void drawTriangles(SDL_Texture* texture, const std::vector<DrawVertex>& vertices, const int* indices,
                       std::uint32_t count);
    void submit(SDL_Texture* texture, const std::vector<DrawVertex>& vertices, const int* indices, std::uint32_t count);

    struct CachedTexture {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* texture = nullptr;  // null: creating it failed, the batch is skipped
        std::uint64_t version = 0;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool software_ = false;  // SDL's own rasteriser draws (headless, or a window without a GPU)
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::vector<int> rebased_;
    std::vector<DrawVertex> pieces_;  // a batch with its large triangles cut up (software renderer)
    std::vector<int> pieceIndices_;
    std::vector<DrawVertex> labelVertices_;
    std::vector<int> labelIndices_;
};

}  // namespace engine
