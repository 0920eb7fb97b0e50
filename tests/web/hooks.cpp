// Test build only: what the browser tests read of a running game, so that they
// can win a game and compare screens with the native golden files. Never in the
// published page.
#include <emscripten.h>

#include <string>

#include "board/board.h"
#include "state/game_state.h"
#include "platform/image_dump.h"
#include "platform/screen.h"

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
