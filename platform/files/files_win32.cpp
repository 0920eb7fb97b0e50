// The file layer's back end over Win32 handles (Windows).
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/base/concern.h"
#include "platform/base/utf16.h"
#include "platform/files/file_backend.h"
#include "platform/files/files.h"

namespace platform {
namespace {

HANDLE Native(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.handle); }

void Adopt(FileHandle& file, HANDLE handle) {
  file.handle = reinterpret_cast<std::intptr_t>(handle);
}

// Windows' error codes as the errno values that the shared table numbers. Not
// found, path not found and access denied come out as the game's 2, 3 and 5, the
// very numbers Windows gives them.
int ErrnoFor(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_OPERATION_ABORTED:  // a lock wait cut off at its limit
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return ENOSPC;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:  // Wine, for a reservation
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER:
      return ENOSYS;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoFor(GetLastError()); }

// 0, or the errno value of a Win32 call that returned FALSE.
int Checked(BOOL ok) { return ok ? 0 : LastErrno(); }

// Other games open the file at the same time (the locks order them), and it may
// be removed or renamed while open, as on POSIX; a removed name goes when the
// last handle closes.
constexpr DWORD kShareOpen = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return where;
}

// A lock of the whole file, from byte 0 to the largest offset.
BOOL LockWhole(HANDLE handle, DWORD flags) {
  OVERLAPPED from = At(0);
  return LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &from);
}

// A blocking LockFileEx has no time limit of its own. It runs on a helper thread,
// over a duplicate of the handle (locks belong to the open file, which both handles
// share), while the caller sleeps on an event for at most the limit; at the limit the
// helper's wait is cancelled. When the cancel does not reach the wait (Wine), the
// helper runs on, and a lock it gets after the caller gave up is let go at once.
struct LockWait {
  HANDLE duplicate = nullptr;
  HANDLE done = nullptr;
  DWORD flags = 0;
  SRWLOCK guard = SRWLOCK_INIT;  // orders the helper's result and the caller's giving up
  bool finished = false;
  bool abandoned = false;
  int error = 0;
  ~LockWait() {
    if (duplicate != nullptr) CloseHandle(duplicate);
    if (done != nullptr) CloseHandle(done);
  }
};

DWORD WINAPI LockOnDuplicate(void* parameter) {
  // The thread's own reference, handed over by WaitForLock.
  const std::unique_ptr<std::shared_ptr<LockWait>> owned(
      static_cast<std::shared_ptr<LockWait>*>(parameter));
  LockWait& wait = **owned;
  const int error = Checked(LockWhole(wait.duplicate, wait.flags));
  AcquireSRWLockExclusive(&wait.guard);
  if (wait.abandoned && error == 0) {
    OVERLAPPED from = At(0);
    UnlockFileEx(wait.duplicate, 0, MAXDWORD, MAXDWORD, &from);
  }
  wait.error = error;
  wait.finished = true;
  ReleaseSRWLockExclusive(&wait.guard);
  SetEvent(wait.done);
  return 0;
}

int WaitForLock(HANDLE handle, DWORD flags, int timeout_ms) {
  auto wait = std::make_shared<LockWait>();
  wait->flags = flags;
  wait->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (wait->done == nullptr ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &wait->duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return LastErrno();
  }
  auto* reference = new std::shared_ptr<LockWait>(wait);
  HANDLE thread = CreateThread(nullptr, 0, LockOnDuplicate, reference, 0, nullptr);
  if (thread == nullptr) {
    const int error = LastErrno();
    delete reference;
    return error;
  }
  if (WaitForSingleObject(wait->done, static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) {
    CancelSynchronousIo(thread);
    WaitForSingleObject(wait->done, 100);  // a cancel that works ends the wait at once
  }
  AcquireSRWLockExclusive(&wait->guard);
  // Granted just as the limit passed counts as granted.
  const int error = wait->finished ? wait->error : EAGAIN;
  if (!wait->finished) wait->abandoned = true;
  ReleaseSRWLockExclusive(&wait->guard);
  CloseHandle(thread);  // a thread still waiting runs on and ends by itself
  return error;
}

// Opens name with access and keeps it only when it is a file on a disk: a device
// name (CON, NUL, COM1), a pipe or a folder is refused before a byte is read or
// written. A device opens at once, so opening never blocks.
bool OpenRegular(FileHandle& file, const char* name, DWORD access) {
  file.handle = FileHandle::kNoHandle;
  const std::wstring wide = Utf16FromUtf8(name);
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const int error = CallWithFaults(FileOp::kOpen,
                                       [&] {
                                         handle = CreateFileW(wide.c_str(), access, kShareOpen,
                                                              nullptr, OPEN_EXISTING,
                                                              FILE_ATTRIBUTE_NORMAL, nullptr);
                                         return handle == INVALID_HANDLE_VALUE ? LastErrno() : 0;
                                       });
      error != 0) {
    return FileFailed(FileOp::kOpen, error);
  }
  int error = CallWithFaults(FileOp::kStat, [&] {
    if (GetFileType(handle) != FILE_TYPE_DISK) return EACCES;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return LastErrno();
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EACCES : 0;
  });
  if (error != 0) {
    CloseHandle(handle);
    return FileFailed(FileOp::kStat, error);
  }
  Adopt(file, handle);
  return FileSucceeded();
}

}  // namespace

// Whether name is, without following a link, the open file itself: the same
// volume and file index.
int SameFile(const FileHandle& file, const char* name, bool& same) {
  same = false;
  BY_HANDLE_FILE_INFORMATION open_info{};
  BY_HANDLE_FILE_INFORMATION named_info{};
  FILE_STANDARD_INFO standard{};
  int error = CallWithFaults(FileOp::kStat, [&] {
    if (!GetFileInformationByHandleEx(Native(file), FileStandardInfo, &standard, sizeof standard))
      return LastErrno();
    return Checked(GetFileInformationByHandle(Native(file), &open_info));
  });
  if (error != 0) return error;
  // Removed meanwhile: the name still shows until the last handle closes.
  if (standard.DeletePending) return 0;
  const std::wstring wide = Utf16FromUtf8(name);
  error = CallWithFaults(FileOp::kStat, [&] {
    HANDLE named = CreateFileW(
        wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return LastErrno();
    const int result = Checked(GetFileInformationByHandle(named, &named_info));
    CloseHandle(named);
    return result;
  });
  if (error == ENOENT || error == ENOTDIR) return 0;
  if (error != 0) return error;
  same = (named_info.dwFileAttributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
         named_info.dwVolumeSerialNumber == open_info.dwVolumeSerialNumber &&
         named_info.nFileIndexHigh == open_info.nFileIndexHigh &&
         named_info.nFileIndexLow == open_info.nFileIndexLow;
  return 0;
}

bool OpenExisting(FileHandle& file, const char* name) {
  NoteFileConcerned(name);
  return OpenRegular(file, name, GENERIC_READ | GENERIC_WRITE);
}

bool OpenForReading(FileHandle& file, const char* name) {
  return OpenRegular(file, name, GENERIC_READ);
}

bool CreateNew(FileHandle& file, const char* name, bool& created) {
  NoteFileConcerned(name);
  file.handle = FileHandle::kNoHandle;
  created = false;
  const std::wstring wide = Utf16FromUtf8(name);
  HANDLE handle = INVALID_HANDLE_VALUE;
  const int error = CallWithFaults(FileOp::kCreate, [&] {
    handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareOpen, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? LastErrno() : 0;
  });
  // Made meanwhile by another game: use it.
  if (error == EEXIST) return OpenExisting(file, name);
  if (error != 0) return FileFailed(FileOp::kCreate, error);
  Adopt(file, handle);
  created = true;
  return FileSucceeded();
}

// The name goes when the last handle to the file closes, ours included.
int RemoveName(const char* name) { return Checked(DeleteFileW(Utf16FromUtf8(name).c_str())); }

bool LockFile(FileHandle& file, FileLock kind, int timeout_ms) {
  const DWORD flags = kind == FileLock::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  bool held = false;
  int error = CallWithFaults(FileOp::kLock, [&] {
    if (LockWhole(Native(file), flags | LOCKFILE_FAIL_IMMEDIATELY)) return 0;
    held = GetLastError() == ERROR_LOCK_VIOLATION;
    return LastErrno();
  });
  if (error == 0) return FileSucceeded();
  if (!held) return FileFailed(FileOp::kLock, error);
  // Held by another game: block until it is let go, or the time is up.
  error = WaitForLock(Native(file), flags, timeout_ms);
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kLock, error);
}

bool UnlockFile(FileHandle& file) {
  const int error = CallWithFaults(FileOp::kLock, [&] {
    OVERLAPPED from = At(0);
    return Checked(UnlockFileEx(Native(file), 0, MAXDWORD, MAXDWORD, &from));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kLock, error);
}

bool FileLength(FileHandle& file, std::int64_t& length) {
  LARGE_INTEGER size{};
  const int error =
      CallWithFaults(FileOp::kStat, [&] { return Checked(GetFileSizeEx(Native(file), &size)); });
  if (error != 0) return FileFailed(FileOp::kStat, error);
  length = size.QuadPart;
  return FileSucceeded();
}

bool SeekFile(FileHandle& file, std::int64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = offset;
  const int error = CallWithFaults(FileOp::kSeek, [&] {
    return Checked(SetFilePointerEx(Native(file), to, nullptr, FILE_BEGIN));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSeek, error);
}

int ReadOnce(FileHandle& file, std::span<std::uint8_t> into, std::size_t& got) {
  DWORD count = 0;
  const int error = Checked(
      ReadFile(Native(file), into.data(), static_cast<DWORD>(into.size()), &count, nullptr));
  got = count;
  return error;
}

int WriteOnce(FileHandle& file, std::int64_t offset, std::span<const std::uint8_t> bytes,
              std::size_t& put) {
  // One call for the whole block at its offset, as pwrite does.
  OVERLAPPED where = At(offset);
  DWORD count = 0;
  const int error = Checked(
      WriteFile(Native(file), bytes.data(), static_cast<DWORD>(bytes.size()), &count, &where));
  put = count;
  return error;
}

bool ReserveSpace(FileHandle& file, std::int64_t length, bool& reserved) {
  reserved = false;
  // The allocation grows without the end of file moving; NTFS gives the room
  // back when the handle closes, after the save has written into it.
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = length;
  const int error = CallWithFaults(FileOp::kReserve, [&] {
    return Checked(SetFileInformationByHandle(Native(file), FileAllocationInfo, &allocation,
                                              sizeof allocation));
  });
  if (error == ENOSYS || error == EOPNOTSUPP)
    return FileSucceeded();  // the caller grows the file another way
  if (error != 0) return FileFailed(FileOp::kReserve, error);
  reserved = true;
  return FileSucceeded();
}

// Windows has no limit of a process's own on the size of a file it writes.
bool FileSizeLimit(std::int64_t& limit) {
  const int error = CallWithFaults(FileOp::kLimit, [] { return 0; });
  if (error != 0) return FileFailed(FileOp::kLimit, error);
  limit = INT64_MAX;
  return FileSucceeded();
}

bool TruncateFile(FileHandle& file, std::int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  const int error = CallWithFaults(FileOp::kTruncate, [&] {
    return Checked(SetFileInformationByHandle(Native(file), FileEndOfFileInfo, &end, sizeof end));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kTruncate, error);
}

bool SyncFile(FileHandle& file) {
  const int error =
      CallWithFaults(FileOp::kSync, [&] { return Checked(FlushFileBuffers(Native(file))); });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSync, error);
}

int CloseOnce(FileHandle file) { return Checked(CloseHandle(Native(file))); }

}  // namespace platform
