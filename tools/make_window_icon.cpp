// Build-time tool: writes the window's icon as a C++ header, drawn by the game's icon art.
//
//   cromadivinata_make_window_icon <driver dir ending in /> <output header>
//
// The game hands these pixels to its window as they are, so that drawing the
// board and scaling it is no part of its start-up.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/icon_art.h"
#include "tools/icon_tool.h"

namespace {

// The size the window managers ask for most; they scale it for the task bar.
constexpr int kWindowIconSize = 64;

bool WriteHeader(const char* path, const IconImage& icon) {
  std::string text =
      "// The window's icon, drawn at build time by cromadivinata_make_window_icon: do not "
      "edit.\n"
      "#pragma once\n\n#include <cstdint>\n\n"
      "inline constexpr int WindowIconSize = " +
      std::to_string(icon.size) +
      ";\n// 0xRRGGBB, row by row.\n"
      "inline constexpr std::uint32_t WindowIconPixels[WindowIconSize * WindowIconSize] = {\n";
  char word[16];
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    std::snprintf(word, sizeof word, "0x%06X,", static_cast<unsigned>(icon.pixels[i]));
    text += word;
    text += (i % 8 == 7) ? '\n' : ' ';
  }
  text += "};\n";
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "cromadivinata_make_window_icon: %s: cannot write\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cromadivinata_make_window_icon <driver dir> <output header>\n");
    return 2;
  }
  IconImage pegs;
  if (!DrawIconForTool("cromadivinata_make_window_icon", argv[1], pegs)) return 1;
  return WriteHeader(argv[2], IconAtSize(pegs, kWindowIconSize)) ? 0 : 1;
}
