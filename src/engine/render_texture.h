#pragma once
// RenderTexture: a texture a camera draws into, as requested by its user: size, depth buffer bits,
// colour format, anti-aliasing and filtering, with a name. The 2D renderer cannot draw a camera into
// a texture and has no depth buffer, anti-aliasing or shaders, so this keeps the request and a blank
// (transparent) texture of that size that materials can show; a camera targeting it draws nothing.
#include "engine/render/texture.h"

#include <memory>
#include <string>

namespace engine {

class RenderTexture {
public:
    enum class Format { ARGB32, Default };
    enum class FilterMode { Point, Bilinear, Trilinear };

    RenderTexture(int width, int height, int depth, Format format = Format::ARGB32);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    Format format() const { return format_; }
    // What samples it: blank, of the texture's size.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    int antiAliasing = 1;
    FilterMode filterMode = FilterMode::Bilinear;
    std::string name;

private:
    int width_, height_, depth_;
    Format format_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
