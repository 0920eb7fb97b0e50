// Build-time tool: draws the desktop icons from the game's own board, a corner of
// coloured pegs cropped from the picture and scaled to the usual icon sizes.
//
//   cromadivinata_icon_tool <driver dir ending in /> <output dir>
//
// writes cromadivinata-<size>.png for every size and cromadivinata.svg.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "game/process_reset.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"

namespace {

struct Crop {
  int left = 0;
  int top = 0;
  int size = 0;
};

struct Image {
  int size = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

// The pegs of the first three tries in their first three slots and a thin black
// margin: 144 pixels, a whole multiple of 16 and of 48.
constexpr Crop kNinePegs{FirstPegX - PegRadius - 2, 0, 3 * PegStep + 3};
// Small icons show only four pegs, so that each stays a recognisable circle:
// 96 pixels, a whole multiple of 16 and of 32.
constexpr Crop kFourPegs{FirstPegX - PegRadius - 1, 0, 2 * PegStep + 2};

// Peg values by try and slot: eight colours, one of them twice.
constexpr std::array<std::array<PegCode, 3>, 3> kPegs = {{{3, 6, 1}, {2, 7, 5}, {4, 8, 3}}};

struct IconSize {
  int pixels;
  const Crop* crop;
};
constexpr std::array<IconSize, 6> kSizes = {{{16, &kFourPegs},
                                             {32, &kFourPegs},
                                             {48, &kNinePegs},
                                             {64, &kNinePegs},
                                             {128, &kNinePegs},
                                             {256, &kNinePegs}}};

// The board as a game shows it, with the pegs of kPegs chosen; false when graphics
// cannot start from the driver directory.
bool DrawPegs(const std::string& driver_dir, std::vector<std::uint32_t>& frame) {
  GraphicsStartup();
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  const std::int16_t result = InitGraph(driver, mode, driver_dir);
  if (result != kGraphicsOk) {
    std::fprintf(stderr, "cromadivinata_icon_tool: %s\n", GraphicsErrorText(result).c_str());
    return false;
  }
  DrawBoard();
  for (std::size_t row = 0; row < kPegs.size(); ++row) {
    PegRow guess{};
    guess.fill(NoPeg);
    Game.PegY = static_cast<std::int16_t>(FirstRowY + PegStep * static_cast<int>(row));
    for (std::size_t slot = 0; slot < kPegs[row].size(); ++slot) {
      guess[slot] = kPegs[row][slot];
      Game.PegX = static_cast<std::int16_t>(FirstPegX + PegStep * static_cast<int>(slot));
      DrawCurrentPeg(guess, SlotCount);
    }
  }
  frame.assign(static_cast<std::size_t>(platform::kScreenWidth * platform::kScreenHeight), 0);
  platform::RenderFrame(platform::TheScreen(), false, frame);
  return true;
}

Image CropFrame(const std::vector<std::uint32_t>& frame, const Crop& crop) {
  Image image{crop.size, {}};
  image.pixels.reserve(static_cast<std::size_t>(crop.size * crop.size));
  for (int y = crop.top; y < crop.top + crop.size; ++y) {
    for (int x = crop.left; x < crop.left + crop.size; ++x) {
      image.pixels.push_back(frame[static_cast<std::size_t>(y * platform::kScreenWidth + x)]);
    }
  }
  return image;
}

// Box filter: each output pixel is the area-weighted mean of the source pixels it
// covers, so a whole-number reduction averages blocks and an enlargement repeats
// pixels, blending only where an output pixel straddles two source pixels.
Image Resample(const Image& source, int size) {
  Image out{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
  const double scale = static_cast<double>(source.size) / size;
  for (int oy = 0; oy < size; ++oy) {
    const double y0 = oy * scale;
    const double y1 = y0 + scale;
    for (int ox = 0; ox < size; ++ox) {
      const double x0 = ox * scale;
      const double x1 = x0 + scale;
      std::array<double, 3> sum{};
      double area = 0;
      for (int sy = static_cast<int>(y0); sy < source.size && sy < y1; ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < source.size && sx < x1; ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const std::uint32_t rgb = source.pixels[static_cast<std::size_t>(sy * source.size + sx)];
          sum[0] += w * ((rgb >> 16) & 0xFF);
          sum[1] += w * ((rgb >> 8) & 0xFF);
          sum[2] += w * (rgb & 0xFF);
          area += w;
        }
      }
      std::uint32_t rgb = 0;
      for (const double channel : sum) {
        rgb = (rgb << 8) | static_cast<std::uint32_t>(std::clamp(channel / area + 0.5, 0.0, 255.0));
      }
      out.pixels[static_cast<std::size_t>(oy * size + ox)] = rgb;
    }
  }
  return out;
}

bool WriteIconPng(const std::filesystem::path& path, const Image& image) {
  std::vector<png_byte> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (const std::uint32_t rgb : image.pixels) {
    bytes.push_back(static_cast<png_byte>(rgb >> 16));
    bytes.push_back(static_cast<png_byte>(rgb >> 8));
    bytes.push_back(static_cast<png_byte>(rgb));
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.size);
  png.height = static_cast<png_uint_32>(image.size);
  png.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), image.size * 3, nullptr) != 0;
  if (!written)
    std::fprintf(stderr, "cromadivinata_icon_tool: %s: %s\n", path.c_str(), png.message);
  png_image_free(&png);
  return written;
}

// The crop at its own resolution, one rectangle per run of equal pixels on a
// row, drawn crisp: the scalable icon shows the same pixels at any size.
bool WriteIconSvg(const std::filesystem::path& path, const Image& image) {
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

  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  std::vector<std::uint32_t> frame;
  if (!DrawPegs(argv[1], frame)) return 1;

  bool ok = true;
  for (const IconSize& icon : kSizes) {
    const Image crop = CropFrame(frame, *icon.crop);
    const std::string name = "cromadivinata-" + std::to_string(icon.pixels) + ".png";
    ok = WriteIconPng(out_dir / name, Resample(crop, icon.pixels)) && ok;
  }
  ok = WriteIconSvg(out_dir / "cromadivinata.svg", CropFrame(frame, kNinePegs)) && ok;
  return ok ? 0 : 1;
}
