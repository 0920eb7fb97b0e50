// The scripted host: one step per wait, a settable clock, and a finished run unwound.
#include "platform/script/scripted_host.h"

#include <utility>

#include "platform/base/cp437.h"
#include "platform/base/keys.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/graphics/graphics.h"
#include "platform/mouse/mouse.h"
#include "platform/runtime/process_reset.h"
#include "platform/runtime/runtime.h"

namespace platform {

// Plays the host's part from a queue of steps. The chaining calls append steps, and a wait takes
// one from the front and posts it to the input queues, while clock steps take effect as they reach
// the front. When the queue is empty the reaction may refill it; otherwise ScriptExhausted ends
// the wait. EndProcess throws ProgramEnded, which unwinds the game up to RunToEnd, where it
// becomes an exit code again.
ProgramEnded::ProgramEnded(int exit_code)
    : code_(exit_code), message_("the program ended with exit code " + std::to_string(exit_code)) {}

ScriptedHost::ScriptedHost() = default;

ScriptedHost::~ScriptedHost() {
  // Never leave the platform pointing at a host that is gone.
  SetHost(nullptr);
}

// Leaves this host's own steps, clocks and counters alone, so a script may be prepared before or
// after the call.
void ScriptedHost::Install() {
  ResetPlatformProcess();
  SetHost(this);
}

void ScriptedHost::SetClock(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                            std::uint16_t hundredths) {
  SetWallClock({hour, minute, second, hundredths});
}

void ScriptedHost::SetTicks(std::uint64_t ticks_ms) {
  ticks_ms_ = ticks_ms;
  // From here on neither a new wall clock nor a wait moves the steady clock, and nothing in this
  // class unpins it.
  ticks_pinned_ = true;
}

void ScriptedHost::SetWallClock(const TimeOfDay& time) {
  if (!ticks_pinned_) {
    // The time from the old reading on to the new one, across midnight if need be.
    constexpr std::uint64_t kDayMs = 24ULL * 60 * 60 * 1000;
    const auto ms_of_day = [](const TimeOfDay& t) {
      return ((t.hour * 60ULL + t.minute) * 60ULL + t.second) * 1000ULL + t.hundredths * 10ULL;
    };
    // Adding a day first keeps the unsigned difference from wrapping. From 23:59:50 to 0:00:10
    // this adds 20000 ms; an earlier time counts as the next day's, so 10:00 to 9:00 adds 23
    // hours.
    ticks_ms_ += (ms_of_day(time) + kDayMs - ms_of_day(clock_)) % kDayMs;
  }
  clock_ = time;
}

ScriptedHost& ScriptedHost::Append(const Step& step) {
  steps_.push_back(step);
  // Run after an append and after a delivery, so that a clock step never stays at the front:
  // WaitForInput finds either an input step or an empty queue.
  ApplyLeadingClockSteps();
  return *this;
}

void ScriptedHost::ApplyLeadingClockSteps() {
  while (!steps_.empty() &&
         (steps_.front().kind == StepKind::kClock || steps_.front().kind == StepKind::kTicks)) {
    if (steps_.front().kind == StepKind::kClock) {
      SetWallClock(steps_.front().clock);
    } else {
      SetTicks(steps_.front().ticks_ms);
    }
    steps_.pop_front();
  }
}

ScriptedHost& ScriptedHost::Key(PcKey key) {
  Step step;
  step.kind = StepKind::kKey;
  step.key = key;
  return Append(step);
}

// The cast to an unsigned byte keeps characters above 127 as codes 128 to 255.
ScriptedHost& ScriptedHost::Key(char character) {
  return Key(PcKey{static_cast<std::uint8_t>(character), 0});
}

ScriptedHost& ScriptedHost::Type(std::string_view utf8) {
  for (const char byte : TypedTextToCp437(utf8))
    Key(byte == '\n' ? static_cast<char>(keys::kEnter) : byte);
  return *this;
}

// A character of 0 marks the key as one known by its scan code alone.
ScriptedHost& ScriptedHost::ExtendedKey(std::uint8_t scan) { return Key(PcKey{0, scan}); }

ScriptedHost& ScriptedHost::MouseMove(int x, int y) {
  Step step;
  step.kind = StepKind::kMouse;
  step.mouse = {MouseEventKind::kMove, 0, static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(y)};
  return Append(step);
}

ScriptedHost& ScriptedHost::Press(std::uint8_t button, int x, int y) {
  Step step;
  step.kind = StepKind::kMouse;
  step.mouse = {MouseEventKind::kPress, button, static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(y)};
  return Append(step);
}

ScriptedHost& ScriptedHost::Release(std::uint8_t button, int x, int y) {
  Step step;
  step.kind = StepKind::kMouse;
  step.mouse = {MouseEventKind::kRelease, button, static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(y)};
  return Append(step);
}

ScriptedHost& ScriptedHost::Click(int x, int y) {
  Step step;
  step.kind = StepKind::kClick;
  // WaitForInput sends this event three times and changes only its kind, so button 1 is set here
  // already, for the press and release to come.
  step.mouse = {MouseEventKind::kMove, 1, static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(y)};
  return Append(step);
}

ScriptedHost& ScriptedHost::Close() {
  Step step;
  step.kind = StepKind::kClose;
  return Append(step);
}

ScriptedHost& ScriptedHost::Break() {
  Step step;
  step.kind = StepKind::kBreak;
  return Append(step);
}

ScriptedHost& ScriptedHost::Clock(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                                  std::uint16_t hundredths) {
  Step step;
  step.kind = StepKind::kClock;
  step.clock = {hour, minute, second, hundredths};
  return Append(step);
}

ScriptedHost& ScriptedHost::Ticks(std::uint64_t ticks_ms) {
  Step step;
  step.kind = StepKind::kTicks;
  step.ticks_ms = ticks_ms;
  return Append(step);
}

void ScriptedHost::Present(const Screen& screen, bool cursor_on) {
  ++present_count_;
  last_cursor_on_ = cursor_on;
  // Presents are counted and the cursor state noted even when no frame is kept; ShownFrame then
  // holds the last frame rendered while keeping was on, or nothing.
  if (!keep_frames_) return;
  shown_frame_.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  RenderFrame(screen, cursor_on, shown_frame_, PaletteChoice::kStandard,
              FrameOverlay::kKeySelection);
}

// Builds the text for ScriptExhausted, so that a failed test shows where the game stood. A shown
// cursor is reported with its row's text, trailing blanks removed, and with positions counted from
// 1: column index 4 reads as column 5.
std::string ScriptedHost::DescribeWait() const {
  const Screen& screen = TheScreen();
  std::string what;
  if (screen.cursor_wanted) {
    // Only the console's key and line reads show the cursor.
    std::string row;
    for (int column = 0; column < kTextColumns; ++column) {
      row.push_back(static_cast<char>(screen.Cell(column, screen.cursor_row).character));
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    what = "a key on the text screen (cursor at column " +
           std::to_string(screen.cursor_column + 1) + ", row " +
           std::to_string(screen.cursor_row + 1) + ": \"" + Cp437ToUtf8(row) + "\")";
  } else {
    what = std::string("the mouse (") +
           (screen.mode == DisplayMode::kGraphics ? "graphics" : "text") + " screen)";
  }
  return what;
}

// Delivers exactly one input step or throws. Time is added before the queue is looked at, so a
// reaction already sees the clock moved on by this wait.
void ScriptedHost::WaitForInput(int timeout_ms) {
  ++wait_count_;
  // A wait lasts its timeout on a text screen, where the cursor's blink shows it;
  // on the graphics screen it takes no time, so that a game's time comes out of
  // the Clock steps exactly.
  if (!ticks_pinned_ && TheScreen().mode == DisplayMode::kText)
    ticks_ms_ += static_cast<std::uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
  if (steps_.empty()) {
    if (!reaction_)
      throw ScriptExhausted("the script ran out while the game waited for " + DescribeWait());
    if (!reaction_(*this)) {
      throw ScriptExhausted("the script's reaction ended it while the game waited for " +
                            DescribeWait());
    }
    // A reaction that appends only clock steps also ends here, because Append applies them at once
    // and the queue stays empty.
    if (steps_.empty()) {
      throw ScriptExhausted("the script's reaction added no input while the game waited for " +
                            DescribeWait());
    }
  }
  // Copied, because pop_front destroys the step in the queue.
  const Step step = steps_.front();
  steps_.pop_front();
  switch (step.kind) {
    case StepKind::kKey:
      PostKey(step.key);
      break;
    case StepKind::kMouse:
      PostMouse(step.mouse);
      break;
    // All three events are posted within a single wait, so the game finds the move, press and
    // release queued together.
    case StepKind::kClick: {
      MouseEvent event = step.mouse;
      PostMouse(event);
      event.kind = MouseEventKind::kPress;
      PostMouse(event);
      event.kind = MouseEventKind::kRelease;
      PostMouse(event);
      break;
    }
    case StepKind::kClose:
      PostCloseRequest();
      break;
    case StepKind::kBreak:
      PostBreak();
      break;
    case StepKind::kClock:
    case StepKind::kTicks:
      break;  // applied when it reached the front
  }
  // Clock steps behind the delivered one act before the game runs on: with Key, Clock, Key, the
  // new time is already set when the game handles the first key.
  ApplyLeadingClockSteps();
}

void ScriptedHost::EndProcess(int code) { throw ProgramEnded(code); }

// Catches ProgramEnded only; ScriptExhausted and other exceptions pass through to the caller, so a
// script that runs dry is not taken for a finished run.
int RunToEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnded& ended) {
    return ended.Code();
  }
  return kRunDidNotEnd;
}

}  // namespace platform
