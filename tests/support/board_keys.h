// Choices on the board made with keys, for tests that play whole runs without the mouse.
#pragma once

#include <algorithm>

#include "platform/base/input.h"
#include "platform/base/keys.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"

namespace test_support {

inline constexpr platform::PcKey kDownKey{0, platform::keys::kScanDown};
inline constexpr platform::PcKey kUpKey{0, platform::keys::kScanUp};
inline constexpr platform::PcKey kLeftKey{0, platform::keys::kScanLeft};
inline constexpr platform::PcKey kRightKey{0, platform::keys::kScanRight};
inline constexpr platform::PcKey kTabKey{platform::keys::kTab, platform::keys::kScanTab};
inline constexpr platform::PcKey kEnterKey{platform::keys::kEnter, platform::keys::kScanEnter};

// The board's keys as a player uses them: a colour's digit (0 for the empty
// button), or the selection, moved down to the box and chosen with Enter. It
// follows where the selection is, as the player sees it, from one try to the next.
class BoardKeys {
 public:
  void Digit(platform::ScriptedHost& host, PegCode value) {
    host.Key(static_cast<char>('0' + value));
    if (selected_ >= 0) selected_ = IndexOf(value);  // a box's key moves a shown selection
  }
  void Select(platform::ScriptedHost& host, PegCode value) {
    if (selected_ < 0 || hidden_) {
      // The first Down shows the first box; after the pointer's use, the box
      // where the selection was.
      host.Key(kDownKey);
      selected_ = std::max(selected_, 0);
      hidden_ = false;
    }
    for (; selected_ != IndexOf(value); selected_ = (selected_ + 1) % kBoxes) host.Key(kDownKey);
    host.Key(kEnterKey);
  }
  void DigitsOf(platform::ScriptedHost& host, const PegRow& row) {
    for (const PegCode value : row) Digit(host, value);
  }
  void SelectionOf(platform::ScriptedHost& host, const PegRow& row) {
    for (const PegCode value : row) Select(host, value);
  }
  // A new board starts with no selection.
  void NewBoard() { selected_ = -1; }
  // The pointer was used: the selection hides where it is.
  void PointerUsed() { hidden_ = true; }

 private:
  // The eight colours, the empty button, the quit button.
  static constexpr int kBoxes = ColorCount + 2;
  static int IndexOf(PegCode value) { return value == EmptyPeg ? ColorCount : value - 1; }
  int selected_ = -1;
  bool hidden_ = false;
};

}  // namespace test_support
