// Keys on the screens that read the mouse: a box's key or the selection, as a posted click.
#include "platform/base/key_targets.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/base/cp437.h"
#include "platform/base/input.h"
#include "platform/base/keys.h"
#include "platform/base/narration.h"
#include "platform/base/screen.h"

namespace platform {
namespace {

constexpr Cp437Text kKeyWord{", tecla "};

struct TargetState {
  std::array<KeyTarget, kMaxKeyTargets> targets{};
  std::size_t count = 0;
  bool active = false;  // between SetKeyTargets and ClearKeyTargets
  int selection = -1;   // none until the first arrow or Tab
  bool shown = false;   // a key, not the pointer, was used last
} state;

bool SameTarget(const KeyTarget& a, const KeyTarget& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
         a.key == b.key && a.label == b.label;
}

// The outline shows or hides at the next present.
void OutlineChanged() { TheScreen().changed = true; }

void TellSelection() {
  const KeyTarget& target = state.targets[static_cast<std::size_t>(state.selection)];
  std::string line(target.label);
  if (target.key != 0) {
    line += kKeyWord.View();
    line.push_back(target.key);
  }
  Narrate(line);
}

void Choose(int index) {
  if (state.selection >= 0) {
    if (state.selection != index) OutlineChanged();
    state.selection = index;
  }
  const KeyTarget& target = state.targets[static_cast<std::size_t>(index)];
  PostKeyClick(static_cast<std::int16_t>((target.left + target.right) / 2),
               static_cast<std::int16_t>((target.top + target.bottom) / 2));
}

// The first arrow or Tab shows the selection (the first box, or the last one
// going back); after the pointer's use the next one shows it where it was.
void Move(int step) {
  const int count = static_cast<int>(state.count);
  if (state.selection < 0) {
    state.selection = step > 0 ? 0 : count - 1;
  } else if (state.shown) {
    state.selection = (state.selection + step + count) % count;
  }
  state.shown = true;
  OutlineChanged();
  TellSelection();
}

}  // namespace

bool TakeKeyForTargets(std::uint8_t character, std::uint8_t scan) {
  if (!state.active || state.count == 0) return false;
  if (character == 0) {
    switch (scan) {
      case keys::kScanUp:
      case keys::kScanLeft:
      case keys::kScanTab:  // Shift+Tab
        Move(-1);
        return true;
      case keys::kScanDown:
      case keys::kScanRight:
        Move(1);
        return true;
      default:
        return false;
    }
  }
  const std::uint8_t upper = keys::UpperCase(character);
  for (std::size_t i = 0; i < state.count; ++i) {
    const auto key = static_cast<std::uint8_t>(state.targets[i].key);
    if (key != 0 && keys::UpperCase(key) == upper) {
      Choose(static_cast<int>(i));
      return true;
    }
  }
  switch (upper) {
    case keys::kTab:
      Move(1);
      return true;
    case keys::kEnter:
    case keys::kSpace:
      // Nothing is chosen while no selection shows, as before keys were read here.
      if (state.shown && state.selection >= 0) Choose(state.selection);
      return true;
    case 'R':
      NarrateLastTry();
      return true;
    case 'T':
      NarrateAllTries();
      return true;
    default:
      return false;
  }
}

bool KeyTargetsActive() { return state.active && state.count > 0; }

void NotePointerUse() {
  if (!state.shown) return;
  state.shown = false;
  if (state.active) OutlineChanged();
}

std::optional<OutlineBox> SelectionOutline() {
  if (!state.active || !state.shown || state.selection < 0) return std::nullopt;
  const KeyTarget& target = state.targets[static_cast<std::size_t>(state.selection)];
  return OutlineBox{target.left, target.top, target.right, target.bottom};
}

void ResetKeyTargets() { state = {}; }

}  // namespace platform

void SetKeyTargets(std::span<const KeyTarget> targets) {
  using platform::state;
  const std::size_t count = std::min(targets.size(), platform::kMaxKeyTargets);
  const bool same =
      count == state.count &&
      std::equal(targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(count),
                 state.targets.begin(), platform::SameTarget);
  if (!same) {
    std::copy_n(targets.begin(), count, state.targets.begin());
    state.count = count;
    state.selection = -1;
    state.shown = false;
  }
  state.active = true;
  if (state.shown && state.selection >= 0) platform::OutlineChanged();
}

void ClearKeyTargets() {
  using platform::state;
  if (state.active && state.shown && state.selection >= 0) platform::OutlineChanged();
  state.active = false;
}
