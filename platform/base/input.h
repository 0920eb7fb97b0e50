// Input as the platform's devices see it: PC keys, mouse events, the window's
// close request and Ctrl-Break, queued by the host and taken by the console and
// the mouse layer. Also the one wait primitive. Private to the platform and its
// hosts: the game asks about the window through platform/base/window.h.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// A key as the PC keyboard gives it: a code page 437 character, or 0 and a
// scan code for a key without a character (GetKey returns 0, then the scan code).
struct PcKey {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
};

enum class MouseEventKind { kMove, kPress, kRelease };

struct MouseEvent {
  MouseEventKind kind = MouseEventKind::kMove;
  std::uint8_t button = 0;  // 1 left, 2 right, 4 middle (press and release)
  std::int16_t x = 0;       // picture pixels, 0-639
  std::int16_t y = 0;       // picture pixels, 0-479
};

// Position and buttons as of the latest mouse event taken (or discarded).
struct PointerState {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint8_t buttons = 0;  // bits 1 left, 2 right, 4 middle
};
PointerState PointerNow();

// Hosts deliver input with these, from the game's own thread (inside
// WaitForInput); only PostBreak may also be called from another thread or a
// signal handler, and its host then wakes the wait.
// At most 256 keys wait (more than a whole line and its Enter); further ones are dropped.
// Consecutive moves are merged; presses and releases are kept one by one.
// While the screen's boxes answer keys (key_targets.h), the keys that choose
// them become posted clicks instead, and any mouse event hides the selection.
void PostKey(PcKey key);
void PostMouse(MouseEvent event);
// A left press and release at (x, y) in the mouse's queue, for a key that
// chose the box there: read as the pointer's clicks are, but no use of it.
void PostKeyClick(std::int16_t x, std::int16_t y);
void PostCloseRequest();
void PostBreak();  // Ctrl-Break, Ctrl+Pause, or an interrupt signal

// The console and the mouse layer take input with these.
std::optional<PcKey> TakeKey();
// Takes the oldest mouse event and applies it to the pointer state (PointerNow).
std::optional<MouseEvent> TakeMouseEvent();
// Applies every queued mouse event to the driver's state without reporting it,
// so that clicks made where the game did not look are not replayed later.
void DiscardPendingMouseEvents();
// Drops every queued key, when a text screen starts, so that keys typed on the
// screen before it are not read there. A pending Ctrl-Break is not a key: it stays.
void DiscardPendingKeys();
bool KeyPending();
bool MouseEventPending();
bool CloseRequested();  // latched: once asked, it stays asked
bool BreakPending();

// The one wait: presents the screen when it changed (or the cursor blinked),
// then lets the host block until input arrives, or on a text screen until the
// cursor's next blink is due (unless the host blinks it itself). Every wait of
// the platform goes through here; nothing else sleeps.
void AwaitInput();

// Back to the state of a fresh process (tests).
void ResetInput();

}  // namespace platform
