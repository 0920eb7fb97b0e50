// Micro-benchmark of what the window's icon adds to the start-up: the board's
// pegs drawn, the 64-pixel icon scaled from them, and the process reset after.
#include <benchmark/benchmark.h>

#include "game/config.h"
#include "game/icon_art.h"
#include "game/process_reset.h"
#include "platform/graphics/graphics.h"
#include "platform/script/scripted_host.h"

namespace {

void BM_WindowIcon(benchmark::State& state) {
  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  for (auto _ : state) {
    IconImage pegs;
    if (DrawIconPegs(DriverDirectory(), pegs) != kGraphicsOk) {
      state.SkipWithError("graphics does not start from the driver directory");
      break;
    }
    IconImage icon = IconAtSize(pegs, 64);
    benchmark::DoNotOptimize(icon.pixels.data());
    ResetProcess();
    host.Install();
  }
}
BENCHMARK(BM_WindowIcon);

}  // namespace
