#pragma once
// Scene-data forms of the rendering resources graphics hold: a texture is written as its resource
// path (without extension) and a material as {"texture": path, "color": [r, g, b, a]}; null is
// none. Reading loads the texture through the shared texture cache; an unknown path reads as none
// with the material kept untextured.
#include "engine/registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <memory>

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static void read(const Json& j, std::shared_ptr<Texture>& v, ReadContext& ctx);
    static Json write(const std::shared_ptr<Texture>& v, WriteContext&);
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx);
    static Json write(const std::shared_ptr<Material>& v, WriteContext&);
};

}  // namespace engine
