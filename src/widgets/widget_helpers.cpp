/*
 * Null-tolerant shortcuts for widgets: a missing runtime reads as a zero time step, and a missing
 * sprite, renderer or object gives an empty box or no action.
 */
#include "widgets/widget_helpers.h"

#include "engine/components.h"
#include "engine/runtime.h"
#include "graphics/sprite.h"

namespace widgets {

float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

float frameTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->deltaTime() : 0.0f;
}

engine::Bounds drawnBounds(const CSprite* sprite) {
    if (!sprite) return {};
    const engine::MeshRenderer* renderer = sprite->m_Components.m_Renderer.get();
    return renderer ? renderer->bounds() : engine::Bounds{};
}

// Asks for quads as well as a renderer, so a sprite with nothing to draw counts as having no box.
bool hasDrawnBounds(const CSprite* sprite) {
    return sprite && !sprite->m_InternalQuadData.m_Quads.empty() && sprite->m_Components.m_Renderer.get();
}

void setActive(engine::SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace widgets
