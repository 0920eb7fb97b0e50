// The browser tab's host: canvas rows, the page's events, and the one wait.
#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/input.h"
#include "platform/base/key_targets.h"
#include "platform/graphics/frame_changes.h"
#include "platform/web/web_keys.h"

// The page's side, in web_library.js.
extern "C" {
void WebSleepUntilInput(int timeout_ms);
void WebWakeFromInput();
void WebPutRect(const void* pixels, int x, int y, int width, int height);
void WebShowPointer(int visible);
// The text cursor under cell (column, row) in colour 0xRRGGBB; column -1 hides it.
// prompt_keys names the keys that the cursor's line asks for, "Enter G" for
// "<Enter> ... <G>", so that a touch screen can offer them as buttons.
void WebShowCursor(int column, int row, int rgb, const char* prompt_keys);
void WebSetTextMode(int on);
void WebToggleFullscreen();
void WebBell();
void WebShowEnd(int code);
double WebLocalTimeOfDay();
// Where the focus is: 0 the canvas, 1 the text field or nothing, 2 a page control.
int WebFocusPlace();
// The focus goes to the page's first control, out of the game.
void WebLeaveGame();
// One line of the narration into the page's live region.
void WebNarrate(const char* utf8_line);
// The test build's fixed time of day (tests/web/hooks.cpp); not in the published page.
__attribute__((weak)) int CromaTestTimeOfDay(double* packed);
}

namespace platform {
namespace {

constexpr std::size_t kFramePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// The text field's text, dropped after a Ctrl or Alt chord.
TypedText typed_text;

// The palette as the canvas's little-endian RGBA bytes (R, G, B, then an
// opaque alpha), so that frames are rendered straight into the canvas's layout.
constexpr Palette RgbaPalette(const Palette& rgb) {
  Palette rgba{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgba[i] =
        0xFF000000u | ((rgb[i] & 0xFFu) << 16) | (rgb[i] & 0xFF00u) | ((rgb[i] >> 16) & 0xFFu);
  }
  return rgba;
}
constexpr Palette kRgbaStandard = RgbaPalette(kPalette);
constexpr Palette kRgbaAccessible = RgbaPalette(kAccessiblePalette);

// The keys a prompt's line names between angle brackets, space-separated.
std::string PromptKeys(const Screen& screen, int row) {
  std::string keys;
  std::string name;
  bool inside = false;
  for (int column = 0; column < kTextColumns; ++column) {
    const char c = static_cast<char>(screen.Cell(column, row).character);
    if (c == '<') {
      inside = true;
      name.clear();
    } else if (inside && c == '>') {
      inside = false;
      if (!name.empty()) keys += (keys.empty() ? "" : " ") + name;
    } else if (inside) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (letter && name.size() < 8) {
        name += c;
      } else {
        inside = false;
      }
    }
  }
  return keys;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* user_data) {
  auto* host = static_cast<WebHost*>(user_data);
  BrowserKey key;
  key.code = event->code;
  key.key = event->key;
  key.shift = event->shiftKey != 0;
  key.ctrl = event->ctrlKey != 0;
  key.alt = event->altKey != 0;
  key.meta = event->metaKey != 0;
  constexpr KeyFocus kFocus[] = {KeyFocus::kCanvas, KeyFocus::kField, KeyFocus::kControl};
  const int focus = WebFocusPlace();
  const BrowserKeyAction result =
      TranslatePageKey(key, {KeyTargetsActive(), kFocus[focus >= 0 && focus <= 2 ? focus : 1]});
  typed_text.AfterKeyPress(result.swallow_text);
  if (result.leave_game) WebLeaveGame();
  const KeyActionKind kind = PostKeyAction(result.action);
  // The canvas takes no text: a key that types is typed here instead.
  if (!result.text.empty()) typed_text.Post(result.text);
  if (event->repeat == 0) {  // a held key toggles once
    if (kind == KeyActionKind::kToggleFullscreen) WebToggleFullscreen();
    if (kind == KeyActionKind::kTogglePalette && host != nullptr) host->TogglePalette();
  }
  WebWakeFromInput();
  return result.prevent_default ? EM_TRUE : EM_FALSE;
}

}  // namespace
}  // namespace platform

// Called by the page's listeners (web/page.js), between two steps of the game.
extern "C" {

// Text that the hidden text field received: typed, composed or pasted.
EMSCRIPTEN_KEEPALIVE void CromaTypedText(const char* utf8) {
  using namespace platform;
  typed_text.Post(utf8);
  WebWakeFromInput();
}

// kind 0 move, 1 press, 2 release; button 1 left, 2 right, 4 middle; picture pixels.
EMSCRIPTEN_KEEPALIVE void CromaPointer(int kind, int button, int x, int y) {
  using namespace platform;
  const MouseEventKind kinds[] = {MouseEventKind::kMove, MouseEventKind::kPress,
                                  MouseEventKind::kRelease};
  if (kind < 0 || kind > 2) return;
  PostMouse({kinds[kind], static_cast<std::uint8_t>(button), static_cast<std::int16_t>(x),
             static_cast<std::int16_t>(y)});
  WebWakeFromInput();
}

// The page is going away (or into the back-forward cache).
EMSCRIPTEN_KEEPALIVE void CromaCloseRequest() {
  platform::PostCloseRequest();
  WebWakeFromInput();
}

}  // extern "C"

namespace platform {

WebHost::WebHost() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnKeyDown);
}

void WebHost::Present(const Screen& screen, bool /*cursor_on*/) {
  const int text_mode = screen.mode == DisplayMode::kText ? 1 : 0;
  if (text_mode != text_mode_shown_) {
    WebSetTextMode(text_mode);
    text_mode_shown_ = text_mode;
  }
  const int pointer = screen.pointer_visible ? 1 : 0;
  if (pointer != pointer_shown_) {
    WebShowPointer(pointer);
    pointer_shown_ = pointer;
  }
  // The text cursor is the page's: an underline over the canvas that blinks by
  // itself, so that a blink costs the tab no drawing. The canvas shows the
  // screen without it.
  const bool cursor = screen.mode == DisplayMode::kText && screen.cursor_wanted &&
                      screen.cursor_column >= 0 && screen.cursor_column < kTextColumns &&
                      screen.cursor_row >= 0 && screen.cursor_row < kTextRows;
  const std::uint32_t cursor_colour =
      cursor ? PaletteColours(
                   palette_)[screen.Cell(screen.cursor_column, screen.cursor_row).attribute & 0x0F]
             : 0;
  const int cursor_column = cursor ? screen.cursor_column : -1;
  const int cursor_row = cursor ? screen.cursor_row : -1;
  std::string prompt_keys = cursor ? PromptKeys(screen, cursor_row) : std::string();
  if (cursor_column != cursor_column_ || cursor_row != cursor_row_ ||
      cursor_colour != cursor_colour_ || prompt_keys != prompt_keys_) {
    WebShowCursor(cursor_column, cursor_row, static_cast<int>(cursor_colour), prompt_keys.c_str());
    cursor_column_ = cursor_column;
    cursor_row_ = cursor_row;
    cursor_colour_ = cursor_colour;
    prompt_keys_ = std::move(prompt_keys);
  }
  // Over an unchanged text screen a blink of the cursor changes nothing here.
  const bool text = screen.mode == DisplayMode::kText;
  if (text && shown_text_ && have_frame_ &&
      std::memcmp(screen.cells.data(), shown_cells_.data(), sizeof shown_cells_) == 0) {
    return;
  }
  shown_text_ = text;
  if (text) shown_cells_ = screen.cells;
  if (!next_) {
    next_.reset(new std::uint32_t[kFramePixels]);
    shown_.reset(new std::uint32_t[kFramePixels]);
  }
  RenderFrame(screen, false, {next_.get(), kFramePixels},
              palette_ == PaletteChoice::kAccessible ? kRgbaAccessible : kRgbaStandard,
              FrameOverlay::kKeySelection);
  // Only what changed goes to the canvas; all of the first frame.
  const auto put = [&](const PixelRect& r) {
    WebPutRect(next_.get(), r.x, r.y, r.width, r.height);
  };
  if (have_frame_) {
    ForEachChangedRect(shown_.get(), next_.get(), put);
  } else {
    put({0, 0, kScreenWidth, kScreenHeight});
  }
  shown_.swap(next_);
  have_frame_ = true;
}

void WebHost::TogglePalette() {
  palette_ =
      palette_ == PaletteChoice::kStandard ? PaletteChoice::kAccessible : PaletteChoice::kStandard;
  // Everything shown again in the other colours, at once: the game is waiting.
  shown_text_ = false;
  have_frame_ = false;
  cursor_colour_ = 0xFFFFFFFFu;
  Present(TheScreen(), false);
}

void WebHost::WaitForInput(int timeout_ms) { WebSleepUntilInput(timeout_ms); }

TimeOfDay WebHost::Now() {
  double time = 0;
  if (CromaTestTimeOfDay == nullptr || CromaTestTimeOfDay(&time) == 0) time = WebLocalTimeOfDay();
  const auto packed = static_cast<std::uint32_t>(time);
  return {static_cast<std::uint16_t>(packed / 1000000),
          static_cast<std::uint16_t>(packed / 10000 % 100),
          static_cast<std::uint16_t>(packed / 100 % 100), static_cast<std::uint16_t>(packed % 100)};
}

void WebHost::Beep() { WebBell(); }

void WebHost::Narrate(std::string_view utf8_line) { WebNarrate(std::string(utf8_line).c_str()); }

void WebHost::EndProcess(int code) {
  std::fflush(nullptr);
  WebShowEnd(code);
  emscripten_force_exit(code);
  std::abort();  // not reached: the runtime has stopped
}

}  // namespace platform
