/*
 * Measures text and turns a Label into triangles, using stb_easy_font's segment glyphs. Both
 * functions split the text at newlines and pass each line through sanitise before the font sees
 * it, so measured and drawn widths agree. The geometry is appended as DrawVertex quads with y
 * growing downwards, the background first so that the text draws over it.
 */
#include "engine/render/label.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// The segment font's capitals are 7 units tall and its lines 12 apart; 10 units to the font
// size gives capitals of about 0.7 em, as a usual font has.
constexpr float kUnitsPerEm = 10.0f;
constexpr float kLineUnits = 12.0f;

// stb_easy_font indexes its tables by (character - 32) and knows only printable ASCII.
void sanitise(std::string_view in, std::string& out) {
    // A carriage return and other control characters vanish, so CR LF line ends work too; the two
    // bytes C3 A9 of one accented letter give a single '?'.
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else if (c == '\t') {
            out.push_back(' ');
        } else if (c >= 0x80) {
            // One '?' per UTF-8 sequence: skip the continuation bytes.
            if ((c & 0xC0) != 0x80) out.push_back('?');
        }
    }
}

// stb_easy_font takes a plain char pointer to zero-terminated text, hence the non-const string.
float lineUnits(std::string& line) { return static_cast<float>(stb_easy_font_width(line.data())); }

}  // namespace

float labelTextWidth(std::string_view text, float fontSize) {
    std::string line;
    float widest = 0;
    std::size_t start = 0;
    // The <= gives an empty text, or one ending in a newline, a last empty line; start then
    // becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        sanitise(text.substr(start, end - start), line);
        widest = std::max(widest, lineUnits(line));
        start = end + 1;
    }
    return widest * fontSize / kUnitsPerEm;
}

void appendLabelGeometry(const Label& label, std::vector<DrawVertex>& vertices, std::vector<int>& indices) {
    if (label.background.a > 0 && label.rect.width > 0 && label.rect.height > 0) {
        const Color32 fill = Color32::from(label.background);
        const Rect& r = label.rect;
        // Indices are offset by what the vector already holds, so several labels can share one
        // pair of vectors.
        int v = static_cast<int>(vertices.size());
        vertices.push_back({r.x, r.y, 0, 0, fill});
        vertices.push_back({r.x + r.width, r.y, 0, 0, fill});
        vertices.push_back({r.x + r.width, r.y + r.height, 0, 0, fill});
        vertices.push_back({r.x, r.y + r.height, 0, 0, fill});
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    if (label.text.empty() || !(label.fontSize > 0)) return;
    const float scale = label.fontSize / kUnitsPerEm;
    const Color32 colour = Color32::from(label.color);
    thread_local std::string line;
    thread_local std::vector<char> buffer;
    std::string_view text = label.text;
    std::size_t start = 0;
    float top = label.rect.y;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        sanitise(text.substr(start, end - start), line);
        start = end + 1;
        // An empty line draws nothing but still moves top down by a line below.
        if (!line.empty()) {
            float width = lineUnits(line) * scale;
            float left = label.rect.x;
            // Text wider than the rect is not cut: 140 pixels centred in 100 start 20 pixels left
            // of it.
            if (label.align == Label::Align::Center) left += (label.rect.width - width) * 0.5f;
            else if (label.align == Label::Align::Right) left += label.rect.width - width;

            // 64 bytes (four vertices) a quad, under 1 KB a character.
            buffer.resize(line.size() * 1024 + 64);
            int quads = stb_easy_font_print(0, 0, line.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
            int base = static_cast<int>(vertices.size());
            for (int q = 0; q < quads; ++q) {
                for (int k = 0; k < 4; ++k) {
                    // A vertex is 16 bytes: x, y and z as floats, then four colour bytes. Only x
                    // and y are taken, as the label's own colour is used.
                    const char* at = buffer.data() + (static_cast<std::size_t>(q) * 4 + static_cast<std::size_t>(k)) * 16;
                    float x, y;
                    std::memcpy(&x, at, sizeof x);
                    std::memcpy(&y, at + 4, sizeof y);
                    vertices.push_back({left + x * scale, top + y * scale, 0, 0, colour});
                }
                int v = base + q * 4;
                indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
            }
        }
        top += kLineUnits * scale;
    }
}

}  // namespace engine
