#pragma once
// Textures: an RGBA image with an identity, always held by shared_ptr so that whatever draws it
// (the SDL back-end keeps one GPU copy per texture) can tell when the last user let go.
// TextureCache loads them once by resource path. A texture loaded from a file reads only the
// file's header (its size) and reads and decodes the pixels when they are first asked for; once the
// renderer holds its own copy it lets them go (they are read again if asked for), so sheets that
// are never drawn, and the ones already on the renderer, cost no memory here.
#include "engine/image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture : public std::enable_shared_from_this<Texture> {
    struct Key {};  // keeps construction to fromImage(), so every texture is shared_ptr-held

public:
    Texture(Key, Image image, std::string name);
    static std::shared_ptr<Texture> fromImage(Image image, std::string name = {});
    // From an encoded image (PNG) whose size has been read from its header; nullptr when the
    // bytes are not an image.
    static std::shared_ptr<Texture> fromEncoded(std::vector<std::uint8_t> bytes, std::string name = {});
    // From an image file whose size has been read from its header; nullptr when it is not one.
    static std::shared_ptr<Texture> fromFile(const std::filesystem::path& file, std::string name = {});

    // Unique for the process lifetime, never reused, so a copy keyed by it cannot go stale.
    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // The pixels, decoded now if they are not at hand (empty when the bytes fail to decode).
    const Image& image() const;
    // Lets the decoded pixels go when they can be decoded again; answers whether they went.
    bool releasePixels() const;
    // Whether the pixels are at hand (made in memory, or decoded and not let go).
    bool decoded() const { return !image_.rgba.empty() || !canDecode(); }
    // Decodes several textures at once on worker threads; the caller waits for all of them.
    static void decodeAll(std::span<const Texture* const> textures);

    // Replaces the pixels (a downloaded image, a redrawn sheet); version() counts the changes so
    // copies made from the old pixels are refreshed.
    void setImage(Image image);
    std::uint64_t version() const { return version_; }

private:
    bool canDecode() const { return !encoded_.empty() || !file_.empty(); }

    std::uint64_t id_;
    std::uint64_t version_ = 0;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> encoded_;  // the image's bytes, when given as bytes
    std::filesystem::path file_;         // the image's file, when read from one
    mutable Image image_;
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
