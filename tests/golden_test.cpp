// Golden files: the screens of one scripted run compared exactly with committed ones.
//
// Pictures are PNG; text screens are dumps of their characters and colours.
//
// To regenerate them after a deliberate change of a screen, run the test binary
// with CROMADIVINATA_UPDATE_GOLDEN=1 set, then look at every file before committing:
//   CROMADIVINATA_UPDATE_GOLDEN=1 <build dir>/tests/cromadivinata_tests --gtest_filter='Golden*'
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/narration.h"
#include "platform/base/screen.h"
#include "platform/script/image_dump.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/support/board_keys.h"
#include "tests/support/game_run.h"

namespace {

using platform::ScriptedHost;
using test_support::ClickAt;
using test_support::EnterTry;

const std::filesystem::path GoldenDirectory =
    std::filesystem::path(CROMADIVINATA_SOURCE_DIR) / "tests" / "golden";

bool Updating() {
  const char* update = std::getenv("CROMADIVINATA_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// The whole run's games, made for the codes that its time of day (10:15:21.00)
// seeds. Against 4 0 8 3 5: nothing, five whites, one black, four blacks, 3 + 2,
// five empty slots (one black), whites only, 1 + 2, 2 + 2, and 2 + 2 again.
const std::vector<PegRow> LostGame = {
    {1, 1, 1, 1, 1}, {0, 8, 3, 5, 4}, {4, 2, 2, 2, 2}, {4, 0, 8, 3, 6}, {0, 4, 8, 3, 5},
    {0, 0, 0, 0, 0}, {5, 3, 2, 7, 6}, {4, 3, 7, 0, 2}, {3, 0, 6, 4, 5}, {4, 0, 3, 8, 7},
};
// Against 3 4 0 3 8: 1 + 4, four blacks, the code.
const std::vector<PegRow> WonGame = {{4, 3, 3, 0, 8}, {3, 4, 0, 3, 7}, {3, 4, 0, 3, 8}};

// Where a picture that differs from its golden file is left for a look.
std::filesystem::path MismatchPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("cromadivinata-actual-" + name);
}

// The pixels of rgb that differ from the golden picture, in reading order.
std::vector<std::size_t> DifferingPixels(const std::filesystem::path& golden_path,
                                         const std::vector<std::uint32_t>& rgb) {
  const auto golden = platform::ReadPng(golden_path);
  EXPECT_TRUE(golden) << "no golden picture " << golden_path;
  if (!golden) return {};
  EXPECT_EQ(golden->width, platform::kScreenWidth);
  EXPECT_EQ(golden->height, platform::kScreenHeight);
  EXPECT_EQ(golden->pixels.size(), rgb.size());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < rgb.size() && i < golden->pixels.size(); ++i) {
    if (rgb[i] != golden->pixels[i]) differing.push_back(i);
  }
  return differing;
}

void ExpectPictureMatches(const std::string& name,
                          platform::PaletteChoice palette = platform::PaletteChoice::kStandard) {
  SCOPED_TRACE(name);
  std::vector<std::uint32_t> rgb(platform::kScreenWidth * platform::kScreenHeight);
  platform::RenderFrame(platform::TheScreen(), false, rgb, palette);
  const std::filesystem::path golden_path = GoldenDirectory / name;
  if (Updating()) {
    ASSERT_TRUE(platform::WritePng(golden_path, rgb));
    return;
  }
  const std::vector<std::size_t> differ = DifferingPixels(golden_path, rgb);
  const int differing = static_cast<int>(differ.size());
  const int first = differ.empty() ? -1 : static_cast<int>(differ.front());
  if (differing > 0) {
    platform::WritePng(MismatchPath(name), rgb);
    ADD_FAILURE() << differing << " pixels differ, the first at (" << first % platform::kScreenWidth
                  << ", " << first / platform::kScreenWidth << "); the picture is in "
                  << MismatchPath(name);
  }
}

void ExpectTextMatches(const std::string& name) {
  SCOPED_TRACE(name);
  const std::string dump = platform::TextDump(platform::TheScreen());
  const std::filesystem::path golden_path = GoldenDirectory / name;
  if (Updating()) {
    std::ofstream(golden_path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(golden_path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden text dump " << golden_path;
  const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(dump, golden);
}

// The run: the title screen, a lost game whose tries get every kind of feedback,
// then a won game and the list with the winner's long name.
TEST(Golden, ScreensOfAWholeRun) {
  test_support::ScratchDirectory scratch;
  ScriptedHost host;
  test_support::StartFreshRun(host);
  // This time of day seeds the generator with the codes the tries below are made for.
  host.SetClock(10, 15, 21, 0);
  host.Type("Maximiliano Fernández\n");

  int stage = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    switch (stage++) {
      case 0:
        ExpectTextMatches("title_screen.txt");
        h.Key('\r');
        return true;
      case 1:
        EXPECT_EQ(Game.SecretCode, (PegRow{4, 0, 8, 3, 5})) << "the tries were made for this code";
        ExpectPictureMatches("board_start.png");
        for (std::size_t t = 0; t + 1 < LostGame.size(); ++t) EnterTry(h, LostGame[t]);
        for (int k = 0; k < 4; ++k) {
          const PegCode v = LostGame.back()[static_cast<std::size_t>(k)];
          ClickAt(h, v == EmptyPeg ? test_support::kEmptyButton : test_support::PaletteSquare(v));
        }
        return true;
      case 2:
        ExpectPictureMatches("board_full_game.png");
        // The same screen in the colours a player may choose instead.
        ExpectPictureMatches("board_full_game_accessible.png",
                             platform::PaletteChoice::kAccessible);
        ClickAt(h, test_support::PaletteSquare(LostGame.back()[4]));
        return true;
      case 3:
        ExpectPictureMatches("loss_dialog.png");
        h.Clock(10, 20, 0, 0);
        ClickAt(h, test_support::kPlayAgainButton);
        return true;
      case 4:
        EXPECT_EQ(Game.SecretCode, (PegRow{3, 4, 0, 3, 8})) << "the tries were made for this code";
        for (const PegRow& row : WonGame) EnterTry(h, row);
        h.Clock(10, 20, 28, 0);
        return true;
      case 5:
        ExpectPictureMatches("win_dialog.png");
        ExpectPictureMatches("win_dialog_accessible.png", platform::PaletteChoice::kAccessible);
        ClickAt(h, test_support::kBestPlayersButton);
        return true;
      case 6:
        ExpectTextMatches("best_players.txt");
        h.Key('S');
        return true;
      default:
        return false;
    }
  });
  EXPECT_EQ(platform::RunToEnd([] { MainBlock(); }), 0);
  EXPECT_EQ(stage, 7);
  ResetDriverDirectory();
}

// The pixels where a shown frame may differ from the game's picture: the band
// inside the outline of the box whose corners are given.
bool InBand(std::size_t pixel, int left, int top, int right, int bottom) {
  const int x = static_cast<int>(pixel % platform::kScreenWidth);
  const int y = static_cast<int>(pixel / platform::kScreenWidth);
  const bool inside = x > left && x < right && y > top && y < bottom;
  return inside && (x <= left + 4 || x >= right - 4 || y <= top + 4 || y >= bottom - 4);
}

// What the window shows equals the golden picture while no outline shows,
// and differs from it only in the outline's band while one does.
void ExpectShownFrame(const ScriptedHost& host, const std::string& name,
                      std::optional<std::array<int, 4>> outlined = std::nullopt) {
  SCOPED_TRACE("shown over " + name);
  const std::vector<std::size_t> differ =
      DifferingPixels(GoldenDirectory / name, host.ShownFrame());
  if (!outlined) {
    EXPECT_EQ(differ.size(), 0u);
    return;
  }
  const std::array<int, 4> box = *outlined;  // left, top, right, bottom
  EXPECT_GT(differ.size(), 0u) << "the outline shows";
  EXPECT_TRUE(std::all_of(differ.begin(), differ.end(), [&box](std::size_t pixel) {
    return InBand(pixel, box[0], box[1], box[2], box[3]);
  })) << "only the outline's band differs";
}

// The same run with keys and the mouse mixed: keys typed on the board while
// the mouse is used, the mouse after keys, and keys in both dialogs. The game's
// picture is the golden one throughout, and so is what the window shows
// whenever the outline does not.
TEST(Golden, KeysAndMouseMixedShowTheGoldenPicturesWithoutTheOutline) {
  if (Updating()) GTEST_SKIP() << "compares with the pictures of the run above";
  test_support::ScratchDirectory scratch;
  ScriptedHost host;
  test_support::StartFreshRun(host);
  host.KeepFrames(true);
  host.SetClock(10, 15, 21, 0);
  host.Type("Maximiliano Fernández\n");
  constexpr std::array<int, 4> kSquare8{550, 421, 600, 470};
  constexpr std::array<int, 4> kPlayAgainBox{170, 240, 220, 290};
  constexpr std::array<int, 4> kBestBox{295, 240, 345, 290};
  test_support::BoardKeys board_keys;

  int stage = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    switch (stage++) {
      case 0:
        h.Key('\r');
        return true;
      case 1:
        ExpectShownFrame(h, "board_start.png");
        // A try by the colours' keys, one by the mouse, one by the selection, in turn.
        for (std::size_t t = 0; t + 1 < LostGame.size(); ++t) {
          if (t % 3 == 0) board_keys.DigitsOf(h, LostGame[t]);
          if (t % 3 == 1) {
            EnterTry(h, LostGame[t]);
            board_keys.PointerUsed();
          }
          if (t % 3 == 2) board_keys.SelectionOf(h, LostGame[t]);
        }
        for (std::size_t k = 0; k < 4; ++k) board_keys.Select(h, LostGame.back()[k]);
        return true;
      case 2:
        ExpectPictureMatches("board_full_game.png");
        ExpectShownFrame(h, "board_full_game.png", kSquare8);  // the last one chosen: 8
        h.MouseMove(300, 300);
        return true;
      case 3:
        ExpectShownFrame(h, "board_full_game.png");  // the pointer moved: no outline
        ClickAt(h, test_support::PaletteSquare(LostGame.back()[4]));
        return true;
      case 4:
        ExpectShownFrame(h, "loss_dialog.png");
        h.Key(test_support::kRightKey);
        return true;
      case 5:
        ExpectPictureMatches("loss_dialog.png");
        ExpectShownFrame(h, "loss_dialog.png", kPlayAgainBox);
        h.Clock(10, 20, 0, 0);
        h.Key('v');
        board_keys.NewBoard();
        return true;
      case 6:
        ExpectShownFrame(h, "board_start.png");  // a new board, no selection yet
        board_keys.DigitsOf(h, WonGame[0]);
        EnterTry(h, WonGame[1]);
        board_keys.DigitsOf(h, WonGame[2]);
        h.Clock(10, 20, 28, 0);
        return true;
      case 7:
        ExpectShownFrame(h, "win_dialog.png");
        h.Key(test_support::kTabKey).Key(test_support::kTabKey);
        return true;
      case 8:
        ExpectPictureMatches("win_dialog.png");
        ExpectShownFrame(h, "win_dialog.png", kBestBox);
        h.Key(test_support::kEnterKey);
        return true;
      case 9:
        ExpectTextMatches("best_players.txt");
        h.Key('S');
        return true;
      default:
        return false;
    }
  });
  EXPECT_EQ(platform::RunToEnd([] { MainBlock(); }), 0);
  EXPECT_EQ(stage, 10);
  ResetDriverDirectory();
}

// The narration of a run played with keys only, as --narrate writes it: the
// title screen, a lost game (with the last try and every try asked for again),
// the loss dialog, a won game, its dialog and the list.
TEST(Golden, NarrationOfAGameWithKeys) {
  test_support::ScratchDirectory scratch;
  ScriptedHost host;
  test_support::StartFreshRun(host);
  host.SetClock(10, 15, 21, 0);
  host.Type("Maximiliano Fernández\n");
  test_support::BoardKeys board_keys;
  int stage = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    switch (stage++) {
      case 0:
        h.Key('\r');
        return true;
      case 1:
        h.Key('r');  // no try yet
        board_keys.DigitsOf(h, LostGame[0]);
        board_keys.SelectionOf(h, LostGame[1]);
        h.Key('R').Key('t');
        for (std::size_t t = 2; t < LostGame.size(); ++t) board_keys.DigitsOf(h, LostGame[t]);
        return true;
      case 2:
        h.Key(test_support::kLeftKey).Key(test_support::kLeftKey).Key(test_support::kLeftKey);
        h.Clock(10, 20, 0, 0);
        h.Key(test_support::kEnterKey);  // "Volver a jugar"
        board_keys.NewBoard();
        return true;
      case 3:
        for (const PegRow& row : WonGame) board_keys.DigitsOf(h, row);
        h.Clock(10, 20, 28, 0);
        return true;
      case 4:
        h.Key('M');
        return true;
      case 5:
        h.Key('S');
        return true;
      default:
        return false;
    }
  });
  EXPECT_EQ(platform::RunToEnd([] { MainBlock(); }), 0);
  EXPECT_EQ(stage, 6);
  ResetDriverDirectory();

  // Through the writer that --narrate uses, into a file read back.
  const std::filesystem::path written = scratch.Path() / "narration.txt";
  std::FILE* stream = std::fopen(written.string().c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  for (const std::string& line : host.NarrationLines()) platform::WriteNarrationLine(stream, line);
  std::fclose(stream);
  std::ifstream in(written, std::ios::binary);
  const std::string narration{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::filesystem::path golden_path = GoldenDirectory / "narration.txt";
  if (Updating()) {
    std::ofstream(golden_path, std::ios::binary) << narration;
    return;
  }
  std::ifstream golden_in(golden_path, std::ios::binary);
  ASSERT_TRUE(golden_in) << "no golden narration " << golden_path;
  const std::string golden{std::istreambuf_iterator<char>(golden_in),
                           std::istreambuf_iterator<char>()};
  EXPECT_EQ(narration, golden);
}

}  // namespace
