#pragma once
// A decoded RGBA8 image in memory, rows from the top. Shared by textures, HTTP texture results and tools.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first

    bool empty() const { return width <= 0 || height <= 0; }

    // Decodes PNG (or any format stb_image reads) from memory; nullopt when the bytes are not an image.
    static std::optional<Image> decode(std::span<const std::uint8_t> bytes);
    static std::optional<Image> load(const std::string& path);
    // Width and height from the header alone; nullopt when the bytes are not an image.
    static std::optional<std::pair<int, int>> measure(std::span<const std::uint8_t> bytes);
    bool savePng(const std::string& path) const;
};

}  // namespace engine
