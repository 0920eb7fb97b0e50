// Tests of the graphics facade: start-up results, messages, defaults, fonts.
#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/process_reset.h"
#include "platform/base/input.h"
#include "platform/base/screen.h"
#include "platform/graphics/driver_file.h"
#include "platform/graphics/raster.h"
#include "platform/mouse/mouse.h"
#include "platform/script/scripted_host.h"

namespace {

namespace fs = std::filesystem;
using platform::DisplayMode;
using platform::Screen;

// A fresh facade and screen, a host, and a scratch driver directory per test.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen, the mouse queue and the facade's settings belong to the process, not to the
    // fixture, so each test begins by resetting them; otherwise a colour or font chosen in one
    // test would show up in the next.
    ResetProcess();
    host_.Install();
    // Named after the running test, so that tests run at the same time in separate processes don't
    // share a directory. It is removed before it is created because a run that broke off before
    // TearDown may have left files in it.
    dir_ = fs::temp_directory_path() /
           ("graphics_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Dir() const { return dir_.string() + "/"; }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Tests that expect InitGraph to succeed call this first, since SetUp leaves the directory
  // empty.
  void WriteDriver() const {
    WriteFile("EGAVGA.BGI", platform::FormatDriverFile(platform::kStandardDriver));
  }
  // copy_file throws when the built font is not there, which fails the test at that point instead
  // of letting it go on with the bitmap font.
  void CopyBuiltFont(const std::string& name, const fs::path& to) const {
    fs::copy_file(fs::path(CROMADIVINATA_TEST_DRIVER_DIR) / name, to / name,
                  fs::copy_options::overwrite_existing);
  }
  // InitGraph takes driver and mode by reference and writes to them. The values written back are
  // dropped here, so a test that checks them calls InitGraph itself.
  std::int16_t Init() {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    return InitGraph(driver, mode, Dir());
  }

  platform::ScriptedHost host_;
  fs::path dir_;
};

// Gives a reference to the one screen that the facade draws on, so filling its pixels or clearing
// its flags here sets up what the next call finds.
Screen& S() { return platform::TheScreen(); }

int CountColor(std::uint8_t color) {
  int count = 0;
  for (const std::uint8_t pixel : S().pixels) count += pixel == color ? 1 : 0;
  return count;
}

// What font 0 at size 1 draws for text at (x, y) in colour 15, on a black screen.
std::unique_ptr<Screen> BitmapReference(int x, int y, std::string_view text) {
  // Drawn by the rasteriser directly, without the facade, so the expected picture doesn't depend
  // on the font state under test.
  auto reference = std::make_unique<Screen>();
  platform::RasterBitmapText(*reference, x, y, text, 15);
  return reference;
}

// Codes without a message of their own fall back to "Graphics error (n)", on both sides of zero
// and down to the lowest 16-bit value. Code -11 has that text as its own message and so shows no
// number.
TEST(GraphicsErrorText, GivesTheLibraryMessageForEveryCode) {
  const std::vector<std::pair<std::int16_t, std::string>> table = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found (EGAVGA.BGI)"},
      {-4, "Invalid device driver file (EGAVGA.BGI)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found (TRIP.CHR)"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file (TRIP.CHR)"},
      {-14, "Invalid font number"},
      {-18, "Invalid version"},
      {-15, "Graphics error (-15)"},
      {-17, "Graphics error (-17)"},
      {-19, "Graphics error (-19)"},
      {-20, "Too many open files to load driver (EGAVGA.BGI)"},
      {-21, "Graphics error (-21)"},
      {1, "Graphics error (1)"},
      {-32768, "Graphics error (-32768)"},
  };
  // The messages for -8 and -13 name the font last sought. After a reset that is TRIP.CHR,
  // whatever font an earlier test selected.
  platform::ResetGraphics();
  for (const auto& [code, text] : table)
    EXPECT_EQ(GraphicsErrorText(code), text) << "code " << code;
}

TEST_F(GraphicsTest, FontMessagesNameTheFontLastSought) {
  WriteDriver();
  ASSERT_EQ(Init(), kGraphicsOk);
  SelectFont(kSansSerifFont, 0, 1);
  EXPECT_EQ(GraphicsErrorText(-8), "Font file not found (SANS.CHR)");
  EXPECT_EQ(GraphicsErrorText(-13), "Invalid font file (SANS.CHR)");
}

TEST_F(GraphicsTest, InitGraphReportsAMissingOrInvalidDriverFileAndNoDisplay) {
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  EXPECT_EQ(InitGraph(driver, mode, Dir()), kGraphicsFileNotFound);
  // The error code is also written back into driver, replacing the 0 passed in.
  EXPECT_EQ(driver, kGraphicsFileNotFound);
  WriteFile("EGAVGA.BGI", "not a driver\n");
  EXPECT_EQ(Init(), kGraphicsInvalidDriver);
  fs::remove(dir_ / "EGAVGA.BGI");
  fs::create_directory(dir_ / "EGAVGA.BGI");  // there, but not a readable file
  EXPECT_EQ(Init(), kGraphicsInvalidDriver);
  fs::remove(dir_ / "EGAVGA.BGI");

  // With a valid driver file in place, the missing display is the one reason left for a failure.
  WriteDriver();
  host_.SetDisplay(false);
  EXPECT_EQ(Init(), kGraphicsNotDetected);
  EXPECT_EQ(S().mode, DisplayMode::kText);  // nothing was entered by the failures
}

TEST_F(GraphicsTest, InitGraphEntersBlackGraphicsAndWritesBackDriverAndMode) {
  WriteDriver();
  // Colour 5 everywhere and a cleared flag make sure that the black picture and the set flag
  // checked below come from InitGraph.
  S().pixels.fill(5);
  S().changed = false;
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  ASSERT_EQ(InitGraph(driver, mode, Dir()), kGraphicsOk);
  EXPECT_EQ(driver, 9);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(S().mode, DisplayMode::kGraphics);
  EXPECT_TRUE(S().changed);
  EXPECT_EQ(CountColor(0), platform::kScreenWidth * platform::kScreenHeight);

  // The driver file is looked for at every call.
  fs::remove(dir_ / "EGAVGA.BGI");
  EXPECT_EQ(Init(), kGraphicsFileNotFound);
}

TEST_F(GraphicsTest, InitGraphDropsClicksMadeBeforeIt) {
  WriteDriver();
  platform::PostMouse({platform::MouseEventKind::kPress, 1, 100, 100});
  platform::PostMouse({platform::MouseEventKind::kRelease, 1, 100, 100});
  ASSERT_EQ(Init(), kGraphicsOk);
  EXPECT_FALSE(platform::MouseEventPending());
}

TEST_F(GraphicsTest, EveryInitGraphStartsAfreshWithTheDefaults) {
  WriteDriver();
  ASSERT_EQ(Init(), kGraphicsOk);
  // Colour, fill, font size and picture are all moved away from their defaults, so that anything
  // InitGraph failed to restore would show below.
  SetDrawColor(10);
  SetFillColor(7);
  SelectFont(kDefaultFont, 0, 3);
  DrawRectangle(120, 140, 520, 340);
  FloodFill(121, 141, 10);
  DrawText(200, 200, "Salir");

  ASSERT_EQ(Init(), kGraphicsOk);
  EXPECT_EQ(CountColor(0), platform::kScreenWidth * platform::kScreenHeight);
  DrawRectangle(489, 1, 539, 50);
  EXPECT_EQ(S().Pixel(489, 1), 15);
  EXPECT_EQ(S().Pixel(539, 50), 15);
  // Starts one pixel inside the rectangle's corner, with the outline's colour 15 as the border. A
  // fill colour kept from before would leave 7 at (500, 20).
  FloodFill(490, 2, 15);
  EXPECT_EQ(S().Pixel(500, 20), 15);  // solid fill in 15

  // Blackens the picture again, as the comparison below covers every pixel and the filled
  // rectangle would spoil it.
  ASSERT_EQ(Init(), kGraphicsOk);
  DrawText(495, 23, "Vacio");
  EXPECT_EQ(S().pixels, BitmapReference(495, 23, "Vacio")->pixels);  // font 0 at size 1 in 15
}

TEST_F(GraphicsTest, ThePointerShowsOnlyWhileGraphicsIs) {
  WriteDriver();
  // The pointer needs both a counter of 0 and graphics mode: InitGraph makes it visible without
  // another MouseShow, and CloseGraphics hides it without a MouseHide.
  MouseShow();  // counter from -1 to 0, on the text screen
  EXPECT_FALSE(S().pointer_visible);
  ASSERT_EQ(Init(), kGraphicsOk);
  EXPECT_TRUE(S().pointer_visible);
  CloseGraphics();
  EXPECT_FALSE(S().pointer_visible);
}

TEST_F(GraphicsTest, DrawingGoesToThePictureInEitherMode) {
  S().cells[0].character = 'X';
  DrawCircle(100, 100, 10);  // before any InitGraph
  // The rightmost point of the circle: centre 100 plus radius 10. It has the default colour 15
  // although nothing was initialised.
  EXPECT_EQ(S().Pixel(110, 100), 15);
  EXPECT_EQ(S().mode, DisplayMode::kText);

  WriteDriver();
  ASSERT_EQ(Init(), kGraphicsOk);
  CloseGraphics();
  EXPECT_EQ(S().mode, DisplayMode::kText);
  // The text cells outlast a graphics session, so the text screen comes back as it was.
  EXPECT_EQ(S().cells[0].character, 'X');
  S().changed = false;
  SetDrawColor(12);
  DrawRectangle(0, 0, 3, 3);
  EXPECT_EQ(S().Pixel(3, 3), 12);
  EXPECT_TRUE(S().changed);
  CloseGraphics();  // again, in text mode already
  EXPECT_EQ(S().mode, DisplayMode::kText);
}

TEST_F(GraphicsTest, GraphicsStartupLeavesTheScreenAlone) {
  S().pixels.fill(6);
  S().cells[5].character = 'Q';
  const auto before = std::make_unique<Screen>(S());
  GraphicsStartup();
  EXPECT_EQ(S().pixels, before->pixels);
  EXPECT_EQ(S().cells[5].character, 'Q');
  EXPECT_EQ(S().mode, before->mode);
}

TEST_F(GraphicsTest, BitmapFontSizesZeroAndOneAreBothEightByEight) {
  WriteDriver();
  ASSERT_EQ(Init(), kGraphicsOk);
  SelectFont(kDefaultFont, 0, 0);
  DrawText(1, 447, "10");
  EXPECT_EQ(S().pixels, BitmapReference(1, 447, "10")->pixels);
}

TEST_F(GraphicsTest, AStrokedFontThatCannotBeLoadedLeavesFontZeroAtSizeOne) {
  WriteDriver();
  WriteFile("SANS.CHR", "not a font");
  ASSERT_EQ(Init(), kGraphicsOk);
  const auto reference = BitmapReference(135, 190, "Tiempo:");
  // The braced list needs one element type for auto to deduce it, hence the explicit std::int16_t
  // around the 2.
  for (const std::int16_t font : {kTriplexFont, kSansSerifFont, std::int16_t{2}}) {
    S().pixels.fill(0);
    // Size 4 is chosen first so that a failed selection which merely kept the previous font would
    // draw larger letters and be noticed.
    SelectFont(kDefaultFont, 0, 4);
    SelectFont(font, 0, 0);  // TRIP.CHR missing, SANS.CHR malformed, font 2 unknown
    DrawText(135, 190, "Tiempo:");
    EXPECT_EQ(S().pixels, reference->pixels) << "font " << font;
  }
}

// Bounding box of the lit pixels: x0, y0, x1, y1.
std::array<int, 4> LitBox() {
  // Starts inside out, so the first lit pixel sets all four sides: one at (150, 140) gives {150,
  // 140, 150, 140}. A black picture keeps the starting values, with the right side at -1.
  std::array<int, 4> box = {platform::kScreenWidth, platform::kScreenHeight, -1, -1};
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (S().Pixel(x, y) == 0) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  return box;
}

TEST_F(GraphicsTest, StrokedFontsAreSoughtInTheDriverDirectoryThenTheCurrentOne) {
  WriteDriver();
  CopyBuiltFont("TRIP.CHR", dir_);
  const fs::path elsewhere = dir_ / "current";
  fs::create_directory(elsewhere);
  // Each font lies in just one of the two places, so the loop below tries the driver directory
  // with TRIP.CHR and the current one with SANS.CHR.
  CopyBuiltFont("SANS.CHR", elsewhere);
  const fs::path previous = fs::current_path();
  fs::current_path(elsewhere);
  ASSERT_EQ(Init(), kGraphicsOk);
  const auto bitmap = BitmapReference(150, 140, "Mejores");
  for (const std::int16_t font : {kTriplexFont, kSansSerifFont}) {
    S().pixels.fill(0);
    SelectFont(font, 0, 0);
    DrawText(150, 140, "Mejores");
    // A font that wasn't found would give exactly the bitmap picture, so a difference shows that
    // the strokes were loaded.
    EXPECT_NE(S().pixels, bitmap->pixels) << "font " << font;
    EXPECT_GT(CountColor(15), 20) << "font " << font;
    const auto box = LitBox();
    EXPECT_GE(box[0], 150) << "font " << font;
    EXPECT_GE(box[1], 140) << "font " << font;
  }
  // The current directory is shared by the whole process, and this one is deleted with dir_ in
  // TearDown.
  fs::current_path(previous);

  // Each InitGraph seeks them afresh: from another directory without them, the bitmap font.
  fs::remove(dir_ / "TRIP.CHR");
  ASSERT_EQ(Init(), kGraphicsOk);
  SelectFont(kTriplexFont, 0, 0);
  DrawText(150, 140, "Mejores");
  EXPECT_EQ(S().pixels, bitmap->pixels);
}

TEST_F(GraphicsTest, StrokedSizeOneIsThreeFifthsOfTheDesignSize) {
  WriteDriver();
  CopyBuiltFont("SANS.CHR", dir_);
  ASSERT_EQ(Init(), kGraphicsOk);
  // Size 0 draws at the design size, the measure for size 1 below.
  SelectFont(kSansSerifFont, 0, 0);
  DrawText(10, 10, "Resolviste");
  const auto design = LitBox();
  // Without this the second box would also take in the larger text drawn at the same place.
  S().pixels.fill(0);
  SelectFont(kSansSerifFont, 0, 1);
  DrawText(10, 10, "Resolviste");
  const auto small = LitBox();
  // The cast keeps the division from being done in integers: 60 over 100 would give 0 instead of
  // 0.6.
  const double width_ratio = static_cast<double>(small[2] - small[0]) / (design[2] - design[0]);
  const double height_ratio = static_cast<double>(small[3] - small[1]) / (design[3] - design[1]);
  EXPECT_NEAR(width_ratio, 0.6, 0.06);
  // The height spans fewer pixels than the width, so rounding by one pixel shifts its ratio more:
  // at a height of 20, by 0.05.
  EXPECT_NEAR(height_ratio, 0.6, 0.1);
}

}  // namespace
