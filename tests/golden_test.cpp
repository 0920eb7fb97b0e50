// Golden files: the screens of one scripted run compared exactly with committed ones.
//
// Pictures are PNG; text screens are dumps of their characters and colours.
//
// To regenerate them after a deliberate change of a screen, run the test binary
// with CROMADIVINATA_UPDATE_GOLDEN=1 set, then look at every file before committing:
//   CROMADIVINATA_UPDATE_GOLDEN=1 <build dir>/tests/cromadivinata_tests --gtest_filter='Golden*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image_dump.h"
#include "platform/screen.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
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

// Where a picture that differs from its golden file is left for a look.
std::filesystem::path MismatchPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("cromadivinata-actual-" + name);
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
  const auto golden = platform::ReadPng(golden_path);
  ASSERT_TRUE(golden) << "no golden picture " << golden_path;
  ASSERT_EQ(golden->width, platform::kScreenWidth);
  ASSERT_EQ(golden->height, platform::kScreenHeight);
  int differing = 0;
  int first = -1;
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    if (rgb[i] == golden->pixels[i]) continue;
    if (first < 0) first = static_cast<int>(i);
    ++differing;
  }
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

  // Against 4 0 8 3 5: nothing, five whites, one black, four blacks, 3 + 2,
  // five empty slots (one black), whites only, 1 + 2, 2 + 2, and 2 + 2 again.
  const std::vector<PegRow> lost_game = {
      {1, 1, 1, 1, 1}, {0, 8, 3, 5, 4}, {4, 2, 2, 2, 2}, {4, 0, 8, 3, 6}, {0, 4, 8, 3, 5},
      {0, 0, 0, 0, 0}, {5, 3, 2, 7, 6}, {4, 3, 7, 0, 2}, {3, 0, 6, 4, 5}, {4, 0, 3, 8, 7},
  };
  // Against 3 4 0 3 8: 1 + 4, four blacks, the code.
  const std::vector<PegRow> won_game = {{4, 3, 3, 0, 8}, {3, 4, 0, 3, 7}, {3, 4, 0, 3, 8}};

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
        for (std::size_t t = 0; t + 1 < lost_game.size(); ++t) EnterTry(h, lost_game[t]);
        for (int k = 0; k < 4; ++k) {
          const PegCode v = lost_game.back()[static_cast<std::size_t>(k)];
          ClickAt(h, v == EmptyPeg ? test_support::EmptyButton : test_support::PaletteSquare(v));
        }
        return true;
      case 2:
        ExpectPictureMatches("board_full_game.png");
        // The same screen in the colours a player may choose instead.
        ExpectPictureMatches("board_full_game_accessible.png",
                             platform::PaletteChoice::kAccessible);
        ClickAt(h, test_support::PaletteSquare(lost_game.back()[4]));
        return true;
      case 3:
        ExpectPictureMatches("loss_dialog.png");
        h.Clock(10, 20, 0, 0);
        ClickAt(h, test_support::PlayAgainButton);
        return true;
      case 4:
        EXPECT_EQ(Game.SecretCode, (PegRow{3, 4, 0, 3, 8})) << "the tries were made for this code";
        for (const PegRow& row : won_game) EnterTry(h, row);
        h.Clock(10, 20, 28, 0);
        return true;
      case 5:
        ExpectPictureMatches("win_dialog.png");
        ExpectPictureMatches("win_dialog_accessible.png", platform::PaletteChoice::kAccessible);
        ClickAt(h, test_support::BestPlayersButton);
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

}  // namespace
