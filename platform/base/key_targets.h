// The boxes that keys choose on a screen that reads the mouse: the board's and the dialogs'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// A box that a key chooses as a click at its centre would: the outline's
// corners (its inside is the hit box), the character that chooses it at once
// ('1', 'V'; 0 when only the selection reaches it), and its name for the
// narration (code page 437).
struct KeyTarget {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  char key = 0;
  std::string_view label;
};

// The boxes of the screen that now waits for a click, in the selection's order.
// A list equal to the last one keeps its selection (the board's, from one try
// to the next); any other starts with none, shown by the first arrow or Tab.
void SetKeyTargets(std::span<const KeyTarget> targets);
// No box answers keys: the screen stopped reading the mouse.
void ClearKeyTargets();

namespace platform {

// At most this many boxes answer keys at once; more are not kept.
inline constexpr std::size_t kMaxKeyTargets = 16;

// A key posted while boxes answer keys: a box's own key, an arrow, Tab,
// Shift+Tab, Enter or Space, R or T. True when it was one of them and is
// taken here (a click posted, the selection moved, the tries read again).
bool TakeKeyForTargets(std::uint8_t character, std::uint8_t scan);

// Whether boxes answer keys now: a board or a dialog waits for a click, so a
// host may keep Tab from its window system's focus order.
bool KeyTargetsActive();

// The pointer was used: the outline hides until the next arrow or Tab.
void NotePointerUse();

struct OutlineBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// The selected box's outline while it shows: boxes answer keys, an arrow or
// Tab showed the selection, and the pointer was not used since.
std::optional<OutlineBox> SelectionOutline();

// Back to a fresh process (tests).
void ResetKeyTargets();

}  // namespace platform
