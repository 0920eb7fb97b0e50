// The one list of the platform modules' process state.
#include "platform/process_reset.h"

#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace platform {

void ResetPlatformProcess() {
  TheScreen() = Screen{};
  ResetGraphics();
  ResetConsole();
  ResetInput();
  ResetMouse();
  ResetRuntime();
  SetFileFaultHook({});
}

}  // namespace platform
