// The platform's part of a fresh process: every platform module that keeps state.
#pragma once

namespace platform {

// Screen, graphics settings, console, input queues, mouse, run time and the file
// layer's fault hook, each back to its state at the start of a process. The
// current host stays. The game's own state is reset on top of this by
// ResetProcess (game/process_reset.h).
void ResetPlatformProcess();

}  // namespace platform
