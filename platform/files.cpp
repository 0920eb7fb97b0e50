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

// One system call with the fault hook before it, retried while interrupted.
// Returns 0 or the errno value it failed with.
template <typename SystemCall>
int Call(FileOp op, SystemCall system_call) {
  for (;;) {
    const FileFault fault = AskHook(op);
    if (fault.error == EINTR) continue;
    if (fault.error != 0) return fault.error;
    if (system_call() >= 0) return 0;
    if (errno != EINTR) return errno;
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
      struct itimerspec when {};
      when.it_value.tv_sec = timeout_ms / 1000;
      when.it_value.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L;
      if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
      when.it_interval.tv_nsec = 20 * 1000000L;
      armed_ = timer_settime(timer_, 0, &when, nullptr) == 0;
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
    case EDQUOT:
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
      return kWriteFault;
    case FileOp::kOpen:
    case FileOp::kCreate:
    case FileOp::kLock:
      return kAccessDenied;
  }
  return kAccessDenied;
}

bool OpenExisting(FileHandle& file, const char* name) {
  file.fd = -1;
  // O_NONBLOCK: a FIFO or a device must not hold the game up before it is
  // refused; on a regular file it changes nothing.
  int fd = -1;
  if (const int error =
          Call(FileOp::kOpen, [&] { return fd = ::open(name, kOpenFlags | O_NONBLOCK); });
      error != 0) {
    return Fail(FileOp::kOpen, error);
  }
  struct stat info {};
  int error = Call(FileOp::kStat, [&] { return ::fstat(fd, &info); });
  if (error == 0 && !S_ISREG(info.st_mode))
    error = EACCES;  // only a regular file is ever read or written
  if (error != 0) {
    ::close(fd);
    return Fail(FileOp::kStat, error);
  }
  file.fd = fd;
  return Succeed();
}

bool CreateNew(FileHandle& file, const char* name) {
  file.fd = -1;
  int fd = -1;
  const int error =
      Call(FileOp::kCreate, [&] { return fd = ::open(name, kOpenFlags | O_CREAT | O_EXCL, 0666); });
  // Made meanwhile by another game: use it. A dangling link also ends here,
  // and its open then reports the missing file.
  if (error == EEXIST) return OpenExisting(file, name);
  if (error != 0) return Fail(FileOp::kCreate, error);
  file.fd = fd;
  return Succeed();
}

bool LockFile(FileHandle& file, FileLock kind, int timeout_ms) {
  const int operation = kind == FileLock::kShared ? LOCK_SH : LOCK_EX;
  int error = Call(FileOp::kLock, [&] { return ::flock(file.fd, operation | LOCK_NB); });
  if (error == 0) return Succeed();
  if (error != EWOULDBLOCK) return Fail(FileOp::kLock, error);

  // Held by another game: block until it is let go, or the time is up.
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
  const int error = Call(FileOp::kLock, [&] { return ::flock(file.fd, LOCK_UN); });
  return error == 0 ? Succeed() : Fail(FileOp::kLock, error);
}

bool FileLength(FileHandle& file, std::int64_t& length) {
  struct stat info {};
  const int error = Call(FileOp::kStat, [&] { return ::fstat(file.fd, &info); });
  if (error != 0) return Fail(FileOp::kStat, error);
  length = info.st_size;
  return Succeed();
}

bool SeekFile(FileHandle& file, std::int64_t offset) {
  const int error = Call(FileOp::kSeek, [&] {
    return ::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? -1 : 0;
  });
  return error == 0 ? Succeed() : Fail(FileOp::kSeek, error);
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
    const ssize_t put = ::pwrite(file.fd, bytes.data() + total, chunk,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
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
  const int error = Call(FileOp::kReserve, [&] {
    return ::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
  });
  if (error == EOPNOTSUPP || error == ENOSYS)
    return Succeed();  // the caller grows the file another way
  if (error != 0) return Fail(FileOp::kReserve, error);
  reserved = true;
  return Succeed();
}

bool TruncateFile(FileHandle& file, std::int64_t length) {
  const int error =
      Call(FileOp::kTruncate, [&] { return ::ftruncate(file.fd, static_cast<off_t>(length)); });
  return error == 0 ? Succeed() : Fail(FileOp::kTruncate, error);
}

bool SyncFile(FileHandle& file) {
  const int error = Call(FileOp::kSync, [&] { return ::fsync(file.fd); });
  return error == 0 ? Succeed() : Fail(FileOp::kSync, error);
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

void AbandonFile(FileHandle& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

void SetFileFaultHook(FileFaultHook hook) { fault_hook = std::move(hook); }

}  // namespace platform
