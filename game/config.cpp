// The driver directory setting, compiled in from the build definition.
#include "game/config.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/base/system.h"

#ifndef CROMADIVINATA_DRIVER_DIR
#error "CROMADIVINATA_DRIVER_DIR must name the graphics driver directory"
#endif

namespace {
constexpr std::string_view BuiltInDriverDirectory = CROMADIVINATA_DRIVER_DIR;
static_assert(!BuiltInDriverDirectory.empty() && BuiltInDriverDirectory.back() == '/',
              "the driver directory must end with a separator");
// A relative setting names a folder beside the executable (the Windows build's
// bgi/), so that the game plays from wherever it was unpacked or installed.
constexpr bool BesideExecutable = BuiltInDriverDirectory.front() != '/';

std::optional<std::string> TestDriverDirectory;
}  // namespace

std::string_view DriverDirectory() {
  if (TestDriverDirectory) return *TestDriverDirectory;
  if (!BesideExecutable) return BuiltInDriverDirectory;
  static const std::string beside =
      platform::ExecutableDirectory() + std::string(BuiltInDriverDirectory);
  return beside;
}

void SetDriverDirectoryForTests(std::string directory) {
  TestDriverDirectory = std::move(directory);
}

void ResetDriverDirectory() { TestDriverDirectory.reset(); }
