// The file layer's part shared by every system: the game's error numbers for
// errno values, the names of the operations, the fault hook, and the naming,
// removal, block read, write and close over each back end's single calls.
#include "platform/files/files.h"

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/files/file_backend.h"

int IoResult = 0;

namespace platform {
namespace {

FileFaultHook fault_hook;

}  // namespace

FileFault AskFileFault(FileOp op) { return fault_hook ? fault_hook(op) : FileFault{}; }

bool FileSucceeded() {
  IoResult = 0;
  return true;
}

bool FileFailed(FileOp op, int errno_value) {
  IoResult = ErrorNumberFor(op, errno_value);
  return false;
}

void SetFileFaultHook(FileFaultHook hook) { fault_hook = std::move(hook); }

int ReadWholeFile(const char* name, std::size_t max_bytes, std::vector<std::uint8_t>& bytes) {
  const int saved = IoResult;
  bytes.clear();
  FileHandle file;
  std::int64_t length = 0;
  int failure = 0;
  if (!OpenForReading(file, name)) {
    failure = IoResult;
  } else {
    if (!FileLength(file, length)) {
      failure = IoResult;
    } else if (length < 0 || static_cast<std::uint64_t>(length) > max_bytes) {
      failure = kReadFault;
    } else {
      bytes.resize(static_cast<std::size_t>(length));
      if (ReadBlock(file, bytes) != bytes.size()) failure = IoResult != 0 ? IoResult : kReadFault;
    }
    CloseFile(file);  // only read from: a failing close loses nothing
  }
  if (failure != 0) bytes.clear();
  IoResult = saved;
  return failure;
}

bool NamesFile(FileHandle& file, const char* name, bool& same) {
  const int error = SameFile(file, name, same);
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kStat, error);
}

bool RemoveFile(FileHandle& file, const char* name) {
  bool same = false;
  int error = SameFile(file, name, same);
  // Never another file that took the name meanwhile.
  if (error == 0 && same) error = CallWithFaults(FileOp::kRemove, [&] { return RemoveName(name); });
  if (error == ENOENT) error = 0;
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kRemove, error);
}

std::size_t ReadBlock(FileHandle& file, std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const FileFault fault = AskFileFault(FileOp::kRead);
    if (fault.error == EINTR) continue;
    if (fault.error != 0) {
      FileFailed(FileOp::kRead, fault.error);
      return total;
    }
    std::size_t chunk = buffer.size() - total;
    if (chunk > fault.max_bytes) chunk = fault.max_bytes;
    std::size_t got = 0;
    const int error = ReadOnce(file, buffer.subspan(total, chunk), got);
    if (error == EINTR) continue;
    if (error != 0) {
      FileFailed(FileOp::kRead, error);
      return total;
    }
    if (got == 0) break;
    total += got;
  }
  IoResult = (total == 0 || total == buffer.size()) ? 0 : kReadFault;
  return total;
}

bool WriteAt(FileHandle& file, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  std::size_t total = 0;
  while (total < bytes.size()) {
    const FileFault fault = AskFileFault(FileOp::kWrite);
    if (fault.error == EINTR) continue;
    if (fault.error != 0) return FileFailed(FileOp::kWrite, fault.error);
    std::size_t chunk = bytes.size() - total;
    if (chunk > fault.max_bytes) chunk = fault.max_bytes;
    std::size_t put = 0;
    const int error = WriteOnce(file, offset + static_cast<std::int64_t>(total),
                                bytes.subspan(total, chunk), put);
    if (error == EINTR) continue;
    if (error != 0) return FileFailed(FileOp::kWrite, error);
    if (put == 0) return FileFailed(FileOp::kWrite, ENOSPC);  // no room, and no error said
    total += put;
  }
  return FileSucceeded();
}

bool CloseFile(FileHandle& file) {
  const FileHandle closing = file;
  file.handle = FileHandle::kNoHandle;
  const FileFault fault = AskFileFault(FileOp::kClose);
  // The handle is gone whatever the close says, even when interrupted: never retried.
  const int result = CloseOnce(closing);
  int error = fault.error != 0 ? fault.error : result;
  if (error == EINTR) error = 0;
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kClose, error);
}

void AbandonFile(FileHandle& file) {
  if (file.IsOpen()) CloseOnce(file);
  file.handle = FileHandle::kNoHandle;
}

const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::kOpen:
      return "open";
    case FileOp::kCreate:
      return "create";
    case FileOp::kStat:
      return "stat";
    case FileOp::kLock:
      return "lock";
    case FileOp::kSeek:
      return "seek";
    case FileOp::kRead:
      return "read";
    case FileOp::kReserve:
      return "reserve";
    case FileOp::kWrite:
      return "write";
    case FileOp::kTruncate:
      return "truncate";
    case FileOp::kSync:
      return "sync";
    case FileOp::kClose:
      return "close";
    case FileOp::kLimit:
      return "limit";
    case FileOp::kRemove:
      return "remove";
  }
  return "?";
}

// errno value                                  -> error number
// ENOENT                                       -> 2   file not found
// ENOTDIR, ENAMETOOLONG, ELOOP                 -> 3   path not found
// EMFILE, ENFILE                               -> 4   too many open files
// EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EEXIST,
//   EAGAIN (a lock not granted), EBUSY, ENXIO,
//   ENODEV, ENOLCK                             -> 5   access denied
// EBADF                                        -> 6   invalid handle
// ENOMEM                                       -> 8   not enough memory
// ENOSPC, EDQUOT, EFBIG                        -> 101 write fault (disk full)
// anything else (EIO, ...): 100 for a read, stat or seek; 101 for a write,
// reserve, truncate, sync, close, size limit or removal; 5 for an open,
// create or lock.
int ErrorNumberFor(FileOp op, int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EAGAIN:
    case EBUSY:
    case ENXIO:
    case ENODEV:
    case ENOLCK:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case ENOSPC:
#ifdef EDQUOT  // not every system has quotas
    case EDQUOT:
#endif
    case EFBIG:
      return kWriteFault;
    default:
      break;
  }
  switch (op) {
    case FileOp::kRead:
    case FileOp::kStat:
    case FileOp::kSeek:
      return kReadFault;
    case FileOp::kReserve:
    case FileOp::kWrite:
    case FileOp::kTruncate:
    case FileOp::kSync:
    case FileOp::kClose:
    case FileOp::kLimit:
    case FileOp::kRemove:
      return kWriteFault;
    case FileOp::kOpen:
    case FileOp::kCreate:
    case FileOp::kLock:
      return kAccessDenied;
  }
  return kAccessDenied;
}

}  // namespace platform
