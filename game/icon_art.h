// The game's icon: the pegs of three tries on the board, drawn by the board's own
// code, cropped and scaled. The packaged icons and the window's come from here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct IconImage {
  int size = 0;                       // width and height
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

// The icon's sizes in the desktop's icon themes.
inline constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

// Draws the board with the icon's pegs and gives the corner of it that the icons
// show: the nine pegs at the board's own resolution (the scalable icon). Gives
// InitGraph's result: anything but kGraphicsOk means nothing was drawn. It uses
// the screen, graphics and Game as a game does, so it belongs before a run
// starts, which sets them afresh.
std::int16_t DrawIconPegs(std::string_view driver_dir, IconImage& pegs);

// The icon at one size, box-filtered from the pegs' corner; small sizes show
// four pegs instead of nine, so that each stays a recognisable circle.
IconImage IconAtSize(const IconImage& pegs, int size);
