// Build tool: converts the system's console fonts into the C++ tables of platform/fonts.h.
//
//   make_bitmap_fonts OUT.cpp CP865_8x8.psf.gz CP850_8x8.psf.gz DEFAULT_8x16.psf.gz
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "psf.h"

namespace {

// The 8x8 font in code page 865 order differs from code page 437 at three bytes;
// the code page 850 font has those glyphs (cent, yen, right guillemet) here.
struct Patch {
  int cp437_byte;
  int cp850_glyph;
};
constexpr std::array<Patch, 3> kPatches{{{0x9B, 0xBD}, {0x9D, 0xBE}, {0xAF, 0xAF}}};

bool Load(const std::string& path, int height, tools::PsfFont& font) {
  std::string error;
  auto loaded = tools::LoadPsf(path, error);
  if (!loaded) {
    std::cerr << "make_bitmap_fonts: " << path << ": " << error << '\n';
    return false;
  }
  if (loaded->height != height || loaded->glyph_count < 256) {
    std::cerr << "make_bitmap_fonts: " << path << ": expected 256 glyphs of 8x" << height
              << ", found " << loaded->glyph_count << " of 8x" << loaded->height << '\n';
    return false;
  }
  loaded->glyphs.resize(256 * static_cast<std::size_t>(height));
  font = std::move(*loaded);
  return true;
}

void WriteTable(std::ostream& out, const char* name, const std::vector<std::uint8_t>& glyphs,
                int height) {
  out << "const std::array<std::uint8_t, 256 * " << height << "> " << name << " = {\n";
  for (int glyph = 0; glyph < 256; ++glyph) {
    out << "    ";
    for (int row = 0; row < height; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X,",
                    glyphs[static_cast<std::size_t>(glyph * height + row)]);
      out << hex;
    }
    out << "  // " << glyph << '\n';
  }
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_bitmap_fonts OUT.cpp CP865_8x8 CP850_8x8 DEFAULT_8x16\n";
    return 2;
  }
  tools::PsfFont base8;
  tools::PsfFont latin8;
  tools::PsfFont font16;
  if (!Load(argv[2], 8, base8) || !Load(argv[3], 8, latin8) || !Load(argv[4], 16, font16)) return 1;

  for (const Patch& patch : kPatches) {
    for (int row = 0; row < 8; ++row) {
      base8.glyphs[static_cast<std::size_t>(patch.cp437_byte * 8 + row)] =
          latin8.glyphs[static_cast<std::size_t>(patch.cp850_glyph * 8 + row)];
    }
  }

  std::ostringstream text;
  text << "// Generated at build time from the system's console fonts; do not edit.\n"
          "#include \"platform/base/fonts.h\"\n\nnamespace platform {\n\n";
  WriteTable(text, "kFont8x8", base8.glyphs, 8);
  WriteTable(text, "kFont8x16", font16.glyphs, 16);
  text << "}  // namespace platform\n";

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text.str();
  out.close();
  if (!out) {
    std::cerr << "make_bitmap_fonts: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
