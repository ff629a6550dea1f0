/*
 * Moves pictures between encoded form and the RGBA8 buffer of Image, reading through stb_image and
 * writing PNG through stb_image_write. Both decoding paths request four channels whatever the
 * source holds, copy the library's pixels into the vector and then free the library's buffer.
 * Failures come back as nullopt or false, not as exceptions from the codec.
 */
#include "engine/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

std::optional<Image> Image::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    // Widening w first keeps the product out of int arithmetic; a 2 x 3 image copies 24 bytes.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<std::pair<int, int>> Image::measure(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return std::nullopt;
    if (w <= 0 || h <= 0) return std::nullopt;
    return std::pair{w, h};
}

std::optional<Image> Image::load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

bool Image::savePng(const std::string& path) const {
    if (empty()) return false;
    // The last argument is the row stride in bytes.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
