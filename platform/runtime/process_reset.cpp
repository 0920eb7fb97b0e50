// The one list of the platform modules' process state.
#include "platform/runtime/process_reset.h"

#include "platform/console/console.h"
#include "platform/console/key_targets.h"
#include "platform/console/narration.h"
#include "platform/files/files.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/screen.h"
#include "platform/mouse/mouse.h"
#include "platform/runtime/error_explanation.h"
#include "platform/runtime/input.h"
#include "platform/runtime/runtime.h"

namespace platform {

void ResetPlatformProcess() {
  ResetScreen();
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
