#pragma once
// Draws the scene: every enabled camera (in depth order) builds its draw list from the mesh
// renderers it sees, the back-end replays the lists, then the immediate labels are drawn on top.
// Without a back-end (unit tests) the lists are still built, so tests can read them.
#include "engine/render/backend.h"
#include "engine/render/draw_list.h"
#include "engine/render/label.h"

#include <memory>
#include <vector>

namespace engine {

class Runtime;

class RenderSystem {
public:
    explicit RenderSystem(RenderBackend* backend = nullptr) : backend_(backend) {}
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* current();
    void makeCurrent();

    void render(const Runtime& runtime);
    // The lists of the last frame, one per camera drawn, in draw order.
    const std::vector<DrawList>& drawLists() const { return lists_; }
    // How many renderers were drawn by any camera last frame.
    std::size_t drawnCount() const;

    // Immediate labels for this frame (drawn after the cameras, cleared every frame).
    static void label(const Label& label);
    void drawLabels();
    const std::vector<Label>& lastLabels() const { return lastLabels_; }

    Color clearColor{0, 0, 0, 1};
    // Headless runs build the lists every frame but only rasterise the frames somebody looks at.
    bool replay = true;
    RenderBackend* backend() const { return backend_; }

private:
    RenderBackend* backend_;
    std::vector<DrawRequest> requests_;
    std::vector<DrawList> lists_;
    std::vector<Label> labels_, lastLabels_;
};

}  // namespace engine
