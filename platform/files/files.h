// The DOS-like file layer under "lista.dat" and the driver directory: open,
// create, lock, seek, block read and write, reserve, sync, close. Every call
// sets IoResult (below) to 0 or to one of the error numbers below.
//
// The layer is two parts. files.cpp is shared by every system: the error
// numbers, the errno table, the fault hook, and the operations below under
// "Shared". A back end (files_posix.cpp over files_posix_calls.cpp,
// files_win32.cpp, and files_web.cpp in memory) defines every operation declared
// below under "Back end", and the single calls of file_backend.h under the
// shared ones, keeping to the contract written beside each one and these rules:
//  - every system call it makes runs through file_backend.h's CallWithFaults,
//    so that tests can fail it (files.cpp asks the hook before a single call);
//  - it reports through FileSucceeded and FileFailed (a single call returns
//    instead), with the errno value that names the cause (a system with other
//    error codes translates them to errno values first), so that every system
//    reports the same numbers;
//  - an interrupted call is retried; files.cpp continues a short read or
//    write, and never retries a close;
//  - a write past FileSizeLimit fails with EFBIG and never ends the process;
//  - it never blocks, except in LockFile, and then never longer than asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Result of the latest file operation: 0, or the error number that IoCheck reports.
extern int IoResult;

namespace platform {

// Error numbers a file operation can leave in IoResult.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kReadFault = 100;   // a short or failed read
inline constexpr int kWriteFault = 101;  // a short or failed write, a full disk

// The system calls of the layer, as fault injection names them.
enum class FileOp {
  kOpen,
  kCreate,
  kStat,
  kLock,
  kSeek,
  kRead,
  kReserve,
  kWrite,
  kTruncate,
  kSync,
  kClose,
  kLimit,
  kRemove
};
inline constexpr int kFileOpCount = 13;
const char* FileOpName(FileOp op);

// The error number that a failed operation reports for an errno value.
int ErrorNumberFor(FileOp op, int errno_value);

struct FileHandle {
  // The back end's descriptor or handle; kNoHandle when closed.
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle = kNoHandle;
  bool IsOpen() const { return handle != kNoHandle; }
};

enum class FileLock { kShared, kExclusive };

// --- Back end ----------------------------------------------------------------

// Opens an existing regular file for reading and writing, following links.
// Anything that is not a regular file is refused with kAccessDenied and is
// never read or written; opening never blocks.
bool OpenExisting(FileHandle& file, const char* name);
// Opens an existing regular file for reading only, as OpenExisting does:
// anything else is refused with kAccessDenied, and opening never blocks.
bool OpenForReading(FileHandle& file, const char* name);
// Creates a new file, or opens the one another process made meanwhile (then
// created is false); fails when the name is a dangling link.
bool CreateNew(FileHandle& file, const char* name, bool& created);
// Locks the whole file, blocking at most timeout_ms; kAccessDenied when not granted.
bool LockFile(FileHandle& file, FileLock kind, int timeout_ms);
bool UnlockFile(FileHandle& file);
bool FileLength(FileHandle& file, std::int64_t& length);
bool SeekFile(FileHandle& file, std::int64_t offset);
// Makes sure that writing up to length bytes cannot fail for want of space,
// without changing the file's length, and sets reserved. When the file system
// cannot reserve without extending, succeeds with reserved false: the caller
// grows the file another way.
bool ReserveSpace(FileHandle& file, std::int64_t length, bool& reserved);
// The byte offset up to which this process may write to any file (a limit
// on file size), INT64_MAX when there is none.
bool FileSizeLimit(std::int64_t& limit);
bool TruncateFile(FileHandle& file, std::int64_t length);
bool SyncFile(FileHandle& file);

// --- Shared ------------------------------------------------------------------
// Over the back end: its operations above and its single calls (file_backend.h).

// Sets same to whether name still names the open file (another process may
// have removed or replaced it since the open).
bool NamesFile(FileHandle& file, const char* name, bool& same);
// Removes name when it still names the open file and nothing else; the
// handle stays open.
bool RemoveFile(FileHandle& file, const char* name);

// Reads buffer.size() bytes at the file position. Returns the count read:
// all of them, or 0 with IoResult 0 at the end of the file; a count in
// between sets kReadFault.
std::size_t ReadBlock(FileHandle& file, std::span<std::uint8_t> buffer);
// Writes all of bytes at offset, or fails (a short write is kWriteFault).
bool WriteAt(FileHandle& file, std::int64_t offset, std::span<const std::uint8_t> bytes);
// Closes the handle (also when the close fails).
bool CloseFile(FileHandle& file);
// Closes a handle left open by a run that ended in the middle, reporting nothing.
void AbandonFile(FileHandle& file);

// Reads the whole of a regular file of at most max_bytes (a data file such as
// the graphics driver or a font), the way OpenForReading opens it, so that a
// FIFO or a device in its place never blocks. Returns 0 or the error number
// of what failed (kReadFault also for a longer file); IoResult is left as it
// was, since no run-time check follows these reads.
int ReadWholeFile(const char* name, std::size_t max_bytes, std::vector<std::uint8_t>& bytes);

// Fault injection for tests: the hook runs before each system call of the layer.
struct FileFault {
  int error = 0;                     // non-zero: the call fails with this errno, unmade
  std::size_t max_bytes = SIZE_MAX;  // a read or write moves at most this many bytes
};
using FileFaultHook = std::function<FileFault(FileOp op)>;
void SetFileFaultHook(FileFaultHook hook);  // an empty hook removes it

}  // namespace platform
