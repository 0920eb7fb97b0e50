// What the run's last failure concerns, noted where it is known, for the box that explains it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The file layer notes each file it opens by name to read and write it
// ("lista.dat"), and InitGraph the driver folder with its result; the error
// explanations (platform/runtime/error_explanation.h) read the note when the run ends.
enum class ConcernKind { kNone, kFile, kGraphics };
struct Concern {
  ConcernKind kind = ConcernKind::kNone;
  std::string path;                  // as the run named it, maybe relative
  std::int16_t graphics_result = 0;  // for kGraphics: InitGraph's result (0, success, otherwise)
};

void NoteFileConcerned(std::string_view name);
void NoteGraphicsStart(std::string_view directory, std::int16_t result);
const Concern& LastConcern();
// Back to a fresh process (tests).
void ResetConcern();

}  // namespace platform
