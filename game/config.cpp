// The driver directory setting, compiled in from the build definition.
#include "game/config.h"

#include <optional>
#include <utility>

#ifndef CROMADIVINATA_DRIVER_DIR
#error "CROMADIVINATA_DRIVER_DIR must name the graphics driver directory"
#endif

namespace {
constexpr std::string_view BuiltInDriverDirectory = CROMADIVINATA_DRIVER_DIR;
static_assert(!BuiltInDriverDirectory.empty() && BuiltInDriverDirectory.front() == '/' &&
                  BuiltInDriverDirectory.back() == '/',
              "the driver directory must be absolute and end with a separator");

std::optional<std::string> TestDriverDirectory;
}  // namespace

std::string_view DriverDirectory() {
  return TestDriverDirectory ? std::string_view(*TestDriverDirectory) : BuiltInDriverDirectory;
}

void SetDriverDirectoryForTests(std::string directory) {
  TestDriverDirectory = std::move(directory);
}

void ResetDriverDirectory() { TestDriverDirectory.reset(); }
