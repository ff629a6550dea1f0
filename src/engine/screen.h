#pragma once
// The size of the screen the game draws to, in pixels. The window or the headless target sets it;
// cameras and layout read it. Every change bumps a counter so that code which sized itself from the
// screen can tell it must do so again.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);
    static unsigned changes();  // bumped on every setSize that changes the size
    static float dpi() { return 160.0f; }
};

}  // namespace engine
