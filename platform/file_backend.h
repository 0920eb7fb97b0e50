// What the shared file layer gives its back ends: the fault hook's answer, the
// one way to report a result, and a system call wrapped with both. Included
// only by files.cpp and the back ends.
#pragma once

#include <cerrno>

#include "platform/files.h"

namespace platform {

// What the test's fault hook wants of the next system call (nothing when unset).
FileFault AskFileFault(FileOp op);

// IoResult 0; returns true.
bool FileSucceeded();
// IoResult set to the error number of op for errno_value; returns false.
bool FileFailed(FileOp op, int errno_value);

// One system call with the fault hook before it, retried while interrupted.
// attempt() makes the call once and returns 0 or the errno value it failed
// with; CallWithFaults returns the same.
template <typename Attempt>
int CallWithFaults(FileOp op, Attempt attempt) {
  for (;;) {
    const FileFault fault = AskFileFault(op);
    if (fault.error == EINTR) continue;
    if (fault.error != 0) return fault.error;
    const int error = attempt();
    if (error != EINTR) return error;
  }
}

}  // namespace platform
