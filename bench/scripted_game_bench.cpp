// Benchmark of one whole game on the headless host: the title screen, ten tries
// (nine wrong, the tenth the hidden code), the win dialog, the filing of the
// result, the best-players screen and S, through the real main block; once with
// lista.dat in the current folder, as a player's game files it, and once on a
// tmpfs, so that the file's fsync shows as the difference of their real times.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/main_block.h"
#include "game/process_reset.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"

namespace {

// The middle of the box that chooses a value: 0 the empty button, 1 to 8 the palette.
void ClickValue(platform::ScriptedHost& host, PegCode value) {
  if (value == EmptyPeg) {
    host.Click(514, 25);
  } else {
    host.Click(575, 25 + 60 * (value - 1));
  }
}

// The file system's name for the label, so that a run says where it wrote.
std::string FileSystemName(const std::string& folder) {
  struct statfs about {};
  if (statfs(folder.c_str(), &about) != 0) return "unknown file system";
  switch (static_cast<unsigned long>(about.f_type)) {
    case 0xEF53:
      return "ext4";
    case 0x01021994:
      return "tmpfs";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x794C7630:
      return "overlayfs";
    default:
      return "another file system";
  }
}

// lista.dat is written in the current directory: a scratch one inside `parent`.
void ScriptedGame(benchmark::State& state, const std::filesystem::path& parent) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::string scratch = (parent / "cromadivinata-bench-XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) {
    state.SkipWithError("cannot make a scratch directory");
    return;
  }
  state.SetLabel(FileSystemName(scratch));
  std::filesystem::current_path(scratch);
  for (auto _ : state) {
    platform::ScriptedHost host;
    ResetProcess();
    host.Install();
    host.SetClock(10, 15, 20, 0);
    host.Type("Ana").Type("\n").Key('\r');
    int stage = 0;
    host.OnScriptEnd([&stage](platform::ScriptedHost& h) {
      switch (stage++) {
        case 0: {  // the board: nine tries that miss slot 1, then the code
          PegRow wrong = Game.SecretCode;
          wrong[0] = static_cast<PegCode>((wrong[0] + 1) % 9);
          for (int attempt = 1; attempt < TryCount; ++attempt) {
            for (const PegCode value : wrong) ClickValue(h, value);
          }
          for (const PegCode value : Game.SecretCode) ClickValue(h, value);
          h.Clock(10, 15, 48, 0);
          return true;
        }
        case 1:  // the win dialog: the best players
          h.Click(320, 265);
          return true;
        case 2:  // the list: leave
          h.Key('S');
          return true;
        default:
          return false;
      }
    });
    const int code = platform::RunToEnd([] { MainBlock(); });
    if (code != 0 || stage != 3) {
      state.SkipWithError("the scripted game did not run from the title to S on the list");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(scratch);
}
// Real time decides the number of games: the CPU time leaves out the waits
// for the disk that a player's game has too.
[[maybe_unused]] const bool kRegistered = [] {
  benchmark::RegisterBenchmark(
      "BM_ScriptedGame/current_folder",
      [](benchmark::State& state) { ScriptedGame(state, std::filesystem::current_path()); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // Only where /dev/shm is a tmpfs: a figure of some other disk would mislead.
  if (FileSystemName("/dev/shm") == "tmpfs") {
    benchmark::RegisterBenchmark("BM_ScriptedGame/tmpfs",
                                 [](benchmark::State& state) { ScriptedGame(state, "/dev/shm"); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
