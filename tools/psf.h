// Reader of gzip-compressed PC screen fonts (PSF1 and PSF2), 8 pixels wide.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct PsfFont {
  int glyph_count = 0;
  int height = 0;                    // rows per glyph; every row is one byte, bit 7 leftmost
  std::vector<std::uint8_t> glyphs;  // glyph_count * height bytes
};

// The whole decompressed file; plain (uncompressed) files read as they are.
inline std::optional<std::vector<std::uint8_t>> ReadGzipFile(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = got < 0;
  gzclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

inline std::uint32_t ReadLe32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Glyph bitmaps of a PSF1 or PSF2 font; the Unicode table, if any, is not needed.
// Refuses anything but 8-pixel-wide glyphs and files shorter than their header says.
inline std::optional<PsfFont> ParsePsf(const std::vector<std::uint8_t>& bytes, std::string& error) {
  PsfFont font;
  std::size_t offset = 0;
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    font.glyph_count = (bytes[2] & 0x01) != 0 ? 512 : 256;
    font.height = bytes[3];
    offset = 4;
  } else if (bytes.size() >= 32 && ReadLe32(bytes, 0) == 0x864AB572u) {
    const std::uint32_t header_size = ReadLe32(bytes, 8);
    const std::uint32_t count = ReadLe32(bytes, 16);
    const std::uint32_t glyph_size = ReadLe32(bytes, 20);
    const std::uint32_t height = ReadLe32(bytes, 24);
    const std::uint32_t width = ReadLe32(bytes, 28);
    if (width != 8) {
      error = "glyphs are " + std::to_string(width) + " pixels wide, not 8";
      return std::nullopt;
    }
    if (glyph_size != height || count == 0 || count > 65536 || height == 0 || height > 64 ||
        header_size < 32 || header_size > bytes.size()) {
      error = "inconsistent PSF2 header";
      return std::nullopt;
    }
    font.glyph_count = static_cast<int>(count);
    font.height = static_cast<int>(height);
    offset = header_size;
  } else {
    error = "not a PSF1 or PSF2 font";
    return std::nullopt;
  }
  if (font.height == 0 || font.height > 64) {
    error = "implausible glyph height " + std::to_string(font.height);
    return std::nullopt;
  }
  const std::size_t need =
      static_cast<std::size_t>(font.glyph_count) * static_cast<std::size_t>(font.height);
  if (bytes.size() - offset < need) {
    error = "file ends inside its glyphs";
    return std::nullopt;
  }
  font.glyphs.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + need));
  return font;
}

inline std::optional<PsfFont> LoadPsf(const std::string& path, std::string& error) {
  const auto bytes = ReadGzipFile(path);
  if (!bytes) {
    error = "cannot read";
    return std::nullopt;
  }
  return ParsePsf(*bytes, error);
}

}  // namespace tools
