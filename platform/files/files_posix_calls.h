// The file layer's back end over a POSIX C library (Linux). Its plain calls
// are in files_posix_calls.cpp: opening, naming, length, seeking, reading,
// writing, truncating, closing. files_posix.cpp defines the rest of the back
// end (the lock, the space reservation, the size limit, the sync) and the few
// points below that the plain calls ask of it. Included only by those two
// files.
#pragma once

#include <cerrno>

#include "platform/files/files.h"

namespace platform {

inline int Descriptor(const FileHandle& file) { return static_cast<int>(file.handle); }

// 0, or the errno value of a call that returned a negative result.
inline int ErrnoOf(long result) { return result < 0 ? errno : 0; }

// --- Defined by files_posix.cpp --------------------------------------------

// Before each open or create: waits until the game's folder can be opened in.
void AwaitFolder();
// A new descriptor fd, opened as name: returns 0 when the back end keeps it,
// or the errno value of why it cannot (the caller then closes it).
int KeepDescriptor(int fd, const char* name);
// Before fd is closed: lets go of all that the back end keeps for it.
void ForgetDescriptor(int fd);
// Before a call that can make a file longer (a write, a truncation, a
// reservation), so that one past the size limit fails instead of ending the run.
void BeforeGrowing();

}  // namespace platform
