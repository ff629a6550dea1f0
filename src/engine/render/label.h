#pragma once
// Immediate labels: a line or a few of text drawn over everything after the cameras, in the
// built-in segment font (the on-screen log, the frame-time readout). The game's own bitmap fonts
// are not used here.
#include "engine/math.h"
#include "engine/render/draw_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Label {
    enum class Align { Left, Center, Right };

    Rect rect;            // target pixels, origin top left, y down
    std::string text;     // '\n' breaks lines; characters outside printable ASCII show as '?'
    float fontSize = 14;  // pixels from one line to the next is 1.2 x this
    Color color = Color::white();
    Align align = Align::Left;
    Color background{0, 0, 0, 0};  // filled behind the text over the whole rect when not transparent
};

// The text starts at the rect's top; each line is aligned inside the rect's width. Not clipped.
// Appends untextured triangles to `vertices` and `indices`.
void appendLabelGeometry(const Label& label, std::vector<DrawVertex>& vertices, std::vector<int>& indices);
// Width in pixels of the widest line.
float labelTextWidth(std::string_view text, float fontSize);

}  // namespace engine
