// The SDL host's own logic: PC codes of the window's keys, where the picture
// stands in a window, pointer mapping, frame differences, and no display.
#include "platform/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/picture_fit.h"

namespace platform {
namespace {

struct KeyCase {
  WindowKey key;
  char letter;
  WindowModifiers modifiers;
  std::uint8_t character;
  std::uint8_t scan;
};

constexpr WindowModifiers kPlain{};
constexpr WindowModifiers kShift{true, false, false};
constexpr WindowModifiers kCtrl{false, true, false};
constexpr WindowModifiers kAlt{false, false, true};

TEST(SdlKeys, GiveThePcCharacterAndScanCode) {
  // clang-format off
  const KeyCase cases[] = {
      {WindowKey::kEnter, 0, kPlain, 13, 28},
      {WindowKey::kBackspace, 0, kPlain, 8, 14},
      {WindowKey::kTab, 0, kPlain, 9, 15},
      {WindowKey::kTab, 0, kShift, 0, 15},
      {WindowKey::kEscape, 0, kPlain, 27, 1},
      {WindowKey::kLetter, 'a', kCtrl, 1, 30},
      {WindowKey::kLetter, 'd', kCtrl, 4, 32},
      {WindowKey::kLetter, 'f', kCtrl, 6, 33},
      {WindowKey::kLetter, 's', kCtrl, 19, 31},
      {WindowKey::kLetter, 'z', kCtrl, 26, 44},
      {WindowKey::kF1, 0, kPlain, 0, 59},
      {WindowKey::kF10, 0, kPlain, 0, 68},
      {WindowKey::kF11, 0, kPlain, 0, 133},
      {WindowKey::kF12, 0, kPlain, 0, 134},
      {WindowKey::kF1, 0, kShift, 0, 84},
      {WindowKey::kF10, 0, kShift, 0, 93},
      {WindowKey::kF1, 0, kCtrl, 0, 94},
      {WindowKey::kF10, 0, kCtrl, 0, 103},
      {WindowKey::kF1, 0, kAlt, 0, 104},
      {WindowKey::kF10, 0, kAlt, 0, 113},
      {WindowKey::kHome, 0, kPlain, 0, 71},
      {WindowKey::kUp, 0, kPlain, 0, 72},
      {WindowKey::kPageUp, 0, kPlain, 0, 73},
      {WindowKey::kLeft, 0, kPlain, 0, 75},
      {WindowKey::kRight, 0, kPlain, 0, 77},
      {WindowKey::kEnd, 0, kPlain, 0, 79},
      {WindowKey::kDown, 0, kPlain, 0, 80},
      {WindowKey::kPageDown, 0, kPlain, 0, 81},
      {WindowKey::kInsert, 0, kPlain, 0, 82},
      {WindowKey::kDelete, 0, kPlain, 0, 83},
      {WindowKey::kHome, 0, kShift, 0, 71},
      {WindowKey::kLeft, 0, kCtrl, 0, 115},
      {WindowKey::kRight, 0, kCtrl, 0, 116},
      {WindowKey::kEnd, 0, kCtrl, 0, 117},
      {WindowKey::kPageDown, 0, kCtrl, 0, 118},
      {WindowKey::kHome, 0, kCtrl, 0, 119},
      {WindowKey::kPageUp, 0, kCtrl, 0, 132},
      {WindowKey::kLetter, 'q', kAlt, 0, 16},
      {WindowKey::kLetter, 'p', kAlt, 0, 25},
      {WindowKey::kLetter, 'a', kAlt, 0, 30},
      {WindowKey::kLetter, 'l', kAlt, 0, 38},
      {WindowKey::kLetter, 'z', kAlt, 0, 44},
      {WindowKey::kLetter, 'g', kAlt, 0, 34},
      {WindowKey::kLetter, 'm', kAlt, 0, 50},
      {WindowKey::kDigit, '1', kAlt, 0, 120},
      {WindowKey::kDigit, '9', kAlt, 0, 128},
      {WindowKey::kDigit, '0', kAlt, 0, 129},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " '" << c.letter
                                    << "' shift " << c.modifiers.shift << " ctrl "
                                    << c.modifiers.ctrl << " alt " << c.modifiers.alt);
    const KeyAction action = TranslateKey(c.key, c.letter, c.modifiers);
    ASSERT_EQ(action.kind, KeyActionKind::kKey);
    EXPECT_EQ(action.key.character, c.character);
    EXPECT_EQ(action.key.scan, c.scan);
  }
}

TEST(SdlKeys, PrintableKeysAreLeftToTextInputAndChordsSwallowIt) {
  // A plain or shifted letter or digit arrives once, through the text it types.
  EXPECT_EQ(TranslateKey(WindowKey::kLetter, 'g', kPlain).kind, KeyActionKind::kNone);
  EXPECT_EQ(TranslateKey(WindowKey::kLetter, 'g', kShift).kind, KeyActionKind::kNone);
  EXPECT_EQ(TranslateKey(WindowKey::kDigit, '7', kPlain).kind, KeyActionKind::kNone);
  EXPECT_EQ(TranslateKey(WindowKey::kOther, 0, kPlain).kind, KeyActionKind::kNone);
  EXPECT_FALSE(SwallowsText(kPlain));
  EXPECT_FALSE(SwallowsText(kShift));
  EXPECT_TRUE(SwallowsText(kCtrl));
  EXPECT_TRUE(SwallowsText(kAlt));
}

TEST(SdlKeys, WindowKeepsAltEnterAndCtrlPauseBreaks) {
  EXPECT_EQ(TranslateKey(WindowKey::kEnter, 0, kAlt).kind, KeyActionKind::kToggleFullscreen);
  EXPECT_EQ(TranslateKey(WindowKey::kPause, 0, kCtrl).kind, KeyActionKind::kBreak);
  EXPECT_EQ(TranslateKey(WindowKey::kScrollLock, 0, kCtrl).kind, KeyActionKind::kBreak);
  EXPECT_EQ(TranslateKey(WindowKey::kPause, 0, kPlain).kind, KeyActionKind::kNone);
}

TEST(PictureFit, OpensAtTheLargestWholeScaleThatFitsWithRoomForTheFrame) {
  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {
      {1920, 1080, 2},                   // 3x would be 1440 high
      {2560, 1440, 2},                   // 1440 - room is not 1440
      {3840, 2160, 4}, {1280, 1024, 1},  // 1280 wide leaves no room for a frame at 2x
      {800, 600, 1},   {320, 200, 1},    // never below 1x
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InitialScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

TEST(PictureFit, WholeScalesAreCentredWithBarsAndSmallWindowsScaleDown) {
  struct Case {
    int width, height;
    PixelRect viewport;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
      {1000, 700, {180, 110, 640, 480}},  // 1.46x shows 1x, crisp, with bars
      {1920, 1080, {320, 60, 1280, 960}}, {320, 240, {0, 0, 320, 240}},
      {320, 480, {0, 120, 320, 240}},  // narrow: the width decides
      {640, 300, {120, 0, 400, 300}},  // low: the height decides
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.width, c.height), c.viewport) << c.width << "x" << c.height;
  }
}

TEST(PictureFit, WindowPixelsMapOntoPicturePixelsAndBarsOntoTheEdge) {
  const PixelRect at_2x = FitPicture(1280, 960);
  EXPECT_EQ(WindowToPicture(at_2x, 80, 48), std::make_pair(40, 24));
  EXPECT_EQ(WindowToPicture(at_2x, 81, 49), std::make_pair(40, 24));
  EXPECT_EQ(WindowToPicture(at_2x, 1279, 959), std::make_pair(639, 479));

  const PixelRect with_bars = FitPicture(1000, 700);  // picture at (180, 110)
  EXPECT_EQ(WindowToPicture(with_bars, 180 + 551, 110 + 2), std::make_pair(551, 2));
  EXPECT_EQ(WindowToPicture(with_bars, 0, 0), std::make_pair(0, 0));
  EXPECT_EQ(WindowToPicture(with_bars, 999, 699), std::make_pair(639, 479));
  EXPECT_EQ(WindowToPicture(with_bars, 5, 300), std::make_pair(0, 190));
  EXPECT_EQ(WindowToPicture(with_bars, 900, 20), std::make_pair(639, 0));

  const PixelRect half = FitPicture(320, 240);
  EXPECT_EQ(WindowToPicture(half, 160, 120), std::make_pair(320, 240));
}

TEST(PictureFit, EveryWindowPixelOfAPictureRectMapsBackIntoIt) {
  // The drawing and the pointer use one mapping: a picture pixel is drawn exactly
  // on the window pixels that a click maps back onto that pixel.
  for (const auto& [width, height] :
       std::vector<std::pair<int, int>>{{1280, 960}, {1000, 700}, {500, 377}}) {
    const PixelRect viewport = FitPicture(width, height);
    const PixelRect picture_rect{551, 2, 49, 48};
    const PixelRect window_rect = PictureToWindow(viewport, picture_rect);
    for (int y = window_rect.y - 1; y <= window_rect.y + window_rect.height; ++y) {
      for (int x = window_rect.x - 1; x <= window_rect.x + window_rect.width; ++x) {
        const auto [px, py] = WindowToPicture(viewport, x, y);
        const bool inside_window_rect =
            x >= window_rect.x && x < window_rect.x + window_rect.width && y >= window_rect.y &&
            y < window_rect.y + window_rect.height;
        const bool inside_picture_rect = px >= 551 && px < 600 && py >= 2 && py < 50;
        ASSERT_EQ(inside_window_rect, inside_picture_rect)
            << width << "x" << height << " at " << x << "," << y;
      }
    }
  }
}

TEST(FrameDifference, FindsChangedRowRunsAcrossTheirChangedColumns) {
  std::vector<std::uint32_t> before(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  std::vector<std::uint32_t> after = before;
  EXPECT_TRUE(ChangedRects(before, after).empty());

  auto set = [&](int x, int y) {
    after[static_cast<std::size_t>(y) * kScreenWidth + x] = 0x0000AA;
  };
  set(40, 24);
  set(45, 25);
  set(30, 26);  // rows 24-26 form one run, columns 30-45
  set(639, 479);
  set(0, 100);
  const std::vector<PixelRect> rects = ChangedRects(before, after);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], (PixelRect{30, 24, 16, 3}));
  EXPECT_EQ(rects[1], (PixelRect{0, 100, 1, 1}));
  EXPECT_EQ(rects[2], (PixelRect{639, 479, 1, 1}));
}

TEST(SdlHostStartup, InvisibleVideoDriversCountAsNoWindowSystem) {
  for (const char* driver : {"dummy", "offscreen"}) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_VIDEODRIVER", driver, 1);
    {
      SdlHost host;
      EXPECT_FALSE(host.HasPointerService()) << driver;
      EXPECT_FALSE(host.HasDisplay()) << driver;
      Screen screen;
      host.Present(screen, false);  // nothing to show it on, and no harm done
      host.WaitForInput(1);
    }
    if (old != nullptr) {
      setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
  }
}

}  // namespace
}  // namespace platform
