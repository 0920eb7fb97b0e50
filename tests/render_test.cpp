// Tests of frame rendering (picture and text cells) and of the PNG and text dumps.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/fonts.h"
#include "platform/base/screen.h"
#include "platform/script/image_dump.h"

namespace {

using platform::DisplayMode;
using platform::Screen;

constexpr int kW = platform::kScreenWidth;
constexpr int kH = platform::kScreenHeight;

// A frame of colours stored row by row. It starts out filled with 0x123456, which is no palette
// colour, so a pixel that the renderer leaves out fails the comparisons with expected colours.
struct Frame {
  std::vector<std::uint32_t> rgb =
      std::vector<std::uint32_t>(static_cast<std::size_t>(kW) * kH, 0x123456);
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * kW + x)]; }
};

// Draws into a fresh frame on every call, so nothing from an earlier rendering can hide a gap.
Frame Render(const Screen& screen, bool cursor_on = false) {
  Frame frame;
  platform::RenderFrame(screen, cursor_on, frame.rgb);
  return frame;
}

// The standard VGA colours, written out independently of the table the code uses.
constexpr std::array<std::uint32_t, 16> kVgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Stripes 40 pixels wide step through the 16 indices and shift by one on each row, so swapped or
// displaced coordinates show. The pixel at 85,3 has index 85 / 40 + 3 = 5 and must come out as
// 0xAA00AA. The cursor phase is on, yet no pixel may differ from the picture.
TEST(RenderFrame, GraphicsModeShowsThePictureThroughThePalette) {
  auto screen = std::make_unique<Screen>();
  screen->mode = DisplayMode::kGraphics;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) screen->Pixel(x, y) = static_cast<std::uint8_t>((x / 40 + y) % 16);
  }
  const Frame frame = Render(*screen, true);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      ASSERT_EQ(frame.At(x, y), kVgaColours[static_cast<std::size_t>((x / 40 + y) % 16)])
          << x << "," << y;
    }
  }
}

// The expected 8x16 block of one text cell.
void ExpectCell(const Frame& frame, int column, int row, std::uint8_t character,
                std::uint32_t foreground, std::uint32_t background, bool underline = false) {
  // The font has 16 bytes for each character, one for each line from the top, with the highest bit
  // leftmost. The glyph for 'A', code 65, starts at byte 1040.
  for (int line = 0; line < platform::kCellHeight; ++line) {
    const std::uint8_t bits = platform::kFont8x16[static_cast<std::size_t>(character) * 16 +
                                                  static_cast<std::size_t>(line)];
    for (int x = 0; x < platform::kCellWidth; ++x) {
      const bool lit = (underline && line >= 14) || (bits & (0x80 >> x)) != 0;
      // Cell 3,2 starts at x 3 * 8 = 24 and y 40 + 2 * 16 = 72. A failed assertion leaves only
      // this helper, and the calling test goes on.
      ASSERT_EQ(frame.At(column * 8 + x, platform::kTextTop + row * 16 + line),
                lit ? foreground : background)
          << "cell " << column << "," << row << " line " << line << " x " << x;
    }
  }
}

TEST(RenderFrame, TextModeDrawsCellsInTheMiddleOfABlackFrame) {
  auto screen = std::make_unique<Screen>();
  for (auto& cell : screen->cells) cell = {' ', 0x70};  // black on light grey everywhere
  screen->Cell(3, 2) = {'A', 0x1E};                     // yellow on blue
  // The low four bits of an attribute give the foreground and bits 4 to 6 the background. 0x9F is
  // therefore foreground 15 on background 1, with bit 7 leaving the colours alone.
  screen->Cell(79, 24) = {0xA4, 0x9F};                  // blink bit set: white on blue, no blinking
  screen->Cell(0, 0) = {0xDB, 0x04};                    // full block, red
  const Frame frame = Render(*screen);

  // The 25 rows of 16 lines take 400 of the 480 lines, which leaves 40 above and 40 below.
  EXPECT_EQ(platform::kTextTop, 40);
  for (const int y : {0, 39, 440, 479}) {
    for (int x = 0; x < kW; ++x) ASSERT_EQ(frame.At(x, y), 0x000000u) << x << "," << y;
  }
  ExpectCell(frame, 3, 2, 'A', 0xFFFF55, 0x0000AA);
  ExpectCell(frame, 79, 24, 0xA4, 0xFFFFFF, 0x0000AA);
  ExpectCell(frame, 0, 0, 0xDB, 0xAA0000, 0x000000);
  ExpectCell(frame, 4, 2, ' ', 0x000000, 0xAAAAAA);
  EXPECT_EQ(frame.At(0, 40), 0xAA0000u);  // the block's first pixel is the frame's at y 40
  // The last pixel of the last cell, which the glyph leaves in the background colour.
  EXPECT_EQ(frame.At(639, 439), 0x0000AAu);
}

// The underline needs both the wanted flag and the on phase, and it takes the cell's own
// foreground colour. The three renderings cover both set, phase off, and flag off.
TEST(RenderFrame, CursorUnderlinesItsCellWhenWantedAndInTheOnPhase) {
  auto screen = std::make_unique<Screen>();
  screen->Cell(5, 7) = {'n', 0x0A};
  screen->cursor_column = 5;
  screen->cursor_row = 7;
  screen->cursor_wanted = true;
  ExpectCell(Render(*screen, true), 5, 7, 'n', 0x55FF55, 0x000000, true);
  ExpectCell(Render(*screen, false), 5, 7, 'n', 0x55FF55, 0x000000, false);
  screen->cursor_wanted = false;
  ExpectCell(Render(*screen, true), 5, 7, 'n', 0x55FF55, 0x000000, false);
}

TEST(ImageDump, PngKeepsEveryPixelOfTheFrame) {
  auto screen = std::make_unique<Screen>();
  screen->mode = DisplayMode::kGraphics;
  // 7 and 16 have no common factor, so the picture runs through all 16 indices.
  for (std::size_t i = 0; i < screen->pixels.size(); ++i)
    screen->pixels[i] = static_cast<std::uint8_t>((i * 7) % 16);
  const auto path = std::filesystem::temp_directory_path() / "render_test_frame.png";
  ASSERT_TRUE(platform::WriteScreenPng(path, *screen));
  const auto image = platform::ReadPng(path);
  // Removed before the assertions, so a failure does not leave the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, kW);
  EXPECT_EQ(image->height, kH);
  EXPECT_EQ(image->pixels, Render(*screen).rgb);

  // A missing file must give an empty result and an unwritable path false; neither may throw.
  EXPECT_FALSE(
      platform::ReadPng(std::filesystem::temp_directory_path() / "render_test_missing.png"));
  EXPECT_FALSE(platform::WritePng("/nonexistent-directory/frame.png", Render(*screen).rgb));
}

TEST(ImageDump, PngOfAnySizeRoundTripsAndNeedsAllItsPixels) {
  // Wider than high, so that a swapped width and height shows.
  const std::vector<std::uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF,
                                             0x123456, 0xFFFFFF, 0x000000};
  const auto path = std::filesystem::temp_directory_path() / "render_test_small.png";
  ASSERT_TRUE(platform::WriteRgbPng(path, pixels, 3, 2));
  const auto image = platform::ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->pixels, pixels);
  EXPECT_FALSE(platform::WriteRgbPng(path, pixels, 4, 2)) << "two pixels short";
  // The path was removed after the first half of the test, so a file here would come from the
  // refused write.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ImageDump, TextDumpShowsCharactersColoursAndCursor) {
  auto screen = std::make_unique<Screen>();
  const std::string greeting =
      "\xAD"
      "Hola, ni\xA4o!";  // code page 437 for "¡Hola, niño!"
  // The 12 characters fill columns 0 to 11 and leave 68 cells of row 0 untouched, both in the text
  // and in the attributes expected below.
  for (std::size_t i = 0; i < greeting.size(); ++i) {
    screen->Cell(static_cast<int>(i), 0) = {static_cast<std::uint8_t>(greeting[i]), 0x1F};
  }
  // The last cell of the screen, so its character and attribute must close the last text row and
  // the last attribute row.
  screen->Cell(79, 24) = {0x01, 0x8C};
  screen->Cell(0, 1).character = 0;
  screen->cursor_column = 12;
  screen->cursor_row = 3;
  screen->cursor_wanted = true;
  const std::string dump = platform::TextDump(*screen);

  const std::string blank(80, ' ');
  const std::string first = "|¡Hola, niño!" + std::string(80 - 12, ' ') + "|\n";
  // The length is taken from the expected string because it counts bytes, and the accented
  // characters take more than one each in UTF-8.
  EXPECT_EQ(dump.substr(0, first.size()), first);
  // 83 is the two bars, the 80 columns and the line end.
  EXPECT_EQ(dump.substr(first.size(), 83), "|" + blank + "|\n");  // NUL shows as a blank
  EXPECT_NE(dump.find(std::string(79, ' ') + "☺|\nattributes\n"), std::string::npos);
  // Twelve cells with the attribute written above, then 68 with 07, the attribute of a cell that
  // nobody has set.
  const std::string first_attributes = "1F1F1F1F1F1F1F1F1F1F1F1F" + [] {
    std::string rest;
    for (int i = 12; i < 80; ++i) rest += "07";
    return rest;
  }() + "\n";
  EXPECT_NE(dump.find("attributes\n" + first_attributes), std::string::npos);
  // The dump counts the cursor from 1, so column 12 and row 3 appear as 13 and 4.
  EXPECT_NE(dump.find("078C\ncursor column 13 row 4 waiting\nmode text\n"), std::string::npos);

  // 25 framed rows, the heading, 25 attribute rows, cursor and mode.
  std::size_t lines = 0;
  for (const char c : dump) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 25u + 1 + 25 + 2);
}

// A host's own pixel layout: every index comes out as its word of the given
// colours (here words with the top byte set, as RGBA alpha is), or as itself
// in a frame of indices, in both modes.
TEST(RenderFrame, GivenColoursStandForTheirIndicesInBothModes) {
  std::array<std::uint32_t, 16> words{};
  // The largest word is 0x0A0B0C * 16 = 0xA0B0C0, which stays clear of the top byte. All 16 words
  // differ, so a wrong index cannot pass unnoticed.
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = 0xFF000000u | (0x0A0B0Cu * (i + 1));
  // Turns a colour of the standard rendering back into its index. That rendering is the reference
  // here; its own colours are checked by the tests above.
  const auto as_index = [](std::uint32_t rgb) {
    for (std::size_t i = 0; i < kVgaColours.size(); ++i)
      if (kVgaColours[i] == rgb) return i;
    ADD_FAILURE() << "not a palette colour: " << rgb;
    return std::size_t{0};
  };
  auto screen = std::make_unique<Screen>();
  // 7 and 13 are odd, so over the 2000 cells both the characters and the attributes take all 256
  // values.
  for (std::size_t i = 0; i < screen->cells.size(); ++i) {
    screen->cells[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13)};
  }
  screen->cursor_column = 9;
  screen->cursor_row = 3;
  screen->cursor_wanted = true;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) screen->Pixel(x, y) = static_cast<std::uint8_t>((x * 3 + y) % 16);
  }
  // The cells and the picture are both filled beforehand, so only the mode decides which of them
  // is drawn.
  for (const DisplayMode mode : {DisplayMode::kText, DisplayMode::kGraphics}) {
    screen->mode = mode;
    const Frame standard = Render(*screen, true);
    Frame given;
    platform::RenderFrame(*screen, true, given.rgb, words);
    std::vector<std::uint8_t> indices(given.rgb.size());
    platform::RenderFrameIndices(*screen, true, indices);
    for (std::size_t i = 0; i < given.rgb.size(); ++i) {
      ASSERT_EQ(given.rgb[i], words[as_index(standard.rgb[i])])
          << "pixel " << i << (mode == DisplayMode::kText ? " in text" : " in graphics");
      ASSERT_EQ(indices[i], as_index(standard.rgb[i]))
          << "index " << i << (mode == DisplayMode::kText ? " in text" : " in graphics");
    }
  }
}

}  // namespace

TEST(RenderFrame, RedrawingTheCursorCellAloneGivesTheWholeFrameOfTheOtherPhase) {
  auto screen = std::make_unique<Screen>();
  screen->Cell(0, 0) = {'A', 0x1E};
  screen->Cell(79, 24) = {'g', 0x4F};  // a glyph with a descender under the underline
  screen->cursor_wanted = true;
  // The first and the last cell show an error in the cell's offset, and the middle one covers a
  // cell that was never written.
  for (const auto& [column, row] : {std::pair{0, 0}, std::pair{79, 24}, std::pair{40, 12}}) {
    screen->cursor_column = column;
    screen->cursor_row = row;
    for (const bool on : {true, false}) {
      // Starts from the opposite phase, so the single-cell redraw has to make the whole change.
      // Turning the cursor off must bring back the glyph lines under the underline, and no pixel
      // outside the cell may change.
      Frame frame = Render(*screen, !on);
      platform::RenderCursorCell(*screen, on, frame.rgb);
      EXPECT_EQ(frame.rgb, Render(*screen, on).rgb) << column << "," << row << " on " << on;
      std::vector<std::uint8_t> indices(frame.rgb.size());
      std::vector<std::uint8_t> whole(frame.rgb.size());
      // The same check for frames of indices, which have their own pair of functions.
      platform::RenderFrameIndices(*screen, !on, indices);
      platform::RenderCursorCellIndices(*screen, on, indices);
      platform::RenderFrameIndices(*screen, on, whole);
      EXPECT_EQ(indices, whole) << "indices at " << column << "," << row << " on " << on;
    }
  }
}
