// The DOS-like file layer over POSIX descriptors, with its error numbers.
#include "platform/files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

#include "platform/runtime.h"

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace platform {
namespace {

FileFaultHook fault_hook;

FileFault AskHook(FileOp op) { return fault_hook ? fault_hook(op) : FileFault{}; }

bool Succeed() {
  IoResult = 0;
  return true;
}

bool Fail(FileOp op, int errno_value) {
  IoResult = ErrorNumberFor(op, errno_value);
  return false;
}

// A write past the file-size limit would kill the game with SIGXFSZ; ignored,
// the write fails with EFBIG instead and the run ends with its report.
void IgnoreFileSizeSignal() {
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

// Opens with EINTR retried; -1 with errno on failure.
int OpenRetrying(const char* name, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::open(name, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// The lock's time limit: a per-thread timer whose signal interrupts the
// blocked flock. It repeats after the first expiry, so that a signal that
// lands just before flock blocks is followed by another one.
void NoteTimerSignal(int) {}

class LockTimer {
 public:
  explicit LockTimer(int timeout_ms) {
    struct sigaction action {};
    action.sa_handler = NoteTimerSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: flock must come back with EINTR
    installed_ = sigaction(kSignal, &action, &previous_) == 0;
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, kSignal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, &previous_mask_);

    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = kSignal;
    event.sigev_notify_thread_id = static_cast<pid_t>(gettid());
    armed_ = installed_ && timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    if (armed_) {
      struct itimerspec spec {};
      spec.it_value.tv_sec = timeout_ms / 1000;
      spec.it_value.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L;
      if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
      spec.it_interval.tv_nsec = 20 * 1000000L;
      armed_ = timer_settime(timer_, 0, &spec, nullptr) == 0;
    }
  }
  ~LockTimer() {
    if (armed_) timer_delete(timer_);
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
    if (installed_) sigaction(kSignal, &previous_, nullptr);
  }
  LockTimer(const LockTimer&) = delete;
  LockTimer& operator=(const LockTimer&) = delete;
  bool armed() const { return armed_; }

 private:
  static constexpr int kSignal = SIGALRM;
  struct sigaction previous_ {};
  sigset_t previous_mask_{};
  timer_t timer_{};
  bool installed_ = false;
  bool armed_ = false;
};

}  // namespace

const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::kOpen: return "open";
    case FileOp::kCreate: return "create";
    case FileOp::kStat: return "stat";
    case FileOp::kLock: return "lock";
    case FileOp::kSeek: return "seek";
    case FileOp::kRead: return "read";
    case FileOp::kReserve: return "reserve";
    case FileOp::kWrite: return "write";
    case FileOp::kTruncate: return "truncate";
    case FileOp::kSync: return "sync";
    case FileOp::kClose: return "close";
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
// reserve, truncate, sync or close; 5 for an open, create or lock.
int ErrorNumberFor(FileOp op, int errno_value) {
  switch (errno_value) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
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
    case ENOLCK: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kWriteFault;
    default: break;
  }
  switch (op) {
    case FileOp::kRead:
    case FileOp::kStat:
    case FileOp::kSeek: return kReadFault;
    case FileOp::kReserve:
    case FileOp::kWrite:
    case FileOp::kTruncate:
    case FileOp::kSync:
    case FileOp::kClose: return kWriteFault;
    case FileOp::kOpen:
    case FileOp::kCreate:
    case FileOp::kLock: return kAccessDenied;
  }
  return kAccessDenied;
}

bool OpenExisting(FileHandle& file, const char* name) {
  file.fd = -1;
  if (const FileFault fault = AskHook(FileOp::kOpen); fault.error != 0) return Fail(FileOp::kOpen, fault.error);
  // O_NONBLOCK: a FIFO or a device must not hold the game up before it is
  // refused; on a regular file it changes nothing.
  const int fd = OpenRetrying(name, kOpenFlags | O_NONBLOCK, 0);
  if (fd < 0) return Fail(FileOp::kOpen, errno);
  struct stat info {};
  int stat_error = 0;
  if (const FileFault fault = AskHook(FileOp::kStat); fault.error != 0) {
    stat_error = fault.error;
  } else if (::fstat(fd, &info) != 0) {
    stat_error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    stat_error = EACCES;  // only a regular file is ever read or written
  }
  if (stat_error != 0) {
    ::close(fd);
    return Fail(FileOp::kStat, stat_error);
  }
  file.fd = fd;
  return Succeed();
}

bool CreateNew(FileHandle& file, const char* name) {
  file.fd = -1;
  if (const FileFault fault = AskHook(FileOp::kCreate); fault.error != 0) return Fail(FileOp::kCreate, fault.error);
  const int fd = OpenRetrying(name, kOpenFlags | O_CREAT | O_EXCL, 0666);
  if (fd < 0) {
    // Made meanwhile by another game: use it. A dangling link also ends here,
    // and its open then reports the missing file.
    if (errno == EEXIST) return OpenExisting(file, name);
    return Fail(FileOp::kCreate, errno);
  }
  file.fd = fd;
  return Succeed();
}

bool LockFile(FileHandle& file, FileLock kind, int timeout_ms) {
  if (const FileFault fault = AskHook(FileOp::kLock); fault.error != 0) return Fail(FileOp::kLock, fault.error);
  const int operation = kind == FileLock::kShared ? LOCK_SH : LOCK_EX;
  if (::flock(file.fd, operation | LOCK_NB) == 0) return Succeed();
  if (errno != EWOULDBLOCK && errno != EINTR) return Fail(FileOp::kLock, errno);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  LockTimer timer(timeout_ms);
  if (!timer.armed()) return Fail(FileOp::kLock, EAGAIN);
  for (;;) {
    if (::flock(file.fd, operation) == 0) return Succeed();
    if (errno != EINTR) return Fail(FileOp::kLock, errno);
    if (std::chrono::steady_clock::now() >= deadline) return Fail(FileOp::kLock, EAGAIN);
  }
}

bool UnlockFile(FileHandle& file) {
  if (const FileFault fault = AskHook(FileOp::kLock); fault.error != 0) return Fail(FileOp::kLock, fault.error);
  for (;;) {
    if (::flock(file.fd, LOCK_UN) == 0) return Succeed();
    if (errno != EINTR) return Fail(FileOp::kLock, errno);
  }
}

bool FileLength(FileHandle& file, std::int64_t& length) {
  if (const FileFault fault = AskHook(FileOp::kStat); fault.error != 0) return Fail(FileOp::kStat, fault.error);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return Fail(FileOp::kStat, errno);
  length = info.st_size;
  return Succeed();
}

bool SeekFile(FileHandle& file, std::int64_t offset) {
  if (const FileFault fault = AskHook(FileOp::kSeek); fault.error != 0) return Fail(FileOp::kSeek, fault.error);
  if (::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail(FileOp::kSeek, errno);
  return Succeed();
}

std::size_t ReadBlock(FileHandle& file, std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const FileFault fault = AskHook(FileOp::kRead);
    if (fault.error == EINTR) continue;
    if (fault.error != 0) {
      Fail(FileOp::kRead, fault.error);
      return total;
    }
    std::size_t chunk = buffer.size() - total;
    if (chunk > fault.max_bytes) chunk = fault.max_bytes;
    const ssize_t got = ::read(file.fd, buffer.data() + total, chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(FileOp::kRead, errno);
      return total;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  IoResult = (total == 0 || total == buffer.size()) ? 0 : kReadFault;
  return total;
}

bool WriteAt(FileHandle& file, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  IgnoreFileSizeSignal();
  std::size_t total = 0;
  while (total < bytes.size()) {
    const FileFault fault = AskHook(FileOp::kWrite);
    if (fault.error == EINTR) continue;
    if (fault.error != 0) return Fail(FileOp::kWrite, fault.error);
    std::size_t chunk = bytes.size() - total;
    if (chunk > fault.max_bytes) chunk = fault.max_bytes;
    const ssize_t put =
        ::pwrite(file.fd, bytes.data() + total, chunk, static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (put < 0) {
      if (errno == EINTR) continue;
      return Fail(FileOp::kWrite, errno);
    }
    if (put == 0) return Fail(FileOp::kWrite, ENOSPC);
    total += static_cast<std::size_t>(put);
  }
  return Succeed();
}

bool ReserveSpace(FileHandle& file, std::int64_t length, bool& reserved) {
  reserved = false;
  IgnoreFileSizeSignal();
  for (;;) {
    const FileFault fault = AskHook(FileOp::kReserve);
    if (fault.error == EINTR) continue;
    int error = fault.error;
    if (error == 0 && ::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0) error = errno;
    if (error == EINTR) continue;
    if (error == 0) {
      reserved = true;
      return Succeed();
    }
    if (error == EOPNOTSUPP || error == ENOSYS) return Succeed();
    return Fail(FileOp::kReserve, error);
  }
}

bool TruncateFile(FileHandle& file, std::int64_t length) {
  for (;;) {
    const FileFault fault = AskHook(FileOp::kTruncate);
    if (fault.error == EINTR) continue;
    int error = fault.error;
    if (error == 0 && ::ftruncate(file.fd, static_cast<off_t>(length)) != 0) error = errno;
    if (error == EINTR) continue;
    if (error == 0) return Succeed();
    return Fail(FileOp::kTruncate, error);
  }
}

bool SyncFile(FileHandle& file) {
  for (;;) {
    const FileFault fault = AskHook(FileOp::kSync);
    if (fault.error == EINTR) continue;
    int error = fault.error;
    if (error == 0 && ::fsync(file.fd) != 0) error = errno;
    if (error == EINTR) continue;
    if (error == 0) return Succeed();
    return Fail(FileOp::kSync, error);
  }
}

bool CloseFile(FileHandle& file) {
  const int fd = file.fd;
  file.fd = -1;
  const FileFault fault = AskHook(FileOp::kClose);
  // The descriptor is gone whatever close says, even on EINTR: never retried.
  const int result = ::close(fd);
  int error = fault.error != 0 ? fault.error : (result != 0 ? errno : 0);
  if (error == EINTR) error = 0;
  if (error != 0) return Fail(FileOp::kClose, error);
  return Succeed();
}

void SetFileFaultHook(FileFaultHook hook) { fault_hook = std::move(hook); }

}  // namespace platform
