// Benchmark of a screenful of console text beside a memset of the same cell buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game/process_reset.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/script/scripted_host.h"

namespace {

// 25 lines of 80 characters written from the bottom row: every line wraps and scrolls.
void BM_ConsoleScreenful(benchmark::State& state) {
  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  ConsoleStartup();
  std::string line(80, ' ');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('!' + i % 90);
  MoveCursor(1, 25);
  for (auto _ : state) {
    for (int row = 0; row < platform::kTextRows; ++row) WriteText(std::string_view(line));
    benchmark::DoNotOptimize(platform::TheScreen().cells.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * platform::kTextRows * 80);
}
BENCHMARK(BM_ConsoleScreenful);

// The same from the top row: one scroll at the very end, so mostly the cost of the characters.
void BM_ConsoleScreenfulFromTop(benchmark::State& state) {
  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  ConsoleStartup();
  const std::string line(80, '#');
  for (auto _ : state) {
    MoveCursor(1, 1);
    for (int row = 0; row < platform::kTextRows; ++row) WriteText(std::string_view(line));
    benchmark::DoNotOptimize(platform::TheScreen().cells.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * platform::kTextRows * 80);
}
BENCHMARK(BM_ConsoleScreenfulFromTop);

// Baseline: the cheapest way to touch every cell once.
void BM_MemsetCells(benchmark::State& state) {
  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  auto& cells = platform::TheScreen().cells;
  int value = 0;
  for (auto _ : state) {
    std::memset(static_cast<void*>(cells.data()), ' ' + (value++ & 1), sizeof cells);
    benchmark::DoNotOptimize(cells.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * platform::kTextRows * 80);
}
BENCHMARK(BM_MemsetCells);

}  // namespace
