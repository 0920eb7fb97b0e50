// The one list of the platform modules' process state.
#include "platform/runtime/process_reset.h"

#include "platform/base/concern.h"
#include "platform/base/input.h"
#include "platform/base/key_targets.h"
#include "platform/base/narration.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/graphics/graphics.h"
#include "platform/mouse/mouse.h"
#include "platform/runtime/runtime.h"

namespace platform {

// Puts the platform back to its start by running each module's own reset, then installs an empty
// fault hook so that none from an earlier run stays. A module that gains process state needs its
// reset called here.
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
