#include "engine/render/texture.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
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

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& file, std::string name) {
    // The size sits in the first bytes of a PNG; a little more serves the other formats.
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> head(64 * 1024);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const auto size = Image::measure(head);
    if (!size) return nullptr;
    auto texture = std::make_shared<Texture>(Key{}, Image{}, std::move(name));
    texture->width_ = size->first;
    texture->height_ = size->second;
    texture->file_ = file;
    return texture;
}

const Image& Texture::image() const {
    if (image_.empty() && canDecode() && !empty()) {
        std::optional<Image> decoded;
        if (!encoded_.empty()) {
            decoded = Image::decode(encoded_);
        } else if (auto loaded = Image::load(file_.string());
                   loaded && loaded->width == width_ && loaded->height == height_) {
            decoded = std::move(loaded);
        }
        if (decoded) {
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
    if (!canDecode() || image_.rgba.empty()) return false;
    image_ = Image{};  // frees the buffer, unlike clear()
    return true;
}

void Texture::setImage(Image image) {
    width_ = image.width;
    height_ = image.height;
    encoded_.clear();
    encoded_.shrink_to_fit();
    file_.clear();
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
    if (!file) return nullptr;
    auto texture = Texture::fromFile(*file, key);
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
