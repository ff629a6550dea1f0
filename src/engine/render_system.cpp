#include "engine/render_system.h"

#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/screen.h"

namespace engine {

namespace {
RenderSystem* currentSystem = nullptr;
}

RenderSystem::~RenderSystem() {
    if (currentSystem == this) currentSystem = nullptr;
}

RenderSystem* RenderSystem::current() { return currentSystem; }
void RenderSystem::makeCurrent() { currentSystem = this; }

void RenderSystem::label(const Label& l) {
    if (currentSystem) currentSystem->labels_.push_back(l);
}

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
    if (lists_.size() < cameras.size()) lists_.resize(cameras.size());
    for (std::size_t i = cameras.size(); i < lists_.size(); ++i) lists_[i].clear();
    lists_.resize(cameras.size());
    // The lowest camera clears the screen with its background colour.
    if (backend_ && replay) backend_->beginFrame(cameras.empty() ? clearColor : cameras.front()->backgroundColor);
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        Camera* cam = cameras[i];
        if (cam->orthographic) buildDrawList(cam->orthoView(), requests_, lists_[i]);
        else buildDrawList(cam->perspectiveView(), requests_, lists_[i]);
        if (backend_ && replay) backend_->draw(lists_[i]);
    }
}

void RenderSystem::drawLabels() {
    if (backend_ && replay) {
        for (const auto& l : labels_) backend_->drawLabel(l);
        backend_->endFrame();
    }
    lastLabels_.swap(labels_);
    labels_.clear();
}

std::size_t RenderSystem::drawnCount() const {
    std::size_t n = 0;
    for (const auto& l : lists_) n += l.order.size();
    return n;
}

}  // namespace engine
