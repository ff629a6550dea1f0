#pragma once
// The art families; each draws the images of one atlas and files them through the writer.
#include "canvas.h"

namespace artgen {

// Drawn card size in design pixels; the tables show cards scaled down to about 110 x 155.
inline constexpr int kCardWidth = 180;
inline constexpr int kCardHeight = 252;
inline constexpr double kCardRadius = 14;

// Design screen: one world unit is one pixel of a 1080 x 1920 portrait screen.
inline constexpr int kScreenWidth = 1080;
inline constexpr int kScreenHeight = 1920;

// Faces, backs, pile outline, glow, shadow and suit icons: atlas "cards".
void drawCards(ArtWriter& out);
// Buttons, panels, icons and widgets: atlas "ui".
void drawInterface(ArtWriter& out);
// Full-screen theme and title backgrounds: atlas "backgrounds".
void drawBackgrounds(ArtWriter& out);
// App icons and screenshots of the cross-promotion panel: atlas "promo".
void drawPromo(ArtWriter& out);
// The window's icon, "icons/window.png": not packed, copied into the assets as it is.
void drawIcon(ArtWriter& out);

}  // namespace artgen
