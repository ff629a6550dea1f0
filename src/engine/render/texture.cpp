#include "engine/render/texture.h"

#include "engine/resources.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace engine {

namespace {
std::uint64_t nextTextureId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
}  // namespace

Texture::Texture(Key, Image image, std::string name)
    : id_(nextTextureId()), name_(std::move(name)), width_(image.width), height_(image.height),
      image_(std::move(image)) {}

std::shared_ptr<Texture> Texture::fromImage(Image image, std::string name) {
    return std::make_shared<Texture>(Key{}, std::move(image), std::move(name));
}

std::shared_ptr<Texture> Texture::fromEncoded(std::vector<std::uint8_t> bytes, std::string name) {
    const auto size = Image::measure(bytes);
    if (!size) return nullptr;
    auto texture = std::make_shared<Texture>(Key{}, Image{}, std::move(name));
    texture->width_ = size->first;
    texture->height_ = size->second;
    texture->encoded_ = std::move(bytes);
    return texture;
}

const Image& Texture::image() const {
    if (image_.empty() && !encoded_.empty() && !empty()) {
        if (auto decoded = Image::decode(encoded_)) image_ = std::move(*decoded);
    }
    return image_;
}

void Texture::decodeAll(std::span<const Texture* const> textures) {
    // Each worker takes the next texture not yet claimed; each texture is touched by one thread.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < textures.size();) textures[i]->image();
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min({textures.size(), cores, std::size_t{4}}) - 1;
    std::vector<std::jthread> workers;
    workers.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) workers.emplace_back(work);
    work();
}

bool Texture::releasePixels() const {
    if (encoded_.empty() || image_.rgba.empty()) return false;
    image_ = Image{};  // frees the buffer, unlike clear()
    return true;
}

void Texture::setImage(Image image) {
    width_ = image.width;
    height_ = image.height;
    encoded_.clear();
    encoded_.shrink_to_fit();
    image_ = std::move(image);
    ++version_;
}

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::load(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    auto bytes = Resources::readBytes(resourcePath, {".png"});
    if (!bytes) return nullptr;
    auto texture = Texture::fromEncoded(std::move(*bytes), key);
    if (!texture) return nullptr;
    textures_.emplace(std::move(key), texture);
    return texture;
}

void TextureCache::releaseUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::clear() { textures_.clear(); }

}  // namespace engine
