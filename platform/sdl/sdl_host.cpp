// The SDL window: presenting frames through the window surface, and turning
// SDL's events into the PC's keys, mouse events, close requests and breaks.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#include "platform/error_explanation.h"
#include "platform/input.h"
#include "platform/key_translation.h"
#include "platform/options.h"
#include "platform/sdl/bell_tone.h"
#include "platform/sdl/frame_copy.h"
#include "platform/sdl/sdl_system.h"
#include "platform/system.h"

namespace platform {
namespace {

constexpr std::size_t kFramePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
// The layout of the palette's colours, 0x00RRGGBB in a 32-bit word.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_RGB888;
constexpr char kErrorBoxTitle[] = "Cromadivinata: error";
// An open audio device keeps a thread of SDL's awake, so the bell's device is
// closed this long after the last bell; a burst of bells keeps it open.
constexpr std::uint64_t kBellKeptOpenMs = 2000;
// How often a device that still plays after that is looked at again.
constexpr int kBellRecheckMs = 100;

// Set by Xlib's handlers when the display's connection breaks (the X server
// ended); read on the game's thread, where Xlib calls them.
bool display_connection_lost = false;

struct StartFailure {
  std::string reason;
  int exit_code;
};
StartFailure StartFailureReason(const char* sdl_error);

#if defined(SDL_VIDEO_DRIVER_X11)
// Ends SDL's wait on the game's thread: a broken connection stays readable,
// and SDL would wait on it again and again without returning.
void WakeFromLostDisplay() {
  display_connection_lost = true;
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

// The window is open and its connection watched; before, a broken connection
// is a failed start.
bool display_watched = false;

int OnDisplayIoError(Display*) {
  if (!display_watched) {
    // Xlib ends the process when this returns: the run ends here as one without
    // a window does, with the cause named instead of Xlib's own words.
    const int cause = errno;
    const bool short_of_means = cause == ENOMEM || cause == EMFILE || cause == ENFILE;
    const char* reason = cause == ENOMEM  ? "not enough memory"
                         : short_of_means ? "too many open files"
                                          : "the display's connection broke";
    std::fprintf(stderr,
                 short_of_means
                     ? "cromadivinata: %s (no window could be opened), so the game cannot go on\n"
                     : "cromadivinata: %s (no window could be opened), so there is no mouse; "
                       "ending\n",
                 reason);
    std::fflush(nullptr);
    std::_Exit(short_of_means ? kNoMemoryExitCode : 0);
  }
  if (OnOutsideRequestThread()) {
    // Its connection (SDL's second one, for waking the wait) broke with the
    // display, and Xlib would end the process when this returns. The game's
    // thread finds the break on its own connection and ends the run; this
    // thread has nothing left to do.
    for (;;) pause();
  }
  WakeFromLostDisplay();
  return 0;
}
// Returning, instead of Xlib's exit(1), lets the run go on without the display
// to its end, so that a win waiting in its dialog is still filed.
void OnDisplayIoErrorExit(Display*, void*) { WakeFromLostDisplay(); }

using GetWindowAttributes = decltype(&XGetWindowAttributes);
using SetIoErrorHandler = decltype(&XSetIOErrorHandler);
using SetIoErrorExitHandler = decltype(&XSetIOErrorExitHandler);

// The Xlib that SDL already uses, not another one: nothing new is linked or
// loaded. Nothing when this Xlib lacks them (before 1.7).
template <typename Function>
Function XlibFunction(const char* name) {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return nullptr;
  auto* function = reinterpret_cast<Function>(dlsym(xlib, name));
  dlclose(xlib);  // SDL keeps it loaded
  return function;
}
#endif

void CatchDisplayErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (auto* set_handler = XlibFunction<SetIoErrorHandler>("XSetIOErrorHandler")) {
    set_handler(OnDisplayIoError);
  }
#endif
}

// What the process lacks when SDL could not open a window: SDL itself says only
// that no video device is there. Only a missing window system is the old
// machine's missing mouse (a silent 0); a process short of its own means ends
// with the code that such a shortage gives later in the run.
StartFailure StartFailureReason(const char* sdl_error) {
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool display_named = (x_display != nullptr && x_display[0] != '\0') ||
                             (wayland_display != nullptr && wayland_display[0] != '\0');
  // Opening a window takes a few descriptors at once (connections to the
  // display server, the libraries SDL loads); so few left means that was why.
  constexpr int kDescriptorsForAWindow = 8;
  int spare[kDescriptorsForAWindow];
  int free_descriptors = 0;
  bool descriptors_ran_out = false;
  while (free_descriptors < kDescriptorsForAWindow) {
    const int fd = ::dup(STDERR_FILENO);
    if (fd < 0) {
      descriptors_ran_out = errno == EMFILE || errno == ENFILE;
      break;
    }
    spare[free_descriptors++] = fd;
  }
  for (int i = 0; i < free_descriptors; ++i) ::close(spare[i]);
  if (descriptors_ran_out && (display_named || free_descriptors == 0)) {
    return {"too many open files (no window could be opened)", kNoMemoryExitCode};
  }
  constexpr std::size_t kProbeBytes = std::size_t{16} << 20;
  // Through a volatile: clang drops an unused malloc and free pair, and takes
  // its result as not null, so the probe would never fail.
  void* volatile memory = std::malloc(kProbeBytes);
  std::free(memory);
  const std::string_view error = sdl_error != nullptr ? sdl_error : "";
  if (memory == nullptr || error.find("emory") != std::string_view::npos) {
    return {"not enough memory (no window could be opened)", kNoMemoryExitCode};
  }
  return {"no window system (no display)", 0};
}

bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
      return true;
    default:
      return false;
  }
}

// The keypad's editing keys, which give digits (as text) only with Num Lock on.
WindowKey KeypadKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7:
      return WindowKey::kHome;
    case SDLK_KP_8:
      return WindowKey::kUp;
    case SDLK_KP_9:
      return WindowKey::kPageUp;
    case SDLK_KP_4:
      return WindowKey::kLeft;
    case SDLK_KP_6:
      return WindowKey::kRight;
    case SDLK_KP_1:
      return WindowKey::kEnd;
    case SDLK_KP_2:
      return WindowKey::kDown;
    case SDLK_KP_3:
      return WindowKey::kPageDown;
    case SDLK_KP_0:
      return WindowKey::kInsert;
    case SDLK_KP_PERIOD:
      return WindowKey::kDelete;
    default:
      return WindowKey::kOther;
  }
}

WindowKey ToWindowKey(const SDL_Keysym& keysym, char& letter) {
  const SDL_Keycode sym = keysym.sym;
  if (IsPauseKey(sym, (keysym.mod & KMOD_CTRL) != 0)) return WindowKey::kPause;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    letter = static_cast<char>(sym);
    return WindowKey::kLetter;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    letter = static_cast<char>(sym);
    return WindowKey::kDigit;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return WindowKey::kEnter;
    case SDLK_BACKSPACE:
      return WindowKey::kBackspace;
    case SDLK_TAB:
      return WindowKey::kTab;
    case SDLK_ESCAPE:
      return WindowKey::kEscape;
    case SDLK_F1:
      return WindowKey::kF1;
    case SDLK_F2:
      return WindowKey::kF2;
    case SDLK_F3:
      return WindowKey::kF3;
    case SDLK_F4:
      return WindowKey::kF4;
    case SDLK_F5:
      return WindowKey::kF5;
    case SDLK_F6:
      return WindowKey::kF6;
    case SDLK_F7:
      return WindowKey::kF7;
    case SDLK_F8:
      return WindowKey::kF8;
    case SDLK_F9:
      return WindowKey::kF9;
    case SDLK_F10:
      return WindowKey::kF10;
    case SDLK_F11:
      return WindowKey::kF11;
    case SDLK_F12:
      return WindowKey::kF12;
    case SDLK_HOME:
      return WindowKey::kHome;
    case SDLK_UP:
      return WindowKey::kUp;
    case SDLK_PAGEUP:
      return WindowKey::kPageUp;
    case SDLK_LEFT:
      return WindowKey::kLeft;
    case SDLK_RIGHT:
      return WindowKey::kRight;
    case SDLK_END:
      return WindowKey::kEnd;
    case SDLK_DOWN:
      return WindowKey::kDown;
    case SDLK_PAGEDOWN:
      return WindowKey::kPageDown;
    case SDLK_INSERT:
      return WindowKey::kInsert;
    case SDLK_DELETE:
      return WindowKey::kDelete;
    case SDLK_MINUS:
      return WindowKey::kMinus;
    case SDLK_EQUALS:
      return WindowKey::kEquals;
    case SDLK_SCROLLLOCK:
      return WindowKey::kScrollLock;
    default:
      break;
  }
  if ((keysym.mod & KMOD_NUM) == 0) {
    const WindowKey keypad = KeypadKey(sym);
    if (keypad != WindowKey::kOther) return keypad;
  }
  // A layout without Latin letters still has Ctrl and Alt chords on the letter keys.
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
    letter = static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A));
    return WindowKey::kLetter;
  }
  return WindowKey::kOther;
}

// The window's pixels of the picture's rects, each scaled into place; what to
// tell the window to update.
std::vector<SDL_Rect> CopyScaled(const std::uint8_t* picture, const PixelColours& colours,
                                 const PixelRect& viewport, const std::vector<PixelRect>& rects,
                                 const PixelRows& window) {
  std::vector<SDL_Rect> updates;
  updates.reserve(rects.size());
  for (const PixelRect& r : rects) {
    const PixelRect written = ScaleRect(picture, colours, viewport, r, window);
    if (written.width > 0) updates.push_back({written.x, written.y, written.width, written.height});
  }
  return updates;
}

void ClearBars(SDL_Surface* surface, const PixelRect& viewport) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const PixelRect& bar : BarRects(surface->w, surface->h, viewport)) {
    const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
    SDL_FillRect(surface, &rect, black);
  }
}

}  // namespace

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

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    NoteStartFailure();
    return;
  }
  sdl_started_ = true;
  WakeSdlWaits(true);
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view driver_name = driver != nullptr ? driver : "";
  // SDL falls back to these when no display can be reached; they show nothing.
  if (driver_name.empty() || driver_name == "offscreen" || driver_name == "dummy") {
    NoteStartFailure();
    Shutdown();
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
  window_ = SDL_CreateWindow("Cromadivinata", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    NoteStartFailure();
    Shutdown();
    return;
  }
  if (x11_) WatchDisplayConnection();
  NoteWindowSize();
  // The pointer stays hidden until the mouse layer shows it in graphics mode.
  const Uint8 no_pixels[1] = {0};
  blank_pointer_ = SDL_CreateCursor(no_pixels, no_pixels, 8, 1, 0, 0);
  ShowPointer(false);
  SDL_StartTextInput();
  if (!ChooseDrawing()) {
    drawable_ = false;
    drawing_short_of_memory_ =
        std::string_view(SDL_GetError()).find("emory") != std::string_view::npos;
    std::fprintf(stderr,
                 "cromadivinata: the window cannot be drawn into (%s), so graphics cannot start\n",
                 SDL_GetError());
    std::fflush(stderr);
  }
}

bool SdlHost::ChooseDrawing() {
  if (SDL_GetWindowSurface(window_) != nullptr) return true;
  // Some visuals (depth 30 or 8 on X11) have no surface layout SDL knows; a
  // renderer still reaches them through OpenGL.
  const std::string surface_error = SDL_GetError();
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, kFrameFormat, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
  }
  if (texture_ != nullptr && SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) == 0) {
    return true;
  }
  const std::string renderer_error = SDL_GetError();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);  // its texture with it
  renderer_ = nullptr;
  texture_ = nullptr;
  SDL_SetError("no window surface: %s; no renderer: %s", surface_error.c_str(),
               renderer_error.c_str());
  return false;
}

SdlHost::~SdlHost() { Shutdown(); }

void SdlHost::ShowPointer(bool shown) {
  if (blank_pointer_ == nullptr) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    return;
  }
  SDL_SetCursor(shown ? SDL_GetDefaultCursor() : blank_pointer_);
}

void SdlHost::SetWindowIcon(const std::uint32_t* pixels, int size) {
  if (window_ == nullptr || pixels == nullptr || size <= 0) return;
  // SDL copies the pixels into the window's property; the surface only lends them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(pixels), size, size, 32,
      size * static_cast<int>(sizeof(std::uint32_t)), kFrameFormat);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlHost::Beep() {
  if (audio_failed_) return;
  if (audio_device_ == 0) {
    // Opened only when a bell first rings: most runs never ring one, and
    // reaching the sound server would cost every start-up time.
    SDL_AudioSpec want{};
    want.freq = kBellRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio_failed_ = true;  // until it works: without sound the bell stays silent
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audio_started_ = true;
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_device_ == 0) return;
    audio_failed_ = false;
    SDL_PauseAudioDevice(audio_device_, 0);
  }
  static const std::vector<std::int16_t> tone = BellTone();
  const auto bytes = static_cast<Uint32>(tone.size() * sizeof(std::int16_t));
  // A bell rung while one still sounds is part of it: a burst of bells must not
  // stack up to ring on for seconds.
  if (SDL_GetQueuedAudioSize(audio_device_) > 0) return;
  SDL_QueueAudio(audio_device_, tone.data(), bytes);
  bell_close_ms_ = SteadyMs() + kBellKeptOpenMs;
}

int SdlHost::WaitForBell(int timeout_ms) {
  if (audio_device_ == 0) return timeout_ms;
  const std::uint64_t now_ms = SteadyMs();
  if (now_ms >= bell_close_ms_ && SDL_GetQueuedAudioSize(audio_device_) == 0) {
    CloseBell();
    return timeout_ms;
  }
  const int left_ms =
      now_ms >= bell_close_ms_
          ? kBellRecheckMs
          : static_cast<int>(std::min<std::uint64_t>(bell_close_ms_ - now_ms, kBellKeptOpenMs));
  return timeout_ms == kWaitForever ? left_ms : std::min(timeout_ms, left_ms);
}

void SdlHost::CloseBell() {
  if (audio_device_ != 0) {
    SDL_CloseAudioDevice(audio_device_);
    audio_device_ = 0;
  }
  if (audio_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started_ = false;
  }
}

void SdlHost::Shutdown() {
  CloseBell();
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    texture_ = nullptr;
  }
  if (blank_pointer_ != nullptr) {
    SDL_FreeCursor(blank_pointer_);
    blank_pointer_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (sdl_started_) {
    WakeSdlWaits(false);
    SDL_Quit();
    sdl_started_ = false;
  }
}

std::pair<int, int> SdlHost::WindowSize() const {
  if (window_width_ > 0 && window_height_ > 0) return {window_width_, window_height_};
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {width, height};
}

PixelRect SdlHost::Viewport() const {
  const auto [width, height] = WindowSize();
  return FitPicture(width, height);
}

void SdlHost::NoteWindowSize() {
  window_width_ = 0;
  window_height_ = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL takes a fullscreen window to be the display's size as soon as it asks
  // for it; with no window manager to grant the request the window keeps its
  // size, and a picture fitted to SDL's figure would be cut off. The X
  // server's own figure is the true one, with or without a manager.
  if (!x11_ || display_gone_ || display_connection_lost) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  static const auto get_attributes = XlibFunction<GetWindowAttributes>("XGetWindowAttributes");
  XWindowAttributes attributes{};
  if (get_attributes != nullptr &&
      get_attributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
    window_width_ = attributes.width;
    window_height_ = attributes.height;
  }
#endif
}

void SdlHost::Present(const Screen& screen, bool cursor_on) {
  if (window_ == nullptr || DisplayGone()) return;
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
  const bool text = screen.mode == DisplayMode::kText && screen.cursor_wanted;
  const bool same_text =
      text && shown_text_ && have_frame_ && !redraw_all_ &&
      screen.cursor_column == shown_cursor_column_ && screen.cursor_row == shown_cursor_row_ &&
      std::memcmp(screen.cells.data(), shown_cells_.data(), sizeof shown_cells_) == 0;
  if (same_text) {
    if (cursor_on == shown_cursor_on_) return;
    RenderCursorCellIndices(screen, cursor_on, shown_);
    shown_cursor_on_ = cursor_on;
    Draw({{screen.cursor_column * kCellWidth, kTextTop + screen.cursor_row * kCellHeight,
           kCellWidth, kCellHeight}});
    return;
  }
  shown_text_ = text;
  if (text) {
    shown_cells_ = screen.cells;
    shown_cursor_column_ = screen.cursor_column;
    shown_cursor_row_ = screen.cursor_row;
    shown_cursor_on_ = cursor_on;
  }
  // Allocated when first drawn into, so that start-up touches one frame, not two.
  if (next_.empty()) next_.resize(kFramePixels);
  RenderFrameIndices(screen, cursor_on, next_, FrameOverlay::kKeySelection);
  if (!have_frame_ || redraw_all_) {
    shown_.swap(next_);
    have_frame_ = true;
    Draw({});
    if (!minimum_size_set_) {
      // After the first frame, off the start-up's path: on X11 setting it waits
      // for an answer of the server, and it only bounds the player's resizes.
      // The window manager placed the window at its map, before it either way.
      SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
      minimum_size_set_ = true;
    }
    return;
  }
  const std::vector<PixelRect> rects = ChangedRects(shown_, next_);
  if (rects.empty()) return;
  shown_.swap(next_);
  Draw(rects);
}

const PixelColours& SdlHost::ColoursInLayout(std::uint32_t format) {
  if (format == colours_format_ && palette_ == colours_palette_) return colours_;
  // The palette's colours as a row of 16 pixels, converted as SDL converts a frame.
  const Palette& palette = PaletteColours(palette_);
  std::array<std::uint32_t, 16> converted{};
  SDL_ConvertPixels(16, 1, kFrameFormat, palette.data(), 16 * 4, format, converted.data(), 16 * 4);
  const auto bytes = static_cast<std::size_t>(SDL_BYTESPERPIXEL(format));
  const auto* row = reinterpret_cast<const std::uint8_t*>(converted.data());
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    colours_[i] = 0;
    std::memcpy(&colours_[i], row + i * bytes, bytes);
  }
  colours_format_ = format;
  colours_palette_ = palette_;
  return colours_;
}

void SdlHost::DrawThroughRenderer(const std::vector<PixelRect>& rects) {
  const std::vector<PixelRect> all{{0, 0, kScreenWidth, kScreenHeight}};
  const Palette& palette = PaletteColours(palette_);
  for (const PixelRect& r : rects.empty() ? all : rects) {
    // The texture takes the palette's colours, row by row of the rect.
    converted_.resize(static_cast<std::size_t>(r.width) * r.height);
    std::uint32_t* out = converted_.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::uint8_t* in = shown_.data() + static_cast<std::size_t>(y) * kScreenWidth + r.x;
      for (int x = 0; x < r.width; ++x) *out++ = palette[in[x] & 0x0Fu];
    }
    const SDL_Rect area{r.x, r.y, r.width, r.height};
    SDL_UpdateTexture(texture_, &area, converted_.data(),
                      r.width * static_cast<int>(sizeof(std::uint32_t)));
  }
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    redraw_all_ = true;
    return;
  }
  // A renderer's frame is drawn whole every time: bars, then the picture.
  const PixelRect viewport = FitPicture(width, height);
  const SDL_Rect target{viewport.x, viewport.y, viewport.width, viewport.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  redraw_all_ = false;
}

void SdlHost::Draw(const std::vector<PixelRect>& rects) {
  if (!drawable_) return;
  if (renderer_ != nullptr) {
    DrawThroughRenderer(rects);
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    redraw_all_ = true;  // try again at the next present or expose
    return;
  }
  const bool whole = rects.empty();
  const std::vector<PixelRect> all{{0, 0, kScreenWidth, kScreenHeight}};
  const std::vector<PixelRect>& picture_rects = whole ? all : rects;
  const int bytes = surface->format->BytesPerPixel;
  const PixelColours& colours = ColoursInLayout(surface->format->format);
  // The surface is as big as SDL takes the window to be; the picture goes where
  // the window shows it, within the surface.
  const auto [width, height] = WindowSize();
  const PixelRect viewport = FitPicture(std::min(surface->w, width), std::min(surface->h, height));
  // Only the bars: clearing the picture's place too would write it twice.
  if (whole) ClearBars(surface, viewport);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    redraw_all_ = true;
    return;
  }
  const std::vector<SDL_Rect> updates =
      CopyScaled(shown_.data(), colours, viewport, picture_rects,
                 {static_cast<std::uint8_t*>(surface->pixels),
                  static_cast<std::size_t>(surface->pitch), bytes});
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!updates.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updates.data(), static_cast<int>(updates.size()));
  }
  redraw_all_ = false;
}

void SdlHost::WaitForInput(int timeout_ms) {
  TakeCloseSignal();
  if (window_ == nullptr || DisplayGone()) {
    if (timeout_ms != 0 && !CloseRequested()) SleepWithoutWindow(timeout_ms);
    TakeCloseSignal();
    return;
  }
  if (CloseRequested()) timeout_ms = 0;  // the screens leave without waiting
  timeout_ms = WaitForBell(timeout_ms);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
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
          redraw_all_ = true;
          if (have_frame_) Draw({});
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
      HandleText(event.text.text);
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
  const SDL_Keysym& keysym = event.key.keysym;
  const Uint16 mod = keysym.mod;
  if (IsModifierKey(keysym.sym) && !IsPauseKey(keysym.sym, (mod & KMOD_CTRL) != 0)) return;
  const bool alt_gr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  WindowModifiers modifiers;
  modifiers.shift = (mod & KMOD_SHIFT) != 0;
  // AltGr (also seen as Ctrl+Alt) types the third level of a layout: text, not a chord.
  modifiers.alt = (mod & KMOD_LALT) != 0 && !alt_gr;
  modifiers.ctrl = (mod & KMOD_CTRL) != 0 && !alt_gr;
  char letter = 0;
  const WindowKey key = ToWindowKey(keysym, letter);
  // Alt+Enter is the window's, with either Alt key.
  if (key == WindowKey::kEnter && (mod & KMOD_ALT) != 0) modifiers.alt = true;
  typed_text_.AfterKeyPress(SwallowsText(modifiers));
  const KeyActionKind kind = PostKeyAction(TranslateKey(key, letter, modifiers));
  if (event.key.repeat != 0) return;  // a held key toggles once
  if (kind == KeyActionKind::kToggleFullscreen) ToggleFullscreen();
  if (kind == KeyActionKind::kTogglePalette) TogglePalette();
}

void SdlHost::HandleText(const char* utf8) { typed_text_.Post(utf8); }

void SdlHost::TogglePalette() {
  palette_ =
      palette_ == PaletteChoice::kStandard ? PaletteChoice::kAccessible : PaletteChoice::kStandard;
  if (presented_ == nullptr) return;
  // Every pixel changes: the frame is made again, as at the first present.
  have_frame_ = false;
  shown_text_ = false;
  Present(*presented_, presented_cursor_on_);
}

void SdlHost::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  NoteWindowSize();
  redraw_all_ = true;
  if (have_frame_) Draw({});
}

TimeOfDay SdlHost::Now() { return LocalTimeOfDay(); }

void SdlHost::EndProcess(int code) {
  std::fflush(nullptr);
  // A run whose display went away did not end as the player chose, even when
  // its screens then ended it normally.
  if (display_gone_ && code == 0) code = kDisplayLostExitCode;
  if (report_in_message_box_ && code != 0 && code != kBreakExitCode && sdl_started_ &&
      !display_gone_) {
    ShowReportBox(code);
  }
  if (display_gone_) std::_Exit(code);  // nothing of SDL or Xlib may run any more
  // On X11, SDL wakes its own waits by sending an event to the window over a
  // second connection; one still on its way when the window is destroyed comes
  // back as an error when SDL_Quit closes that connection, and Xlib then ends
  // the process with exit code 1 instead of ours. The process is ending anyway:
  // the X server takes the window down with the connection.
  if (!x11_) Shutdown();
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

void SdlHost::WatchDisplayConnection() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // Without it (an Xlib before 1.7) a lost display still ends the process with code 1.
  if (auto* set_exit_handler = XlibFunction<SetIoErrorExitHandler>("XSetIOErrorExitHandler")) {
    set_exit_handler(info.info.x11.display, OnDisplayIoErrorExit, nullptr);
    display_watched = true;
  }
#endif
}

bool SdlHost::DisplayGone() {
  if (display_gone_ || !display_connection_lost) return display_gone_;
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
  const std::string failure = ShowErrorBox(window_, kErrorBoxTitle, text);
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
