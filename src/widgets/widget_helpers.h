#pragma once
// Small reads the widgets share: the physics step's and the frame's time, a sprite's drawn box and
// switching a referenced object on or off.
#include "engine/object.h"
#include "engine/render/mesh.h"

class CSprite;

namespace widgets {

// The physics step's time (0 outside a runtime).
float stepTime();
// The frame's time (0 outside a runtime).
float frameTime();
// The box the sprite's mesh covers in the world; empty when it has no renderer yet.
engine::Bounds drawnBounds(const CSprite* sprite);
bool hasDrawnBounds(const CSprite* sprite);
void setActive(engine::SceneObject* object, bool active);

}  // namespace widgets
