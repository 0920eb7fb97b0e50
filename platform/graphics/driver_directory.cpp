// Reading the driver directory's files, the graphics driver and the stroked
// fonts, through the file layer: a FIFO or a device put in their place is
// refused at once, and a failure to open says what was short.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/system.h"
#include "platform/files/files.h"
#include "platform/graphics/driver_file.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/stroke_font.h"

namespace platform {
namespace {

// Far more than a well-formed driver file needs; anything longer is not ours.
constexpr std::size_t kMaxDriverFileSize = 1024;
// Fonts are a few kilobytes; refuse to read anything absurdly large.
constexpr std::size_t kMaxFontFileSize = 1 << 20;

enum class Found { kValid, kMissing, kBad, kNoDescriptors, kNoMemory };

Found ReadDriver(std::string_view directory, DriverDescription& driver) {
  const std::string path = std::string(directory) + std::string(kDriverFileName);
  std::vector<std::uint8_t> bytes;
  switch (ReadWholeFile(path.c_str(), kMaxDriverFileSize, bytes)) {
    case 0:
      break;
    case kFileNotFound:
      return Found::kMissing;
    case kPathNotFound: {
      // Windows says so of a file in a folder that is not there, where POSIX says
      // the file is not found; a folder that is there leaves it a bad name.
      return IsFolder(directory) ? Found::kBad : Found::kMissing;
    }
    // Not the file's fault: the message says what is short.
    case kTooManyOpenFiles:
      return Found::kNoDescriptors;
    case kNotEnoughMemory:
      return Found::kNoMemory;
    default:
      return Found::kBad;
  }
  const auto parsed =
      ParseDriverFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!parsed) return Found::kBad;
  driver = *parsed;
  return Found::kValid;
}

}  // namespace

std::int16_t CheckDriverFile(std::string_view directory) {
  DriverDescription driver;
  switch (ReadDriver(directory, driver)) {
    case Found::kValid:
      return kGraphicsOk;
    case Found::kMissing:
      return kGraphicsFileNotFound;
    case Found::kNoDescriptors:
      return kGraphicsTooManyFiles;
    case Found::kNoMemory:
      return kGraphicsNoDriverMemory;
    case Found::kBad:
      break;
  }
  return kGraphicsInvalidDriver;
}

std::optional<StrokeFont> StrokeFont::Load(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (ReadWholeFile(path.c_str(), kMaxFontFileSize, bytes) != 0) return std::nullopt;
  return Parse(bytes);
}

}  // namespace platform
