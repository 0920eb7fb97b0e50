// Input queues filled by hosts and emptied by the console and mouse layer; the one wait.
#include "platform/base/input.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/base/host.h"
#include "platform/base/key_targets.h"
#include "platform/base/screen.h"
#include "platform/base/system.h"
#include "platform/base/window.h"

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

// Half a period of the text cursor's blink.
constexpr std::uint64_t kBlinkHalfPeriodMs = 267;

// A queue of at most N items held in place. The queues are built before main,
// where a failed allocation could only end the process without a word, so
// they never allocate: their room is taken with the program's own image.
template <typename T, std::size_t N>
class FixedQueue {
 public:
  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  T& operator[](std::size_t index) { return items_[(first_ + index) % N]; }
  T& Front() { return (*this)[0]; }
  T& Back() { return (*this)[count_ - 1]; }
  void PushBack(const T& item) {  // only when Size() < N
    ++count_;
    Back() = item;
  }
  void PopFront() {
    first_ = (first_ + 1) % N;
    --count_;
  }
  void Erase(std::size_t index) {
    for (; index + 1 < count_; ++index) (*this)[index] = (*this)[index + 1];
    --count_;
  }
  void Clear() { first_ = count_ = 0; }

 private:
  std::array<T, N> items_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

Host* current_host = nullptr;

constinit FixedQueue<PcKey, kKeyQueueLimit> key_queue;
constinit FixedQueue<MouseEvent, kMouseQueueHardLimit> mouse_queue;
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

std::uint64_t Host::TicksMs() { return SteadyMs(); }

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
  if (TakeKeyForTargets(key.character, key.scan)) return;
  if (key_queue.Size() < kKeyQueueLimit) key_queue.PushBack(key);
}

namespace {

void QueueMouse(MouseEvent event) {
  event.x = ClampTo(event.x, kScreenWidth);
  event.y = ClampTo(event.y, kScreenHeight);
  if (event.kind == MouseEventKind::kMove && !mouse_queue.Empty() &&
      mouse_queue.Back().kind == MouseEventKind::kMove) {
    mouse_queue.Back() = event;  // only the latest of consecutive moves matters
    return;
  }
  if (mouse_queue.Size() >= kMouseQueueLimit) {
    std::size_t oldest_move = 0;
    while (oldest_move < mouse_queue.Size() &&
           mouse_queue[oldest_move].kind != MouseEventKind::kMove) {
      ++oldest_move;
    }
    if (oldest_move < mouse_queue.Size()) {
      mouse_queue.Erase(oldest_move);
    } else if (mouse_queue.Size() >= kMouseQueueHardLimit) {
      // Dropped unseen, but still applied, so the buttons stay true to the device.
      Apply(mouse_queue.Front());
      mouse_queue.PopFront();
    }
  }
  mouse_queue.PushBack(event);
}

}  // namespace

void PostMouse(MouseEvent event) {
  NotePointerUse();
  QueueMouse(event);
}

void PostKeyClick(std::int16_t x, std::int16_t y) {
  QueueMouse({MouseEventKind::kPress, 1, x, y});
  QueueMouse({MouseEventKind::kRelease, 1, x, y});
}

void PostCloseRequest() { close_requested = true; }

void PostBreak() { break_pending.store(true, std::memory_order_relaxed); }

std::optional<PcKey> TakeKey() {
  if (key_queue.Empty()) return std::nullopt;
  const PcKey key = key_queue.Front();
  key_queue.PopFront();
  return key;
}

std::optional<MouseEvent> TakeMouseEvent() {
  if (mouse_queue.Empty()) return std::nullopt;
  const MouseEvent event = mouse_queue.Front();
  mouse_queue.PopFront();
  Apply(event);
  return event;
}

void DiscardPendingMouseEvents() {
  for (std::size_t i = 0; i < mouse_queue.Size(); ++i) Apply(mouse_queue[i]);
  mouse_queue.Clear();
}

void DiscardPendingKeys() { key_queue.Clear(); }

bool KeyPending() { return !key_queue.Empty(); }
bool MouseEventPending() { return !mouse_queue.Empty(); }
bool CloseRequested() { return close_requested; }
bool BreakPending() { return break_pending.load(std::memory_order_relaxed); }

bool CloseAskedNoKeyWaiting() { return close_requested && key_queue.Empty(); }
bool CloseAskedNoClickWaiting() { return close_requested && mouse_queue.Empty(); }

void AwaitInput() {
  Screen& screen = TheScreen();
  Host& host = CurrentHost();
  // Nothing but input (and a signal or a lost display, which hosts turn into
  // a wake-up) ends a wait: a screen left alone costs nothing.
  int timeout_ms = kWaitForever;
  bool present = screen.changed;
  if (screen.cursor_wanted && !host.BlinksCursorItself()) {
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
    // Asleep exactly until the next toggle.
    timeout_ms = static_cast<int>(blink.next_toggle_ms - now_ms);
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
  key_queue.Clear();
  mouse_queue.Clear();
  pointer = {};
  close_requested = false;
  break_pending.store(false, std::memory_order_relaxed);
  blink = {};
}

}  // namespace platform
