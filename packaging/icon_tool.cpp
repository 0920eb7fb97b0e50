// Build-time tool: writes the desktop icons, the game's own board with a corner
// of coloured pegs cropped and scaled to the usual icon sizes (game/icon_art.h).
//
//   cromadivinata_icon_tool <driver dir ending in /> <output dir>
//
// writes cromadivinata-<size>.png for every size and cromadivinata.svg.
#include "tools/icon_tool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/icon_art.h"

namespace {

constexpr const char* kTool = "cromadivinata_icon_tool";

// The crop at its own resolution, one rectangle per run of equal pixels on a
// row, drawn crisp: the scalable icon shows the same pixels at any size.
bool WriteIconSvg(const std::filesystem::path& path, const IconImage& image) {
  std::ofstream svg(path);
  char colour[16];  // room for any unsigned, as the compiler checks
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.size << "\" height=\""
      << image.size << "\" viewBox=\"0 0 " << image.size << ' ' << image.size
      << "\" shape-rendering=\"crispEdges\">\n"
      << "<rect width=\"" << image.size << "\" height=\"" << image.size
      << "\" fill=\"#000000\"/>\n";
  for (int y = 0; y < image.size; ++y) {
    int x = 0;
    while (x < image.size) {
      const std::uint32_t rgb = image.pixels[static_cast<std::size_t>(y * image.size + x)];
      int end = x + 1;
      while (end < image.size &&
             image.pixels[static_cast<std::size_t>(y * image.size + end)] == rgb) {
        ++end;
      }
      if (rgb != 0) {
        std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(rgb));
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << colour << "\"/>\n";
      }
      x = end;
    }
  }
  svg << "</svg>\n";
  svg.close();
  if (!svg) std::fprintf(stderr, "cromadivinata_icon_tool: cannot write %s\n", path.c_str());
  return static_cast<bool>(svg);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cromadivinata_icon_tool <driver dir> <output dir>\n");
    return 2;
  }
  const std::filesystem::path out_dir = argv[2];
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (error) {
    std::fprintf(stderr, "cromadivinata_icon_tool: %s: %s\n", argv[2], error.message().c_str());
    return 1;
  }

  IconImage pegs;
  if (!DrawIconForTool(kTool, argv[1], pegs)) return 1;

  bool ok = true;
  for (const int size : IconSizes) {
    const std::string name = "cromadivinata-" + std::to_string(size) + ".png";
    ok = WriteIconPng(kTool, out_dir / name, IconAtSize(pegs, size)) && ok;
  }
  ok = WriteIconSvg(out_dir / "cromadivinata.svg", pegs) && ok;
  return ok ? 0 : 1;
}
