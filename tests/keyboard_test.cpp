// Keys on the board and in the dialogs: the boxes' keys, the selection, its outline, narration.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/board.h"
#include "platform/base/input.h"
#include "platform/base/key_targets.h"
#include "platform/base/keys.h"
#include "platform/base/narration.h"
#include "platform/base/screen.h"
#include "platform/graphics/graphics.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/support/board_keys.h"
#include "tests/support/game_run.h"

namespace {

using platform::MouseEventKind;
using platform::PcKey;
using platform::ScriptedHost;
using test_support::ClickAt;
using test_support::Point;
namespace keys = platform::keys;

constexpr PcKey kDown = test_support::kDownKey;
constexpr PcKey kUp = test_support::kUpKey;
constexpr PcKey kLeft = test_support::kLeftKey;
constexpr PcKey kRight = test_support::kRightKey;
constexpr PcKey kTab = test_support::kTabKey;
constexpr PcKey kEnter = test_support::kEnterKey;
// Shift+Tab shares Tab's scan code and is told apart by its zero character.
constexpr PcKey kShiftTab{0, keys::kScanTab};
constexpr PcKey kSpace{keys::kSpace, keys::kScanSpace};
// The scan code is left zero, so a box chosen with such a key is matched by character alone.
constexpr PcKey Char(char c) { return {static_cast<std::uint8_t>(c), 0}; }

// Three boxes: one with a digit, one with a letter, one that only the selection reaches.
constexpr std::array<KeyTarget, 3> kBoxes = {
    {{10, 10, 30, 30, '1', "uno"}, {40, 10, 60, 30, 'V', "dos"}, {70, 10, 90, 30, 0, "tres"}}};
// Each centre is the midpoint of its box's edges: the second is (40 + 60) / 2 = 50 across and (10
// + 30) / 2 = 20 down. QueuedClicks compares for equality, so a change to kBoxes needs one here.
constexpr std::array<Point, 3> kCentres = {{{20, 20}, {50, 20}, {80, 20}}};

// An empty tag in a case's steps; the test turns it into a move to (300, 300), outside all three
// boxes.
struct PointerMove {};
using Step = std::variant<PcKey, PointerMove>;

// The clicks that the queued mouse events make, as the centres of the boxes
// they hit (-1 elsewhere); a press and its release at one point make one.
std::vector<int> QueuedClicks() {
  std::vector<int> clicks;
  std::optional<platform::MouseEvent> press;
  while (const auto event = platform::TakeMouseEvent()) {
    if (event->kind == MouseEventKind::kPress && event->button == 1) press = event;
    // Moves, and releases with no left press before them, make no click.
    if (event->kind != MouseEventKind::kRelease || !press) continue;
    EXPECT_EQ(press->x, event->x);
    EXPECT_EQ(press->y, event->y);
    int box = -1;
    for (std::size_t i = 0; i < kCentres.size(); ++i) {
      if (kCentres[i].x == event->x && kCentres[i].y == event->y) box = static_cast<int>(i);
    }
    clicks.push_back(box);
    // Forgetting the press keeps a second release from counting as another click.
    press.reset();
  }
  return clicks;
}

class KeyTargets : public ::testing::Test {
 protected:
  KeyTargets() { host.Install(); }
  ScriptedHost host;
};

TEST_F(KeyTargets, KeysChooseBoxesAsClicksAtTheirCentres) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> clicks;  // boxes clicked, in order
    int outline;              // the box outlined at the end, -1 for none
  };
  // Wrapping, traced: Tab, Right, Tab and Down select boxes 0, 1, 2 and then 0 again. After two
  // Downs and a pointer move, the next Down shows box 1 again instead of going on to box 2.
  const Case cases[] = {
      {"a box's key", {Char('1')}, {0}, -1},
      {"a letter in either case", {Char('v'), Char('V')}, {1, 1}, -1},
      {"Enter and Space before an arrow do nothing", {kEnter, kSpace, Char('1')}, {0}, -1},
      {"the first Down shows the first box", {kDown, kEnter}, {0}, 0},
      {"the first Up shows the last box", {kUp, kSpace}, {2}, 2},
      {"Tab and Right move on, wrapping", {kTab, kRight, kTab, kDown, kEnter}, {0}, 0},
      {"Shift+Tab and Left move back", {kDown, kShiftTab, kLeft, kEnter}, {1}, 1},
      {"a box's key moves a shown selection", {kDown, Char('V'), kEnter}, {1, 1}, 1},
      {"the pointer hides the selection; Enter waits for an arrow",
       {kDown, kDown, PointerMove{}, kEnter},
       {},
       -1},
      {"an arrow after the pointer shows the selection where it was",
       {kDown, kDown, PointerMove{}, kDown, kEnter},
       {1},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same boxes keep their selection when set again, so each case needs a new start.
    // Otherwise the Shift+Tab case would begin from the box left selected before it and end on box
    // 2, not 1.
    host.Install();
    SetKeyTargets(kBoxes);
    for (const Step& step : c.steps) {
      if (std::holds_alternative<PointerMove>(step)) {
        platform::PostMouse({MouseEventKind::kMove, 0, 300, 300});
      } else {
        platform::PostKey(std::get<PcKey>(step));
      }
    }
    const auto outline = platform::SelectionOutline();
    EXPECT_EQ(QueuedClicks(), c.clicks);
    if (c.outline < 0) {
      EXPECT_FALSE(outline);
    } else {
      // Stops the test before an empty outline is dereferenced; the cases after it are then not
      // run.
      ASSERT_TRUE(outline);
      EXPECT_EQ(outline->left, kBoxes[static_cast<std::size_t>(c.outline)].left);
      EXPECT_EQ(outline->top, kBoxes[static_cast<std::size_t>(c.outline)].top);
    }
    // This covers the ignored keys too: an Enter or Space pressed before any arrow is used up, not
    // left for the game to read.
    EXPECT_FALSE(platform::KeyPending()) << "every key was the boxes'";
  }
}

TEST_F(KeyTargets, OtherKeysAndKeysWithoutBoxesStayKeys) {
  SetKeyTargets(kBoxes);
  platform::PostKey(Char('x'));
  // Delete carries character 0, which is also the key value of the third box. Zero there means no
  // key, so this must not click that box.
  platform::PostKey({0, keys::kScanDelete});
  platform::PostKey({0, keys::AltLetterScan('v')});  // Alt+V is no V
  ClearKeyTargets();
  platform::PostKey(Char('1'));
  platform::PostKey(kDown);
  EXPECT_FALSE(platform::MouseEventPending());
  int keys_left = 0;
  while (platform::TakeKey()) ++keys_left;
  // Three keys posted while the boxes were set and two after they were cleared; the '1' and Down
  // stay plain keys once no box answers them.
  EXPECT_EQ(keys_left, 5);
}

TEST_F(KeyTargets, TheSameBoxesKeepTheirSelectionOthersStartWithout) {
  SetKeyTargets(kBoxes);
  platform::PostKey(kDown);
  platform::PostKey(kDown);
  // The two Downs have already moved the selection to the second box when the boxes are cleared,
  // since keys act on the boxes as they are posted.
  ClearKeyTargets();
  EXPECT_FALSE(platform::SelectionOutline()) << "no outline while no box answers keys";
  SetKeyTargets(kBoxes);  // the board's next slot or try
  ASSERT_TRUE(platform::SelectionOutline());
  EXPECT_EQ(platform::SelectionOutline()->left, kBoxes[1].left);
  ClearKeyTargets();
  // The rectangle equals that of the first box in kBoxes, so a matching place is not enough to
  // carry the selection over.
  const std::array<KeyTarget, 1> other = {{{10, 10, 30, 30, 'S', "otro"}}};
  SetKeyTargets(other);
  EXPECT_FALSE(platform::SelectionOutline());
  platform::PostKey(kEnter);
  EXPECT_FALSE(platform::MouseEventPending()) << "a new screen waits for its first arrow";
}

TEST_F(KeyTargets, TheSelectionAndTheTriesAreTold) {
  SetKeyTargets(kBoxes);
  // R repeats the latest try and T tells all of them from the first, in either case of the letter.
  // With no try yet, R gives the "Todavía no hay intentos." line.
  platform::PostKey(Char('R'));
  platform::PostKey(kDown);
  // Up from the first box wraps to the last, which has no key, so only its label is told, without
  // "tecla".
  platform::PostKey(kUp);
  NarrateTry("Intento 1: a.");
  NarrateTry("Intento 2: b.");
  platform::PostKey(Char('r'));
  platform::PostKey(Char('T'));
  Narrate(std::string_view("\xA1Vac\xA1o!   "));  // code page 437, trailing spaces
  // Text of spaces alone is trimmed to nothing and adds no line.
  Narrate(std::string_view("   "));
  const std::vector<std::string> expected = {"Todavía no hay intentos.",
                                             "uno, tecla 1",
                                             "tres",
                                             "Intento 1: a.",
                                             "Intento 2: b.",
                                             "Intento 2: b.",
                                             "Intento 1: a.",
                                             "Intento 2: b.",
                                             "íVacío!"};
  EXPECT_EQ(host.NarrationLines(), expected);
}

// WCAG's contrast ratio of two 0xRRGGBB colours.
double Contrast(std::uint32_t a, std::uint32_t b) {
  const auto luminance = [](std::uint32_t rgb) {
    // Scales a 0 to 255 channel to 0 to 1 and undoes the sRGB curve, because luminance is a
    // weighted sum of linear light.
    const auto channel = [](std::uint32_t value) {
      const double c = value / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // Dividing the lighter by the darker makes the order of arguments irrelevant: equal colours give
  // 1, black and white 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every box of the board, outlined in turn and rendered in both palettes: the
// band inside its outline has a line that stands out at 3:1 against the box's
// fill, and its two colours stand out against each other. Outside the band the
// frame is the game's picture.
TEST_F(KeyTargets, TheOutlineStandsOutOnEveryBoxInBothPalettes) {
  test_support::StartFreshRun(host);
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  ASSERT_EQ(InitGraph(driver, mode, test_support::BuildDriverDirectorySetting()), kGraphicsOk);
  DrawBoard();
  std::vector<KeyTarget> boxes;
  for (int c = 1; c <= ColorCount; ++c)
    boxes.push_back({PaletteLeft, PaletteTop(c), PaletteRight, PaletteBottom(c), 0, "c"});
  // The key is 0 for all these boxes, as only the selection is used here.
  boxes.push_back({ButtonLeft, EmptyButtonTop, ButtonRight, EmptyButtonBottom, 0, "v"});
  boxes.push_back({ButtonLeft, QuitButtonTop, ButtonRight, QuitButtonBottom, 0, "s"});
  SetKeyTargets(boxes);
  std::vector<std::uint32_t> plain(platform::kScreenWidth * platform::kScreenHeight);
  std::vector<std::uint32_t> shown(plain.size());
  for (const auto palette :
       {platform::PaletteChoice::kStandard, platform::PaletteChoice::kAccessible}) {
    // The reference frame is drawn again for each palette, without the overlay, so that later
    // differences come from the outline alone.
    platform::RenderFrame(platform::TheScreen(), false, plain, palette);
    for (const KeyTarget& box : boxes) {
      SCOPED_TRACE(testing::Message() << "box at (" << box.left << ", " << box.top << ")");
      // One Down per box keeps the selection in step with the loop. In the second palette the
      // first Down wraps from the last button to the first colour.
      platform::PostKey(kDown);
      ASSERT_TRUE(platform::SelectionOutline());
      ASSERT_EQ(platform::SelectionOutline()->top, box.top);
      platform::RenderFrame(platform::TheScreen(), false, shown, palette,
                            platform::FrameOverlay::kKeySelection);
      const auto at = [](int x, int y) {
        return static_cast<std::size_t>(y * platform::kScreenWidth + x);
      };
      // The fill, sampled just inside the band at the box's left side.
      const std::uint32_t fill = plain[at(box.left + 5, box.top + 10)];
      const std::uint32_t edge = shown[at(box.left + 1, box.top + 10)];
      const std::uint32_t core = shown[at(box.left + 2, box.top + 10)];
      EXPECT_EQ(shown[at(box.left + 4, box.top + 10)], edge) << "the band ends as it starts";
      // One of the two colours is enough, so a fill close to the edge colour passes if the core
      // contrasts with it.
      EXPECT_GE(std::max(Contrast(edge, fill), Contrast(core, fill)), 3.0);
      EXPECT_GE(Contrast(edge, core), 3.0);
      int changed_outside = 0;
      for (int y = 0; y < platform::kScreenHeight; ++y) {
        for (int x = 0; x < platform::kScreenWidth; ++x) {
          // The comparisons with the box's own edges are strict, so its border lines count as
          // outside, as does its interior past four pixels.
          const bool in_band =
              x > box.left && x < box.right && y > box.top && y < box.bottom &&
              (x <= box.left + 4 || x >= box.right - 4 || y <= box.top + 4 || y >= box.bottom - 4);
          if (!in_band && shown[at(x, y)] != plain[at(x, y)]) ++changed_outside;
        }
      }
      EXPECT_EQ(changed_outside, 0);
    }
  }
}

// Whole games played on the scripted host, with the mouse or with keys only:
// each pair leaves the same "lista.dat", and the keys' run sends no pointer event.
class KeyboardGame : public test_support::WholeRun {
 protected:
  enum class Input { kMouse, kKeys };

  // With keys, the colours' own keys on even tries and the selection on odd ones.
  void EnterTry(ScriptedHost& h, Input input, const PegRow& row, int attempt) {
    // The attempt number matters only with keys: a win's tries 1, 2 and 3 go by selection, digits
    // and selection.
    if (input == Input::kMouse) {
      test_support::EnterTry(h, row);
    } else if (attempt % 2 == 0) {
      board_keys_.DigitsOf(h, row);
    } else {
      board_keys_.SelectionOf(h, row);
    }
  }

  std::vector<std::uint8_t> Play(Input input, bool win) {
    test_support::StartFreshRun(host);
    // The key helper lives as long as the fixture, so it is told of the new board before each
    // game.
    board_keys_.NewBoard();
    // Without this the second run of a pair would start from the list the first one left, and the
    // files could not be compared.
    std::filesystem::remove("lista.dat");
    // Both runs get the same start time, and the same end time in stage 0, so the clock cannot
    // make their files differ.
    host.SetClock(10, 15, 21, 0);
    host.Type("Ana\n").Key('\r');
    int stage = 0;
    // The tries depend on the secret code, so they are queued from inside the running game, when
    // the first script has run out. Each later call is one more stage.
    host.OnScriptEnd([&](ScriptedHost& h) {
      switch (stage++) {
        case 0: {
          // Never the code: a row of one colour that it lacks, ten times.
          PegCode missing = 1;
          // Finds the lowest colour not in the code: for 1, 3, 2, 5, 5 it stops at 4.
          while (std::find(Game.SecretCode.begin(), Game.SecretCode.end(), missing) !=
                 Game.SecretCode.end())
            ++missing;
          const PegRow wrong{missing, missing, missing, missing, missing};
          // A win leaves room for the code as third try; a loss uses up every try.
          const int wrong_tries = win ? 2 : TryCount;
          for (int t = 1; t <= wrong_tries; ++t) EnterTry(h, input, wrong, t);
          if (win) EnterTry(h, input, Game.SecretCode, wrong_tries + 1);
          h.Clock(10, 16, 0, 0);
          return true;
        }
        case 1:
          EXPECT_TRUE(test_support::DialogShown(platform::TheScreen()));
          if (input == Input::kMouse) {
            ClickAt(h, win ? test_support::kBestPlayersButton : test_support::kLeaveButton);
          } else if (win) {
            h.Key('m');
          } else {
            h.Key(kLeft).Key(kEnter);  // the first Left shows the last button, "Salir"
          }
          return true;
        case 2:
          EXPECT_TRUE(win) << "a loss left by \"Salir\" ends the run";
          EXPECT_TRUE(test_support::TextScreenShows(platform::TheScreen(), "1.-  Ana"));
          h.Key('S');
          return true;
        default:
          return false;
      }
    });
    EXPECT_EQ(RunGame(), 0);
    // A win asks for input three times, the last to leave the list; a loss ends after the dialog's
    // button, at two.
    EXPECT_EQ(stage, win ? 3 : 2);
    return test_support::FileBytes("lista.dat");
  }

  test_support::BoardKeys board_keys_;
};

TEST_F(KeyboardGame, KeysOnlyFileTheSameListAsTheMouse) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "a win" : "a loss");
    const std::vector<std::uint8_t> by_mouse = Play(Input::kMouse, win);
    const std::vector<std::uint8_t> by_keys = Play(Input::kKeys, win);
    EXPECT_EQ(by_keys, by_mouse);
    if (win) {
      // Play removes the file first, so these entries come from the keys' run alone.
      const auto entries = test_support::StoredEntries();
      ASSERT_FALSE(entries.empty());
      EXPECT_EQ(entries[0].name, "Ana");
    } else {
      EXPECT_TRUE(by_keys.empty()) << "nothing is filed after a loss";
    }
  }
}

}  // namespace
