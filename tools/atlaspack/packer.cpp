#include "packer.h"

#include <pugixml.hpp>
#include <stb_image.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace atlaspack {

Rect contentRect(const std::vector<std::uint8_t>& rgba, int width, int height) {
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {0, 0, width, height};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

SourceImage loadImage(const std::string& path, const std::string& name, bool trim) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) throw std::runtime_error("cannot read " + path + ": " + stbi_failure_reason());
    SourceImage image;
    image.name = name;
    image.trim = trim;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    image.content = trim ? contentRect(image.rgba, w, h) : Rect{0, 0, w, h};
    return image;
}

namespace {

// An image's footprint on a sheet: its content plus the extruded border on every side.
struct Item {
    std::size_t image;
    int w, h;
};

struct Size {
    int w, h;
};

// Power-of-two sheet sizes, smallest area first; among equal areas the squarer, then the wider.
std::vector<Size> candidateSizes(int maxSize) {
    std::vector<Size> sizes;
    for (int w = 16; w <= maxSize; w *= 2)
        for (int h = 16; h <= maxSize; h *= 2) sizes.push_back({w, h});
    std::sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) {
        const long long areaA = 1LL * a.w * a.h, areaB = 1LL * b.w * b.h;
        if (areaA != areaB) return areaA < areaB;
        const int skewA = std::abs(a.w - a.h), skewB = std::abs(b.w - b.h);
        if (skewA != skewB) return skewA < skewB;
        return a.w > b.w;
    });
    return sizes;
}

// Places items in the given order on a w x h sheet. With `leftover`, items that do not fit go
// there; without it, the first that does not fit fails the whole attempt.
bool place(const std::vector<Item>& items, Size size, int extrude, std::vector<Placement>& placed,
           std::vector<Item>* leftover) {
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(size.w));
    stbrp_context context;
    stbrp_init_target(&context, size.w, size.h, nodes.data(), size.w);
    placed.clear();
    for (const Item& item : items) {
        // One rectangle per call keeps the order ours, so the result never depends on how the
        // library sorts equal sizes.
        stbrp_rect rect{};
        rect.w = item.w;
        rect.h = item.h;
        stbrp_pack_rects(&context, &rect, 1);
        if (rect.was_packed) {
            placed.push_back({item.image, rect.x + extrude, rect.y + extrude});
        } else if (leftover) {
            leftover->push_back(item);
        } else {
            return false;
        }
    }
    return true;
}

Sheet makeSheet(Size size, std::vector<Placement> placements, const std::vector<SourceImage>& images) {
    std::sort(placements.begin(), placements.end(),
              [&](const Placement& a, const Placement& b) { return images[a.image].name < images[b.image].name; });
    return {size.w, size.h, std::move(placements)};
}

}  // namespace

std::vector<Sheet> pack(const std::vector<SourceImage>& images, const PackOptions& options) {
    std::vector<Item> remaining;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Item item{i, images[i].content.w + 2 * options.extrude, images[i].content.h + 2 * options.extrude};
        if (item.w > options.maxSize || item.h > options.maxSize)
            throw std::runtime_error(images[i].name + " (" + std::to_string(item.w) + "x" + std::to_string(item.h) +
                                     " with its border) does not fit on a " + std::to_string(options.maxSize) +
                                     " sheet");
        remaining.push_back(item);
    }
    const std::vector<Size> sizes = candidateSizes(options.maxSize);
    std::vector<Sheet> sheets;
    std::vector<Placement> placed;

    if (options.onePerSheet) {
        std::sort(remaining.begin(), remaining.end(),
                  [&](const Item& a, const Item& b) { return images[a.image].name < images[b.image].name; });
        for (const Item& item : remaining)
            for (const Size& size : sizes)
                if (size.w >= item.w && size.h >= item.h && place({item}, size, options.extrude, placed, nullptr)) {
                    sheets.push_back(makeSheet(size, placed, images));
                    break;
                }
        return sheets;
    }

    // Tallest first packs a skyline tightly; name breaks ties so the layout is reproducible.
    std::sort(remaining.begin(), remaining.end(), [&](const Item& a, const Item& b) {
        if (a.h != b.h) return a.h > b.h;
        if (a.w != b.w) return a.w > b.w;
        return images[a.image].name < images[b.image].name;
    });
    while (!remaining.empty()) {
        long long area = 0;
        int widest = 0, tallest = 0;
        for (const Item& item : remaining) {
            area += 1LL * item.w * item.h;
            widest = std::max(widest, item.w);
            tallest = std::max(tallest, item.h);
        }
        bool done = false;
        for (const Size& size : sizes) {
            if (1LL * size.w * size.h < area || size.w < widest || size.h < tallest) continue;
            if (place(remaining, size, options.extrude, placed, nullptr)) {
                sheets.push_back(makeSheet(size, placed, images));
                remaining.clear();
                done = true;
                break;
            }
        }
        if (done) break;
        // Too much for one sheet: fill a full-size one and carry the rest over.
        std::vector<Item> leftover;
        place(remaining, {options.maxSize, options.maxSize}, options.extrude, placed, &leftover);
        if (placed.empty()) throw std::runtime_error("cannot place any remaining image");  // sizes were checked above
        sheets.push_back(makeSheet({options.maxSize, options.maxSize}, placed, images));
        remaining = std::move(leftover);
    }
    return sheets;
}

namespace {

// Gives fully transparent pixels the average colour of their coloured neighbours, a few pixels
// deep, so bilinear filtering at a shape's edge blends towards the shape's own colour.
void bleed(std::vector<std::uint8_t>& rgba, int w, int h) {
    std::vector<char> known(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < known.size(); ++i) known[i] = rgba[i * 4 + 3] != 0;
    std::vector<std::size_t> reached;
    for (int pass = 0; pass < 4; ++pass) {
        reached.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t n = static_cast<std::size_t>(ny) * w + nx;
                        if (!known[n]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += rgba[n * 4 + c];
                        ++count;
                    }
                if (count == 0) continue;
                for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = static_cast<std::uint8_t>(sum[c] / count);
                reached.push_back(i);
            }
        if (reached.empty()) break;
        for (std::size_t i : reached) known[i] = 1;
    }
}

}  // namespace

std::vector<std::uint8_t> composeSheet(const Sheet& sheet, const std::vector<SourceImage>& images, int extrude) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
    for (const Placement& placement : sheet.placements) {
        const SourceImage& image = images[placement.image];
        const Rect& c = image.content;
        std::vector<std::uint8_t> content(static_cast<std::size_t>(c.w) * c.h * 4);
        for (int y = 0; y < c.h; ++y)
            std::copy_n(&image.rgba[(static_cast<std::size_t>(c.y + y) * image.width + c.x) * 4],
                        static_cast<std::size_t>(c.w) * 4, &content[static_cast<std::size_t>(y) * c.w * 4]);
        bleed(content, c.w, c.h);
        // Content and border in one sweep: border pixels repeat the nearest edge pixel.
        for (int y = -extrude; y < c.h + extrude; ++y)
            for (int x = -extrude; x < c.w + extrude; ++x) {
                const int sx = std::clamp(x, 0, c.w - 1), sy = std::clamp(y, 0, c.h - 1);
                const int dx = placement.x + x, dy = placement.y + y;
                if (dx < 0 || dy < 0 || dx >= sheet.width || dy >= sheet.height) continue;
                std::copy_n(&content[(static_cast<std::size_t>(sy) * c.w + sx) * 4], 4,
                            &pixels[(static_cast<std::size_t>(dy) * sheet.width + dx) * 4]);
            }
    }
    return pixels;
}

std::string sheetPath(const std::string& atlas, std::size_t index) {
    return "textures/" + atlas + "_" + std::to_string(index) + ".png";
}

namespace {

// Fixed notation with six decimals and a "." whatever the process locale says.
std::string fixed(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

}  // namespace

std::string describe(const std::string& atlas, const std::vector<Sheet>& sheets,
                     const std::vector<SourceImage>& images, const std::string& sourcePrefix) {
    pugi::xml_document doc;
    pugi::xml_node settings = doc.append_child("Settings");
    pugi::xml_node list = settings.append_child("sheets");
    list.append_attribute("count") = std::to_string(sheets.size()).c_str();
    int id = 0;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const Sheet& sheet = sheets[s];
        pugi::xml_node sheetNode = list.append_child("sheet");
        sheetNode.append_attribute("id") = std::to_string(s).c_str();
        sheetNode.append_attribute("path") = sheetPath(atlas, s).c_str();
        for (const Placement& p : sheet.placements) {
            const SourceImage& image = images[p.image];
            const Rect& c = image.content;
            // The trim rectangle counts rows from the bottom of the untrimmed image.
            const int bottom = image.height - (c.y + c.h);
            const std::string trim = pair(c.x, bottom) + "," + pair(c.x + c.w - 1, bottom + c.h - 1);
            const double W = sheet.width, H = sheet.height;
            const std::string uv = fixed(p.x / W) + "," + fixed(p.y / H) + "," + fixed((p.x + c.w) / W) + "," +
                                   fixed((p.y + c.h) / H);
            pugi::xml_node node = sheetNode.append_child("image");
            node.append_attribute("id") = std::to_string(id++).c_str();
            node.append_attribute("size") = pair(image.width, image.height).c_str();
            node.append_attribute("trimSize") = pair(c.w, c.h).c_str();
            node.append_attribute("trim") = trim.c_str();
            node.append_attribute("rotation") = "0";  // never rotated: the game does not rotate UVs
            node.append_attribute("pos") = pair(p.x, p.y).c_str();
            node.append_attribute("name") = image.name.c_str();
            node.append_attribute("src") = (sourcePrefix + image.name).c_str();
            node.append_attribute("spare") = "0";
            node.append_attribute("uv") = uv.c_str();
        }
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace atlaspack
