// The SDL host's own logic: PC codes of the window's keys, where the picture
// stands in a window, pointer mapping, frame differences, the scaled copy,
// the bell, and no display.
#include "platform/sdl/sdl_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/screen.h"
#include "platform/console/key_translation.h"
#include "platform/sdl/bell_tone.h"
#include "platform/sdl/frame_copy.h"
#include "platform/sdl/picture_fit.h"

namespace platform {
namespace {

// Checks the window host mostly through plain functions that need no window: key translation,
// picture fitting, the scaled copy and the bell's samples. FitPicture gives the viewport that the
// other geometry works in; PictureToWindow and WindowToPicture must be inverses within it, and the
// scaled copy is judged pixel by pixel against the pointer's mapping. A real SdlHost is built just
// in the start-up and bell tests. Those choose SDL's drivers through environment variables, which
// must be set before the host is made and are put back after it is gone.
struct KeyCase {
  WindowKey key;
  char letter;
  WindowModifiers modifiers;
  std::uint8_t character;
  std::uint8_t scan;
};

constexpr WindowModifiers kPlain{};
// The flags stand in the order shift, ctrl, alt.
constexpr WindowModifiers kShift{true, false, false};
constexpr WindowModifiers kCtrl{false, true, false};
constexpr WindowModifiers kAlt{false, false, true};

// A key without a character of its own gives character 0 and is told apart by its scan code. Ctrl
// with a letter gives the letter's place in the alphabet and keeps the key's scan code: Ctrl+S is
// 19 with scan 31. The function keys F1 to F10 move to another block of ten codes for each
// modifier, starting at 59 plain, 84 with shift, 94 with ctrl and 104 with alt. Alt with a digit
// runs from 120 for 1 to 129 for 0, as 0 is the last key of the row.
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
    // The character and scan code count only for an action of kind kKey, so another kind ends the
    // test here.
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
  // Ctrl and alt chords are already delivered by TranslateKey, so text typed along with them has
  // to be dropped or the key would arrive twice. Shift must not drop it, since a capital letter
  // comes through the text alone.
  EXPECT_FALSE(SwallowsText(kPlain));
  EXPECT_FALSE(SwallowsText(kShift));
  EXPECT_TRUE(SwallowsText(kCtrl));
  EXPECT_TRUE(SwallowsText(kAlt));
}

TEST(SdlKeys, WindowKeepsAltEnterAndCtrlPauseBreaks) {
  EXPECT_EQ(TranslateKey(WindowKey::kEnter, 0, kAlt).kind, KeyActionKind::kToggleFullscreen);
  // Alt+C is taken by the window and does not reach the game as a key, while Ctrl+C does.
  EXPECT_EQ(TranslateKey(WindowKey::kLetter, 'c', kAlt).kind, KeyActionKind::kTogglePalette);
  EXPECT_EQ(TranslateKey(WindowKey::kLetter, 'c', kCtrl).kind, KeyActionKind::kKey);  // Ctrl+C
  EXPECT_EQ(TranslateKey(WindowKey::kPause, 0, kCtrl).kind, KeyActionKind::kBreak);
  EXPECT_EQ(TranslateKey(WindowKey::kScrollLock, 0, kCtrl).kind, KeyActionKind::kBreak);
  // Pause breaks only together with ctrl; alone it gives nothing.
  EXPECT_EQ(TranslateKey(WindowKey::kPause, 0, kPlain).kind, KeyActionKind::kNone);
}

// The picture is 640 x 480 at 1x. On 3840 x 2160 the 4x picture is 1920 high and fits, while 5x
// would need 2400. A scale that fills the height or width exactly is refused, because the window's
// frame needs room as well.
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

// From 1x upwards the scale is a whole number and the rest is split into bars: 1000 x 700 leaves
// 360 and 220 pixels, so the picture stands at (180, 110). Below 1x the tighter side sets a
// fractional scale and the 4:3 shape is kept: a height of 300 gives a width of 400, with 120
// pixels left on each side.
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
  // At 2x two neighbouring window pixels share a picture pixel: 80 and 81 both halve to 40.
  EXPECT_EQ(WindowToPicture(at_2x, 81, 49), std::make_pair(40, 24));
  EXPECT_EQ(WindowToPicture(at_2x, 1279, 959), std::make_pair(639, 479));

  const PixelRect with_bars = FitPicture(1000, 700);  // picture at (180, 110)
  EXPECT_EQ(WindowToPicture(with_bars, 180 + 551, 110 + 2), std::make_pair(551, 2));
  EXPECT_EQ(WindowToPicture(with_bars, 0, 0), std::make_pair(0, 0));
  EXPECT_EQ(WindowToPicture(with_bars, 999, 699), std::make_pair(639, 479));
  // Each axis is clamped by itself: x = 5 lies left of the picture and becomes 0, while y = 300 -
  // 110 = 190 is kept.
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
    // At 1280 x 960 this rect becomes (1102, 4), 98 x 96. The 500 x 377 window is the hard case,
    // since its scale is a fraction and the edges have to be rounded the same way in both
    // directions.
    const PixelRect window_rect = PictureToWindow(viewport, picture_rect);
    // The loops run one pixel past the rect on each side, so a rect that is too small is noticed
    // as well as one that is too large.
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

// A picture of colour indices scattered so that a copy from the wrong row or
// column shows, nearly everywhere.
std::vector<std::uint8_t> ScatteredPicture() {
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The unsigned product wraps at 2^32; its top four bits become the colour index, 0 to 15.
      const std::uint32_t hash = static_cast<std::uint32_t>(x * 7 + y * 131) * 2654435761u;
      picture[static_cast<std::size_t>(y) * kScreenWidth + x] =
          static_cast<std::uint8_t>(hash >> 28);
    }
  }
  return picture;
}

// Colours whose every byte differs from index to index, in any byte width.
PixelColours DistinctColours() {
  PixelColours colours{};
  // Index 0 has the bytes 01, 03, 05, 07 and index 1 has 02, 06, 0A, 0E. Up to index 15 the
  // largest byte is 70h, so no byte carries into the next and none equals the EE that marks
  // untouched window bytes.
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = 0x01030507u * static_cast<std::uint32_t>(i + 1);
  return colours;
}

// Every pixel of the window is compared, inside and outside the rect, so a copy that stops short
// and one that writes too far both fail. The cases vary the scale, the bars and the bytes per
// pixel, because the copy may treat each of them differently.
TEST(FrameCopy, ScalesARectOntoExactlyTheWindowPixelsThatMapBackIntoIt) {
  struct Case {
    int width, height;  // the window
    int bytes;          // per pixel
    PixelRect rect;     // of the picture
  };
  // clang-format off
  const Case cases[] = {
      {640, 480, 4, {0, 0, 640, 480}},     {640, 480, 4, {639, 479, 1, 1}},
      {1280, 960, 4, {551, 2, 49, 48}},    {1920, 1440, 4, {0, 0, 640, 480}},
      {1920, 1080, 4, {40, 24, 1, 1}},     // 2x with bars on both sides
      {1000, 700, 4, {300, 200, 340, 280}}, // 1x with bars
      {500, 377, 4, {0, 0, 640, 480}},     {500, 377, 4, {551, 2, 49, 48}},  // scaled down
      {1280, 960, 2, {551, 2, 49, 48}},    {700, 500, 2, {0, 470, 640, 10}},
      {1920, 1440, 3, {10, 10, 30, 5}},    {320, 240, 1, {1, 1, 1, 1}},     // a pixel too small to show
      {2560, 1920, 4, {633, 0, 7, 3}},     {3200, 2400, 4, {1, 470, 9, 10}},  // 4x, and 5x by the loop
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " at " << c.bytes << " bytes, rect " << c.rect.x
                 << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height);
    const std::vector<std::uint8_t> picture = ScatteredPicture();
    const PixelColours colours = DistinctColours();
    // The extra 12 bytes make a row longer than its pixels, so code that steps by width instead of
    // pitch drifts off and fails.
    const std::size_t pitch = static_cast<std::size_t>(c.width) * c.bytes + 12;  // padded rows
    std::vector<std::uint8_t> window(pitch * c.height, 0xEE);
    const PixelRect viewport = FitPicture(c.width, c.height);
    const PixelRect written =
        ScaleRect(picture.data(), colours, viewport, c.rect, {window.data(), pitch, c.bytes});
    const PixelRect expected = PictureToWindow(viewport, c.rect);
    // At half size the window's pixels 0 and 1 show picture pixels 0 and 2, so picture pixel 1 has
    // no window pixel. For such an empty rect just the area of the result is fixed, not its
    // position.
    if (expected.width <= 0 || expected.height <= 0) {
      EXPECT_EQ(written.width * written.height, 0);
    } else {
      EXPECT_EQ(written, expected);
    }
    const std::vector<std::uint8_t> untouched(static_cast<std::size_t>(c.bytes), 0xEE);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t* at =
            &window[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * c.bytes];
        const auto [px, py] = WindowToPicture(viewport, x, y);
        // The viewport has to be tested too: WindowToPicture clamps, so a bar pixel maps onto the
        // picture's edge and would otherwise count as inside a rect that touches that edge.
        const bool inside = x >= viewport.x && x < viewport.x + viewport.width && y >= viewport.y &&
                            y < viewport.y + viewport.height && px >= c.rect.x &&
                            px < c.rect.x + c.rect.width && py >= c.rect.y &&
                            py < c.rect.y + c.rect.height;
        // The colour is compared by its first bytes in memory, as many as a window pixel has.
        const std::uint8_t* want =
            inside ? reinterpret_cast<const std::uint8_t*>(
                         &colours[picture[static_cast<std::size_t>(py) * kScreenWidth + px]])
                   : untouched.data();
        ASSERT_EQ(std::memcmp(at, want, static_cast<std::size_t>(c.bytes)), 0)
            << "window pixel " << x << "," << y << (inside ? " not copied" : " written");
      }
    }
  }
}

TEST(FrameCopy, BarsCoverTheWindowOutsideThePictureOnce) {
  for (const auto& size : std::vector<std::pair<int, int>>{
           {640, 480}, {1000, 700}, {1920, 1080}, {320, 480}, {640, 300}, {1281, 961}}) {
    // Plain names, not a structured binding: clang 14 cannot capture one in the lambda.
    const int width = size.first;
    const int height = size.second;
    const PixelRect viewport = FitPicture(width, height);
    // Counts how often each window pixel is painted: 0 is a gap and 2 an overlap, so bars and
    // picture together must leave 1 everywhere.
    std::vector<int> cover(static_cast<std::size_t>(width) * height, 0);
    auto paint = [&](const PixelRect& r) {
      for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) ++cover[static_cast<std::size_t>(y) * width + x];
      }
    };
    const std::vector<PixelRect> bars = BarRects(width, height, viewport);
    for (const PixelRect& bar : bars) {
      // In the 1281 x 961 window the 2x picture leaves a single column and a single row, so one
      // side of each pair has no bar. Such an empty bar must be left out of the list, not returned
      // with no width or height.
      EXPECT_GT(bar.width * bar.height, 0) << width << "x" << height;
      paint(bar);
    }
    paint(viewport);
    EXPECT_TRUE(std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; }))
        << width << "x" << height;
    if (width == 640 && height == 480) {
      EXPECT_TRUE(bars.empty());
    }
  }
}

// Sets an environment variable, or takes it away (nullptr).
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");  // "" removes it there
#else
  if (value != nullptr) {
    // The last argument lets the new value replace one that is already set.
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

TEST(SdlHostStartup, InvisibleVideoDriversCountAsNoWindowSystem) {
  for (const char* driver : {"dummy", "offscreen"}) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // The text is copied before the variable changes, because the pointer from getenv may not
    // survive that. Afterwards the old pointer serves only to tell whether the variable was set.
    const std::string saved = old != nullptr ? old : "";
    SetEnvironment("SDL_VIDEODRIVER", driver);
    {
      // The inner scope destroys the host before the driver variable is put back.
      SdlHost host;
      EXPECT_FALSE(host.HasPointerService()) << driver;
      EXPECT_FALSE(host.HasDisplay()) << driver;
      Screen screen;
      host.Present(screen, false);  // nothing to show it on, and no harm done
      // Must return although no window can deliver input; the test would hang here otherwise.
      host.WaitForInput(1);
    }
    SetEnvironment("SDL_VIDEODRIVER", old != nullptr ? saved.c_str() : nullptr);
  }
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      // An unset variable is kept apart from an empty one, so that the destructor removes the
      // first and sets the second again.
      saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
      SetEnvironment(name, value.c_str());
    }
  }
  ~ScopedEnvironment() {
    // Values go back in the order they were saved, so a name may appear just once in a list: for a
    // repeated one, the value put back last would be the first new one, not the original.
    for (const auto& [name, old] : saved_) SetEnvironment(name, old ? old->c_str() : nullptr);
  }

 private:
  // The names are kept as bare pointers and must outlive the object, as string literals do.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SdlBell, IsAShortSquareWaveOfWholePeriods) {
  const std::vector<std::int16_t> tone = BellTone();
  // A tone made of whole periods seldom has exactly the nominal length, hence the 2 ms of play.
  EXPECT_NEAR(static_cast<double>(tone.size()) * 1000 / kBellRate, kBellDurationMs, 2.0);
  int flips = 0;
  for (std::size_t i = 0; i < tone.size(); ++i) {
    ASSERT_TRUE(tone[i] == kBellLevel || tone[i] == -kBellLevel) << "sample " << i;
    if (i > 0 && tone[i] != tone[i - 1]) ++flips;
  }
  // Two flips per period; it begins high and ends low, a whole period.
  const double seconds = static_cast<double>(tone.size()) / kBellRate;
  // A tone of n periods has 2n - 1 flips inside it, as its start and end are not counted. The
  // figure therefore comes out low by 0.5 / seconds, which is 5 Hz for a tone of a tenth of a
  // second, and the tolerance has to cover that.
  EXPECT_NEAR(flips / 2.0 / seconds, kBellFrequency, 10.0);
  EXPECT_EQ(tone.front(), kBellLevel);
  EXPECT_EQ(tone.back(), -kBellLevel);
}

TEST(SdlBell, SoundsThroughTheAudioDeviceWithoutWaitingForIt) {
  // The process number in the name keeps test runs that go on at the same time from writing to one
  // file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("cromadivinata-bell-" + std::to_string(getpid())))
          .string();
  std::vector<std::int16_t> written;
  {
    // SDL's disk driver writes what the device plays into a file, in real time.
    ScopedEnvironment environment{
        {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}};
    // Declared after the environment, so it sees the disk driver when it starts and is destroyed
    // before the old values return.
    SdlHost host;
    const auto start = std::chrono::steady_clock::now();
    host.Beep();
    host.Beep();  // rung again before the first has sounded: not stacked up
    const auto took = std::chrono::steady_clock::now() - start;
    // Half the tone's length is the limit for both rings together, so waiting for even one tone
    // fails.
    EXPECT_LT(took, std::chrono::milliseconds(kBellDurationMs / 2))
        << "the bell waited for its sound";
    // Enough time for the tone and the device's buffers to reach the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kBellDurationMs + 200));
  }
  // The file is read after the host is gone, when nothing is writing to it any more.
  std::ifstream in(file, std::ios::binary);
  std::int16_t sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) written.push_back(sample);
  in.close();  // Windows removes no file that is still open
  std::filesystem::remove(file);
  const std::vector<std::int16_t> tone = BellTone();
  // The device may play silence before the bell, so the comparison starts at the first sample that
  // is not zero.
  const auto first =
      std::find_if(written.begin(), written.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_NE(first, written.end()) << "nothing sounded in " << written.size() << " samples";
  // The length is checked first because std::equal reads as many samples from the recording as the
  // tone has, and would run past its end if the recording were cut short.
  ASSERT_GE(written.end() - first, static_cast<long>(tone.size()));
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), first)) << "not the bell's tone";
  // One tone only: silence after it.
  EXPECT_TRUE(std::all_of(first + static_cast<long>(tone.size()), written.end(),
                          [](std::int16_t s) { return s == 0; }));
}

TEST(SdlBell, IsSilentAndHarmlessWithoutAnAudioDevice) {
  ScopedEnvironment environment{{"SDL_VIDEODRIVER", "dummy"},
                                {"SDL_AUDIODRIVER", "no-such-driver"}};
  SdlHost host;
  const auto start = std::chrono::steady_clock::now();
  // Ringing more than once shows that a failed device does not make later calls fail or wait; the
  // three share one limit of half a second.
  for (int i = 0; i < 3; ++i) host.Beep();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace platform
