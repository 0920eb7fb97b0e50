// PNG files of rendered frames (through libpng) and text dumps of the text screen.
#include "platform/image_dump.h"

#include <png.h>

#include "platform/cp437.h"

namespace platform {
namespace {

// Puts frames and screen contents into files or strings that can be examined outside the program.
// WriteScreenPng renders a screen into a frame of 0xRRGGBB words and hands it to WritePng, which
// packs them into three bytes per pixel; ReadPng reverses that packing for an image of any size it
// can load. TextDump works from the character cells instead and needs no rendering. File failures
// come back as false or nullopt.
constexpr std::size_t kFramePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// What a cell shows, as one UTF-8 character: control bytes as the PC's picture
// glyphs (so a dump line never breaks), NUL as the blank it shows as.
void AppendCell(std::string& out, std::uint8_t character) {
  AppendUtf8(out, character == 0 ? U' ' : kCp437ToUnicode[character]);
}

}  // namespace

bool WritePng(const std::filesystem::path& path, std::span<const std::uint32_t> rgb) {
  // A shorter buffer would be read past its end below; in a longer one the surplus is ignored.
  if (rgb.size() < kFramePixels) return false;
  std::vector<png_byte> bytes(kFramePixels * 3);
  for (std::size_t i = 0; i < kFramePixels; ++i) {
    // 0xFF8040 becomes the bytes FF, 80, 40; the casts drop whatever lies above bit 23.
    bytes[3 * i] = static_cast<png_byte>(rgb[i] >> 16);
    bytes[3 * i + 1] = static_cast<png_byte>(rgb[i] >> 8);
    bytes[3 * i + 2] = static_cast<png_byte>(rgb[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

bool WriteScreenPng(const std::filesystem::path& path, const Screen& screen, bool cursor_on) {
  std::vector<std::uint32_t> frame(kFramePixels);
  RenderFrame(screen, cursor_on, frame);
  return WritePng(path, frame);
}

std::optional<RgbImage> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it. libpng then converts greyscale or palette files to three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  // Widened before multiplying, so the product is not limited to 32 bits where size_t is larger.
  result.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < result.pixels.size(); ++i) {
    result.pixels[i] = (std::uint32_t{bytes[3 * i]} << 16) |
                       (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  }
  png_image_free(&image);
  return result;
}

std::string TextDump(const Screen& screen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Per column, up to three UTF-8 bytes plus two hex digits; the 8 covers bars and line ends.
  out.reserve(static_cast<std::size_t>(kTextRows) * (kTextColumns * 5 + 8));
  for (int row = 0; row < kTextRows; ++row) {
    out.push_back('|');
    for (int column = 0; column < kTextColumns; ++column)
      AppendCell(out, screen.Cell(column, row).character);
    out += "|\n";
  }
  out += "attributes\n";
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::uint8_t attribute = screen.Cell(column, row).attribute;
      // High nibble first, so attribute 0x1F prints as "1F".
      out.push_back(kHex[attribute >> 4]);
      out.push_back(kHex[attribute & 0x0F]);
    }
    out.push_back('\n');
  }
  // Cursor positions are stored from zero but printed from one.
  out += "cursor column " + std::to_string(screen.cursor_column + 1) + " row " +
         std::to_string(screen.cursor_row + 1) + (screen.cursor_wanted ? " waiting" : " idle") +
         "\n";
  // The cells above are dumped in either mode, so in graphics mode they are not the picture being
  // shown.
  out += screen.mode == DisplayMode::kText ? "mode text\n" : "mode graphics\n";
  return out;
}

}  // namespace platform
