// What the shared file layer gives its back ends: the fault hook's answer, the
// one way to report a result, and a system call wrapped with both; and the
// single calls that each back end gives files.cpp. Included only by
// files.cpp and the back ends.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/files/files.h"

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

// --- Defined by each back end, for files.cpp --------------------------------
// Each makes its system call once, with no fault hook, and returns 0 or the
// errno value it failed with; files.cpp asks the hook, retries an interrupted
// call and continues a short one.

// Reads at most into.size() bytes at the file position; got is the count read,
// 0 at the end of the file.
int ReadOnce(FileHandle& file, std::span<std::uint8_t> into, std::size_t& got);
// Writes at most bytes.size() bytes at offset; put is the count written.
int WriteOnce(FileHandle& file, std::int64_t offset, std::span<const std::uint8_t> bytes,
              std::size_t& put);
// Closes the handle, which is gone whatever the call returns.
int CloseOnce(FileHandle file);
// Removes the name (its file stays open).
int RemoveName(const char* name);

// Sets same to whether name is, without following a link, the open file
// itself, and to false when name is gone. Its calls are several, so it asks
// the fault hook before each of them itself (through CallWithFaults).
int SameFile(const FileHandle& file, const char* name, bool& same);

}  // namespace platform
