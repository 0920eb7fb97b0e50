// PNG files of rendered frames, through libpng.
#include "platform/script/image_dump.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// Moves pictures between 0xRRGGBB pixels and PNG files through libpng's simplified interface.
// Writing goes from a screen to a rendered frame to packed RGB bytes to an encoded block in
// memory, and only then to the file; reading takes the same way back. Failures come back as false
// or nullopt, and a failed encoding leaves the target file untouched because the file is opened
// last.
constexpr std::size_t kFramePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

}  // namespace

bool WriteRgbPng(const std::filesystem::path& path, std::span<const std::uint32_t> rgb, int width,
                 int height) {
  if (width <= 0 || height <= 0) return false;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Only too few pixels are refused; any beyond width x height are ignored.
  if (rgb.size() < pixels) return false;
  std::vector<png_byte> bytes(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    // The casts keep the low byte of each shift, so 0x123456 becomes 0x12, 0x34, 0x56 and the top
    // eight bits are dropped.
    bytes[3 * i] = static_cast<png_byte>(rgb[i] >> 16);
    bytes[3 * i + 1] = static_cast<png_byte>(rgb[i] >> 8);
    bytes[3 * i + 2] = static_cast<png_byte>(rgb[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Encoded in memory and written through a stream, which takes the path in the
  // system's own form (wide on Windows), where libpng takes only a narrow name.
  png_alloc_size_t size = 0;
  // With no buffer, this call only reports the size needed; the second call below encodes into a
  // block of that size. The row stride of 0 means rows packed without gaps.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  std::vector<char> encoded(size);
  const bool encoded_ok =
      png_image_write_to_memory(&image, encoded.data(), &size, 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!encoded_ok) return false;
  std::ofstream file(path, std::ios::binary);
  file.write(encoded.data(), static_cast<std::streamsize>(size));
  // The flush pushes buffered bytes out before the state is tested, so a late write error counts
  // as a failure, as does a path that could not be opened.
  return static_cast<bool>(file.flush());
}

bool WritePng(const std::filesystem::path& path, std::span<const std::uint32_t> rgb) {
  return WriteRgbPng(path, rgb, kScreenWidth, kScreenHeight);
}

bool WriteScreenPng(const std::filesystem::path& path, const Screen& screen, bool cursor_on) {
  std::vector<std::uint32_t> frame(kFramePixels);
  RenderFrame(screen, cursor_on, frame);
  return WritePng(path, frame);
}

std::optional<RgbImage> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<char> encoded((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (png_image_begin_read_from_memory(&image, encoded.data(), encoded.size()) == 0)
    return std::nullopt;
  // Set after the header has been read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it. It makes libpng convert to three bytes per pixel, as the
  // loop below expects.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < result.pixels.size(); ++i) {
    result.pixels[i] = (std::uint32_t{bytes[3 * i]} << 16) |
                       (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  }
  png_image_free(&image);
  return result;
}

}  // namespace platform
