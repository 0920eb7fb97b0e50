// The two palettes: the standard one exactly VGA's, and the accessible one
// checked under simulated colour-vision deficiencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/base/screen.h"
#include "platform/graphics/graphics.h"

namespace {

using platform::Palette;
using Matrix = std::array<std::array<double, 3>, 3>;
using Rgb = std::array<double, 3>;  // linear, 0 to 1

// Machado, Oliveira and Fernandes (2009), "A physiologically-based model for
// simulation of color vision deficiency", severity 1.0, on linear sRGB.
struct Vision {
  const char* name;
  // Each row gives one output channel from the red, green and blue inputs. The rows add up to
  // about 1, so black, greys and white look the same under each vision.
  Matrix matrix;
};
// The order matters: the tests below take normal vision by index 0 and deuteranopia by index 2.
constexpr Vision kVisions[] = {
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

// Pegs this far apart in CIELAB (CIE76) read as different colours at a glance;
// two just noticeably different colours are about 2.3 apart.
constexpr double kMinimumPegDistance = 25.0;
// WCAG 2's contrast for normal text.
constexpr double kMinimumTextContrast = 4.5;
// The dialogs draw their text in light green on a light grey panel.
constexpr int kDialogText = kLightGreen;
constexpr int kDialogPanel = kLightGray;

// Takes one channel out of 0xRRGGBB, with shift 16 for red, 8 for green and 0 for blue, and undoes
// the sRGB curve. 0xAA is 0.667 as stored but about 0.402 in linear light, and the matrices and
// weights below hold only for linear values.
double Linear(std::uint32_t rgb, int shift) {
  const double c = ((rgb >> shift) & 0xFF) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Seen(std::uint32_t rgb, const Vision& vision) {
  const Rgb in{Linear(rgb, 16), Linear(rgb, 8), Linear(rgb, 0)};
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    double sum = 0;
    for (int j = 0; j < 3; ++j) sum += vision.matrix[i][j] * in[j];
    // The matrices can leave the displayable range: pure green under protanopia gives a red of
    // 1.052583, and pure red a slightly negative blue. Both are cut back to what a screen can
    // show.
    out[i] = std::clamp(sum, 0.0, 1.0);
  }
  return out;
}

// The weights add up to 1, so white gives 1 and black 0.
double Luminance(const Rgb& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

// Converts linear RGB to XYZ and then to CIELAB. Dividing by 0.95047 and 1.08883 scales x and z to
// the white point, so white comes out near L 100 with both colour axes near 0.
std::array<double, 3> Lab(const Rgb& c) {
  const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
  const double y = Luminance(c);
  const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
  auto f = [](double t) {
    constexpr double kDelta = 6.0 / 29.0;
    // Below about 0.00886 a straight line replaces the cube root, whose slope grows without limit
    // near zero. At t = 0 it gives 4/29, and 116 * 4/29 - 16 makes black's lightness exactly 0.
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
  };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Both colours pass through the vision before the conversion to CIELAB, so the distance is the one
// that viewer would see.
double Distance(std::uint32_t a, std::uint32_t b, const Vision& vision) {
  const auto p = Lab(Seen(a, vision));
  const auto q = Lab(Seen(b, vision));
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

double Contrast(std::uint32_t a, std::uint32_t b, const Vision& vision) {
  const double la = Luminance(Seen(a, vision));
  const double lb = Luminance(Seen(b, vision));
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The closest two of the nine peg values (the empty peg's black included).
struct ClosestPegs {
  // Larger than any real distance, so the first pair compared always replaces it.
  double distance = 1e9;
  int first = 0;
  int second = 0;
};
// Tries each pair of peg values once. The two numbers returned are peg values, that is positions
// in PegColorTable, and not palette colours; the table turns one into the other.
ClosestPegs Closest(const Palette& palette, const Vision& vision) {
  ClosestPegs closest;
  for (std::size_t i = 0; i < PegColorTable.size(); ++i) {
    for (std::size_t j = i + 1; j < PegColorTable.size(); ++j) {
      const double d = Distance(palette[static_cast<std::size_t>(PegColorTable[i])],
                                palette[static_cast<std::size_t>(PegColorTable[j])], vision);
      // Since j starts above i, first is always the smaller value, which the exact check for 2 and
      // 5 below relies on. On a tie the earlier pair stays.
      if (d < closest.distance) closest = {d, static_cast<int>(i), static_cast<int>(j)};
    }
  }
  return closest;
}

// Checks the constant and the lookup by choice separately, as callers can reach the standard
// colours either way.
TEST(Palette, StandardIsTheVgaDefault) {
  const Palette vga = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  EXPECT_EQ(platform::kPalette, vga);
  EXPECT_EQ(platform::PaletteColours(platform::PaletteChoice::kStandard), vga);
}

TEST(Palette, EachColourNameShowsThatColour) {
  struct Named {
    const char* name;
    std::int16_t color;
    std::uint32_t rgb;
  };
  const Named names[] = {
      {"black", kBlack, 0x000000},
      {"blue", kBlue, 0x0000AA},
      {"green", kGreen, 0x00AA00},
      {"cyan", kCyan, 0x00AAAA},
      {"red", kRed, 0xAA0000},
      {"magenta", kMagenta, 0xAA00AA},
      {"brown", kBrown, 0xAA5500},
      {"light gray", kLightGray, 0xAAAAAA},
      {"dark gray", kDarkGray, 0x555555},
      {"light blue", kLightBlue, 0x5555FF},
      {"light green", kLightGreen, 0x55FF55},
      {"light cyan", kLightCyan, 0x55FFFF},
      {"light red", kLightRed, 0xFF5555},
      {"light magenta", kLightMagenta, 0xFF55FF},
      {"yellow", kYellow, 0xFFFF55},
      {"white", kWhite, 0xFFFFFF},
  };
  for (const Named& named : names) {
    // The range is asserted before the cast: a negative colour would turn into a huge index and
    // read outside the palette.
    ASSERT_GE(named.color, 0) << named.name;
    ASSERT_LT(named.color, 16) << named.name;
    EXPECT_EQ(platform::kPalette[static_cast<std::size_t>(named.color)], named.rgb) << named.name;
  }
}

TEST(Palette, AccessiblePegsStayApartUnderEachColourVisionDeficiency) {
  for (const Vision& vision : kVisions) {
    const ClosestPegs closest = Closest(platform::kAccessiblePalette, vision);
    EXPECT_GE(closest.distance, kMinimumPegDistance)
        << vision.name << ": peg values " << closest.first << " and " << closest.second;
  }
  // The standard palette is what needed mending: under deuteranopia its green
  // and brown pegs come within a few units of each other.
  const ClosestPegs standard = Closest(platform::kPalette, kVisions[2]);
  // Shows that the measure can fail: if the standard palette passed too, the accessible one
  // passing would prove little.
  EXPECT_LT(standard.distance, kMinimumPegDistance);
  EXPECT_EQ(standard.first, 2);
  EXPECT_EQ(standard.second, 5);
}

TEST(Palette, AccessibleDialogTextReadsOnItsPanelUnderEachVision) {
  for (const Vision& vision : kVisions) {
    // Text and panel are both put through the vision, so a pair that differs mainly in a hue the
    // viewer cannot see gets no credit for it.
    EXPECT_GE(Contrast(platform::kAccessiblePalette[kDialogText],
                       platform::kAccessiblePalette[kDialogPanel], vision),
              kMinimumTextContrast)
        << vision.name;
  }
  // 1.75:1 in the standard palette.
  EXPECT_LT(
      Contrast(platform::kPalette[kDialogText], platform::kPalette[kDialogPanel], kVisions[0]),
      2.0);
}

TEST(Palette, AccessibleKeepsTheBoardsBlackAndWhiteAndRendersThroughTheChoice) {
  EXPECT_EQ(platform::kAccessiblePalette[kBlack], 0x000000u);
  EXPECT_EQ(platform::kAccessiblePalette[kWhite], 0xFFFFFFu);
  auto screen = std::make_unique<platform::Screen>();
  screen->mode = platform::DisplayMode::kGraphics;
  // Puts each of the 16 colour numbers in the first pixels of the top row, so that the frame's
  // element c must show colour c.
  for (int c = 0; c < 16; ++c) screen->Pixel(c, 0) = static_cast<std::uint8_t>(c);
  // One 32-bit colour for each pixel of the screen. Widening the first factor makes the whole
  // product a size_t.
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(platform::kScreenWidth) *
                                   platform::kScreenHeight);
  for (const auto choice :
       {platform::PaletteChoice::kStandard, platform::PaletteChoice::kAccessible}) {
    // The same screen is rendered under both choices: its pixels hold colour numbers, and only the
    // rendering turns them into RGB, so changing the palette needs no redrawing.
    platform::RenderFrame(*screen, false, frame, choice);
    for (int c = 0; c < 16; ++c) {
      EXPECT_EQ(frame[static_cast<std::size_t>(c)],
                platform::PaletteColours(choice)[static_cast<std::size_t>(c)])
          << "colour " << c;
    }
  }
}

}  // namespace
