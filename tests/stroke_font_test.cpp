// The stroked fonts TRIP.CHR and SANS.CHR as the build makes them, and their loader.
#include "platform/graphics/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/cp437.h"

namespace {

using platform::StrokeFont;

// Checks the two stroked fonts by the geometry of their strokes, and the parser by feeding it
// spoilt copies of the font files. Draw gathers the segments a font emits into an Ink, sorted and
// with its bounding box, and the tests compare these with each other or with pixel limits. The
// expected widths and heights come from FontMetrics, which decodes the same files separately, so
// they do not rest on the class being tested. The fixture loads both fonts once for its whole
// suite and its tests only read them. The StrokeFontFile tests do without the fixture and work on
// raw bytes.
struct Line {
  int x0, y0, x1, y1;
  bool operator==(const Line&) const = default;
  // Orders by x0, then y0, x1 and y1. Draw sorts with it, and std::includes and
  // std::set_intersection further down need both of their ranges in this same order.
  bool operator<(const Line& o) const {
    return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1);
  }
};

struct Ink {
  std::vector<Line> lines;
  // The limits start inside out, so the first stroke replaces all four. Without strokes they keep
  // these values and mean nothing, which is why tests look at Empty() where a glyph may draw
  // nothing.
  int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
  bool Empty() const { return lines.empty(); }
};

Ink Draw(const StrokeFont& font, std::string_view text, int x, int y, int num, int den) {
  Ink ink;
  font.Draw(text, x, y, num, den, [&ink](int x0, int y0, int x1, int y1) {
    ink.lines.push_back({x0, y0, x1, y1});
    ink.min_x = std::min({ink.min_x, x0, x1});
    ink.max_x = std::max({ink.max_x, x0, x1});
    ink.min_y = std::min({ink.min_y, y0, y1});
    ink.max_y = std::max({ink.max_y, y0, y1});
  });
  // Sorting makes two drawings comparable whatever order their strokes were emitted in. The
  // direction of a stroke still counts: the same segment with its ends swapped is a different
  // Line.
  std::sort(ink.lines.begin(), ink.lines.end());
  return ink;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The fonts' folder as the game names files: UTF-8, ending in a separator.
const std::string kDriverDir = std::string(CROMADIVINATA_TEST_DRIVER_DIR) + "/";

// A font's room for text, read from its file beside the loader (the layout is
// in the file-format notes): the cell height and each glyph's advance, in font
// units, and the units' size in design pixels.
struct FontMetrics {
  int height = 0;
  int units_num = 1;
  int units_den = 1;
  std::array<int, 256> advance{};

  // Checks neither the magic nor the version. at() throws std::out_of_range on data that is too
  // short, so the fixture calls this only once both fonts have loaded.
  static FontMetrics Read(const std::vector<std::uint8_t>& bytes) {
    FontMetrics metrics;
    // Low byte first: the bytes 0x2C 0x01 give 44 + 256 = 300.
    auto u16 = [&bytes](std::size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; };
    metrics.height = u16(8);
    metrics.units_num = u16(12);
    metrics.units_den = u16(14);
    std::size_t at = 16;
    for (int& advance : metrics.advance) {
      advance = bytes.at(at);
      // A glyph record is one advance byte, a two-byte point count and three bytes for each point.
      // With 4 points it takes 3 + 12 = 15 bytes, and the next record follows directly.
      at += 3 + 3 * static_cast<std::size_t>(u16(at + 1));
    }
    return metrics;
  }
  // Font units in pixels at a scale, to the nearest pixel as the font draws them.
  int Pixels(long units, int num, int den) const {
    const long denominator = static_cast<long>(units_den) * den;
    // Adding half the divisor before dividing rounds to nearest, with halves going up, for sizes
    // that are not negative. With units of 17/20 pixel, 10 units at scale 1/1 are 8.5 pixels: (340
    // + 20) / 40 = 9.
    return static_cast<int>((2 * units * units_num * num + denominator) / (2 * denominator));
  }
  int TextWidth(std::string_view text, int num, int den) const {
    long units = 0;
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. The
    // advances are added in font units and rounded once at the end: at 17/20 pixel, two advances
    // of 10 units make 17 pixels, while rounding each one would give 9 + 9 = 18.
    for (const char c : text) units += advance[static_cast<unsigned char>(c)];
    return Pixels(units, num, den);
  }
  int TextHeight(int num, int den) const { return Pixels(height, num, den); }
};

// Every accented letter of code page 437, and the plain letter under each.
constexpr platform::Cp437Text kAccented{"éèêëàâäåáíìîïóòôöúùûüÿñÑÇçÄÅÉÖÜ"};
// Paired with kAccented by position: index 24 is Ç there and C here. The size check in the test
// catches a missing letter but not two swapped ones, so change both strings together.
constexpr std::string_view kBases = "eeeeaaaaaiiiioooouuuuynNCcAAEOU";
constexpr platform::Cp437Text kInverted{"¡¿"};
constexpr std::string_view kUpright = "!?";
constexpr platform::Cp437Text kTallCapitals{"ÉÑÖ"};
constexpr platform::Cp437Text kAcute{"é"};
constexpr platform::Cp437Text kGrave{"è"};
constexpr platform::Cp437Text kTurnedExclamation{"¡"};

// Size 0 is the design size; size 1 is 3/5 of it.
constexpr int kSize1Num = 3;
constexpr int kSize1Den = 5;

class StrokeFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    triplex = new std::optional<StrokeFont>(StrokeFont::Load(kDriverDir + "TRIP.CHR"));
    sans = new std::optional<StrokeFont>(StrokeFont::Load(kDriverDir + "SANS.CHR"));
    if (triplex->has_value() && sans->has_value()) {
      triplex_metrics = FontMetrics::Read(ReadBytes(kDriverDir + "TRIP.CHR"));
      sans_metrics = FontMetrics::Read(ReadBytes(kDriverDir + "SANS.CHR"));
    }
  }
  static void TearDownTestSuite() {
    delete triplex;
    delete sans;
  }
  // Tells the fonts apart by address, so pass only the references that Triplex() and Sans()
  // return. A copy of the triplex font would get the sans-serif's metrics.
  static const FontMetrics& Metrics(const StrokeFont& font) {
    return &font == &Triplex() ? triplex_metrics : sans_metrics;
  }
  // A fatal failure here keeps the test body from running, so Triplex() and Sans() never
  // dereference an empty optional in a test.
  void SetUp() override {
    ASSERT_TRUE(triplex->has_value()) << "TRIP.CHR does not load from " << kDriverDir;
    ASSERT_TRUE(sans->has_value()) << "SANS.CHR does not load from " << kDriverDir;
  }
  static const StrokeFont& Triplex() { return **triplex; }
  static const StrokeFont& Sans() { return **sans; }

  static std::optional<StrokeFont>* triplex;
  static std::optional<StrokeFont>* sans;
  static FontMetrics triplex_metrics;
  static FontMetrics sans_metrics;
};
std::optional<StrokeFont>* StrokeFonts::triplex = nullptr;
std::optional<StrokeFont>* StrokeFonts::sans = nullptr;
FontMetrics StrokeFonts::triplex_metrics;
FontMetrics StrokeFonts::sans_metrics;

TEST_F(StrokeFonts, TriplexTitleOfTheLossDialogFitsThePanel) {
  constexpr platform::Cp437Text kTitle{"¿Que quieres hacer?"};
  // The advance width includes the room after the last glyph, so this is stricter about spacing
  // than the ink limits below, which look only at the strokes.
  EXPECT_LT(150 + Metrics(Triplex()).TextWidth(kTitle, 1, 1), 520);
  const Ink ink = Draw(Triplex(), kTitle, 150, 140, 1, 1);
  EXPECT_GE(ink.min_x, 150);
  EXPECT_LT(ink.max_x, 520);
  EXPECT_GT(ink.min_y, 140) << "the title must stay below the panel's top outline";
  // A title, not a footnote: it fills a good part of the 400-pixel panel.
  EXPECT_GT(ink.max_x - ink.min_x, 250);
}

TEST_F(StrokeFonts, SansSerifAtSizeOneKeepsTheDialogProportions) {
  constexpr platform::Cp437Text kText{
      "Resolviste el problema en   oportunidades. Tiempo: ¿Quieres jugar otra vez? "
      "Mejores jugadores, ¡enhorabuena! Volver a jugar. Salir del juego, señor."};
  // The size counts code page 437 bytes, one for each character, so ¿ and ñ weigh the same as
  // plain letters in the average.
  const double average =
      static_cast<double>(Metrics(Sans()).TextWidth(kText, kSize1Num, kSize1Den)) /
      static_cast<double>(kText.View().size());
  EXPECT_GE(average, 8.0);
  EXPECT_LE(average, 9.5);

  // Q is left out, so its shape has no say in the height. The + 1 below counts both end rows: ink
  // from row 100 to row 110 is 11 rows high.
  const Ink capitals = Draw(Sans(), "ABCDEFGHIJKLMNOPRSTUVWXYZ", 0, 100, kSize1Num, kSize1Den);
  EXPECT_LE(capitals.max_y - capitals.min_y + 1, 11);
  EXPECT_GE(capitals.max_y - capitals.min_y + 1, 9);

  // Lines 20 pixels apart (the win dialog's 170 and 190) never touch.
  EXPECT_LE(Metrics(Sans()).TextHeight(kSize1Num, kSize1Den), 20);
}

TEST_F(StrokeFonts, TwoDigitTryCountFitsTheThreeSpaceGapOfTheWinDialog) {
  constexpr std::string_view kBefore = "Resolviste el problema en";
  const Ink before = Draw(Sans(), kBefore, 135, 170, kSize1Num, kSize1Den);
  const Ink number = Draw(Sans(), "10", 358, 170, kSize1Num, kSize1Den);
  // The number has a fixed place at x = 358, while the text after it starts where the first part
  // and its three spaces end. The gap therefore depends on the font's advances, and changing them
  // can make the number collide on either side.
  const int after_x =
      135 + Metrics(Sans()).TextWidth("Resolviste el problema en   ", kSize1Num, kSize1Den);
  const Ink after = Draw(Sans(), "oportunidades", after_x, 170, kSize1Num, kSize1Den);
  // Asks for at least two free columns: if the text ends at 350, the number may start at 353 at
  // the earliest.
  EXPECT_LT(before.max_x + 2, number.min_x);
  EXPECT_LT(number.max_x + 2, after.min_x);
}

TEST_F(StrokeFonts, InkStaysInsideTheCellBelowTheTopLeftCorner) {
  std::string every_glyph;
  for (int byte = 1; byte < 256; ++byte) every_glyph.push_back(static_cast<char>(byte));
  for (const StrokeFont* font : {&Triplex(), &Sans()}) {
    for (const auto& [num, den] : {std::pair{1, 1}, std::pair{kSize1Num, kSize1Den}}) {
      const Ink ink = Draw(*font, every_glyph, 50, 200, num, den);
      EXPECT_GE(ink.min_y, 200);
      EXPECT_LE(ink.max_y, 200 + Metrics(*font).TextHeight(num, den));
      // One pixel of tolerance on the left. The glyph by glyph check below, at design size, allows
      // none.
      EXPECT_GE(ink.min_x, 50 - 1);
    }
    // No glyph spills into the next one's cell.
    for (int byte = '!'; byte < 256; ++byte) {
      const std::string glyph(1, static_cast<char>(byte));
      const Ink ink = Draw(*font, glyph, 0, 0, 1, 1);
      // An empty drawing still has its starting limits, INT_MAX and INT_MIN, which would make the
      // next two checks meaningless.
      if (ink.Empty()) continue;
      EXPECT_GE(ink.min_x, 0) << "byte " << byte;
      // The right limit is inclusive: a stroke may touch the column where the next glyph's cell
      // begins, but not go past it.
      EXPECT_LE(ink.max_x, Metrics(*font).TextWidth(glyph, 1, 1)) << "byte " << byte;
    }
    // Accented capitals are what reaches highest; they start just below y, not far below it.
    const Ink accented = Draw(*font, kTallCapitals, 0, 0, 1, 1);
    EXPECT_LE(accented.min_y, 2);
    EXPECT_GE(accented.min_y, 0);
  }
}

TEST_F(StrokeFonts, SpanishLettersDrawAsTheirBaseLetterWithAnAccent) {
  ASSERT_EQ(kAccented.View().size(), kBases.size());
  for (const StrokeFont* font : {&Triplex(), &Sans()}) {
    for (std::size_t i = 0; i < kBases.size(); ++i) {
      const std::string_view letter = kAccented.View().substr(i, 1);
      const char base_letter = kBases[i];
      const std::string base(1, base_letter);
      const Ink accented = Draw(*font, letter, 0, 0, 1, 1);
      const Ink plain = Draw(*font, base, 0, 0, 1, 1);
      const auto name = platform::Cp437ToUtf8(letter);
      ASSERT_FALSE(accented.Empty()) << name;
      EXPECT_NE(accented.lines, plain.lines) << name;
      // Equal advances mean that putting an accent on a letter does not shift the rest of the
      // line.
      EXPECT_EQ(Metrics(*font).TextWidth(letter, 1, 1), Metrics(*font).TextWidth(base, 1, 1))
          << name;
      if (base_letter == 'C' || base_letter == 'c') {
        EXPECT_GT(accented.max_y, plain.max_y) << name << ": the cedilla hangs below";
      } else if (base_letter == 'i') {
        // The accent takes the place of the dot, at about its height; the stem stays.
        EXPECT_LE(std::abs(accented.min_y - plain.min_y), 3) << name;
        // False as soon as one stroke of the plain i is missing from the accented one. The strokes
        // the two share are examined next, to show that the loss is not the stem.
        EXPECT_FALSE(std::includes(accented.lines.begin(), accented.lines.end(),
                                   plain.lines.begin(), plain.lines.end()))
            << name << ": the dot is gone";
        std::vector<Line> kept;
        std::set_intersection(accented.lines.begin(), accented.lines.end(), plain.lines.begin(),
                              plain.lines.end(), std::back_inserter(kept));
        EXPECT_FALSE(kept.empty()) << name;
        // Finds the shared stroke that reaches lowest, since y grows downwards. Its lower end must
        // be the foot of the plain i, which shows that the stem survives down to the baseline and
        // not just some fragment of it.
        const auto stem_bottom =
            std::max_element(kept.begin(), kept.end(), [](const Line& a, const Line& b) {
              return std::max(a.y0, a.y1) < std::max(b.y0, b.y1);
            });
        EXPECT_EQ(std::max(stem_bottom->y0, stem_bottom->y1), plain.max_y) << name;
      } else {
        // Smaller y is higher on the screen, so the accent has to raise the top of the ink.
        EXPECT_LT(accented.min_y, plain.min_y) << name << ": the accent stands above";
        // The whole base letter is still there.
        EXPECT_TRUE(std::includes(accented.lines.begin(), accented.lines.end(), plain.lines.begin(),
                                  plain.lines.end()))
            << name;
      }
    }
    // Different accents on one letter are different letters.
    EXPECT_NE(Draw(*font, kAcute, 0, 0, 1, 1).lines, Draw(*font, kGrave, 0, 0, 1, 1).lines);
  }
}

TEST_F(StrokeFonts, InvertedMarksAreTheUprightOnesTurned) {
  for (const StrokeFont* font : {&Triplex(), &Sans()}) {
    for (std::size_t i = 0; i < kUpright.size(); ++i) {
      const std::string_view inverted = kInverted.View().substr(i, 1);
      const std::string_view upright = kUpright.substr(i, 1);
      const Ink turned = Draw(*font, inverted, 0, 0, 1, 1);
      const Ink plain = Draw(*font, upright, 0, 0, 1, 1);
      const auto name = platform::Cp437ToUtf8(inverted);
      ASSERT_FALSE(turned.Empty()) << name;
      EXPECT_NE(turned.lines, plain.lines) << name;
      // A half turn keeps the width and height of the box. One pixel of difference is allowed
      // because the turned coordinates can round the other way.
      EXPECT_NEAR(turned.max_y - turned.min_y, plain.max_y - plain.min_y, 1) << name;
      EXPECT_NEAR(turned.max_x - turned.min_x, plain.max_x - plain.min_x, 1) << name;
    }
  }
  // The dot of the turned exclamation mark is on top: its topmost stroke is short.
  const Ink turned = Draw(Sans(), kTurnedExclamation, 0, 0, 1, 1);
  const Ink plain = Draw(Sans(), "!", 0, 0, 1, 1);
  // Gives the largest vertical extent among the strokes that touch the top row of the ink. For !
  // that is the long bar, for ¡ a side of the dot.
  auto top_stroke_length = [](const Ink& ink) {
    int length = 0;
    for (const Line& line : ink.lines) {
      if (std::min(line.y0, line.y1) == ink.min_y)
        length = std::max(length, std::abs(line.y1 - line.y0));
    }
    return length;
  };
  EXPECT_LE(top_stroke_length(turned), 3);
  EXPECT_GT(top_stroke_length(plain), 3);
}

TEST_F(StrokeFonts, GlyphsFollowEachOtherAndScaleFromTheTopLeftCorner) {
  // At 20/17 of the sans-serif's design size one font unit is one pixel.
  const Ink a = Draw(Sans(), "A", 10, 20, 20, 17);
  // B starts where A's advance ends. At one pixel for each unit nothing is rounded, so the two
  // separate drawings must match the joined one exactly.
  const Ink b = Draw(Sans(), "B", 10 + Metrics(Sans()).TextWidth("A", 20, 17), 20, 20, 17);
  const Ink ab = Draw(Sans(), "AB", 10, 20, 20, 17);
  std::vector<Line> joined = a.lines;
  joined.insert(joined.end(), b.lines.begin(), b.lines.end());
  // Ink keeps its lines sorted, so the appended list has to be sorted again before it can equal
  // ab.lines.
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(ab.lines, joined);

  const Ink single = Draw(Sans(), "AB", 0, 0, 20, 17);
  const Ink twice = Draw(Sans(), "AB", 0, 0, 40, 17);
  ASSERT_EQ(single.lines.size(), twice.lines.size());
  for (std::size_t i = 0; i < single.lines.size(); ++i) {
    const Line& l = single.lines[i];
    // Comparing by index works because doubling every coordinate leaves the sort order unchanged.
    // It also needs the origin at (0, 0): any other starting point would not be doubled with the
    // strokes.
    EXPECT_EQ(twice.lines[i], (Line{2 * l.x0, 2 * l.y0, 2 * l.x1, 2 * l.y1}));
  }
  EXPECT_EQ(Metrics(Sans()).TextWidth("AB", 40, 17), 2 * Metrics(Sans()).TextWidth("AB", 20, 17));
  EXPECT_EQ(Metrics(Sans()).TextHeight(40, 17), 2 * Metrics(Sans()).TextHeight(20, 17));

  // Bytes without a glyph draw nothing and take no room.
  EXPECT_TRUE(Draw(Sans(), "\x01\xB0", 0, 0, 1, 1).Empty());
  EXPECT_EQ(Metrics(Sans()).TextWidth("\x01\xB0", 1, 1), 0);
}

TEST(StrokeFontFile, MissingOrDamagedFilesAreRefused) {
  EXPECT_FALSE(StrokeFont::Load(kDriverDir + "NOSUCH.CHR").has_value());
  EXPECT_FALSE(StrokeFont::Load(kDriverDir).has_value()) << "a folder is no font";

  const auto good = ReadBytes(kDriverDir + "SANS.CHR");
  // The undamaged file has to parse first, otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_TRUE(StrokeFont::Parse(good).has_value());

  // Every cut of the file is refused, and so is anything after its end.
  for (std::size_t size = 0; size < good.size(); size += (size < 64 ? 1 : 13)) {
    // Tries every length below 64, which covers the header and the first records, then one in 13.
    // As 13 is not a multiple of 3, the cuts fall at varying places within the three-byte points.
    EXPECT_FALSE(
        StrokeFont::Parse({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)}))
        << "cut at " << size;
  }
  // The steps of 13 can miss the last byte, so a file one byte short gets its own check.
  EXPECT_FALSE(StrokeFont::Parse({good.begin(), good.end() - 1}));
  auto longer = good;
  longer.push_back(0);
  EXPECT_FALSE(StrokeFont::Parse(longer));

  struct Damage {
    const char* what;
    std::size_t at;  // of a 16-bit little-endian field
    int value;
  };
  // Header: magic 0-3, version 4-5, glyph count 6-7, height 8-9, baseline 10-11,
  // design size 12-15; then glyph 0 (advance, point count) at 16.
  const Damage damages[] = {
      {"magic", 0, 0x5858},        {"version", 4, 2},           {"glyph count", 6, 255},
      {"zero height", 8, 0},       {"baseline below", 10, 250}, {"zero numerator", 12, 0},
      {"zero denominator", 14, 0},
  };
  for (const Damage& d : damages) {
    // Each case starts from a good copy, so a refusal can be put down to that one field.
    auto bytes = good;
    bytes[d.at] = static_cast<std::uint8_t>(d.value & 0xFF);
    bytes[d.at + 1] = static_cast<std::uint8_t>(d.value >> 8);
    EXPECT_FALSE(StrokeFont::Parse(bytes)) << d.what;
  }

  // The first glyph with points: its first pen byte must lift the pen, and pen bytes are 0 or 1.
  std::size_t at = 16;
  for (int glyph = 0; glyph < 256; ++glyph) {
    // A glyph without points is just its three leading bytes, which is why the loop moves on by 3
    // until it finds a count above zero.
    const int count = good[at + 1] | good[at + 2] << 8;
    if (count > 0) break;
    at += 3;
  }
  ASSERT_LT(at, good.size() - 6);
  auto pen_down_first = good;
  // The points start at at + 3 and the pen is the third byte of each. With at = 19, the first pen
  // byte is at 24 and the next point's, spoilt below, at 27.
  pen_down_first[at + 3 + 2] = 1;
  EXPECT_FALSE(StrokeFont::Parse(pen_down_first));
  auto bad_pen = good;
  bad_pen[at + 3 + 5] = 2;
  EXPECT_FALSE(StrokeFont::Parse(bad_pen));
}

TEST(StrokeFontFile, RandomDamageIsRefusedOrDrawsSafely) {
  const auto good = ReadBytes(kDriverDir + "TRIP.CHR");
  ASSERT_FALSE(good.empty());
  // The fixed seed gives the same damage in every run, so a failing trial can be repeated.
  std::mt19937 random(12345);
  std::string every_glyph;
  for (int byte = 0; byte < 256; ++byte) every_glyph.push_back(static_cast<char>(byte));
  int refused = 0;
  for (int trial = 0; trial < 300; ++trial) {
    auto bytes = good;
    for (int flips = 0; flips < 4; ++flips) {
      // Up to four bytes change: a position can come up twice, and a new value can equal the old
      // one. Damage to a coordinate or an advance may still parse, and such fonts go on to be
      // drawn.
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    }
    const auto font = StrokeFont::Parse(bytes);
    if (!font) {
      ++refused;
      continue;
    }
    // Whatever a damaged but well-formed file holds, drawing stays near the text.
    font->Draw(every_glyph, 0, 0, 3, 5, [](int x0, int y0, int x1, int y1) {
      // ASSERT_LT returns only from this callback, which must therefore return void; the drawing
      // itself carries on. The limit of 1048576 pixels is far beyond any screen and is there to
      // catch runaway or overflowed coordinates.
      for (const int v : {x0, y0, x1, y1}) ASSERT_LT(std::abs(v), 1 << 20);
    });
  }
  // At least one trial must be refused, or the damage would never have reached the parser's
  // checks.
  EXPECT_GT(refused, 0);
}

}  // namespace
