// The one list of the platform modules' process state.
#include "platform/process_reset.h"

#include <memory>

#include "platform/console.h"
#include "platform/error_explanation.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/key_targets.h"
#include "platform/mouse.h"
#include "platform/narration.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace platform {

void ResetPlatformProcess() {
  // Made afresh in place: assigning a temporary would put the whole picture on
  // the stack, which a process short of memory may not have.
  Screen& screen = TheScreen();
  std::destroy_at(&screen);
  std::construct_at(&screen);
  ResetGraphics();
  ResetConsole();
  ResetConcern();
  ResetInput();
  ResetMouse();
  ResetKeyTargets();
  ResetNarration();
  ResetRuntime();
  SetFileFaultHook({});
}

}  // namespace platform
