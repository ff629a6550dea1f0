// fontbake: renders one TrueType face at one pixel size into a bitmap-font sheet (PNG, white with
// the glyph coverage in alpha) and the XML letter table the font registry reads beside it.
//
// Glyph cells follow the bitmap-text layout: a cell starts at the pen origin, the pen moves by the
// cell width minus the letter's overlap width, and the cell's bottom sits at the line's y plus the
// letter's vertical offset. Every cell of one font has the same height (the line height), with the
// baseline at the same row, so the vertical offset is the font's descender for every letter.
// The output depends only on the inputs: running the tool twice writes the same bytes.

#include "engine/utf8.h"
#include "graphics/font_characters.h"

#include <CLI/CLI.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fontbake {

// The characters every sheet carries: printable ASCII, the Latin-1 letters and signs, the euro
// sign and the typographic quotes, dashes and ellipsis of hand-written text. Space, "_", "|" and
// line breaks are laid out by the text itself and never looked up, so they are left out below.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange kDefaultCharacters[] = {
    {0x0021, 0x007E},  // printable ASCII
    {0x00A0, 0x00FF},  // Latin-1 letters and signs (£ ¥ ¢ included)
    {0x20AC, 0x20AC},  // €
    {0x2013, 0x2014},  // – —
    {0x2018, 0x2019},  // ‘ ’
    {0x201C, 0x201D},  // “ ”
    {0x2026, 0x2026},  // …
};

struct Options {
    std::string fontFile;
    std::string family = "Sans";
    int size = 0;
    std::string style;
    std::string asset;
    std::string outputDir;
    std::vector<std::string> charsFrom;
    int padding = 2;
    // A CFontCreation character selection in place of the default ranges (Custom: `characters`).
    std::optional<fontcreation::Selection> selection;
    std::string characters;
};

bool isLaidOutByText(char32_t c) {
    return c == U' ' || c == U'_' || c == U'|' || c == U'\n';
}

// Characters that can get a letter: the font registry keys letters by one UTF-16 unit, so only the
// Basic Multilingual Plane; control characters and the byte-order mark have nothing to draw.
bool isBakeable(char32_t c) {
    if (isLaidOutByText(c)) return false;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c == 0xFEFF) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c <= 0xFFFF;
}

std::string xmlAttribute(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += ch;
        }
    }
    return out;
}

// Integers as plain decimal text, whatever the process locale says.
std::string number(long value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string codeName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<char32_t> characterSet(const Options& options) {
    std::set<char32_t> chars;
    if (options.selection) {
        for (char32_t c : engine::decodeUtf8(fontcreation::charactersFor(*options.selection, options.characters)))
            if (isBakeable(c)) chars.insert(c);
    } else {
        for (const auto& range : kDefaultCharacters)
            for (char32_t c = range.first; c <= range.last; ++c)
                if (isBakeable(c)) chars.insert(c);
    }
    for (const auto& path : options.charsFrom) {
        int malformed = 0;
        const std::u32string decoded = engine::decodeUtf8(readFile(path), &malformed);
        if (malformed > 0)
            std::cerr << "fontbake: " << path << ": read " << malformed << " malformed UTF-8 byte(s) as U+FFFD\n";
        std::set<char32_t> outsidePlane;
        for (char32_t c : decoded) {
            if (isBakeable(c)) chars.insert(c);
            else if (c > 0xFFFF) outsidePlane.insert(c);
        }
        for (char32_t c : outsidePlane)
            std::cerr << "fontbake: " << path << ": skipped " << codeName(c)
                      << " (letters are limited to the Basic Multilingual Plane)\n";
    }
    return chars;
}

long floorDiv64(long v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
long ceilDiv64(long v) { return v >= 0 ? (v + 63) / 64 : -((-v) / 64); }

struct Glyph {
    char32_t code = 0;
    int advance = 0;     // pen step in px
    int drawX = 0;       // bitmap's left edge inside the cell
    int bitmapTop = 0;   // rows above the baseline
    int width = 0;       // bitmap size
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // width x rows, top row first
    int cellWidth = 0;
    int sheetX = 0;      // cell's top-left on the sheet
    int sheetY = 0;
};

struct Font {
    std::vector<Glyph> glyphs;
    int lineTop = 0;     // px above the baseline of the cell's top edge
    int lineBottom = 0;  // px of the cell's bottom edge relative to the baseline (negative below)
    int cellHeight() const { return lineTop - lineBottom; }
};

class FreeTypeFace {
public:
    FreeTypeFace(const std::string& path, int pixelSize) {
        if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType did not start");
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            FT_Done_FreeType(library_);
            throw std::runtime_error("cannot open font " + path);
        }
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            FT_Done_Face(face_);
            FT_Done_FreeType(library_);
            throw std::runtime_error("font " + path + " cannot be set to " + std::to_string(pixelSize) + " px");
        }
    }
    ~FreeTypeFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Face get() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

std::optional<Glyph> renderGlyph(FT_Face face, char32_t code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return std::nullopt;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;

    Glyph g;
    g.code = code;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.bitmapTop = slot->bitmap_top;
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
        const unsigned char* row = bitmap.pitch >= 0
                                       ? bitmap.buffer + static_cast<long>(y) * bitmap.pitch
                                       : bitmap.buffer + static_cast<long>(g.rows - 1 - y) * -bitmap.pitch;
        for (int x = 0; x < g.width; ++x) {
            std::uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
                value = static_cast<std::uint8_t>(row[x] * 255 / levels);
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                value = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            } else {
                return std::nullopt;
            }
            g.coverage[static_cast<std::size_t>(y) * g.width + x] = value;
        }
    }
    // No left bearing in the layout: the cell starts at the pen, and a bitmap that would start left
    // of it is moved in rather than cut.
    g.drawX = std::max(0, static_cast<int>(slot->bitmap_left));
    g.cellWidth = std::max(g.advance, g.drawX + g.width);
    return g;
}

Font rasterise(const Options& options, const std::set<char32_t>& chars) {
    FreeTypeFace face(options.fontFile, options.size);
    Font font;
    const FT_Size_Metrics& metrics = face.get()->size->metrics;
    font.lineTop = static_cast<int>(ceilDiv64(metrics.ascender));
    font.lineBottom = static_cast<int>(floorDiv64(metrics.descender));
    for (char32_t c : chars) {
        auto glyph = renderGlyph(face.get(), c);
        if (!glyph) {
            std::cerr << "fontbake: " << options.fontFile << " has no glyph for " << codeName(c) << ", skipped\n";
            continue;
        }
        // A glyph reaching past the face's ascender or descender (stacked accents) grows the line
        // rather than being clipped at the cell's edge.
        if (glyph->rows > 0) {
            font.lineTop = std::max(font.lineTop, glyph->bitmapTop);
            font.lineBottom = std::min(font.lineBottom, glyph->bitmapTop - glyph->rows);
        }
        font.glyphs.push_back(std::move(*glyph));
    }
    return font;
}

struct SheetSize {
    int width = 0;
    int height = 0;
};

// Rows of cells left to right in character order; the gap between cells and around the sheet's
// border is `padding` px so bilinear sampling never reaches a neighbour. Returns the height used.
std::optional<int> placeRows(std::vector<Glyph>& glyphs, int cellHeight, int sheetWidth, int padding) {
    int x = padding;
    int y = padding;
    for (auto& g : glyphs) {
        if (padding + g.cellWidth + padding > sheetWidth) return std::nullopt;
        if (x + g.cellWidth + padding > sheetWidth) {
            x = padding;
            y += cellHeight + padding;
        }
        g.sheetX = x;
        g.sheetY = y;
        x += g.cellWidth + padding;
    }
    return y + cellHeight + padding;
}

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// The power-of-two sheet with the least area; among equal areas the squarer, then the wider one.
SheetSize packSheet(Font& font, int padding) {
    constexpr int kMaxSide = 8192;
    std::optional<SheetSize> best;
    int bestWidth = 0;
    for (int width = 16; width <= kMaxSide; width *= 2) {
        auto used = placeRows(font.glyphs, font.cellHeight(), width, padding);
        if (!used) continue;
        const int height = nextPowerOfTwo(*used);
        if (height > kMaxSide) continue;
        const SheetSize candidate{width, height};
        auto better = [](const SheetSize& a, const SheetSize& b) {
            const long areaA = static_cast<long>(a.width) * a.height;
            const long areaB = static_cast<long>(b.width) * b.height;
            if (areaA != areaB) return areaA < areaB;
            const int sideA = std::max(a.width, a.height);
            const int sideB = std::max(b.width, b.height);
            if (sideA != sideB) return sideA < sideB;
            return a.width > b.width;
        };
        if (!best || better(candidate, *best)) {
            best = candidate;
            bestWidth = width;
        }
    }
    if (!best) throw std::runtime_error("the glyphs do not fit on an 8192 x 8192 sheet");
    placeRows(font.glyphs, font.cellHeight(), bestWidth, padding);
    return *best;
}

std::vector<std::uint8_t> drawSheet(const Font& font, SheetSize size) {
    // White everywhere, transparent outside the glyphs: filtering at the edges then only fades the
    // alpha and never darkens the tinted text.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4, 255);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    for (const auto& g : font.glyphs) {
        const int originY = g.sheetY + (font.lineTop - g.bitmapTop);
        const int originX = g.sheetX + g.drawX;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(originY + y) * size.width + (originX + x)) * 4;
                pixels[at + 3] = g.coverage[static_cast<std::size_t>(y) * g.width + x];
            }
    }
    return pixels;
}

std::string describe(const Options& options, const Font& font, SheetSize size) {
    const std::string height = number(font.cellHeight());
    const std::string offsetY = number(font.lineBottom);
    std::string xml;
    xml += "<root>\n";
    xml += "  <details width=\"" + number(size.width) + "\" height=\"" + number(size.height) + "\">\n";
    xml += "    <font font=\"" + xmlAttribute(options.family) + "\" size=\"" + number(options.size) +
           "\" style=\"" + xmlAttribute(options.style) + "\">\n";
    for (const auto& g : font.glyphs) {
        std::string ch;
        engine::appendUtf8(ch, g.code);
        xml += "      <letter ascii=\"" + xmlAttribute(ch) + "\"";
        xml += " actualArea=\"" + number(g.sheetX) + "," + number(g.sheetY) + "," + number(g.cellWidth) + "," +
               height + "\"";
        xml += " letterArea=\"0,0," + number(g.advance) + "," + height + "\"";
        xml += " positionalOffsets=\"0," + offsetY + ",0,0\"";
        xml += " previousOverlap=\"0\"";
        xml += " overlapWidth=\"" + number(g.cellWidth - g.advance) + "\"/>\n";
    }
    xml += "    </font>\n";
    xml += "  </details>\n";
    xml += "</root>\n";
    return xml;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool isPlainName(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

int run(const Options& options) {
    // The asset name becomes a file name inside the output folder and nothing else.
    if (!isPlainName(options.asset))
        throw std::runtime_error("asset name must be letters, digits, '_' or '-': " + options.asset);

    const auto chars = characterSet(options);
    Font font = rasterise(options, chars);
    if (font.glyphs.empty()) throw std::runtime_error("no glyphs to bake");
    const SheetSize size = packSheet(font, options.padding);
    const auto pixels = drawSheet(font, size);

    const std::filesystem::path dir(options.outputDir);
    std::filesystem::create_directories(dir);
    const auto png = dir / (options.asset + ".png");
    const auto xml = dir / (options.asset + ".xml");
    if (stbi_write_png(png.c_str(), size.width, size.height, 4, pixels.data(), size.width * 4) == 0)
        throw std::runtime_error("cannot write " + png.string());
    writeText(xml, describe(options, font, size));
    return 0;
}

}  // namespace fontbake

int main(int argc, char** argv) {
    fontbake::Options options;
    CLI::App app{"Bakes a TrueType face at one pixel size into a bitmap-font sheet and its letter table."};
    app.add_option("--font", options.fontFile, "TrueType or OpenType file")->required()->check(CLI::ExistingFile);
    app.add_option("--family", options.family, "font attribute of the description")->capture_default_str();
    app.add_option("--size", options.size, "em size in pixels")->required()->check(CLI::Range(4, 512));
    app.add_option("--style", options.style, "style attribute of the description")->required();
    app.add_option("--asset", options.asset, "base name of the sheet and description files")->required();
    app.add_option("--output-dir", options.outputDir, "folder that receives <asset>.png and <asset>.xml")->required();
    app.add_option("--chars-from", options.charsFrom, "UTF-8 text whose every distinct character is baked too")
        ->check(CLI::ExistingFile);
    app.add_option("--padding", options.padding, "px between cells")->capture_default_str()->check(CLI::Range(0, 64));
    const std::map<std::string, fontcreation::Selection> selections{
        {"All", fontcreation::Selection::All},
        {"Numbers", fontcreation::Selection::Numbers},
        {"LettersNumbers", fontcreation::Selection::LettersNumbers},
        {"LettersNumbersSymbols", fontcreation::Selection::LettersNumbersSymbols},
        {"Custom", fontcreation::Selection::Custom}};
    app.add_option("--selection", options.selection, "a font setting's character selection instead of the default set")
        ->transform(CLI::CheckedTransformer(selections));
    app.add_option("--characters", options.characters, "the characters of the Custom selection (UTF-8)");
    CLI11_PARSE(app, argc, argv);
    try {
        return fontbake::run(options);
    } catch (const std::exception& e) {
        std::cerr << "fontbake: " << e.what() << "\n";
        return 1;
    }
}
