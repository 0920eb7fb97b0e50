// The host of a browser tab: the screen in a canvas, the page's keyboard,
// pointer and text field given to the platform, and waits that yield to the
// browser until the next event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/host.h"
#include "platform/base/screen.h"

namespace platform {

class WebHost final : public Host {
 public:
  // Listens to the page's events. One host per page.
  WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  bool HasPointerService() const override { return true; }
  void Present(const Screen& screen, bool cursor_on) override;
  void WaitForInput(int timeout_ms) override;
  // The page's cursor blinks by a CSS animation.
  bool BlinksCursorItself() const override { return true; }
  TimeOfDay Now() override;
  void Beep() override;
  // A line of the narration, for a screen reader: into the page's live region.
  void Narrate(std::string_view utf8_line) override;
  // Alt+C: the accessible colours on or off, the screen shown again in them.
  void TogglePalette();
  // Gives the canvas up for the end panel and stops the run.
  [[noreturn]] void EndProcess(int code) override;

 private:
  // The canvas's RGBA words. Left uninitialised until the first frame fills
  // them: clearing them cost more than drawing the title screen.
  std::unique_ptr<std::uint32_t[]> shown_;  // the frame in the canvas
  std::unique_ptr<std::uint32_t[]> next_;   // the frame being rendered
  bool have_frame_ = false;
  PaletteChoice palette_ = PaletteChoice::kStandard;
  // The cells of the shown text frame, so that an unchanged text screen is
  // not rendered again.
  bool shown_text_ = false;
  std::array<TextCell, kTextColumns * kTextRows> shown_cells_{};
  // The page's text cursor: its cell (-1 when hidden) and colour.
  int cursor_column_ = -1;
  int cursor_row_ = -1;
  std::uint32_t cursor_colour_ = 0;
  std::string prompt_keys_;  // what the cursor's line asks for (PromptKeys)
  int pointer_shown_ = -1;   // unknown at first
  int text_mode_shown_ = -1;
};

}  // namespace platform
