// The graphics driver file "EGAVGA.BGI": our own small text description of the display.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/screen.h"

namespace platform {

inline constexpr std::string_view kDriverFileName = "EGAVGA.BGI";

struct DriverDescription {
  int width = 0;
  int height = 0;
  int colors = 0;
  std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB per colour index
};

// The one display the game drives: 640x480 in the 16 standard colours.
inline constexpr DriverDescription kStandardDriver{kScreenWidth, kScreenHeight, 16, kPalette};

// The file's text for a description (what the build writes into the driver directory).
std::string FormatDriverFile(const DriverDescription& driver);
// nullopt unless the text is a well-formed driver file for 640x480 in 16 colours.
std::optional<DriverDescription> ParseDriverFile(std::string_view text);

// Looks for "EGAVGA.BGI" in directory (empty, or ending with '/'): 0 when present and
// valid, -3 when missing, -4 when it is not a regular file, cannot be read or is
// malformed, -5 when the system has no memory to open it, kGraphicsTooManyFiles
// when no file descriptor is left. Never blocks, whatever stands in its place.
std::int16_t CheckDriverFile(std::string_view directory);

}  // namespace platform
