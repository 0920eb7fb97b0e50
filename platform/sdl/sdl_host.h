// The host of a real run: one SDL window that shows the screen and gives the
// keyboard, the mouse and the window's close button to the platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/key_translation.h"
#include "platform/narration.h"
#include "platform/screen.h"
#include "platform/sdl/frame_copy.h"
#include "platform/sdl/picture_fit.h"

struct SDL_Cursor;
struct SDL_Renderer;
struct SDL_Texture;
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

  bool HasPointerService() const override { return window_ != nullptr; }
  std::string NoPointerReason() const override { return no_window_reason_; }
  int NoPointerExitCode() const override { return no_window_exit_code_; }
  // False also when the window can be drawn into neither through its own
  // surface nor through a renderer: graphics then cannot start.
  bool HasDisplay() const override { return window_ != nullptr && drawable_; }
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
  void SetPalette(PaletteChoice palette) { palette_ = palette; }
  // --narrate: the narration's lines on standard error, for a terminal's reader.
  void SetNarrate(bool on) { narrate_ = on; }
  void Narrate(std::string_view line) override {
    if (narrate_) WriteNarrationLine(stderr, line);
  }
  // The window's icon: size x size pixels, 0xRRGGBB row by row.
  void SetWindowIcon(const std::uint32_t* pixels, int size);

 private:
  // Process life: SIGTERM and SIGHUP as the window's close, the display's end,
  // why the window could not open, and the report of an error end.
  void TakeCloseSignal();
  void WatchDisplayConnection();
  bool DisplayGone();
  void NoteStartFailure();
  void ShowReportBox(int code);

  // The wait's timeout, shortened so that the bell's device closes once it
  // has been quiet for a while.
  int WaitForBell(int timeout_ms);
  void CloseBell();

  void Handle(const SDL_Event& event);
  void HandleKey(const SDL_Event& event);
  void HandleText(const char* utf8);
  void PostPointer(MouseEventKind kind, std::uint8_t button, int window_x, int window_y);
  void ShowPointer(bool shown);
  void ToggleFullscreen();
  void TogglePalette();
  // The window's size as the display has it where that is known, else SDL's.
  std::pair<int, int> WindowSize() const;
  PixelRect Viewport() const;
  // Reads the window's size as the display has it, for WindowSize.
  void NoteWindowSize();
  // Copies the shown frame into the window: every rect of it, or the whole
  // window (black bars included) when rects is empty.
  void Draw(const std::vector<PixelRect>& rects);
  // Draw's way where the window has no surface: the frame as a streaming
  // texture, scaled by the renderer onto a black window.
  void DrawThroughRenderer(const std::vector<PixelRect>& rects);
  // Finds a way to draw into the window; false when there is none.
  bool ChooseDrawing();
  // The palette's colours in a window surface's pixel layout, for ScaleRect.
  const PixelColours& ColoursInLayout(std::uint32_t format);
  void Shutdown();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // only where the window has no surface
  SDL_Texture* texture_ = nullptr;    // 640x480, the frame's own layout
  bool drawable_ = true;
  bool drawing_short_of_memory_ = false;  // not drawable for want of memory
  // The window's size as the display has it; 0 where only SDL's figure is known.
  int window_width_ = 0;
  int window_height_ = 0;
  // The bell's audio device, opened at the first bell (0: not opened yet).
  std::uint32_t audio_device_ = 0;
  std::uint64_t bell_close_ms_ = 0;  // on the steady clock (SteadyMs)
  bool audio_failed_ = false;
  bool audio_started_ = false;
  bool sdl_started_ = false;
  bool x11_ = false;  // SDL drives an X11 display
  std::string no_window_reason_ = "no window system (no display)";
  int no_window_exit_code_ = 0;
  bool report_in_message_box_ = false;
  bool display_gone_ = false;  // noticed, and SDL is no longer called
  // The frames as colour indices: a quarter of the memory of their colours,
  // which are applied as the frame is copied into the window.
  std::vector<std::uint8_t> shown_;  // the frame in the window
  std::vector<std::uint8_t> next_;   // the frame being rendered
  // ColoursInLayout's colours, for the surface layout and palette they were made for.
  PixelColours colours_{};
  std::uint32_t colours_format_ = 0;
  PaletteChoice colours_palette_ = PaletteChoice::kStandard;
  // A changed rect in the renderer's texture layout, where the window has no surface.
  std::vector<std::uint32_t> converted_;
  bool have_frame_ = false;
  bool minimum_size_set_ = false;  // set once the first frame is shown
  PaletteChoice palette_ = PaletteChoice::kStandard;
  bool narrate_ = false;
  // What was last presented, to show it again in the other colours.
  const Screen* presented_ = nullptr;
  bool presented_cursor_on_ = false;
  bool redraw_all_ = true;
  bool pointer_shown_ = false;
  // A cursor of no pixels stands for the hidden pointer: SDL's own hiding makes
  // its empty cursor from a bitmap, for which Xcursor first searches the cursor
  // themes. Null where it could not be made, and SDL hides the pointer then.
  SDL_Cursor* blank_pointer_ = nullptr;
  // What the shown text frame was made of, so that a blink of the cursor over
  // an unchanged text screen redraws one cell instead of the whole frame.
  bool shown_text_ = false;
  std::array<TextCell, kTextColumns * kTextRows> shown_cells_{};
  int shown_cursor_column_ = -1;
  int shown_cursor_row_ = -1;
  bool shown_cursor_on_ = false;
  // The window's typed text, dropped after a Ctrl or Alt chord.
  TypedText typed_text_;
};

// A message box for an error before the game starts, when nobody reads
// standard error (started from the desktop menu): the text and what the exit
// code it ends with means.
void ShowStartErrorBox(const std::string& text, int code);

}  // namespace platform
