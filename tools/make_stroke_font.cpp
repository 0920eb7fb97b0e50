// Build tool: converts a Hershey font (.jhf) into the game's stroked ".CHR" format,
// composing the accented letters and the inverted marks of Spanish text.
//
//   make_stroke_font IN.jhf OUT.CHR UNITS_NUM/UNITS_DEN ACCENT_WEIGHT SPACE_ADVANCE
//
// UNITS_NUM/UNITS_DEN is the design size: pixels per Hershey unit at size 0.
// ACCENT_WEIGHT is how many parallel strokes an accent has (1 for single-stroke fonts).
// SPACE_ADVANCE is the width of the space in Hershey units; 0 keeps the font's own.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/stroke_font.h"

namespace {

struct Point {
  int x;
  int y;
};
using Stroke = std::vector<Point>;

// A glyph in Hershey units: y grows downwards, x is centred on the glyph.
struct Glyph {
  bool defined = false;
  int left = 0;
  int right = 0;
  std::vector<Stroke> strokes;
};

struct Box {
  int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
  bool Empty() const { return min_x > max_x; }
  void Add(const Point& p) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  void Add(const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
      for (const Point& p : s) Add(p);
    }
  }
};

Box BoxOf(const std::vector<Stroke>& strokes) {
  Box box;
  box.Add(strokes);
  return box;
}

// One glyph line of a .jhf file: a 5-column number, a 3-column count of coordinate
// pairs, then the pairs as letters offset from 'R'; " R" lifts the pen. The first
// pair is the glyph's left and right edges.
std::optional<Glyph> ParseGlyph(const std::string& record, std::string& error) {
  if (record.size() < 10) {
    error = "record too short";
    return std::nullopt;
  }
  int pairs = 0;
  try {
    pairs = std::stoi(record.substr(5, 3));
  } catch (const std::exception&) {
    error = "bad coordinate count";
    return std::nullopt;
  }
  if (pairs < 1 || record.size() < 8 + 2 * static_cast<std::size_t>(pairs)) {
    error = "record shorter than its count";
    return std::nullopt;
  }
  Glyph glyph;
  glyph.defined = true;
  glyph.left = record[8] - 'R';
  glyph.right = record[9] - 'R';
  Stroke stroke;
  for (int i = 1; i < pairs; ++i) {
    const char cx = record[8 + 2 * static_cast<std::size_t>(i)];
    const char cy = record[9 + 2 * static_cast<std::size_t>(i)];
    if (cx == ' ' && cy == 'R') {
      if (!stroke.empty()) glyph.strokes.push_back(stroke);
      stroke.clear();
      continue;
    }
    stroke.push_back({cx - 'R', cy - 'R'});
  }
  if (!stroke.empty()) glyph.strokes.push_back(stroke);
  return glyph;
}

// The 95 printable ASCII glyphs, in order from the space. Long records may be wrapped
// over several lines; they are joined until they hold as many pairs as they announce.
std::optional<std::array<Glyph, 128>> ReadJhf(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    std::cerr << "make_stroke_font: cannot read " << path << '\n';
    return std::nullopt;
  }
  std::array<Glyph, 128> glyphs{};
  std::string line;
  int next = ' ';
  while (next <= '~' && std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string record = line;
    int pairs = 0;
    try {
      pairs = record.size() >= 8 ? std::stoi(record.substr(5, 3)) : 0;
    } catch (const std::exception&) {
      pairs = 0;
    }
    while (record.size() < 8 + 2 * static_cast<std::size_t>(pairs) && std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      record += line;
    }
    std::string error;
    auto glyph = ParseGlyph(record, error);
    if (!glyph) {
      std::cerr << "make_stroke_font: " << path << ": glyph " << next << ": " << error << '\n';
      return std::nullopt;
    }
    // Some records give edges that the ink overflows (the triplex J has none at all:
    // both edges at -8); such a glyph gets edges two units clear of its ink.
    const Box ink = BoxOf(glyph->strokes);
    if (!ink.Empty() && (ink.min_x < glyph->left || ink.max_x > glyph->right)) {
      glyph->left = std::min(glyph->left, ink.min_x - 2);
      glyph->right = std::max(glyph->right, ink.max_x + 2);
    }
    glyphs[static_cast<std::size_t>(next++)] = std::move(*glyph);
  }
  if (next <= '~') {
    std::cerr << "make_stroke_font: " << path << ": only " << next - ' '
              << " glyphs, expected 95\n";
    return std::nullopt;
  }
  return glyphs;
}

enum class Accent { kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kRing, kCedilla };

struct Composed {
  std::uint8_t byte;  // code page 437
  char base;
  Accent accent;
};

// Every Latin letter with a diacritic that code page 437 has.
constexpr Composed kComposed[] = {
    {0x80, 'C', Accent::kCedilla},    {0x81, 'u', Accent::kDiaeresis},
    {0x82, 'e', Accent::kAcute},      {0x83, 'a', Accent::kCircumflex},
    {0x84, 'a', Accent::kDiaeresis},  {0x85, 'a', Accent::kGrave},
    {0x86, 'a', Accent::kRing},       {0x87, 'c', Accent::kCedilla},
    {0x88, 'e', Accent::kCircumflex}, {0x89, 'e', Accent::kDiaeresis},
    {0x8A, 'e', Accent::kGrave},      {0x8B, 'i', Accent::kDiaeresis},
    {0x8C, 'i', Accent::kCircumflex}, {0x8D, 'i', Accent::kGrave},
    {0x8E, 'A', Accent::kDiaeresis},  {0x8F, 'A', Accent::kRing},
    {0x90, 'E', Accent::kAcute},      {0x93, 'o', Accent::kCircumflex},
    {0x94, 'o', Accent::kDiaeresis},  {0x95, 'o', Accent::kGrave},
    {0x96, 'u', Accent::kCircumflex}, {0x97, 'u', Accent::kGrave},
    {0x98, 'y', Accent::kDiaeresis},  {0x99, 'O', Accent::kDiaeresis},
    {0x9A, 'U', Accent::kDiaeresis},  {0xA0, 'a', Accent::kAcute},
    {0xA1, 'i', Accent::kAcute},      {0xA2, 'o', Accent::kAcute},
    {0xA3, 'u', Accent::kAcute},      {0xA4, 'n', Accent::kTilde},
    {0xA5, 'N', Accent::kTilde},
};

// Inverted exclamation and question marks: their upright forms turned half a turn.
struct Turned {
  std::uint8_t byte;
  char base;
};
constexpr Turned kTurned[] = {{0xAD, '!'}, {0xA8, '?'}};

struct Metrics {
  int cap_top;   // top of 'H'
  int baseline;  // bottom of 'H'
  int x_top;     // top of 'x'
};

class Composer {
 public:
  Composer(const std::array<Glyph, 128>& ascii, int weight) : ascii_(ascii), weight_(weight) {
    metrics_.cap_top = BoxOf(ascii['H'].strokes).min_y;
    metrics_.baseline = BoxOf(ascii['H'].strokes).max_y;
    metrics_.x_top = BoxOf(ascii['x'].strokes).min_y;
    // The font's own dot, as it stands over the i, also makes the diaeresis.
    for (const Stroke& s : ascii['i'].strokes) {
      if (IsAboveXHeight(s)) dot_.push_back(s);
    }
    if (dot_.empty()) dot_.push_back({{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    const Box dot_box = BoxOf(dot_);
    for (Stroke& s : dot_) {
      for (Point& p : s) {
        p.x -= (dot_box.min_x + dot_box.max_x) / 2;
        p.y -= dot_box.max_y;
      }
    }
    dot_width_ = dot_box.max_x - dot_box.min_x;
  }

  const Metrics& FontMetrics() const { return metrics_; }

  Glyph Compose(char base, Accent accent) const {
    Glyph glyph = ascii_[static_cast<unsigned char>(base)];
    // The accent replaces the dot of the i.
    if (base == 'i') {
      std::erase_if(glyph.strokes, [this](const Stroke& s) { return IsAboveXHeight(s); });
    }
    const Box box = BoxOf(glyph.strokes);
    const int cx = (box.min_x + box.max_x) / 2;
    const bool capital = base >= 'A' && base <= 'Z';
    // Bottom of the accent: a little above the letter; capitals keep theirs low so
    // that a line of text needs little room above its capitals.
    const int bottom = box.min_y - (capital ? 2 : 3);
    const int height = capital ? 3 : 4;
    auto add = [&glyph](Stroke s) { glyph.strokes.push_back(std::move(s)); };
    for (int k = 0; k < weight_; ++k) {
      switch (accent) {
        case Accent::kAcute:
          add({{cx - 1, bottom}, {cx + 2 + k, bottom - height + k}});
          break;
        case Accent::kGrave:
          add({{cx + 1, bottom}, {cx - 2 - k, bottom - height + k}});
          break;
        case Accent::kCircumflex:
          add({{cx - 3 + k, bottom}, {cx, bottom - height + k}, {cx + 3 - k, bottom}});
          break;
        case Accent::kTilde: {
          const int y = bottom - k;
          add({{cx - 4, y},
               {cx - 3, y - 2},
               {cx - 1, y - 2},
               {cx + 1, y},
               {cx + 3, y},
               {cx + 4, y - 2}});
          break;
        }
        case Accent::kRing: {
          // Sits on the apex of the A, on the bowl of the a.
          const int r = 2;
          const int cy = box.min_y - (capital ? 0 : 2) - r - 1;
          if (k == 0) {
            add({{cx - 1, cy - r},
                 {cx + 1, cy - r},
                 {cx + r, cy - 1},
                 {cx + r, cy + 1},
                 {cx + 1, cy + r},
                 {cx - 1, cy + r},
                 {cx - r, cy + 1},
                 {cx - r, cy - 1},
                 {cx - 1, cy - r}});
          } else {
            add({{cx - r - 1, cy}, {cx - r - 1, cy - 1}});
            add({{cx + r + 1, cy}, {cx + r + 1, cy + 1}});
          }
          break;
        }
        case Accent::kCedilla: {
          // Hangs from the foot of the letter's bowl, below the baseline.
          const int top = metrics_.baseline;
          const int x = cx + k;
          add({{x, top},
               {x, top + 2},
               {x + 2, top + 3},
               {x + 2, top + 5},
               {x, top + 6},
               {x - 2, top + 6}});
          break;
        }
        case Accent::kDiaeresis:
          if (k == 0) {
            const int offset = std::max(3, dot_width_ / 2 + 2);
            for (const int dx : {-offset, offset}) {
              for (Stroke s : dot_) {
                for (Point& p : s) {
                  p.x += cx + dx;
                  p.y += bottom;
                }
                add(s);
              }
            }
          }
          break;
      }
    }
    return glyph;
  }

  // Half a turn about the middle of the capital band, within the same advance.
  Glyph Turn(char base) const {
    Glyph glyph = ascii_[static_cast<unsigned char>(base)];
    for (Stroke& s : glyph.strokes) {
      for (Point& p : s) {
        p.x = glyph.left + glyph.right - p.x;
        p.y = metrics_.cap_top + metrics_.baseline - p.y;
      }
    }
    return glyph;
  }

 private:
  bool IsAboveXHeight(const Stroke& s) const {
    return std::all_of(s.begin(), s.end(),
                       [this](const Point& p) { return p.y < metrics_.x_top - 1; });
  }

  const std::array<Glyph, 128>& ascii_;
  int weight_;
  Metrics metrics_{};
  std::vector<Stroke> dot_;
  int dot_width_ = 0;
};

void PutU16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The file's bytes; coordinates move to the cell's top-left corner.
std::optional<std::vector<std::uint8_t>> Encode(const std::array<Glyph, 256>& glyphs,
                                                const Metrics& metrics, int units_num,
                                                int units_den) {
  Box all;
  for (const Glyph& g : glyphs) all.Add(g.strokes);
  const int top = all.min_y;
  const int height = all.max_y - top;
  std::vector<std::uint8_t> out = {'C', 'D', 'S', 'F'};
  PutU16(out, 1);
  PutU16(out, 256);
  PutU16(out, height);
  PutU16(out, metrics.baseline - top);
  PutU16(out, units_num);
  PutU16(out, units_den);
  for (const Glyph& g : glyphs) {
    const int advance = g.defined ? g.right - g.left : 0;
    if (advance < 0 || advance > 255) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(advance));
    std::size_t count = 0;
    for (const Stroke& s : g.strokes) count += s.size();
    PutU16(out, static_cast<int>(count));
    for (const Stroke& s : g.strokes) {
      for (std::size_t i = 0; i < s.size(); ++i) {
        const int x = s[i].x - g.left;
        const int y = s[i].y - top;
        if (x < -128 || x > 127 || y < -128 || y > 127) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(x)));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(y)));
        out.push_back(i == 0 ? 0 : 1);
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: make_stroke_font IN.jhf OUT.CHR UNITS_NUM/UNITS_DEN ACCENT_WEIGHT "
                 "SPACE_ADVANCE\n";
    return 2;
  }
  int units_num = 0;
  int units_den = 0;
  char slash = 0;
  std::istringstream units(argv[3]);
  units >> units_num >> slash >> units_den;
  const int weight = std::atoi(argv[4]);
  const int space_advance = std::atoi(argv[5]);
  if (!units || slash != '/' || units_num <= 0 || units_den <= 0 || units_num > 65535 ||
      units_den > 65535 || weight < 1 || weight > 3 || space_advance < 0 || space_advance > 100) {
    std::cerr << "make_stroke_font: bad design size, accent weight or space advance\n";
    return 2;
  }

  const auto ascii = ReadJhf(argv[1]);
  if (!ascii) return 1;
  const Composer composer(*ascii, weight);

  std::array<Glyph, 256> glyphs{};
  for (int c = ' '; c <= '~'; ++c)
    glyphs[static_cast<std::size_t>(c)] = (*ascii)[static_cast<std::size_t>(c)];
  for (const Composed& c : kComposed) glyphs[c.byte] = composer.Compose(c.base, c.accent);
  for (const Turned& t : kTurned) glyphs[t.byte] = composer.Turn(t.base);
  if (space_advance > 0) {
    glyphs[' '].left = -space_advance / 2;
    glyphs[' '].right = glyphs[' '].left + space_advance;
  }

  const auto bytes = Encode(glyphs, composer.FontMetrics(), units_num, units_den);
  if (!bytes) {
    std::cerr << "make_stroke_font: " << argv[1] << ": a glyph does not fit the format\n";
    return 1;
  }
  if (!platform::StrokeFont::Parse(*bytes)) {
    std::cerr << "make_stroke_font: the written font does not read back\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
  out.close();
  if (!out) {
    std::cerr << "make_stroke_font: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
