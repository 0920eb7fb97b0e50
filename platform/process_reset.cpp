// The one list of the platform modules' process state.
#include "platform/process_reset.h"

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

// ResetInput leaves the host given to SetHost in place. ResetMouse puts its counter back to -1
// without going through CounterChanged, so it does not itself touch the screen's pointer_shown.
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
