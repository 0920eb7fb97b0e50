// Test build only: what the browser tests read of a running game, so that they
// can win a game and compare screens with the native golden files. Never in the
// published page.
#include <emscripten.h>

#include <cerrno>
#include <string>

#include "board/board.h"
#include "platform/base/screen.h"
#include "platform/console/text_dump.h"
#include "platform/files/files.h"
#include "state/game_state.h"

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Where a click enters a peg code on the board: the empty button or a colour.
std::string ClickFor(int code) {
  const int x =
      code == EmptyPeg ? (ButtonLeft + ButtonRight) / 2 : (PaletteLeft + PaletteRight) / 2;
  const int y = code == EmptyPeg ? (EmptyButtonTop + EmptyButtonBottom) / 2
                                 : (PaletteTop(code) + PaletteBottom(code)) / 2;
  return "[" + std::to_string(x) + "," + std::to_string(y) + "]";
}

}  // namespace

// {"clicks": the secret as board clicks, "dump": the text screen as the native dump}
extern "C" EMSCRIPTEN_KEEPALIVE const char* CromaTestState() {
  static std::string json;
  json = "{\"clicks\":[";
  for (std::size_t slot = 0; slot < Game.SecretCode.size(); ++slot) {
    if (slot > 0) json += ",";
    json += ClickFor(static_cast<int>(Game.SecretCode[slot]));
  }
  json += "],\"dump\":" + JsonString(platform::TextDump(platform::TheScreen())) + "}";
  return json.c_str();
}

// From now on every sync of a file fails as a full quota would.
extern "C" EMSCRIPTEN_KEEPALIVE void CromaTestFailSyncs() {
  platform::SetFileFaultHook([](platform::FileOp op) {
    return op == platform::FileOp::kSync ? platform::FileFault{ENOSPC} : platform::FileFault{};
  });
}

// The time of day that a test set before the page loaded (globalThis.cromaTestClock,
// as [hour, minute, second, hundredths]), packed as the host packs it; 0 when none.
EM_JS(int, TestClock, (double* packed), {
  const clock = globalThis.cromaTestClock;
  if (!clock) return 0;
  HEAPF64[packed >> 3] = ((clock[0] * 100 + clock[1]) * 100 + clock[2]) * 100 + clock[3];
  return 1;
});

extern "C" int CromaTestTimeOfDay(double* packed) { return TestClock(packed); }
