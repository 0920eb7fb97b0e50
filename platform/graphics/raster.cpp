// Outlines, lines, border fills and bitmap text on the colour-index picture.
#include "platform/graphics/raster.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/fonts.h"

namespace platform {
namespace {

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// A horizontal run, clipped here once instead of pixel by pixel.
void HorizontalRun(Screen& screen, int x0, int x1, int y, std::uint8_t color) {
  if (y < 0 || y >= kScreenHeight) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kScreenWidth - 1);
  if (x0 > x1) return;
  std::memset(&screen.Pixel(x0, y), color, static_cast<std::size_t>(x1 - x0 + 1));
}

void VerticalRun(Screen& screen, int x, int y0, int y1, std::uint8_t color) {
  if (x < 0 || x >= kScreenWidth) return;
  if (y0 > y1) std::swap(y0, y1);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, kScreenHeight - 1);
  for (int y = y0; y <= y1; ++y) screen.Pixel(x, y) = color;
}

// Row scans of the fill, eight pixels at a time: a fill of the whole screen
// otherwise spends most of its time comparing bytes one by one.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Fu;

// High bit of every byte of word that equals the byte repeated in pattern; exact,
// since no carry crosses a byte.
constexpr std::uint64_t EqualBytes(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t diff = word ^ pattern;
  return ~(((diff & kLowBits) + kLowBits) | diff) & kHighBits;
}

int FirstMarkedByte(std::uint64_t high_bits) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(high_bits) / 8;
  } else {
    return std::countl_zero(high_bits) / 8;
  }
}

// The first x in [at, end) where row[x] is (or, with want_blocked false, is not)
// one of the two blocking values; end when there is none.
int ScanRow(const std::uint8_t* row, int at, int end, std::uint8_t first, std::uint8_t second,
            bool want_blocked) {
  const std::uint64_t first_pattern = first * kEveryByte;
  const std::uint64_t second_pattern = second * kEveryByte;
  for (; at + 8 <= end; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, row + at, sizeof word);
    std::uint64_t hits = EqualBytes(word, first_pattern) | EqualBytes(word, second_pattern);
    if (!want_blocked) hits ^= kHighBits;
    if (hits != 0) return at + FirstMarkedByte(hits);
  }
  for (; at < end; ++at) {
    if ((row[at] == first || row[at] == second) == want_blocked) return at;
  }
  return end;
}

// A pixel to grow a span from, with the span of the neighbouring row that found
// it: that stretch of the neighbouring row is painted already and needs no scan.
struct Seed {
  std::int16_t x;
  std::int16_t y;
  std::int16_t parent_y;  // -1 for the first seed
  std::int16_t parent_left;
  std::int16_t parent_right;
};

struct Span {
  std::int16_t y;
  std::int16_t left;
  std::int16_t right;
};

}  // namespace

void PlotPixel(Screen& screen, int x, int y, std::uint8_t color) {
  if (OnScreen(x, y)) screen.Pixel(x, y) = color;
}

void RasterLine(Screen& screen, int x0, int y0, int x1, int y1, std::uint8_t color) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int step_x = x0 < x1 ? 1 : -1;
  const int step_y = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    PlotPixel(screen, x0, y0, color);
    if (x0 == x1 && y0 == y1) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x0 += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y0 += step_y;
    }
  }
}

void RasterRectangle(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t color) {
  HorizontalRun(screen, x1, x2, y1, color);
  HorizontalRun(screen, x1, x2, y2, color);
  VerticalRun(screen, x1, y1, y2, color);
  VerticalRun(screen, x2, y1, y2, color);
}

void RasterCircle(Screen& screen, int cx, int cy, int radius, std::uint8_t color) {
  if (radius < 0) return;
  int x = 0;
  int y = radius;
  int decision = 1 - radius;
  while (x <= y) {
    // The eight octants; on the diagonals and axes some points coincide, which is harmless.
    PlotPixel(screen, cx + x, cy + y, color);
    PlotPixel(screen, cx - x, cy + y, color);
    PlotPixel(screen, cx + x, cy - y, color);
    PlotPixel(screen, cx - x, cy - y, color);
    PlotPixel(screen, cx + y, cy + x, color);
    PlotPixel(screen, cx - y, cy + x, color);
    PlotPixel(screen, cx + y, cy - x, color);
    PlotPixel(screen, cx - y, cy - x, color);
    if (decision < 0) {
      decision += 2 * x + 3;
    } else {
      decision += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

void RasterFloodFill(Screen& screen, int x, int y, std::uint8_t fill, std::uint8_t border) {
  if (!OnScreen(x, y) || screen.Pixel(x, y) == border) return;

  // Painted spans are first marked with a value no colour index takes, so that
  // pixels already in the fill colour inside the region are still crossed and
  // the fill colour may equal the border colour; the spans get their colour at the end.
  const std::uint8_t mark = border == 0xFF ? 0xFE : 0xFF;
  thread_local std::vector<Seed> stack;
  thread_local std::vector<Span> spans;
  stack.clear();
  spans.clear();
  stack.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), -1, 0, -1});

  while (!stack.empty()) {
    const Seed seed = stack.back();
    stack.pop_back();
    std::uint8_t* row = &screen.Pixel(0, seed.y);
    if (row[seed.x] == border || row[seed.x] == mark) continue;

    // A span is always grown to the border or the screen edge, so no marked pixel
    // can lie beside an unmarked one of the region: growing stops only at the border.
    int left = seed.x;
    while (left > 0 && row[left - 1] != border) --left;
    const void* stop =
        std::memchr(row + seed.x, border, static_cast<std::size_t>(kScreenWidth - seed.x));
    const int right = stop != nullptr
                          ? static_cast<int>(static_cast<const std::uint8_t*>(stop) - row) - 1
                          : kScreenWidth - 1;
    std::memset(row + left, mark, static_cast<std::size_t>(right - left + 1));
    spans.push_back({seed.y, static_cast<std::int16_t>(left), static_cast<std::int16_t>(right)});

    const auto push_runs = [&](int next_y, int from, int to) {
      const std::uint8_t* next = &screen.Pixel(0, next_y);
      const int end = to + 1;
      int at = ScanRow(next, from, end, border, mark, false);
      while (at < end) {
        stack.push_back({static_cast<std::int16_t>(at), static_cast<std::int16_t>(next_y), seed.y,
                         static_cast<std::int16_t>(left), static_cast<std::int16_t>(right)});
        at = ScanRow(next, ScanRow(next, at, end, border, mark, true), end, border, mark, false);
      }
    };
    for (const int next_y : {seed.y - 1, seed.y + 1}) {
      if (next_y < 0 || next_y >= kScreenHeight) continue;
      if (next_y == seed.parent_y) {
        if (left < seed.parent_left) push_runs(next_y, left, seed.parent_left - 1);
        if (right > seed.parent_right) push_runs(next_y, seed.parent_right + 1, right);
      } else {
        push_runs(next_y, left, right);
      }
    }
  }

  for (const Span& span : spans) {
    std::memset(&screen.Pixel(span.left, span.y), fill,
                static_cast<std::size_t>(span.right - span.left + 1));
  }
}

void RasterBitmapText(Screen& screen, int x, int y, std::string_view text, std::uint8_t color,
                      int scale) {
  if (scale < 1) scale = 1;
  const int advance = 8 * scale;
  for (const char character : text) {
    if (x >= kScreenWidth) return;
    const std::size_t glyph = static_cast<std::size_t>(static_cast<unsigned char>(character)) * 8;
    for (int row = 0; row < 8; ++row) {
      const std::uint8_t bits = kFont8x8[glyph + static_cast<std::size_t>(row)];
      if (bits == 0) continue;
      for (int column = 0; column < 8; ++column) {
        if ((bits & (0x80 >> column)) == 0) continue;
        const int px = x + column * scale;
        const int py = y + row * scale;
        for (int dy = 0; dy < scale; ++dy)
          HorizontalRun(screen, px, px + scale - 1, py + dy, color);
      }
    }
    x += advance;
  }
}

}  // namespace platform
