#pragma once
// A decoded RGBA8 image in memory, rows from the top. Shared by textures, HTTP texture results and tools.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
    bool savePng(const std::string& path) const;
};

}  // namespace engine
