// Parsing and drawing the stroked ".CHR" fonts (format in docs/FILE-FORMATS.md;
// read in driver_directory.cpp).
#include "platform/graphics/stroke_font.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'C', 'D', 'S', 'F'};
constexpr int kVersion = 1;
constexpr int kGlyphCount = 256;
// No glyph of ours comes near this; a larger count means a damaged file.
constexpr int kMaxPointsPerGlyph = 1024;

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  bool Has(std::size_t count) const { return bytes_.size() - at_ >= count; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  std::uint8_t U8() { return bytes_[at_++]; }
  std::int8_t S8() { return static_cast<std::int8_t>(bytes_[at_++]); }
  std::uint16_t U16() {
    const auto low = bytes_[at_++];
    const auto high = bytes_[at_++];
    return static_cast<std::uint16_t>(low | high << 8);
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

// Rounds numerator / denominator to the nearest integer, halves away from zero;
// denominator > 0.
long DivideRounded(long numerator, long denominator) {
  const long twice = 2 * numerator;
  return twice >= 0 ? (twice + denominator) / (2 * denominator)
                    : -((-twice + denominator) / (2 * denominator));
}

}  // namespace

std::optional<StrokeFont> StrokeFont::Parse(const std::vector<std::uint8_t>& bytes) {
  Reader in(bytes);
  if (!in.Has(16)) return std::nullopt;
  for (const std::uint8_t expected : kMagic) {
    if (in.U8() != expected) return std::nullopt;
  }
  if (in.U16() != kVersion || in.U16() != kGlyphCount) return std::nullopt;
  StrokeFont font;
  // The cell height is only checked: text is drawn from the cell's top.
  const int height = in.U16();
  // So is the format's baseline.
  const int baseline = in.U16();
  font.units_num_ = in.U16();
  font.units_den_ = in.U16();
  if (height == 0 || height > 255 || baseline > height || font.units_num_ == 0 ||
      font.units_den_ == 0) {
    return std::nullopt;
  }

  font.glyphs_.resize(kGlyphCount);
  for (Glyph& glyph : font.glyphs_) {
    if (!in.Has(3)) return std::nullopt;
    glyph.advance = in.U8();
    const int count = in.U16();
    if (count > kMaxPointsPerGlyph || !in.Has(static_cast<std::size_t>(count) * 3))
      return std::nullopt;
    glyph.points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const std::int16_t x = in.S8();
      const std::int16_t y = in.S8();
      const std::uint8_t pen = in.U8();
      // Every stroke starts with the pen up, and the pen byte is 0 or 1.
      if (pen > 1 || (i == 0 && pen != 0)) return std::nullopt;
      glyph.points.push_back({x, y, pen == 1});
    }
  }
  if (!in.AtEnd()) return std::nullopt;
  return font;
}

int StrokeFont::ToPixels(long units, int scale_num, int scale_den) const {
  return static_cast<int>(
      DivideRounded(units * units_num_ * scale_num, static_cast<long>(units_den_) * scale_den));
}

void StrokeFont::Draw(std::string_view text, int x, int y, int scale_num, int scale_den,
                      const LineSink& line) const {
  if (scale_num <= 0 || scale_den <= 0) return;
  // The pen advances in font units, so rounding never accumulates along a line.
  long pen_x = 0;
  for (const char c : text) {
    const Glyph& glyph = glyphs_[static_cast<unsigned char>(c)];
    int last_x = 0;
    int last_y = 0;
    for (const Glyph::Point& point : glyph.points) {
      const int px = x + ToPixels(pen_x + point.x, scale_num, scale_den);
      const int py = y + ToPixels(point.y, scale_num, scale_den);
      if (point.pen_down) line(last_x, last_y, px, py);
      last_x = px;
      last_y = py;
    }
    pen_x += glyph.advance;
  }
}

}  // namespace platform
