// Build-time tool: writes the web page's icons, drawn by the game's icon art.
//
//   cromadivinata_make_web_icons <driver dir ending in /> <output dir>
//
// writes icon-192.png and icon-512.png, and icon-maskable-512.png: the same art
// inside the circle that every launcher's mask keeps, on the board's black.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/icon_art.h"
#include "tools/icon_tool.h"

namespace {

constexpr int kMaskableSize = 512;
// A launcher may cut the icon down to a circle of 80 % of its width; the
// largest square inside that circle is 362 pixels, and twice the art's own
// 144 pixels (288) keeps the pegs whole and crisp inside it.
constexpr int kMaskableArt = 288;

constexpr const char* kTool = "cromadivinata_make_web_icons";

IconImage Maskable(const IconImage& pegs) {
  const IconImage art = IconAtSize(pegs, kMaskableArt);
  IconImage icon{kMaskableSize, std::vector<std::uint32_t>(kMaskableSize * kMaskableSize, 0)};
  const int offset = (kMaskableSize - kMaskableArt) / 2;
  for (int y = 0; y < kMaskableArt; ++y) {
    for (int x = 0; x < kMaskableArt; ++x) {
      icon.pixels[static_cast<std::size_t>((y + offset) * kMaskableSize + x + offset)] =
          art.pixels[static_cast<std::size_t>(y * kMaskableArt + x)];
    }
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cromadivinata_make_web_icons <driver dir> <output dir>\n");
    return 2;
  }
  const std::filesystem::path out_dir = argv[2];
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (error) {
    std::fprintf(stderr, "cromadivinata_make_web_icons: %s: %s\n", argv[2],
                 error.message().c_str());
    return 1;
  }

  IconImage pegs;
  if (!DrawIconForTool(kTool, argv[1], pegs)) return 1;
  bool ok = true;
  for (const int size : {192, 512}) {
    ok = WriteIconPng(kTool, out_dir / ("icon-" + std::to_string(size) + ".png"),
                      IconAtSize(pegs, size)) &&
         ok;
  }
  ok = WriteIconPng(kTool, out_dir / "icon-maskable-512.png", Maskable(pegs)) && ok;
  return ok ? 0 : 1;
}
