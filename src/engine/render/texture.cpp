#include "engine/render/texture.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <set>

#include <atomic>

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

namespace {
// One line per file, however often it is asked for.
void reportOnce(const std::string& line) {
    static std::set<std::string> reported;
    if (reported.insert(line).second) Console::error(line);
}
}  // namespace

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
        if (auto decoded = Image::decode(encoded_)) {
            image_ = std::move(*decoded);
        } else {
            // Shown as nothing, not as a white box, and not decoded again every frame.
            reportOnce("[ Texture cannot be decoded (corrupt image data): " + name_ + " ]");
            image_.width = image_.height = 1;
            image_.rgba.assign(4, 0);
        }
    }
    return image_;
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
    if (!Resources::isSafePath(resourcePath)) {
        reportOnce("[ Texture path refused, it leaves the asset folders: " + key + " ]");
        return nullptr;
    }
    const auto file = Resources::find(resourcePath, {".png"});
    auto bytes = Resources::readBytes(resourcePath, {".png"});
    if (!file || !bytes) return nullptr;
    auto texture = Texture::fromEncoded(std::move(*bytes), key);
    if (!texture) {
        reportOnce("[ Texture is empty or not a PNG image: " + file->string() + " ]");
        return nullptr;
    }
    textures_.emplace(std::move(key), texture);
    return texture;
}

void TextureCache::releaseUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::clear() { textures_.clear(); }

}  // namespace engine
