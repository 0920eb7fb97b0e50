// The host of the tests: no window, input from a script of steps, a settable clock.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/host.h"
#include "platform/base/input.h"

namespace platform {

// Thrown by the scripted host's EndProcess: the run ended with this exit code.
class ProgramEnded : public std::exception {
 public:
  explicit ProgramEnded(int exit_code);
  int Code() const { return code_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  std::string message_;
};

// Thrown when the game waits for input and the script has none left to give.
class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every step of the script is delivered by one WaitForInput call, in order. Clock
// and Ticks steps are not input: each one takes effect as soon as the input step
// before it has been delivered (at once when there is none left to deliver).
//
// Two clocks: the wall clock (Now), set only by SetClock and Clock steps, and the
// steady clock (TicksMs). Until a test pins the steady clock, a wall clock set
// later counts as that much time passed on the steady clock too, and a wait on a
// text screen adds its timeout (there the cursor's blink shows it). Once pinned (SetTicks, a Ticks
// step) it moves only when a test sets it, so that a test can step the wall clock alone, as
// daylight saving or a time synchronisation does.
class ScriptedHost : public Host {
 public:
  // Asked when the script runs out; may look at the screen and files and append
  // steps. Returning false (or appending no input step) ends the script.
  using Reaction = std::function<bool(ScriptedHost& host)>;

  ScriptedHost();
  ~ScriptedHost() override;
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  // A fresh platform (platform::ResetPlatformProcess) with this host as the
  // current one. A test that runs the game resets the whole process first
  // (ResetProcess, game/process_reset.h).
  void Install();

  // What the machine has.
  void SetPointerService(bool present) { pointer_service_ = present; }
  void SetPointerAnswers(bool answers) { pointer_answers_ = answers; }
  void SetDisplay(bool present) { display_ = present; }
  void SetClock(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                std::uint16_t hundredths);
  void SetTicks(std::uint64_t ticks_ms);  // pins the steady clock

  // Script steps; each returns the host so that steps chain.
  ScriptedHost& Key(PcKey key);
  ScriptedHost& Key(char character);  // a code page 437 byte
  // One key step per character of the UTF-8 text, as a host's text input gives
  // them (TypedTextToCp437: Á as A, € dropped), and "\n" is Enter.
  ScriptedHost& Type(std::string_view utf8);
  ScriptedHost& ExtendedKey(std::uint8_t scan);  // a key without a character
  ScriptedHost& MouseMove(int x, int y);
  ScriptedHost& Press(std::uint8_t button, int x, int y);  // button 1 left, 2 right, 4 middle
  ScriptedHost& Release(std::uint8_t button, int x, int y);
  // Move, left press and left release, arriving together in one step as a
  // test tool's click does.
  ScriptedHost& Click(int x, int y);
  ScriptedHost& Close();  // the window's close button
  ScriptedHost& Break();  // Ctrl-Break
  ScriptedHost& Clock(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                      std::uint16_t hundredths);
  ScriptedHost& Ticks(std::uint64_t ticks_ms);  // pins the steady clock
  void OnScriptEnd(Reaction reaction) { reaction_ = std::move(reaction); }

  // Observations.
  // With frames kept, each present renders what a window would show (the
  // standard colours and the keys' selection outline) into ShownFrame.
  void KeepFrames(bool on) { keep_frames_ = on; }
  const std::vector<std::uint32_t>& ShownFrame() const { return shown_frame_; }
  // Every narration line of the run, in order, as a host gets them (UTF-8).
  const std::vector<std::string>& NarrationLines() const { return narration_lines_; }
  int PresentCount() const { return present_count_; }
  bool LastCursorOn() const { return last_cursor_on_; }
  std::size_t PendingSteps() const { return steps_.size(); }
  int WaitCount() const { return wait_count_; }

  // Host.
  bool HasPointerService() const override { return pointer_service_; }
  bool PointerAnswers() const override { return pointer_answers_; }
  bool HasDisplay() const override { return display_; }
  void Present(const Screen& screen, bool cursor_on) override;
  void Narrate(std::string_view utf8_line) override { narration_lines_.emplace_back(utf8_line); }
  void WaitForInput(int timeout_ms) override;
  TimeOfDay Now() override { return clock_; }
  std::uint64_t TicksMs() override { return ticks_ms_; }
  [[noreturn]] void EndProcess(int code) override;

 private:
  enum class StepKind { kKey, kMouse, kClick, kClose, kBreak, kClock, kTicks };
  struct Step {
    StepKind kind = StepKind::kKey;
    PcKey key{};
    MouseEvent mouse{};
    TimeOfDay clock{};
    std::uint64_t ticks_ms = 0;
  };

  ScriptedHost& Append(const Step& step);
  void ApplyLeadingClockSteps();
  void SetWallClock(const TimeOfDay& time);
  std::string DescribeWait() const;

  bool pointer_service_ = true;
  bool pointer_answers_ = true;
  bool display_ = true;
  TimeOfDay clock_{};
  std::uint64_t ticks_ms_ = 0;
  bool ticks_pinned_ = false;
  std::deque<Step> steps_;
  Reaction reaction_;
  bool keep_frames_ = false;
  std::vector<std::uint32_t> shown_frame_;
  std::vector<std::string> narration_lines_;
  int present_count_ = 0;
  bool last_cursor_on_ = false;
  int wait_count_ = 0;
};

// Runs body until the program ends and returns its exit code;
// kRunDidNotEnd when body returned without ending the program.
inline constexpr int kRunDidNotEnd = -1;
int RunToEnd(const std::function<void()>& body);

}  // namespace platform
