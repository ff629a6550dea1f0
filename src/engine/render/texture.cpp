#include "engine/render/texture.h"

#include "engine/resources.h"

#include <atomic>

namespace engine {

namespace {
std::uint64_t nextTextureId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
}  // namespace

Texture::Texture(Key, Image image, std::string name)
    : id_(nextTextureId()), name_(std::move(name)), image_(std::move(image)) {}

std::shared_ptr<Texture> Texture::fromImage(Image image, std::string name) {
    return std::make_shared<Texture>(Key{}, std::move(image), std::move(name));
}

void Texture::setImage(Image image) {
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
    auto path = Resources::find(resourcePath, {".png"});
    if (!path) return nullptr;
    auto image = Image::load(path->string());
    if (!image) return nullptr;
    auto texture = Texture::fromImage(std::move(*image), key);
    textures_.emplace(std::move(key), texture);
    return texture;
}

void TextureCache::releaseUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::clear() { textures_.clear(); }

}  // namespace engine
