// Stroked fonts in the game's own ".CHR" format, as the graphics library draws them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StrokeFont {
 public:
  // A line from (x0, y0) to (x1, y1) in screen pixels, both ends included.
  using LineSink = std::function<void(int x0, int y0, int x1, int y1)>;

  // Reads and validates a font file; nullopt when it is missing or malformed.
  static std::optional<StrokeFont> Load(const std::string& path);
  static std::optional<StrokeFont> Parse(const std::vector<std::uint8_t>& bytes);

  // Draws code page 437 text with the top-left corner of its first cell at (x, y),
  // scaled by scale_num / scale_den of the design size.
  void Draw(std::string_view text, int x, int y, int scale_num, int scale_den,
            const LineSink& line) const;

 private:
  struct Glyph {
    std::int16_t advance = 0;
    // Pen commands: each point is (x, y) in font units from the cell's top-left;
    // pen_down false starts a new stroke at the point.
    struct Point {
      std::int16_t x, y;
      bool pen_down;
    };
    std::vector<Point> points;
  };
  // Font units to pixels at a scale, rounded to the nearest pixel.
  int ToPixels(long units, int scale_num, int scale_den) const;

  std::vector<Glyph> glyphs_;  // 256, code page 437 order
  int units_num_ = 1;          // design pixels = font units * units_num_ / units_den_
  int units_den_ = 1;
};

}  // namespace platform
