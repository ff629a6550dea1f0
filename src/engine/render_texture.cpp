#include "engine/render_texture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth, Format format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), depth_(depth), format_(format) {
    Image blank;
    blank.width = width_;
    blank.height = height_;
    blank.rgba.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    texture_ = Texture::fromImage(std::move(blank), "RenderTexture");
}

}  // namespace engine
