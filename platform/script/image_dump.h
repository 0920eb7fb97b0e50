// Pictures and text screens written out for golden-file comparisons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/screen.h"
#include "platform/console/text_dump.h"

namespace platform {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

// Writes width x height pixels of 0xRRGGBB, row by row, as an 8-bit RGB PNG;
// false on failure (too few pixels among them).
bool WriteRgbPng(const std::filesystem::path& path, std::span<const std::uint32_t> rgb, int width,
                 int height);
// A whole 640x480 frame.
bool WritePng(const std::filesystem::path& path, std::span<const std::uint32_t> rgb);
// Renders what the screen shows (RenderFrame) and writes it as a PNG.
bool WriteScreenPng(const std::filesystem::path& path, const Screen& screen,
                    bool cursor_on = false);
// Reads any PNG as 0xRRGGBB pixels (alpha dropped); nullopt on failure.
std::optional<RgbImage> ReadPng(const std::filesystem::path& path);

}  // namespace platform
