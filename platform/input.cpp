// Input queues filled by hosts and emptied by the console and mouse layer; the one wait.
#include "platform/input.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/host.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace platform {
namespace {

// Keys that arrive together (a burst of typing during a slow frame, a pasted
// name) must all be read, so the queue holds more than a whole edited line and
// its Enter; the bound only keeps keys pressed where nothing reads them (on the
// board) from piling up without end.
constexpr std::size_t kKeyQueueLimit = 256;
// Beyond this many queued mouse events the oldest moves go first; presses and
// releases go only beyond the hard limit, so a click is never lost in practice.
constexpr std::size_t kMouseQueueLimit = 64;
constexpr std::size_t kMouseQueueHardLimit = 4096;

// A wait never lasts longer than this, so that a break posted by a signal handler
// is seen soon even by a host that cannot be woken.
constexpr int kMaxWaitMs = 100;
// Half a period of the text cursor's blink.
constexpr std::uint64_t kBlinkHalfPeriodMs = 267;

Host* current_host = nullptr;

std::deque<PcKey> key_queue;
std::deque<MouseEvent> mouse_queue;
PointerState pointer;
bool close_requested = false;
// Set from a signal handler, so it is an atomic flag.
std::atomic<bool> break_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct Blink {
  bool active = false;  // the console was waiting at the last wait
  bool on = false;
  std::uint64_t next_toggle_ms = 0;
} blink;

std::int16_t ClampTo(int value, int limit) {
  return static_cast<std::int16_t>(std::clamp(value, 0, limit - 1));
}

void Apply(const MouseEvent& event) {
  pointer.x = ClampTo(event.x, kScreenWidth);
  pointer.y = ClampTo(event.y, kScreenHeight);
  switch (event.kind) {
    case MouseEventKind::kMove:
      break;
    case MouseEventKind::kPress:
      pointer.buttons = static_cast<std::uint8_t>(pointer.buttons | event.button);
      break;
    case MouseEventKind::kRelease:
      pointer.buttons = static_cast<std::uint8_t>(pointer.buttons & ~event.button);
      break;
  }
}

}  // namespace

std::uint64_t Host::TicksMs() {
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

void SetHost(Host* host) { current_host = host; }

Host& CurrentHost() {
  if (current_host == nullptr) {
    // A wiring mistake of main or of a test, not a condition of the game.
    std::fputs("cromadivinata: the platform was used before a host was set\n", stderr);
    std::abort();
  }
  return *current_host;
}

PointerState PointerNow() { return pointer; }

void PostKey(PcKey key) {
  if (key_queue.size() < kKeyQueueLimit) key_queue.push_back(key);
}

void PostMouse(MouseEvent event) {
  event.x = ClampTo(event.x, kScreenWidth);
  event.y = ClampTo(event.y, kScreenHeight);
  if (event.kind == MouseEventKind::kMove && !mouse_queue.empty() &&
      mouse_queue.back().kind == MouseEventKind::kMove) {
    mouse_queue.back() = event;  // only the latest of consecutive moves matters
    return;
  }
  if (mouse_queue.size() >= kMouseQueueLimit) {
    const auto oldest_move =
        std::find_if(mouse_queue.begin(), mouse_queue.end(),
                     [](const MouseEvent& e) { return e.kind == MouseEventKind::kMove; });
    if (oldest_move != mouse_queue.end()) {
      mouse_queue.erase(oldest_move);
    } else if (mouse_queue.size() >= kMouseQueueHardLimit) {
      // Dropped unseen, but still applied, so the buttons stay true to the device.
      Apply(mouse_queue.front());
      mouse_queue.pop_front();
    }
  }
  mouse_queue.push_back(event);
}

void PostCloseRequest() { close_requested = true; }

void PostBreak() { break_pending.store(true, std::memory_order_relaxed); }

std::optional<PcKey> TakeKey() {
  if (key_queue.empty()) return std::nullopt;
  const PcKey key = key_queue.front();
  key_queue.pop_front();
  return key;
}

std::optional<MouseEvent> TakeMouseEvent() {
  if (mouse_queue.empty()) return std::nullopt;
  const MouseEvent event = mouse_queue.front();
  mouse_queue.pop_front();
  Apply(event);
  return event;
}

void DiscardPendingMouseEvents() {
  for (const MouseEvent& event : mouse_queue) Apply(event);
  mouse_queue.clear();
}

void DiscardPendingKeys() { key_queue.clear(); }

bool KeyPending() { return !key_queue.empty(); }
bool MouseEventPending() { return !mouse_queue.empty(); }
bool CloseRequested() { return close_requested; }
bool BreakPending() { return break_pending.load(std::memory_order_relaxed); }

bool CloseAskedNoKeyWaiting() { return close_requested && key_queue.empty(); }
bool CloseAskedNoClickWaiting() { return close_requested && mouse_queue.empty(); }

void AwaitInput() {
  Screen& screen = TheScreen();
  Host& host = CurrentHost();
  int timeout_ms = kMaxWaitMs;
  bool present = screen.changed;
  if (screen.cursor_wanted) {
    const std::uint64_t now_ms = host.TicksMs();
    if (!blink.active) {
      // The cursor shows at once when a wait begins, then blinks.
      blink = {true, true, now_ms + kBlinkHalfPeriodMs};
      present = true;
    } else if (now_ms >= blink.next_toggle_ms) {
      blink.on = !blink.on;
      blink.next_toggle_ms = now_ms + kBlinkHalfPeriodMs;
      present = true;
    }
    timeout_ms = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(timeout_ms),
                                                          blink.next_toggle_ms - now_ms));
  } else if (blink.active) {
    blink = {};
    present = true;
  }
  if (present) {
    host.Present(screen, blink.active && blink.on);
    screen.changed = false;
  }
  host.WaitForInput(timeout_ms);
}

void ResetInput() {
  key_queue.clear();
  mouse_queue.clear();
  pointer = {};
  close_requested = false;
  break_pending.store(false, std::memory_order_relaxed);
  blink = {};
}

}  // namespace platform
