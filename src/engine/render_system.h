#pragma once
// Draws the scene: every enabled camera (in depth order) builds its draw list from the mesh
// renderers it sees, the back-end replays the lists, then the immediate labels are drawn on top.
// Without a back-end (unit tests) the lists are still built, so tests can read them.
//
// The back-end's target keeps the last picture, so a frame draws only what changed: each drawn
// item (one renderer seen by one camera) is compared with what the target shows by a signature of
// its screen vertices and texture; the old and new rectangles of items that changed, came or went
// are drawn again, clipped, and only they are presented. A frame that changes nothing draws and
// presents nothing. Everything is drawn again when the target was lost or resized, a camera's
// background or viewport changed, the drawing order of unchanged items changed, or the damage
// covers most of the target.
#include "engine/render/backend.h"
#include "engine/render/damage.h"
#include "engine/render/draw_list.h"
#include "engine/render/label.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Runtime;

// Told around each camera's drawing: before its draw list is built and after it.
class CameraRenderListener {
public:
    virtual void OnPreRender(Camera& camera) = 0;
    virtual void OnPostRender(Camera& camera) = 0;

protected:
    ~CameraRenderListener() = default;
};

// Global render switches. Fog is kept as a flag: the 2D renderer draws no fog, and every draw list
// records the state its camera was drawn with.
struct RenderSettings {
    static inline bool fog = false;
};

class RenderSystem {
public:
    explicit RenderSystem(RenderBackend* backend = nullptr) : backend_(backend) {}
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* current();
    void makeCurrent();

    void render(const Runtime& runtime);
    // Listeners are told in the order they were added; one added twice is told once.
    static void addCameraListener(CameraRenderListener* listener);
    static void removeCameraListener(CameraRenderListener* listener);
    // The lists of the last frame, one per camera drawn, in draw order.
    const std::vector<DrawList>& drawLists() const { return lists_; }
    // How many renderers were drawn by any camera last frame.
    std::size_t drawnCount() const;

    // Immediate labels for this frame (drawn after the cameras, cleared every frame).
    static void label(const Label& label);
    void drawLabels();  // the labels, then the present of what changed
    const std::vector<Label>& lastLabels() const { return lastLabels_; }

    Color clearColor{0, 0, 0, 1};
    // Headless runs build the lists every frame but only rasterise the frames somebody looks at.
    bool replay = true;
    // Off: every frame is drawn and presented whole (the reference the tracked frames must match).
    bool damageTracking = true;
    // What the last frame drew again, in target pixels (empty when it drew nothing).
    const DamageRegion& lastDamage() const { return frameDamage_; }
    // Whether the last frame presented anything: false while the picture stands still.
    bool presentedLastFrame() const { return presented_; }
    RenderBackend* backend() const { return backend_; }
    // Saves the next rendered frame, labels included, as a PNG (a headless run draws that frame
    // even when nobody else looks at it); `done` is told whether the file was written. Without a
    // back-end the capture fails at the end of the next frame.
    void requestCapture(std::string pngPath, std::function<void(bool)> done);

private:
    struct Drawn {
        std::uint64_t key;        // the renderer and the camera
        std::uint64_t signature;  // everything about it that reaches the pixels
        PixelRect rect;
        bool scaled = false;      // drawn whole or not at all (see findDamage)
    };
    void planTextures();
    void findDamage(int width, int height);
    void replayRegion(const PixelRect& rect);
    void prepareTextures();
    bool needsUpload(const Texture& texture) const;

    RenderBackend* backend_;
    std::vector<DrawRequest> requests_;
    std::vector<DrawList> lists_;
    std::vector<Label> labels_, lastLabels_;

    // What the target shows: the items drawn into it, in drawing order, and its labels.
    std::vector<Drawn> shown_, current_;
    std::unordered_map<std::uint64_t, std::size_t> shownAt_;
    std::vector<std::size_t> matched_;
    std::unordered_map<const Texture*, float> texelsPerPixel_;  // this frame, the least for each texture
    std::unordered_map<const Texture*, int> shrink_;           // this frame's plan for each texture
    std::uint64_t shownScene_ = 0;  // size, background and viewports
    std::uint64_t shownStamp_ = 0;  // the back-end's content stamp after our last drawing
    std::vector<Label> shownLabels_;
    std::vector<PixelRect> shownLabelRects_;
    bool framePending_ = false;
    struct Capture {
        std::string path;
        std::function<void(bool)> done;
    };
    std::vector<Capture> captures_;
    bool capturing_ = false;  // this frame's render() saw captures_ and drew for them  // render() replayed this frame; drawLabels() finishes it
    Color frameClear_{};
    DamageRegion cameraDamage_, frameDamage_;
    bool presented_ = false;
    std::vector<DrawVertex> labelVertices_;
    std::vector<int> labelIndices_;
};

}  // namespace engine
