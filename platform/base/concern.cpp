// The note of what the run's last failure concerns.
#include "platform/base/concern.h"

namespace platform {
namespace {

Concern last_concern;

}  // namespace

void NoteFileConcerned(std::string_view name) {
  last_concern.kind = ConcernKind::kFile;
  last_concern.path.assign(name);
  last_concern.graphics_result = 0;  // a file's failure is no graphics failure
}

void NoteGraphicsStart(std::string_view directory, std::int16_t result) {
  last_concern.kind = ConcernKind::kGraphics;
  last_concern.path.assign(directory);
  last_concern.graphics_result = result;
}

const Concern& LastConcern() { return last_concern; }

void ResetConcern() { last_concern = {}; }

}  // namespace platform
