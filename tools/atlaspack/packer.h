#pragma once
// Packs staged PNGs into power-of-two atlas sheets and writes the atlas description the game's
// atlas manager reads (attributes by position, "." decimals, no comments).
#include <cstdint>
#include <string>
#include <vector>

namespace atlaspack {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, y from the top
};

struct SourceImage {
    std::string name;       // the sprite's name, e.g. "cards/hearts_1.png"
    bool trim = true;       // false keeps the transparent border (nine-slice images, backgrounds)
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, top row first
    Rect content;           // the part that goes on the sheet
};

struct Placement {
    std::size_t image = 0;  // index into the image list
    int x = 0, y = 0;       // top-left of the content on the sheet
};

struct Sheet {
    int width = 0, height = 0;
    std::vector<Placement> placements;  // sorted by image name
};

struct PackOptions {
    int maxSize = 2048;        // sheets never exceed maxSize x maxSize (a power of two)
    int extrude = 2;           // edge pixels repeated this far round every image; images sit 2 x extrude apart
    bool onePerSheet = false;  // every image alone on its own sheet (full-screen and UV-scrolled images)
};

// The smallest rectangle holding every pixel with alpha != 0; the whole image when it has none.
Rect contentRect(const std::vector<std::uint8_t>& rgba, int width, int height);

// Loads a PNG and sets its content rectangle; throws std::runtime_error when it cannot be read.
SourceImage loadImage(const std::string& path, const std::string& name, bool trim);

// Places every image. Each sheet is the smallest power of two that holds what goes on it; when the
// rest does not fit on one maxSize sheet, the sheet is filled and the rest starts a new one.
// Throws std::runtime_error when an image is larger than a sheet can be.
std::vector<Sheet> pack(const std::vector<SourceImage>& images, const PackOptions& options);

// The sheet's RGBA pixels: every image's content, its transparent pixels tinted with the colour of
// their nearest opaque neighbours (so filtering never pulls in black), and its edges extruded.
std::vector<std::uint8_t> composeSheet(const Sheet& sheet, const std::vector<SourceImage>& images, int extrude);

// The atlas description. Sheet n is "textures/<atlas>_<n>.png"; each image's source attribute is
// sourcePrefix + its name.
std::string describe(const std::string& atlas, const std::vector<Sheet>& sheets,
                     const std::vector<SourceImage>& images, const std::string& sourcePrefix);

std::string sheetPath(const std::string& atlas, std::size_t index);

}  // namespace atlaspack
