// Shared helpers of the tests that play whole runs of the game on the scripted host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/config.h"
#include "game/main_block.h"
#include "game/process_reset.h"
#include "platform/base/cp437.h"
#include "platform/base/screen.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/stroke_font.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/support/text_screen.h"

namespace test_support {

// A new empty directory, the current directory while the object lives; removed after.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    // A fresh name until one is free: create_directory fails on one that exists.
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() /
                             ("cromadivinata-" + std::to_string(names() % 1000000000));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
    }
    if (path_.empty()) {
      ADD_FAILURE() << "cannot make a scratch directory";
      return;
    }
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// The driver directory of this build, with EGAVGA.BGI, TRIP.CHR and SANS.CHR.
inline std::filesystem::path BuildDriverDirectory() { return CROMADIVINATA_TEST_DRIVER_DIR; }
// The same directory as the game's setting is written: ending with a separator.
inline std::string BuildDriverDirectorySetting() {
  std::string directory = CROMADIVINATA_TEST_DRIVER_DIR;
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  return directory;
}

// A copy of the build's driver files in a folder of dir that a test may spoil;
// returns its path with the trailing separator the game expects.
inline std::string CopyOfDriverDirectory(const std::filesystem::path& dir) {
  const std::filesystem::path copy = dir / "bgi";
  std::filesystem::create_directories(copy);
  for (const auto& entry : std::filesystem::directory_iterator(BuildDriverDirectory())) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), copy / entry.path().filename());
  }
  return copy.string() + "/";
}

// Points where the scripts click: the middle of each box.
struct Point {
  int x;
  int y;
};
constexpr Point PaletteSquare(int color) { return {575, 25 + 60 * (color - 1)}; }
inline constexpr Point kEmptyButton{514, 25};
inline constexpr Point kQuitButton{514, 445};
inline constexpr Point kPlayAgainButton{195, 265};
inline constexpr Point kBestPlayersButton{320, 265};
inline constexpr Point kLeaveButton{445, 265};

inline void ClickAt(platform::ScriptedHost& host, Point point) { host.Click(point.x, point.y); }

// The clicks of one try: 0 the empty button, 1 to 8 the palette squares.
inline void EnterTry(platform::ScriptedHost& host, const PegRow& values) {
  for (const PegCode value : values) {
    ClickAt(host, value == EmptyPeg ? kEmptyButton : PaletteSquare(value));
  }
}

// The title screen's name entry and its choice: Enter for a game, 'G' for the list.
inline void AnswerTitleScreen(platform::ScriptedHost& host, std::string_view name_utf8,
                              char choice = '\r') {
  host.Type(name_utf8).Type("\n").Key(choice);
}

// A fresh process (ResetProcess) with host installed and the build's driver
// directory: the start of every whole run, and of each case of a table of them.
inline void StartFreshRun(platform::ScriptedHost& host) {
  ResetProcess();
  host.Install();
  SetDriverDirectoryForTests(BuildDriverDirectorySetting());
}

// A scripted host on a fresh process with the build's driver directory, in a
// scratch directory (where "lista.dat" lives); RunGame plays the real main block
// to its end.
class WholeRun : public ::testing::Test {
 protected:
  WholeRun() { StartFreshRun(host); }
  ~WholeRun() override { ResetDriverDirectory(); }

  int RunGame() {
    return platform::RunToEnd([] { MainBlock(); });
  }

  ScratchDirectory scratch;
  platform::ScriptedHost host;
};

// The pegs that DrawFeedback leaves beside a row, read from the picture at the
// peg centres: a white ring with a black inside is a black peg, a solid white
// disc a white one.
enum class FeedbackPeg { kNone, kBlack, kWhite, kOther };

inline FeedbackPeg FeedbackPegAt(const platform::Screen& screen, int attempt, int n) {
  const int x = 300 + 21 * (n - 1);
  const int y = 24 + 47 * (attempt - 1);
  const std::uint8_t centre = screen.Pixel(x, y);
  const std::uint8_t ring = screen.Pixel(x + 10, y);
  if (ring != 15) return centre == 0 ? FeedbackPeg::kNone : FeedbackPeg::kOther;
  if (centre == 0) return FeedbackPeg::kBlack;
  if (centre == 15) return FeedbackPeg::kWhite;
  return FeedbackPeg::kOther;
}

struct FeedbackCount {
  int blacks = 0;
  int whites = 0;
  bool well_formed = true;  // blacks first, whites next, nothing else
};

inline FeedbackCount ReadFeedback(const platform::Screen& screen, int attempt) {
  FeedbackCount count;
  bool ended = false;
  for (int n = 1; n <= 5; ++n) {
    switch (FeedbackPegAt(screen, attempt, n)) {
      case FeedbackPeg::kBlack:
        if (count.whites > 0 || ended) count.well_formed = false;
        ++count.blacks;
        break;
      case FeedbackPeg::kWhite:
        if (ended) count.well_formed = false;
        ++count.whites;
        break;
      case FeedbackPeg::kNone:
        ended = true;
        break;
      case FeedbackPeg::kOther:
        count.well_formed = false;
        break;
    }
  }
  return count;
}

// Whether the text screen shows text (UTF-8) anywhere.
inline bool TextScreenShows(const platform::Screen& screen, std::string_view text) {
  for (int row = 1; row <= platform::kTextRows; ++row) {
    if (TextRow(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// One entry of "lista.dat" as stored, name in UTF-8.
struct StoredEntry {
  std::string name;
  std::int32_t time = 0;
  bool operator==(const StoredEntry&) const = default;
};

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Positions 1 to 11 of a records file, as far as the file holds them.
inline std::vector<StoredEntry> StoredEntries(const std::filesystem::path& path = "lista.dat") {
  const std::vector<std::uint8_t> bytes = FileBytes(path);
  std::vector<StoredEntry> entries;
  for (std::size_t p = 1; p <= 11 && 260 * (p + 1) <= bytes.size(); ++p) {
    const std::uint8_t* record = bytes.data() + 260 * p;
    StoredEntry entry;
    entry.name = platform::Cp437ToUtf8(
        std::string_view(reinterpret_cast<const char*>(record + 1), record[0]));
    entry.time = static_cast<std::int32_t>(static_cast<std::uint32_t>(record[256]) |
                                           static_cast<std::uint32_t>(record[257]) << 8 |
                                           static_cast<std::uint32_t>(record[258]) << 16 |
                                           static_cast<std::uint32_t>(record[259]) << 24);
    entries.push_back(entry);
  }
  return entries;
}

inline constexpr std::int32_t kEmptyRecordTime = 2147483647;

// Whether the picture shows text (UTF-8) in a stroked font of the build's driver
// directory ("TRIP.CHR", "SANS.CHR") at (x, y) in colour, drawn the way the
// graphics library draws it at size (0 design size, n at n * 3/5): inside the
// text's box, the pixels of that colour are exactly the text's own (or, when not
// exact, include all of them, for a text that other text stands inside).
inline ::testing::AssertionResult ShowsStrokedText(const platform::Screen& screen,
                                                   std::string_view font_file, int size, int x,
                                                   int y, std::string_view text_utf8,
                                                   std::uint8_t color, bool exact = true) {
  const auto font =
      platform::StrokeFont::Load(BuildDriverDirectorySetting() + std::string(font_file));
  if (!font) return ::testing::AssertionFailure() << "cannot load " << font_file;
  const int num = size == 0 ? 1 : 3 * size;
  const int den = size == 0 ? 1 : 5;
  const std::string text = platform::Utf8ToCp437(text_utf8);
  auto expected = std::make_unique<platform::Screen>();
  expected->pixels.fill(0);
  font->Draw(text, x, y, num, den, [&expected](int x0, int y0, int x1, int y1) {
    platform::RasterLine(*expected, x0, y0, x1, y1, 1);
  });
  int left = platform::kScreenWidth, right = -1, top = platform::kScreenHeight, bottom = -1;
  for (int py = 0; py < platform::kScreenHeight; ++py) {
    for (int px = 0; px < platform::kScreenWidth; ++px) {
      if (expected->Pixel(px, py) == 0) continue;
      left = std::min(left, px);
      right = std::max(right, px);
      top = std::min(top, py);
      bottom = std::max(bottom, py);
    }
  }
  if (right < 0) return ::testing::AssertionFailure() << "\"" << text_utf8 << "\" draws nothing";
  int missing = 0;
  int extra = 0;
  for (int py = top; py <= bottom; ++py) {
    for (int px = left; px <= right; ++px) {
      const bool want = expected->Pixel(px, py) != 0;
      const bool have = screen.Pixel(px, py) == color;
      missing += want && !have;
      extra += exact && have && !want;
    }
  }
  if (missing == 0 && extra == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text_utf8 << "\" at (" << x << ", " << y << "): " << missing
         << " of its pixels missing, " << extra << " other pixels of colour " << int{color}
         << " in its box (" << left << ", " << top << ")-(" << right << ", " << bottom << ")";
}

// The end-of-game panel is up: its outline, in a colour that the board never uses.
inline bool DialogShown(const platform::Screen& screen) {
  return screen.mode == platform::DisplayMode::kGraphics && screen.Pixel(120, 240) == 10 &&
         screen.Pixel(520, 240) == 10;
}

}  // namespace test_support
