// The SDL window: its start, its events turned into the PC's keys, mouse
// events, close requests and breaks, and the end of the process.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/input.h"
#include "platform/console/key_translation.h"
#include "platform/runtime/error_explanation.h"
#include "platform/runtime/options.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_drawing.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_system.h"

namespace platform {
namespace {

constexpr char kErrorBoxTitle[] = "Cromadivinata: error";

// SDL started with its video, and quit when this goes.
class SdlVideo {
 public:
  SdlVideo() : started_(SDL_Init(SDL_INIT_VIDEO) == 0) {
    if (started_) WakeSdlWaits(true);
  }
  ~SdlVideo() {
    if (!started_) return;
    WakeSdlWaits(false);
    SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool Started() const { return started_; }

 private:
  const bool started_;
};

struct WindowFree {
  void operator()(SDL_Window* window) const {
    SDL_StopTextInput();
    SDL_DestroyWindow(window);
  }
};
struct CursorFree {
  void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};

}  // namespace

// In the order they are made; each is freed before the ones above it.
struct SdlHost::Sdl {
  SdlVideo video;
  std::unique_ptr<SDL_Window, WindowFree> window;
  // A cursor of no pixels stands for the hidden pointer: SDL's own hiding makes
  // its empty cursor from a bitmap, for which Xcursor first searches the cursor
  // themes. Null where it could not be made, and SDL hides the pointer then.
  std::unique_ptr<SDL_Cursor, CursorFree> blank_pointer;
  SdlDrawing drawing;
};

SdlHost::SdlHost() {
  // Ctrl+C in the terminal is the game's Ctrl-Break, not SDL's quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A game that waits on its title screen must not keep the desktop awake.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A windowed game has no reason to switch the desktop's compositing off.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  CatchOutsideRequests();
  CatchDisplayErrors();

  auto sdl = std::make_unique<Sdl>();
  if (!sdl->video.Started()) {
    NoteStartFailure();
    return;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view driver_name = driver != nullptr ? driver : "";
  // SDL falls back to these when no display can be reached; they show nothing.
  if (driver_name.empty() || driver_name == "offscreen" || driver_name == "dummy") {
    NoteStartFailure();
    return;
  }

  // A 640x480 picture needs no 3D renderer: X11's own window surface starts faster
  // and smaller than one drawn through OpenGL. Drivers without a surface of their
  // own (Wayland, KMS) keep SDL's default, which makes one from a renderer.
  x11_ = driver_name == "x11";
  if (x11_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  SDL_Rect usable{0, 0, kScreenWidth + kDecorationWidth, kScreenHeight + kDecorationHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    usable = {0, 0, kScreenWidth + kDecorationWidth, kScreenHeight + kDecorationHeight};
  }
  const int scale = InitialScale(usable.w, usable.h);
  sdl->window.reset(SDL_CreateWindow("Cromadivinata", SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                                     kScreenHeight * scale, SDL_WINDOW_RESIZABLE));
  if (sdl->window == nullptr) {
    NoteStartFailure();
    return;
  }
  sdl_ = std::move(sdl);
  if (x11_) {
    WatchDisplayConnection(Window());
    display_descriptor_ = DisplayConnectionDescriptor(Window());
  }
  NoteWindowSize();
  SDL_StartTextInput();
  if (!sdl_->drawing.Start(Window())) {
    drawing_short_of_memory_ =
        std::string_view(SDL_GetError()).find("emory") != std::string_view::npos;
    std::fprintf(stderr,
                 "cromadivinata: the window cannot be drawn into (%s), so graphics cannot start\n",
                 SDL_GetError());
    std::fflush(stderr);
  }
}

SdlHost::~SdlHost() = default;

bool SdlHost::HasDisplay() const { return sdl_ != nullptr && sdl_->drawing.Drawable(); }

SDL_Window* SdlHost::Window() const { return sdl_ != nullptr ? sdl_->window.get() : nullptr; }

void SdlHost::SetPalette(PaletteChoice palette) {
  if (sdl_ != nullptr) sdl_->drawing.SetPalette(palette);
}

void SdlHost::ShowPointer(bool shown) {
  if (sdl_->blank_pointer == nullptr) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    return;
  }
  SDL_SetCursor(shown ? SDL_GetDefaultCursor() : sdl_->blank_pointer.get());
}

void SdlHost::SetWindowIcon(const std::uint32_t* pixels, int size) {
  icon_pixels_ = pixels;
  icon_size_ = size;
}

void SdlHost::AfterFirstFrame() {
  // The pointer stays hidden until the mouse layer shows it in graphics mode.
  const Uint8 no_pixels[1] = {0};
  sdl_->blank_pointer.reset(SDL_CreateCursor(no_pixels, no_pixels, 8, 1, 0, 0));
  ShowPointer(pointer_shown_);
  ApplyWindowIcon(icon_pixels_, icon_size_);
  // On X11 this waits for an answer of the server, and it only bounds the
  // player's resizes. The window manager placed the window at its map, before
  // it either way.
  SDL_SetWindowMinimumSize(Window(), kScreenWidth / 4, kScreenHeight / 4);
}

void SdlHost::ApplyWindowIcon(const std::uint32_t* pixels, int size) {
  if (sdl_ == nullptr || pixels == nullptr || size <= 0) return;
  // SDL copies the pixels into the window's property; the surface only lends them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(pixels), size, size, 32,
      size * static_cast<int>(sizeof(std::uint32_t)), kFrameFormat);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(Window(), icon);
  SDL_FreeSurface(icon);
}

void SdlHost::Beep() { bell_.Ring(); }

std::pair<int, int> SdlHost::WindowSize() const {
  if (window_width_ > 0 && window_height_ > 0) return {window_width_, window_height_};
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(Window(), &width, &height);
  return {width, height};
}

PixelRect SdlHost::Viewport() const {
  const auto [width, height] = WindowSize();
  return FitPicture(width, height);
}

void SdlHost::NoteWindowSize() {
  window_width_ = 0;
  window_height_ = 0;
  // SDL takes a fullscreen window to be the display's size as soon as it asks
  // for it; with no window manager to grant the request the window keeps its
  // size, and a picture fitted to SDL's figure would be cut off. The X
  // server's own figure is the true one, with or without a manager.
  if (!x11_ || display_gone_ || DisplayConnectionLost()) return;
  if (const auto size = DisplayWindowSize(Window())) {
    window_width_ = size->first;
    window_height_ = size->second;
  }
}

void SdlHost::Present(const Screen& screen, bool cursor_on) {
  if (sdl_ == nullptr || DisplayGone()) return;
  if (drawing_short_of_memory_) {
    // A window that could not be drawn into for want of memory ends the run
    // where its first frame is made, with the report of a failed allocation,
    // as it did while that frame took four times the room it takes now.
    if (const std::new_handler handler = std::get_new_handler()) handler();
  }
  presented_ = &screen;
  presented_cursor_on_ = cursor_on;
  if (screen.pointer_visible != pointer_shown_) {
    ShowPointer(screen.pointer_visible);
    pointer_shown_ = screen.pointer_visible;
  }
  if (sdl_->drawing.Present(screen, cursor_on, WindowSize()) && !after_first_frame_) {
    // Off the start-up's path: what the first frame does not need. Until
    // then (a few milliseconds) the pointer over the window is the desktop's.
    AfterFirstFrame();
    after_first_frame_ = true;
  }
}

void SdlHost::WaitForInput(int timeout_ms) {
  TakeCloseSignal();
  if (sdl_ == nullptr || DisplayGone()) {
    if (timeout_ms != 0 && !CloseRequested()) SleepWithoutWindow(timeout_ms);
    TakeCloseSignal();
    return;
  }
  if (CloseRequested()) timeout_ms = 0;  // the screens leave without waiting
  timeout_ms = bell_.WaitTimeout(timeout_ms);
  SDL_Event event;
  if (display_descriptor_ >= 0) {
    // On X11 the wait is the host's own poll of SDL's connection and of the
    // requests from outside: SDL's wait would have an event pushed from
    // another thread woken through a second connection, whose loss with the
    // display Xlib answers by ending the process with 1.
    bool handled = false;
    while (!DisplayGone() && SDL_PollEvent(&event) != 0) {
      Handle(event);
      handled = true;
    }
    if (!handled && timeout_ms != 0 && !DisplayGone()) {
      SleepUntilReadable(display_descriptor_, timeout_ms);
      while (!DisplayGone() && SDL_PollEvent(&event) != 0) Handle(event);
    }
  } else if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
    Handle(event);
    while (!DisplayGone() && SDL_PollEvent(&event) != 0) Handle(event);
  }
  TakeCloseSignal();
  DisplayGone();
}

void SdlHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      PostCloseRequest();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostCloseRequest();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          // A manager that grants fullscreen late is seen here: SDL's size
          // already was the display's, so only the exposure tells.
          NoteWindowSize();
          sdl_->drawing.Redraw(WindowSize());
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      PostPointer(MouseEventKind::kMove, 0, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      std::uint8_t bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT) bit = 1;
      if (event.button.button == SDL_BUTTON_RIGHT) bit = 2;
      if (event.button.button == SDL_BUTTON_MIDDLE) bit = 4;
      if (bit == 0) break;
      const auto kind =
          event.type == SDL_MOUSEBUTTONDOWN ? MouseEventKind::kPress : MouseEventKind::kRelease;
      PostPointer(kind, bit, event.button.x, event.button.y);
      break;
    }
    case SDL_KEYDOWN:
      HandleKey(event);
      break;
    case SDL_TEXTINPUT:
      typed_text_.Post(event.text.text);
      break;
    default:
      break;
  }
}

void SdlHost::PostPointer(MouseEventKind kind, std::uint8_t button, int window_x, int window_y) {
  const auto [x, y] = WindowToPicture(Viewport(), window_x, window_y);
  PostMouse({kind, button, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

void SdlHost::HandleKey(const SDL_Event& event) {
  const std::optional<PressedKey> pressed = ReadPressedKey(event.key.keysym);
  if (!pressed) return;
  typed_text_.AfterKeyPress(SwallowsText(pressed->modifiers));
  const KeyActionKind kind =
      PostKeyAction(TranslateKey(pressed->key, pressed->letter, pressed->modifiers));
  if (event.key.repeat != 0) return;  // a held key toggles once
  if (kind == KeyActionKind::kToggleFullscreen) ToggleFullscreen();
  if (kind == KeyActionKind::kTogglePalette) TogglePalette();
}

void SdlHost::TogglePalette() {
  sdl_->drawing.TogglePalette();
  if (presented_ != nullptr) Present(*presented_, presented_cursor_on_);
}

void SdlHost::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(Window(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  NoteWindowSize();
  sdl_->drawing.Redraw(WindowSize());
}

TimeOfDay SdlHost::Now() { return LocalTimeOfDay(); }

void SdlHost::EndProcess(int code) {
  std::fflush(nullptr);
  // A run whose display went away did not end as the player chose, even when
  // its screens then ended it normally.
  if (display_gone_ && code == 0) code = kDisplayLostExitCode;
  if (report_in_message_box_ && code != 0 && code != kBreakExitCode && sdl_ != nullptr &&
      !display_gone_) {
    ShowReportBox(code);
  }
  if (display_gone_) std::_Exit(code);  // nothing of SDL or Xlib may run any more
  // On X11, SDL wakes its own waits by sending an event to the window over a
  // second connection; one still on its way when the window is destroyed comes
  // back as an error when SDL_Quit closes that connection, and Xlib then ends
  // the process with exit code 1 instead of ours. The process is ending anyway:
  // the X server takes the window down with the connection.
  if (!x11_) {
    bell_.Close();
    sdl_.reset();
  }
  std::exit(code);
}

// --- Process life ------------------------------------------------------------

void SdlHost::TakeCloseSignal() {
  if (CloseSignalled()) PostCloseRequest();
}

void SdlHost::NoteStartFailure() {
  StartFailure failure = StartFailureReason(SDL_GetError());
  no_window_reason_ = std::move(failure.reason);
  no_window_exit_code_ = failure.exit_code;
}

bool SdlHost::DisplayGone() {
  if (display_gone_ || !DisplayConnectionLost()) return display_gone_;
  display_gone_ = true;
  std::fputs("cromadivinata: the display went away; the run ends as if its window were closed\n",
             stderr);
  std::fflush(stderr);
  PostCloseRequest();
  return true;
}

void SdlHost::ShowReportBox(int code) {
  // The box stands over the screen the report was just written to, not over
  // the last frame a wait presented.
  Present(TheScreen(), false);
  const std::string text = ReportBoxText(code);
  DecideExitCode(code);
  EndBoxWithProcess();
  const std::string failure = ShowErrorBox(Window(), kErrorBoxTitle, text);
  if (!failure.empty()) {
    std::fprintf(stderr, "cromadivinata: the report cannot be shown in a message box: %s\n",
                 failure.c_str());
  }
}

void ShowStartErrorBox(const std::string& text, int code) {
  EndBoxWithProcess();
  ShowErrorBox(nullptr, kErrorBoxTitle, StartErrorBoxText(text, code));
}

}  // namespace platform
