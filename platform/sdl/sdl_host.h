// The host of a real run: one SDL window that shows the screen and gives the
// keyboard, the mouse and the window's close button to the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/base/host.h"
#include "platform/base/input.h"
#include "platform/base/narration.h"
#include "platform/base/screen.h"
#include "platform/console/key_translation.h"
#include "platform/sdl/picture_fit.h"
#include "platform/sdl/sdl_bell.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class SdlHost final : public Host {
 public:
  // Starts SDL's video and opens the window. Without a usable window system
  // (SDL cannot start, or only its invisible drivers are left) there is no
  // window and HasPointerService() is false.
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool HasPointerService() const override { return sdl_ != nullptr; }
  std::string NoPointerReason() const override { return no_window_reason_; }
  int NoPointerExitCode() const override { return no_window_exit_code_; }
  // False also when the window can be drawn into neither through its own
  // surface nor through a renderer: graphics then cannot start.
  bool HasDisplay() const override;
  void Present(const Screen& screen, bool cursor_on) override;
  void WaitForInput(int timeout_ms) override;
  TimeOfDay Now() override;
  // Queues a short tone and returns at once; silent when no audio device opens.
  void Beep() override;
  [[noreturn]] void EndProcess(int code) override;

  // Started from the desktop menu: a run that ends with an error code also
  // shows its report in a message box, since nobody reads standard output.
  void SetReportInMessageBox(bool on) { report_in_message_box_ = on; }
  // The colours the window shows the screen in; Alt+C switches them too.
  void SetPalette(PaletteChoice palette);
  // --narrate: the narration's lines on standard error, for a terminal's reader.
  void SetNarrate(bool on) { narrate_ = on; }
  void Narrate(std::string_view line) override {
    if (narrate_) WriteNarrationLine(stderr, line);
  }
  // The window's icon: size x size pixels, 0xRRGGBB row by row, which must
  // live as long as the host; set once the first frame is shown.
  void SetWindowIcon(const std::uint32_t* pixels, int size);

 private:
  struct Sdl;  // SDL started, and its handles, each with its owner

  // Process life: SIGTERM and SIGHUP as the window's close, the display's end,
  // why the window could not open, and the report of an error end.
  void TakeCloseSignal();
  bool DisplayGone();
  void NoteStartFailure();
  void ShowReportBox(int code);

  void Handle(const SDL_Event& event);
  void HandleKey(const SDL_Event& event);
  void PostPointer(MouseEventKind kind, std::uint8_t button, int window_x, int window_y);
  void ShowPointer(bool shown);
  // The blank pointer, the icon and the least size, once the first frame is shown.
  void AfterFirstFrame();
  void ApplyWindowIcon(const std::uint32_t* pixels, int size);
  void ToggleFullscreen();
  void TogglePalette();
  SDL_Window* Window() const;
  // The window's size as the display has it where that is known, else SDL's.
  std::pair<int, int> WindowSize() const;
  PixelRect Viewport() const;
  // Reads the window's size as the display has it, for WindowSize.
  void NoteWindowSize();

  // Null when SDL did not start or opened no window; freed, in the reverse of
  // the order it was made in, with the host or where a run ends (EndProcess).
  std::unique_ptr<Sdl> sdl_;
  SdlBell bell_;                          // SDL's audio, apart: it rings with or without a window
  bool drawing_short_of_memory_ = false;  // not drawable for want of memory
  // The window's size as the display has it; 0 where only SDL's figure is known.
  int window_width_ = 0;
  int window_height_ = 0;
  bool x11_ = false;             // SDL drives an X11 display
  int display_descriptor_ = -1;  // its connection, which the wait polls
  std::string no_window_reason_ = "no window system (no display)";
  int no_window_exit_code_ = 0;
  bool report_in_message_box_ = false;
  bool display_gone_ = false;       // noticed, and SDL is no longer called
  bool after_first_frame_ = false;  // the first frame is shown
  // The window's icon, set after the first frame (SetWindowIcon).
  const std::uint32_t* icon_pixels_ = nullptr;
  int icon_size_ = 0;
  bool narrate_ = false;
  // What was last presented, to show it again in the other colours.
  const Screen* presented_ = nullptr;
  bool presented_cursor_on_ = false;
  bool pointer_shown_ = false;
  // The window's typed text, dropped after a Ctrl or Alt chord.
  TypedText typed_text_;
};

// A message box for an error before the game starts, when nobody reads
// standard error (started from the desktop menu): the text and what the exit
// code it ends with means.
void ShowStartErrorBox(const std::string& text, int code);

}  // namespace platform
