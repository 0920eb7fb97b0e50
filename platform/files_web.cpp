// The file layer's back end in a browser tab: the program's file system (its
// current folder kept in IndexedDB), Web Locks for the lock between tabs, and
// the sync as the point where a file reaches IndexedDB.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/file_backend.h"
#include "platform/files.h"
#include "platform/runtime.h"

// The browser's side, in web/web_library.js.
extern "C" {
void WebFolderReady();
int WebAcquireLock(const char* name, int exclusive, int timeout_ms);
void WebReleaseLock(const char* name);
int WebStoreFolder();
}

namespace platform {
namespace {

int Descriptor(const FileHandle& file) { return static_cast<int>(file.handle); }

int ErrnoOf(long result) { return result < 0 ? errno : 0; }

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

// The absolute name of each open descriptor, which names its lock and its
// place in IndexedDB.
constexpr int kMaxDescriptors = 64;
std::array<std::string, kMaxDescriptors> names;
std::array<bool, kMaxDescriptors> locked{};

void Remember(int fd, const char* name) {
  if (fd < 0 || fd >= kMaxDescriptors) return;
  std::string absolute;
  if (name[0] != '/') {
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) != nullptr) absolute = folder;
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
  }
  names[static_cast<std::size_t>(fd)] = absolute + name;
}

const char* NameOf(int fd) {
  return fd >= 0 && fd < kMaxDescriptors ? names[static_cast<std::size_t>(fd)].c_str() : "";
}

void Unlock(int fd) {
  if (fd < 0 || fd >= kMaxDescriptors || !locked[static_cast<std::size_t>(fd)]) return;
  WebReleaseLock(NameOf(fd));
  locked[static_cast<std::size_t>(fd)] = false;
}

void Forget(int fd) {
  Unlock(fd);
  if (fd >= 0 && fd < kMaxDescriptors) names[static_cast<std::size_t>(fd)].clear();
}

// Opens name with flags and keeps it only when it is a regular file.
bool OpenRegular(FileHandle& file, const char* name, int flags) {
  file.handle = FileHandle::kNoHandle;
  WebFolderReady();
  int fd = -1;
  if (const int error = CallWithFaults(FileOp::kOpen,
                                       [&] {
                                         fd = ::open(name, flags | O_NONBLOCK);
                                         return ErrnoOf(fd);
                                       });
      error != 0) {
    return FileFailed(FileOp::kOpen, error);
  }
  struct stat info {};
  int error = CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::fstat(fd, &info)); });
  if (error == 0 && !S_ISREG(info.st_mode)) error = EACCES;
  if (error == 0 && fd >= kMaxDescriptors) error = EMFILE;
  if (error != 0) {
    ::close(fd);
    return FileFailed(FileOp::kStat, error);
  }
  Remember(fd, name);
  file.handle = fd;
  return FileSucceeded();
}

// Whether name is, without following a link, the open file itself.
int SameFile(const FileHandle& file, const char* name, bool& same) {
  same = false;
  struct stat open_info {};
  struct stat named {};
  int error =
      CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::fstat(Descriptor(file), &open_info)); });
  if (error == 0)
    error = CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::lstat(name, &named)); });
  if (error == ENOENT) return 0;
  if (error != 0) return error;
  same = S_ISREG(named.st_mode) && named.st_dev == open_info.st_dev &&
         named.st_ino == open_info.st_ino;
  return 0;
}

}  // namespace

bool OpenExisting(FileHandle& file, const char* name) {
  return OpenRegular(file, name, kOpenFlags);
}

bool OpenForReading(FileHandle& file, const char* name) {
  return OpenRegular(file, name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

bool NamesFile(FileHandle& file, const char* name, bool& same) {
  const int error = SameFile(file, name, same);
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kStat, error);
}

bool RemoveFile(FileHandle& file, const char* name) {
  bool same = false;
  int error = SameFile(file, name, same);
  if (error == 0 && same)
    error = CallWithFaults(FileOp::kRemove, [&] { return ErrnoOf(::unlink(name)); });
  if (error == ENOENT) error = 0;
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kRemove, error);
}

bool FileSizeLimit(std::int64_t& limit) {
  // A tab has no limit on a file's size; the quota is met at the sync.
  const int error = CallWithFaults(FileOp::kLimit, [] { return 0; });
  if (error != 0) return FileFailed(FileOp::kLimit, error);
  limit = INT64_MAX;
  return FileSucceeded();
}

bool CreateNew(FileHandle& file, const char* name, bool& created) {
  file.handle = FileHandle::kNoHandle;
  WebFolderReady();
  created = false;
  int fd = -1;
  const int error = CallWithFaults(FileOp::kCreate, [&] {
    fd = ::open(name, kOpenFlags | O_CREAT | O_EXCL, 0666);
    return ErrnoOf(fd);
  });
  if (error == EEXIST) return OpenExisting(file, name);
  if (error != 0) return FileFailed(FileOp::kCreate, error);
  if (fd >= kMaxDescriptors) {
    ::close(fd);
    ::unlink(name);
    return FileFailed(FileOp::kCreate, EMFILE);
  }
  Remember(fd, name);
  file.handle = fd;
  created = true;
  return FileSucceeded();
}

bool LockFile(FileHandle& file, FileLock kind, int timeout_ms) {
  const int fd = Descriptor(file);
  if (fd < 0 || fd >= kMaxDescriptors) return FileFailed(FileOp::kLock, EBADF);
  if (locked[static_cast<std::size_t>(fd)]) return FileSucceeded();
  const int error = CallWithFaults(FileOp::kLock, [&] {
    const bool exclusive = kind == FileLock::kExclusive;
    return WebAcquireLock(NameOf(fd), exclusive ? 1 : 0, timeout_ms) == 0 ? 0 : EAGAIN;
  });
  if (error != 0) return FileFailed(FileOp::kLock, error);
  locked[static_cast<std::size_t>(fd)] = true;
  return FileSucceeded();
}

bool UnlockFile(FileHandle& file) {
  const int error = CallWithFaults(FileOp::kLock, [] { return 0; });
  if (error != 0) return FileFailed(FileOp::kLock, error);
  Unlock(Descriptor(file));
  return FileSucceeded();
}

bool FileLength(FileHandle& file, std::int64_t& length) {
  struct stat info {};
  const int error =
      CallWithFaults(FileOp::kStat, [&] { return ErrnoOf(::fstat(Descriptor(file), &info)); });
  if (error != 0) return FileFailed(FileOp::kStat, error);
  length = info.st_size;
  return FileSucceeded();
}

bool SeekFile(FileHandle& file, std::int64_t offset) {
  const int error = CallWithFaults(FileOp::kSeek, [&] {
    return ErrnoOf(::lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSeek, error);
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
    const ssize_t got = ::read(Descriptor(file), buffer.data() + total, chunk);
    if (got < 0) {
      FileFailed(FileOp::kRead, errno);
      return total;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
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
    const ssize_t put = ::pwrite(Descriptor(file), bytes.data() + total, chunk,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (put < 0) return FileFailed(FileOp::kWrite, errno);
    if (put == 0) return FileFailed(FileOp::kWrite, ENOSPC);
    total += static_cast<std::size_t>(put);
  }
  return FileSucceeded();
}

bool ReserveSpace(FileHandle& file, std::int64_t, bool& reserved) {
  // The folder lives in memory until the sync; the quota is met there, and a
  // sync that does not fit leaves IndexedDB as it was.
  (void)file;
  reserved = false;
  const int error = CallWithFaults(FileOp::kReserve, [] { return 0; });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kReserve, error);
}

bool TruncateFile(FileHandle& file, std::int64_t length) {
  const int error = CallWithFaults(FileOp::kTruncate, [&] {
    return ErrnoOf(::ftruncate(Descriptor(file), static_cast<off_t>(length)));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kTruncate, error);
}

bool SyncFile(FileHandle& file) {
  (void)file;
  const int error = CallWithFaults(FileOp::kSync, [] {
    const int stored = WebStoreFolder();
    return stored == 0 ? 0 : stored == 1 ? ENOSPC : EIO;
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSync, error);
}

bool CloseFile(FileHandle& file) {
  const int fd = Descriptor(file);
  file.handle = FileHandle::kNoHandle;
  const FileFault fault = AskFileFault(FileOp::kClose);
  Forget(fd);
  const int result = ::close(fd);
  int error = fault.error != 0 ? fault.error : (result != 0 ? errno : 0);
  if (error == EINTR) error = 0;
  if (error != 0) return FileFailed(FileOp::kClose, error);
  return FileSucceeded();
}

void AbandonFile(FileHandle& file) {
  if (file.IsOpen()) {
    Forget(Descriptor(file));
    ::close(Descriptor(file));
  }
  file.handle = FileHandle::kNoHandle;
}

}  // namespace platform
