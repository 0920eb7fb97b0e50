// Tests of the raster operations: outlines, circles, lines, border fills, bitmap text.
#include "platform/graphics/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/fonts.h"

namespace {

using platform::Screen;

constexpr int kW = platform::kScreenWidth;
constexpr int kH = platform::kScreenHeight;

// The screen is too big for the stack of a sanitised build.
std::unique_ptr<Screen> BlankScreen(std::uint8_t color = 0) {
  auto screen = std::make_unique<Screen>();
  screen->pixels.fill(color);
  return screen;
}

int CountColor(const Screen& screen, std::uint8_t color) {
  int count = 0;
  for (const std::uint8_t pixel : screen.pixels) count += pixel == color ? 1 : 0;
  return count;
}

// The square around (cx, cy) as text, '#' for color and '.' for anything else.
std::string Picture(const Screen& screen, int cx, int cy, int half, std::uint8_t color) {
  std::string out;
  for (int y = cy - half; y <= cy + half; ++y) {
    for (int x = cx - half; x <= cx + half; ++x)
      out.push_back(screen.Pixel(x, y) == color ? '#' : '.');
    out.push_back('\n');
  }
  return out;
}

TEST(RasterRectangle, OutlinesBothCornersInEitherOrder) {
  const std::string expected =
      "........\n"
      ".#####..\n"
      ".#...#..\n"
      ".#####..\n"
      "........\n"
      "........\n"
      "........\n"
      "........\n";
  for (const auto& [x1, y1, x2, y2] : std::vector<std::array<int, 4>>{
           {101, 101, 105, 103}, {105, 103, 101, 101}, {101, 103, 105, 101}}) {
    auto screen = BlankScreen();
    platform::RasterRectangle(*screen, x1, y1, x2, y2, 15);
    std::string picture;
    for (int y = 100; y < 108; ++y) {
      for (int x = 100; x < 108; ++x) picture.push_back(screen->Pixel(x, y) == 15 ? '#' : '.');
      picture.push_back('\n');
    }
    EXPECT_EQ(picture, expected) << "corners " << x1 << "," << y1 << " " << x2 << "," << y2;
    EXPECT_EQ(CountColor(*screen, 15), 12);
  }
}

TEST(RasterRectangle, ClipsToTheScreenWithoutWrapping) {
  auto screen = BlankScreen();
  platform::RasterRectangle(*screen, -10, -10, 5, 5, 15);
  platform::RasterRectangle(*screen, 630, 470, 700, 500, 15);
  // Visible parts only: x 0-5 and y 0-5 of the first, x 630-639 and y 470-479 of the second.
  EXPECT_EQ(CountColor(*screen, 15), 6 + 6 - 1 + 10 + 10 - 1);
  EXPECT_EQ(screen->Pixel(5, 0), 15);
  EXPECT_EQ(screen->Pixel(0, 5), 15);
  EXPECT_EQ(screen->Pixel(630, 479), 15);
  EXPECT_EQ(screen->Pixel(639, 470), 15);
  EXPECT_EQ(screen->Pixel(0, 6), 0);  // no wrap of the second into the next row
}

TEST(RasterCircle, SmallRadiiGiveTheseExactOutlines) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0,
       ".....\n"
       ".....\n"
       "..#..\n"
       ".....\n"
       ".....\n"},
      {1,
       ".....\n"
       "..#..\n"
       ".#.#.\n"
       "..#..\n"
       ".....\n"},
      {2,
       ".###.\n"
       "#...#\n"
       "#...#\n"
       "#...#\n"
       ".###.\n"},
      {3,
       "..###..\n"
       ".#...#.\n"
       "#.....#\n"
       "#.....#\n"
       "#.....#\n"
       ".#...#.\n"
       "..###..\n"},
  };
  for (const auto& [radius, expected] : cases) {
    auto screen = BlankScreen();
    platform::RasterCircle(*screen, 200, 100, radius, 15);
    EXPECT_EQ(Picture(*screen, 200, 100, radius < 2 ? 2 : radius, 15), expected)
        << "radius " << radius;
  }
  auto screen = BlankScreen();
  platform::RasterCircle(*screen, 200, 100, -1, 15);
  EXPECT_EQ(CountColor(*screen, 15), 0);
}

TEST(RasterCircle, OutlinesAreRoundAndSymmetric) {
  for (int radius = 1; radius <= 60; ++radius) {
    auto screen = BlankScreen();
    const int cx = 320;
    const int cy = 240;
    platform::RasterCircle(*screen, cx, cy, radius, 15);
    for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
      for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
        if (screen->Pixel(cx + dx, cy + dy) != 15) continue;
        const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        ASSERT_LT(std::abs(distance - radius), 0.75)
            << "radius " << radius << " at " << dx << "," << dy;
        // The eight mirror images of the pixel are on the outline too.
        for (const auto& [mx, my] : std::vector<std::pair<int, int>>{
                 {-dx, dy}, {dx, -dy}, {-dx, -dy}, {dy, dx}, {-dy, dx}, {dy, -dx}, {-dy, -dx}}) {
          ASSERT_EQ(screen->Pixel(cx + mx, cy + my), 15)
              << "radius " << radius << " mirror of " << dx << "," << dy;
        }
      }
    }
  }
}

// The board fills its pegs (radius 23) and feedback pegs (radius 10) from the centre:
// the fill must stay inside and cover the disc.
TEST(RasterCircle, BoardRadiiAreClosedForFillsFromTheCentre) {
  for (const int radius : {10, 23}) {
    auto screen = BlankScreen();
    const int cx = 87;
    const int cy = 71;
    platform::RasterCircle(*screen, cx, cy, radius, 15);
    platform::RasterFloodFill(*screen, cx, cy, 4, 15);
    int inside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (screen->Pixel(x, y) != 4) continue;
        ++inside;
        const int dx = x - cx;
        const int dy = y - cy;
        ASSERT_LT(dx * dx + dy * dy, radius * radius)
            << "radius " << radius << " leaked at " << x << "," << y;
      }
    }
    const double disc = 3.14159265 * radius * radius;
    EXPECT_GT(inside, 0.8 * disc) << "radius " << radius;
    EXPECT_EQ(screen->Pixel(cx - radius, cy), 15);
    EXPECT_EQ(screen->Pixel(cx, cy + radius), 15);
  }
}

TEST(RasterLine, IncludesBothEndsAndStaysConnected) {
  const std::vector<std::array<int, 4>> lines = {{10, 10, 20, 10}, {10, 10, 10, 30},
                                                 {10, 10, 25, 25}, {30, 5, 12, 11},
                                                 {40, 40, 43, 2},  {7, 7, 7, 7}};
  for (const auto& [x0, y0, x1, y1] : lines) {
    auto screen = BlankScreen();
    platform::RasterLine(*screen, x0, y0, x1, y1, 14);
    EXPECT_EQ(screen->Pixel(x0, y0), 14);
    EXPECT_EQ(screen->Pixel(x1, y1), 14);
    // One pixel per step along the major axis, so the line is 8-connected and has no doubles.
    EXPECT_EQ(CountColor(*screen, 14), std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1)
        << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
  auto screen = BlankScreen();
  platform::RasterLine(*screen, -100, 240, 800, 240, 14);  // clipped, no wrap
  EXPECT_EQ(CountColor(*screen, 14), kW);
}

TEST(RasterFloodFill, NestedOutlinesBoundTheRing) {
  auto screen = BlankScreen();
  platform::RasterRectangle(*screen, 10, 10, 100, 100, 15);
  platform::RasterRectangle(*screen, 30, 30, 60, 60, 15);
  screen->Pixel(45, 45) = 4;  // inside the inner box: must stay
  platform::RasterFloodFill(*screen, 11, 11, 2, 15);
  const int ring = 89 * 89 - 31 * 31;
  EXPECT_EQ(CountColor(*screen, 2), ring);
  EXPECT_EQ(screen->Pixel(50, 50), 0);
  EXPECT_EQ(screen->Pixel(45, 45), 4);
  EXPECT_EQ(screen->Pixel(5, 5), 0);
  EXPECT_EQ(screen->Pixel(10, 10), 15);
  EXPECT_EQ(screen->Pixel(30, 45), 15);
}

// The dialogs fill over the board: everything but the border colour is painted over,
// including pixels already in the fill colour that would cut a naive fill short.
TEST(RasterFloodFill, StopsOnlyAtTheBorderColourAndPaintsOverOthers) {
  auto screen = BlankScreen();
  platform::RasterRectangle(*screen, 120, 140, 520, 340, 10);
  platform::RasterRectangle(*screen, 170, 160, 220, 200, 15);  // another outline colour
  platform::RasterCircle(*screen, 400, 250, 23, 15);
  platform::RasterFloodFill(*screen, 400, 250, 4, 15);
  platform::RasterLine(*screen, 121, 300, 519, 300, 7);  // a wall in the coming fill colour
  platform::RasterFloodFill(*screen, 121, 141, 7, 10);
  EXPECT_EQ(CountColor(*screen, 7), 399 * 199);
  EXPECT_EQ(CountColor(*screen, 10), 2 * 401 + 2 * 199);
  EXPECT_EQ(screen->Pixel(119, 141), 0);
  EXPECT_EQ(screen->Pixel(121, 339), 7);  // beyond the wall

  // Bounded by a colour the outline does not have, the fill runs over the whole screen.
  auto leaky = BlankScreen();
  platform::RasterRectangle(*leaky, 120, 140, 520, 340, 15);
  platform::RasterFloodFill(*leaky, 121, 141, 7, 10);
  EXPECT_EQ(CountColor(*leaky, 7), kW * kH);
}

TEST(RasterFloodFill, FillInTheBorderColourMakesASolidDisc) {
  auto screen = BlankScreen();
  platform::RasterCircle(*screen, 300, 24, 10, 15);
  const int ring = CountColor(*screen, 15);
  platform::RasterFloodFill(*screen, 300, 24, 15, 15);
  const int disc = CountColor(*screen, 15);
  EXPECT_GT(disc, ring + 250);
  EXPECT_LT(disc, 21 * 21);
  EXPECT_EQ(screen->Pixel(300, 24), 15);
  EXPECT_EQ(screen->Pixel(300, 40), 0);
}

TEST(RasterFloodFill, SeedOnTheBorderOrOffTheScreenPaintsNothing) {
  auto screen = BlankScreen();
  platform::RasterRectangle(*screen, 10, 10, 20, 20, 15);
  const auto before = screen->pixels;
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{10, 15}, {-1, 5}, {640, 5}, {5, 480}}) {
    platform::RasterFloodFill(*screen, x, y, 4, 15);
    EXPECT_EQ(screen->pixels, before) << "seed " << x << "," << y;
  }
}

TEST(RasterFloodFill, CoversTheWholeScreenAndRespectsItsEdges) {
  auto screen = BlankScreen(6);
  platform::RasterFloodFill(*screen, 320, 240, 3, 15);
  EXPECT_EQ(CountColor(*screen, 3), kW * kH);

  // A region against the left edge must not continue at the end of the row above.
  auto edged = BlankScreen();
  platform::RasterLine(*edged, 5, 0, 5, kH - 1, 15);
  platform::RasterFloodFill(*edged, 2, 200, 3, 15);
  EXPECT_EQ(CountColor(*edged, 3), 5 * kH);
  EXPECT_EQ(edged->Pixel(kW - 1, 199), 0);
}

// A serpentine through the whole screen: one region, thousands of turns, no recursion.
TEST(RasterFloodFill, FollowsAScreenWideSerpentine) {
  auto screen = BlankScreen();
  for (int x = 1; x < kW; x += 2) {
    // Walls alternately open at the bottom and at the top.
    if ((x / 2) % 2 == 0) {
      platform::RasterLine(*screen, x, 0, x, kH - 2, 15);
    } else {
      platform::RasterLine(*screen, x, 1, x, kH - 1, 15);
    }
  }
  const int walls = CountColor(*screen, 15);
  platform::RasterFloodFill(*screen, 0, 0, 9, 15);
  EXPECT_EQ(CountColor(*screen, 9), kW * kH - walls);
  EXPECT_EQ(screen->Pixel(kW - 2, kH - 1), 9);
}

TEST(RasterBitmapText, DrawsGlyphPixelsOnlyAtTheTopLeftCorner) {
  auto screen = BlankScreen(4);
  platform::RasterBitmapText(*screen, 10, 20, "A1", 15);
  int lit = 0;
  for (int index = 0; index < 2; ++index) {
    const auto glyph = static_cast<std::size_t>(index == 0 ? 'A' : '1') * 8;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool bit =
            (platform::kFont8x8[glyph + static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
        lit += bit ? 1 : 0;
        ASSERT_EQ(screen->Pixel(10 + 8 * index + column, 20 + row), bit ? 15 : 4)
            << "glyph " << index << " row " << row << " column " << column;
      }
    }
  }
  EXPECT_GT(lit, 10);  // the font data is there at all
  EXPECT_EQ(CountColor(*screen, 15), lit);
}

TEST(RasterBitmapText, ClipsAtTheRightEdgeWithoutWrapping) {
  auto screen = BlankScreen();
  platform::RasterBitmapText(*screen, 636, 100, "MMMM", 15);
  platform::RasterBitmapText(*screen, -4, 476, "M", 15);
  for (int y = 0; y < kH; ++y) {
    for (int x = 8; x < 630; ++x) ASSERT_EQ(screen->Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_GT(CountColor(*screen, 15), 0);
}

}  // namespace
