// Fuzz target: arbitrary key streams, with window closes and Ctrl-Break among
// them, fed to the title screen's line editor and key loop and then to the
// best-players screen's key loop.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/process_reset.h"
#include "game/title_screen.h"
#include "platform/console/console.h"
#include "platform/script/scripted_host.h"
#include "records/best_players.h"
#include "state/game_state.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool in_scratch = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "keys-fuzz-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0;
  }();
  Check(in_scratch, "no scratch directory");
  if (size > 4096) return -1;

  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  // Two bytes a step: what it is, and its code.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const std::uint8_t kind = data[i] % 32;
    const std::uint8_t code = data[i + 1];
    if (kind < 24) {
      host.Key(static_cast<char>(code));
    } else if (kind < 30) {
      host.ExtendedKey(code);
    } else if (kind == 30) {
      host.Close();
    } else {
      host.Break();
    }
  }
  try {
    const int code = platform::RunToEnd([] {
      ConsoleStartup();
      ShowTitleScreen();
      Game.ShowBestRequested = true;
      ShowBestPlayers();
    });
    // The runs end only with Ctrl-Break (255) or the window's close on the title screen (0).
    Check(code == platform::kRunDidNotEnd || code == 255 || code == 0, "an unexpected end");
    if (code == platform::kRunDidNotEnd)
      Check(!Game.ShowBestRequested, "the list's request was kept");
  } catch (const platform::ScriptExhausted&) {
    // The keys ran out while a screen waited: nothing more to see.
  }
  Check(Game.PlayerName.size() <= 255, "a name longer than its field");
  return 0;
}
