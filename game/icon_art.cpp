// The icon's pegs on the board, its crops and the box filter that scales them.
#include "game/icon_art.h"

#include <algorithm>
#include <array>

#include "board/board.h"
#include "platform/base/screen.h"
#include "platform/graphics/graphics.h"
#include "state/game_state.h"

namespace {

struct Crop {
  int left = 0;
  int top = 0;
  int size = 0;
};

// The pegs of the first three tries in their first three slots and a thin black
// margin: 144 pixels, a whole multiple of 16 and of 48.
constexpr Crop NinePegs{FirstPegX - PegRadius - 2, 0, 3 * PegStep + 3};
// Four pegs: 96 pixels, a whole multiple of 16 and of 32.
constexpr Crop FourPegs{FirstPegX - PegRadius - 1, 0, 2 * PegStep + 2};
constexpr int SmallestNinePegIcon = 48;
static_assert(FourPegs.left >= NinePegs.left && FourPegs.top >= NinePegs.top &&
              FourPegs.left + FourPegs.size <= NinePegs.left + NinePegs.size);

// Peg values by try and slot: eight colours, one of them twice.
constexpr std::array<std::array<PegCode, 3>, 3> IconPegs = {{{3, 6, 1}, {2, 7, 5}, {4, 8, 3}}};

// The crop of the screen's picture in its colours: what RenderFrame would give
// there, without rendering the whole frame.
IconImage CropScreen(const Crop& crop) {
  const platform::Screen& screen = platform::TheScreen();
  IconImage image{crop.size, {}};
  image.pixels.reserve(static_cast<std::size_t>(crop.size * crop.size));
  for (int y = crop.top; y < crop.top + crop.size; ++y) {
    for (int x = crop.left; x < crop.left + crop.size; ++x) {
      image.pixels.push_back(platform::kPalette[screen.Pixel(x, y) & 0x0F]);
    }
  }
  return image;
}

// A square part of an image, from (left, top).
IconImage Part(const IconImage& image, int left, int top, int size) {
  IconImage part{size, {}};
  part.pixels.reserve(static_cast<std::size_t>(size * size));
  for (int y = top; y < top + size; ++y) {
    const auto row = image.pixels.begin() + y * image.size + left;
    part.pixels.insert(part.pixels.end(), row, row + size);
  }
  return part;
}

// Box filter: each output pixel is the area-weighted mean of the source pixels it
// covers, so a whole-number reduction averages blocks and an enlargement repeats
// pixels, blending only where an output pixel straddles two source pixels.
IconImage Resample(const IconImage& source, int size) {
  IconImage out{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size))};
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

}  // namespace

std::int16_t DrawIconPegs(std::string_view driver_dir, IconImage& pegs) {
  GraphicsStartup();
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  const std::int16_t result = InitGraph(driver, mode, driver_dir);
  if (result != kGraphicsOk) return result;
  DrawBoard();
  for (std::size_t row = 0; row < IconPegs.size(); ++row) {
    PegRow guess{};
    guess.fill(NoPeg);
    Game.PegY = static_cast<std::int16_t>(FirstRowY + PegStep * static_cast<int>(row));
    for (std::size_t slot = 0; slot < IconPegs[row].size(); ++slot) {
      guess[slot] = IconPegs[row][slot];
      Game.PegX = static_cast<std::int16_t>(FirstPegX + PegStep * static_cast<int>(slot));
      DrawCurrentPeg(guess, SlotCount);
    }
  }
  pegs = CropScreen(NinePegs);
  return kGraphicsOk;
}

IconImage IconAtSize(const IconImage& pegs, int size) {
  if (size >= SmallestNinePegIcon) return Resample(pegs, size);
  return Resample(
      Part(pegs, FourPegs.left - NinePegs.left, FourPegs.top - NinePegs.top, FourPegs.size), size);
}
