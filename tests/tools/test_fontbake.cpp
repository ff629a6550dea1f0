// The baked bitmap-font sheets: each description must match its PNG, its cells must be laid out the
// way bitmap text reads them, and the glyph ink must sit inside the cells on a shared baseline.

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stb_image.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Letter {
    char32_t code = 0;
    Rect area;
    int advance = 0;
    int offsetY = 0;
    double previousOverlap = 0;
    double overlapWidth = 0;
};

struct Sheet {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    int detailsWidth = 0, detailsHeight = 0;
    std::string fontName;  // font_size_style, the name texts look the font up by
    std::vector<Letter> letters;
    int fontCount = 0;
    bool onlyElements = true;

    unsigned char alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
    const Letter* find(char32_t code) const {
        for (const auto& l : letters)
            if (l.code == code) return &l;
        return nullptr;
    }
};

// Decodes a one-character UTF-8 string; 0 when it is not exactly one character.
char32_t singleCharacter(const std::string& s) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    const std::size_t length = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 4;
    if (s.size() != length) return 0;
    char32_t c = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

bool readInts(const char* text, int* out, int count) {
    int consumed = 0;
    for (int i = 0; i < count; ++i) {
        int n = 0;
        if (std::sscanf(text + consumed, i == 0 ? "%d%n" : ",%d%n", &out[i], &n) != 1) return false;
        consumed += n;
    }
    return text[consumed] == '\0';
}

void checkOnlyElements(const pugi::xml_node& node, bool& ok) {
    for (auto child : node.children()) {
        if (child.type() != pugi::node_element) ok = false;
        checkOnlyElements(child, ok);
    }
}

Sheet loadSheet(const std::string& asset) {
    const std::string base = std::string(CARDGAMES_BUILD_ASSETS) + "/textures/fonts/" + asset;
    Sheet sheet;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load((base + ".png").c_str(), &sheet.width, &sheet.height, &channels, 4), stbi_image_free);
    if (!pixels) {
        ADD_FAILURE() << "cannot load " << base << ".png";
        return sheet;
    }
    sheet.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(sheet.width) * sheet.height * 4);

    pugi::xml_document doc;
    // Full parse: comments, declarations and processing instructions would show up as nodes.
    const auto parsed = doc.load_file((base + ".xml").c_str(), pugi::parse_full);
    if (!parsed) {
        ADD_FAILURE() << base << ".xml: " << parsed.description();
        return sheet;
    }
    checkOnlyElements(doc, sheet.onlyElements);
    const auto details = doc.child("root").child("details");
    // The loader reads the sheet size by attribute position, not by name.
    sheet.detailsWidth = details.first_attribute().as_int();
    sheet.detailsHeight = details.first_attribute().next_attribute().as_int();
    for (auto font : details.children()) {
        ++sheet.fontCount;
        sheet.fontName = std::string(font.attribute("font").value()) + "_" + font.attribute("size").value() + "_" +
                         font.attribute("style").value();
        for (auto node : font.children()) {
            Letter l;
            l.code = singleCharacter(node.attribute("ascii").value());
            int area[4] = {}, letterArea[4] = {}, offsets[4] = {};
            EXPECT_TRUE(readInts(node.attribute("actualArea").value(), area, 4)) << asset;
            EXPECT_TRUE(readInts(node.attribute("letterArea").value(), letterArea, 4)) << asset;
            EXPECT_TRUE(readInts(node.attribute("positionalOffsets").value(), offsets, 4)) << asset;
            l.area = {area[0], area[1], area[2], area[3]};
            l.advance = letterArea[2];
            l.offsetY = offsets[1];
            l.previousOverlap = node.attribute("previousOverlap").as_double(-1);
            l.overlapWidth = node.attribute("overlapWidth").as_double(-1);
            sheet.letters.push_back(l);
        }
    }
    return sheet;
}

struct Asset {
    const char* file;
    const char* fontName;
};
const Asset kAssets[] = {
    {"sans32", "Sans_32_Regular"},
    {"sans48", "Sans_48_Regular"},
    {"sans48bold", "Sans_48_Bold"},
    {"sans96bold", "Sans_96_Bold"},
};

const std::map<std::string, Sheet>& sheets() {
    static const std::map<std::string, Sheet> all = [] {
        std::map<std::string, Sheet> m;
        for (const auto& a : kAssets) m.emplace(a.file, loadSheet(a.file));
        return m;
    }();
    return all;
}

TEST(FontBake, DescriptionMatchesItsSheet) {
    for (const auto& a : kAssets) {
        const Sheet& s = sheets().at(a.file);
        SCOPED_TRACE(a.file);
        EXPECT_TRUE(s.onlyElements) << "comments, declarations or text between the elements";
        EXPECT_EQ(s.detailsWidth, s.width);
        EXPECT_EQ(s.detailsHeight, s.height);
        EXPECT_EQ(s.width & (s.width - 1), 0) << "width is not a power of two";
        EXPECT_EQ(s.height & (s.height - 1), 0) << "height is not a power of two";
        EXPECT_EQ(s.fontCount, 1);
        EXPECT_EQ(s.fontName, a.fontName);
        ASSERT_FALSE(s.letters.empty());
        std::set<char32_t> codes;
        for (const auto& l : s.letters) {
            EXPECT_NE(l.code, 0u) << "ascii is not exactly one character";
            EXPECT_TRUE(codes.insert(l.code).second) << "duplicate letter " << static_cast<unsigned>(l.code);
            EXPECT_GE(l.area.x, 0);
            EXPECT_GE(l.area.y, 0);
            EXPECT_LE(l.area.x + l.area.w, s.width);
            EXPECT_LE(l.area.y + l.area.h, s.height);
            // Every cell of a font spans the line height, with the baseline at the same row.
            EXPECT_EQ(l.area.h, s.letters[0].area.h);
            EXPECT_EQ(l.offsetY, s.letters[0].offsetY);
            EXPECT_LT(l.offsetY, 0);
            // The pen moves by the advance: cell width minus the overlaps.
            EXPECT_EQ(l.previousOverlap, 0);
            EXPECT_EQ(l.area.w - l.overlapWidth, l.advance) << static_cast<unsigned>(l.code);
            EXPECT_GT(l.advance, 0);
        }
        // The text lays these out itself; they are never looked up.
        for (char32_t c : {U' ', U'_', U'|', U'\n'}) EXPECT_EQ(codes.count(c), 0u) << static_cast<unsigned>(c);
        for (char32_t c : {U'A', U'g', U'é', U'€', U'ß', U'ñ', U'’', U'“', U'–', U'…', U'£'})
            EXPECT_EQ(codes.count(c), 1u) << "missing " << static_cast<unsigned>(c);
    }
}

TEST(FontBake, CellsDoNotOverlap) {
    for (const auto& a : kAssets) {
        const Sheet& s = sheets().at(a.file);
        SCOPED_TRACE(a.file);
        for (std::size_t i = 0; i < s.letters.size(); ++i)
            for (std::size_t j = i + 1; j < s.letters.size(); ++j) {
                const Rect& p = s.letters[i].area;
                const Rect& q = s.letters[j].area;
                const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                EXPECT_TRUE(apart) << static_cast<unsigned>(s.letters[i].code) << " and "
                                   << static_cast<unsigned>(s.letters[j].code);
            }
    }
}

// Ink outside every cell would be lost (clipped glyph) or bleed into a neighbour when filtered; any
// colour but white would stop the text colour from tinting the glyph.
TEST(FontBake, InkStaysInsideCellsAndSheetIsWhite) {
    for (const auto& a : kAssets) {
        const Sheet& s = sheets().at(a.file);
        SCOPED_TRACE(a.file);
        std::vector<bool> covered(static_cast<std::size_t>(s.width) * s.height, false);
        for (const auto& l : s.letters)
            for (int y = l.area.y; y < l.area.y + l.area.h; ++y)
                for (int x = l.area.x; x < l.area.x + l.area.w; ++x) covered[static_cast<std::size_t>(y) * s.width + x] = true;
        int stray = 0, tinted = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const unsigned char* p = &s.rgba[(static_cast<std::size_t>(y) * s.width + x) * 4];
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++tinted;
                if (p[3] != 0 && !covered[static_cast<std::size_t>(y) * s.width + x]) ++stray;
            }
        EXPECT_EQ(stray, 0);
        EXPECT_EQ(tinted, 0);
    }
}

// Lowest and highest inked row of a letter, counted from its cell's top; -1 without ink.
std::pair<int, int> inkRows(const Sheet& s, const Letter& l) {
    int top = -1, bottom = -1;
    for (int y = 0; y < l.area.h; ++y)
        for (int x = 0; x < l.area.w; ++x)
            if (s.alpha(l.area.x + x, l.area.y + y) > 0) {
                if (top < 0) top = y;
                bottom = y;
            }
    return {top, bottom};
}

TEST(FontBake, GlyphsSitOnTheBaselineWithDescendersAndAccentsInside) {
    for (const auto& a : kAssets) {
        const Sheet& s = sheets().at(a.file);
        SCOPED_TRACE(a.file);
        const Letter* capital = s.find(U'A');
        ASSERT_NE(capital, nullptr);
        // The cell's bottom is offsetY below the baseline, so the baseline is this many rows down.
        const int baselineRow = capital->area.h + capital->offsetY;
        EXPECT_EQ(inkRows(s, *capital).second, baselineRow - 1) << "'A' does not stand on the baseline";
        for (char32_t c : {U'g', U'j', U'p', U'q', U'y'}) {
            const Letter* l = s.find(c);
            ASSERT_NE(l, nullptr);
            const auto [top, bottom] = inkRows(s, *l);
            EXPECT_GT(bottom, baselineRow) << static_cast<unsigned>(c) << " has no descender";
            EXPECT_GE(top, 0) << static_cast<unsigned>(c);
        }
        const int capTop = inkRows(s, *capital).first;
        for (char32_t c : {U'É', U'Å'}) {
            const Letter* l = s.find(c);
            ASSERT_NE(l, nullptr);
            const auto [top, bottom] = inkRows(s, *l);
            EXPECT_GE(top, 0) << static_cast<unsigned>(c);
            EXPECT_LT(top, capTop) << static_cast<unsigned>(c) << " has no accent above the capital";
            EXPECT_EQ(bottom, baselineRow - 1) << static_cast<unsigned>(c);
        }
    }
}

}  // namespace
