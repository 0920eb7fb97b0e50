// The graphics facade over the emulated screen: settings, driver check, fonts.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/base/concern.h"
#include "platform/base/host.h"
#include "platform/base/input.h"
#include "platform/base/screen.h"
#include "platform/base/system.h"
#include "platform/graphics/driver_file.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/stroke_font.h"

namespace {

// Holds one process-wide set of drawing settings and turns each drawing call into a raster call on
// the shared screen, supplying the stored colour, font and size. Code that draws or switches mode
// gets the screen through Changed, which flags it as altered; the setters touch only the settings.
// InitGraph replaces the settings as a whole before it switches the screen to graphics, so colours
// and fonts must be chosen after it. Stroked fonts are loaded when first selected and stay cached
// until the next reset.
constexpr std::string_view kTriplexFile = "TRIP.CHR";
constexpr std::string_view kSansSerifFile = "SANS.CHR";
constexpr int kMaxCharSize = 10;

// A stroked font as sought once per InitGraph: not yet, found, or not loadable.
struct FontSlot {
  // Stays true after a failed load as well, so selecting a missing font again falls back at once
  // without another file lookup.
  bool sought = false;
  std::optional<platform::StrokeFont> font;
};

struct GraphicsState {
  std::string directory;  // as given to the latest successful InitGraph
  std::uint8_t draw_color = kWhite;
  std::uint8_t fill_color = kWhite;
  // After SelectFont this is either kDefaultFont or a stroked font whose slot is loaded; DrawText
  // relies on that.
  std::int16_t font = kDefaultFont;
  // Kept within 0 to kMaxCharSize; 0 is stored as such because stroked fonts treat it differently
  // from 1.
  int char_size = 1;
  FontSlot triplex;
  FontSlot sans_serif;
  // A view of one of the two file name constants, so it cannot dangle; the initial value gives
  // font messages a name before any font is sought.
  std::string_view last_font_file = kTriplexFile;
};

GraphicsState& State() {
  static GraphicsState state;
  return state;
}

// Keeps the low four bits, so 16 becomes 0 and -1 becomes 15.
std::uint8_t ColorIndex(std::int16_t color) { return static_cast<std::uint8_t>(color & 0x0F); }

platform::Screen& Changed() {
  platform::Screen& screen = platform::TheScreen();
  screen.changed = true;
  return screen;
}

// The driver directory first, then the current one.
const platform::StrokeFont* StrokedFont(FontSlot& slot, std::string_view file_name) {
  GraphicsState& state = State();
  // Recorded before the cache is consulted, so GraphicsErrorText names the latest font asked for
  // even when no file is read.
  state.last_font_file = file_name;
  if (!slot.sought) {
    slot.sought = true;
    if (!state.directory.empty()) {
      slot.font = platform::StrokeFont::Load(platform::PathInFolder(state.directory, file_name));
    }
    // Runs after any failed load, so a malformed file in the driver directory also gives way to
    // one in the current directory.
    if (!slot.font) slot.font = platform::StrokeFont::Load(std::string(file_name));
  }
  // The pointer leads into the shared state and is valid only until InitGraph or ResetGraphics
  // replaces it.
  return slot.font ? &*slot.font : nullptr;
}

// Null means "use the bitmap font": that covers kDefaultFont, a stroked font that failed to load
// and unknown numbers such as 2.
const platform::StrokeFont* CurrentStrokedFont() {
  GraphicsState& state = State();
  if (state.font == kTriplexFont) return StrokedFont(state.triplex, kTriplexFile);
  if (state.font == kSansSerifFont) return StrokedFont(state.sans_serif, kSansSerifFile);
  return nullptr;
}

}  // namespace

namespace platform {
void ResetGraphics() { State() = GraphicsState{}; }
}  // namespace platform

void GraphicsStartup() { platform::ResetGraphics(); }

std::int16_t InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view directory) {
  // Without a display the driver file is not looked at, so the result is kGraphicsNotDetected
  // whatever the directory holds.
  const std::int16_t result = platform::CurrentHost().HasDisplay()
                                  ? platform::CheckDriverFile(directory)
                                  : kGraphicsNotDetected;
  platform::NoteGraphicsStart(directory, result);  // for the box that explains a failure
  // Leaving here, before the settings or the screen are touched, keeps the previous picture,
  // colours and fonts; mode is not written either.
  if (result != kGraphicsOk) {
    driver = result;
    return result;
  }
  driver = platform::kVgaDriver;
  mode = platform::kVgaHighMode;

  // Every call starts afresh, also while graphics is already showing; the stroked
  // fonts are sought again in the directory of this call.
  GraphicsState& state = State();
  // This also drops both cached fonts and empties the directory, so the new directory has to be
  // stored afterwards.
  state = GraphicsState{};
  state.directory = std::string(directory);

  platform::Screen& screen = Changed();
  screen.mode = platform::DisplayMode::kGraphics;
  screen.pixels.fill(0);
  platform::UpdatePointerVisibility();  // shown only in graphics mode
  // Clicks made on the text screens must not land on the board.
  platform::DiscardPendingMouseEvents();
  return kGraphicsOk;
}

std::string GraphicsErrorText(std::int16_t code) {
  const std::string driver_file(platform::kDriverFileName);
  const std::string font_file(State().last_font_file);
  switch (code) {
    case kGraphicsOk:
      return "No error";
    case kGraphicsNotInstalled:
      return "(BGI) graphics not installed";
    case kGraphicsNotDetected:
      return "Graphics hardware not detected";
    case kGraphicsFileNotFound:
      return "Device driver file not found (" + driver_file + ")";
    case kGraphicsInvalidDriver:
      return "Invalid device driver file (" + driver_file + ")";
    case kGraphicsNoDriverMemory:
      return "Not enough memory to load driver";
    case kGraphicsNoScanMemory:
      return "Out of memory in scan fill";
    case kGraphicsNoFloodMemory:
      return "Out of memory in flood fill";
    case kGraphicsFontNotFound:
      return "Font file not found (" + font_file + ")";
    case kGraphicsNoFontMemory:
      return "Not enough memory to load font";
    case kGraphicsInvalidMode:
      return "Invalid graphics mode for selected driver";
    case kGraphicsError:
      return "Graphics error";
    case kGraphicsIoError:
      return "Graphics I/O error";
    case kGraphicsInvalidFont:
      return "Invalid font file (" + font_file + ")";
    case kGraphicsInvalidFontNumber:
      return "Invalid font number";
    case kGraphicsInvalidVersion:
      return "Invalid version";
    case kGraphicsTooManyFiles:
      return "Too many open files to load driver (" + driver_file + ")";
    default:
      // Codes without a text of their own show their number: -15 gives "Graphics error (-15)".
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

// The drawing settings survive too; colours and font last until the next InitGraph or
// ResetGraphics.
void CloseGraphics() {
  platform::Screen& screen = Changed();
  screen.mode = platform::DisplayMode::kText;
  platform::UpdatePointerVisibility();
}

void SetDrawColor(std::int16_t color) { State().draw_color = ColorIndex(color); }

void DrawRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  platform::RasterRectangle(Changed(), x1, y1, x2, y2, State().draw_color);
}

void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius) {
  platform::RasterCircle(Changed(), x, y, radius, State().draw_color);
}

void SetFillColor(std::int16_t color) { State().fill_color = ColorIndex(color); }

void FloodFill(std::int16_t x, std::int16_t y, std::int16_t border) {
  // The border is reduced to four bits like the stored colours, so 17 stops the fill at colour 1.
  platform::RasterFloodFill(Changed(), x, y, State().fill_color, ColorIndex(border));
}

void SelectFont(std::int16_t font, std::int16_t /*direction: always horizontal*/,
                std::int16_t size) {
  GraphicsState& state = State();
  state.font = font;
  // Size 12 becomes 10 and -3 becomes 0.
  state.char_size = std::clamp<int>(size, 0, kMaxCharSize);
  // A stroked font that cannot be loaded leaves the bitmap font at size 1, unreported.
  if (font != kDefaultFont && CurrentStrokedFont() == nullptr) {
    state.font = kDefaultFont;
    state.char_size = 1;
  }
}

void DrawText(std::int16_t x, std::int16_t y, std::string_view text) {
  GraphicsState& state = State();
  platform::Screen& screen = Changed();
  const std::uint8_t color = state.draw_color;
  if (const platform::StrokeFont* stroked = CurrentStrokedFont()) {
    // Size 0 is the design size, size n is n * 3/5 of it.
    const int scale_num = state.char_size == 0 ? 1 : 3 * state.char_size;
    const int scale_den = state.char_size == 0 ? 1 : 5;
    stroked->Draw(text, x, y, scale_num, scale_den,
                  [&screen, color](int x0, int y0, int x1, int y1) {
                    platform::RasterLine(screen, x0, y0, x1, y1, color);
                  });
    return;
  }
  // Sizes 0 and 1 both give 8x8 cells.
  platform::RasterBitmapText(screen, x, y, text, color, std::max(state.char_size, 1));
}
