#pragma once
// Textures: an RGBA image with an identity, always held by shared_ptr so that whatever draws it
// (the SDL back-end keeps one GPU copy per texture) can tell when the last user let go.
// TextureCache loads them once by resource path.
#include "engine/image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Texture : public std::enable_shared_from_this<Texture> {
    struct Key {};  // keeps construction to fromImage(), so every texture is shared_ptr-held

public:
    Texture(Key, Image image, std::string name);
    static std::shared_ptr<Texture> fromImage(Image image, std::string name = {});

    // Unique for the process lifetime, never reused, so a copy keyed by it cannot go stale.
    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }

    // Replaces the pixels (a downloaded image, a redrawn sheet); version() counts the changes so
    // copies made from the old pixels are refreshed.
    void setImage(Image image);
    std::uint64_t version() const { return version_; }

private:
    std::uint64_t id_;
    std::uint64_t version_ = 0;
    std::string name_;
    Image image_;
};

class TextureCache {
public:
    static TextureCache& shared();

    // A resource path without extension ("cards/hearts_1"), looked up under the asset roots as a
    // PNG. Loaded once and shared; nullptr when it is missing, not an image, or the path is unsafe.
    std::shared_ptr<Texture> load(std::string_view resourcePath);
    // Drops the textures nothing outside the cache holds.
    void releaseUnused();
    void clear();
    std::size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
