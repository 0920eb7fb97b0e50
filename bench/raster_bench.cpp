// Micro-benchmarks of the whole-screen flood fill and of frame rendering, beside memset.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/screen.h"
#include "platform/graphics/raster.h"

namespace {

// The picture holds one byte per pixel, so this count of 307,200 is also its size in bytes; the
// RGB frame takes four bytes for each of these.
constexpr std::size_t kPixels =
    static_cast<std::size_t>(platform::kScreenWidth) * platform::kScreenHeight;

// The baseline: writing every byte of the same 640x480 picture once.
void BM_MemsetPicture(benchmark::State& state) {
  auto screen = std::make_unique<platform::Screen>();
  std::uint8_t color = 0;
  for (auto _ : state) {
    std::memset(screen->pixels.data(), color, kPixels);
    // The compiler must assume that the buffer is read here. Without this and the clobber below,
    // it could drop the memset as a store nobody uses.
    benchmark::DoNotOptimize(screen->pixels.data());
    benchmark::ClobberMemory();
    color ^= 1;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}
BENCHMARK(BM_MemsetPicture);

// No outline is drawn on the fresh screen and neither fill colour is the border colour 15, so the
// fill from the middle is stopped by nothing but the screen's edges.
void BM_FloodFillWholeScreen(benchmark::State& state) {
  auto screen = std::make_unique<platform::Screen>();
  std::uint8_t color = 1;
  for (auto _ : state) {
    platform::RasterFloodFill(*screen, 320, 240, color, 15);
    benchmark::DoNotOptimize(screen->pixels.data());
    benchmark::ClobberMemory();
    color ^= 3;  // 1, 2, 1, ...: every pass repaints the whole screen
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}
BENCHMARK(BM_FloodFillWholeScreen);

// The dialog panel's fill over a drawn board: a bounded region with other colours inside.
void BM_FloodFillPanelOverBoard(benchmark::State& state) {
  auto board = std::make_unique<platform::Screen>();
  for (int row = 0; row < 10; ++row) {
    for (int slot = 0; slot < 5; ++slot) {
      // Centres lie 47 apart and the radius is 23, so neighbours don't overlap: the first circle
      // ends at x = 63 and the next begins at 64. Each fill thus stays within its own outline of
      // colour 15.
      platform::RasterCircle(*board, 40 + 47 * slot, 24 + 47 * row, 23, 15);
      platform::RasterFloodFill(*board, 40 + 47 * slot, 24 + 47 * row,
                                static_cast<std::uint8_t>(1 + slot), 15);
    }
  }
  // Colour 10 appears nowhere else in the picture: the pegs use 1 to 5 and their outlines 15. The
  // timed fill therefore stops at this rectangle alone and paints over the pieces of pegs inside
  // it.
  platform::RasterRectangle(*board, 120, 140, 520, 340, 10);
  auto screen = std::make_unique<platform::Screen>();
  for (auto _ : state) {
    state.PauseTiming();
    // The fill destroys the pegs inside the panel, so each pass needs the drawn board back; the
    // copy is kept out of the measured time.
    screen->pixels = board->pixels;
    state.ResumeTiming();
    platform::RasterFloodFill(*screen, 121, 141, 7, 10);
    benchmark::DoNotOptimize(screen->pixels.data());
  }
}
BENCHMARK(BM_FloodFillPanelOverBoard);

void BM_RenderFrame(benchmark::State& state, platform::DisplayMode mode) {
  auto screen = std::make_unique<platform::Screen>();
  screen->mode = mode;
  for (std::size_t i = 0; i < kPixels; ++i) screen->pixels[i] = static_cast<std::uint8_t>(i % 16);
  // Both the pixels and the cells are filled whatever the mode, so one set-up serves both
  // captures. The attributes run from 0 to 127, which leaves their top bit clear.
  for (std::size_t i = 0; i < screen->cells.size(); ++i) {
    screen->cells[i] = {static_cast<std::uint8_t>('A' + i % 26),
                        static_cast<std::uint8_t>(i % 128)};
  }
  screen->cursor_wanted = true;
  std::vector<std::uint32_t> rgb(kPixels);
  for (auto _ : state) {
    platform::RenderFrame(*screen, true, rgb);
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * kPixels * sizeof(std::uint32_t)));
}
BENCHMARK_CAPTURE(BM_RenderFrame, graphics, platform::DisplayMode::kGraphics);
BENCHMARK_CAPTURE(BM_RenderFrame, text, platform::DisplayMode::kText);

// The baseline of rendering: writing every word of the 640x480 RGB frame once.
void BM_MemsetFrame(benchmark::State& state) {
  std::vector<std::uint32_t> rgb(kPixels);
  int value = 0;
  for (auto _ : state) {
    std::memset(rgb.data(), value, kPixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
    // memset repeats the low byte, so the words alternate between 0 and 0x01010101.
    value ^= 1;
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * kPixels * sizeof(std::uint32_t)));
}
BENCHMARK(BM_MemsetFrame);

}  // namespace
