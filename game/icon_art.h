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

// Draws the board with the icon's pegs and renders it into board (640x480,
// 0xRRGGBB). Gives InitGraph's result: anything but kGraphicsOk means nothing was
// drawn. It uses the screen, graphics and Game as a game does, so it belongs
// before a run starts, which sets them afresh.
std::int16_t DrawIconBoard(std::string_view driver_dir, std::vector<std::uint32_t>& board);

// The icon at one size, box-filtered from its crop of the board; small sizes
// show four pegs instead of nine, so that each stays a recognisable circle.
IconImage IconAtSize(const std::vector<std::uint32_t>& board, int size);

// The nine pegs' crop at the board's own resolution (the scalable icon).
IconImage IconCrop(const std::vector<std::uint32_t>& board);
