// The file layer's back end over POSIX descriptors (Linux).
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>

#include "platform/file_backend.h"
#include "platform/files.h"
#include "platform/runtime.h"

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace platform {
namespace {

int Descriptor(const FileHandle& file) { return static_cast<int>(file.handle); }

// 0, or the errno value of a call that returned a negative result.
int ErrnoOf(long result) { return result < 0 ? errno : 0; }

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
  bool Armed() const { return armed_; }

 private:
  static constexpr int kSignal = SIGALRM;
  struct sigaction previous_ {};
  sigset_t previous_mask_{};
  timer_t timer_{};
  bool installed_ = false;
  bool armed_ = false;
};

// Opens name with flags and keeps it only when it is a regular file.
bool OpenRegular(FileHandle& file, const char* name, int flags) {
  file.handle = FileHandle::kNoHandle;
  // O_NONBLOCK: a FIFO or a device must not hold the game up before it is
  // refused; on a regular file it changes nothing.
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
  if (error == 0 && !S_ISREG(info.st_mode))
    error = EACCES;  // only a regular file is ever read or written
  if (error != 0) {
    ::close(fd);
    return FileFailed(FileOp::kStat, error);
  }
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

bool CreateNew(FileHandle& file, const char* name, bool& created) {
  file.handle = FileHandle::kNoHandle;
  created = false;
  int fd = -1;
  const int error = CallWithFaults(FileOp::kCreate, [&] {
    fd = ::open(name, kOpenFlags | O_CREAT | O_EXCL, 0666);
    return ErrnoOf(fd);
  });
  // Made meanwhile by another game: use it. A dangling link also ends here,
  // and its open then reports the missing file.
  if (error == EEXIST) return OpenExisting(file, name);
  if (error != 0) return FileFailed(FileOp::kCreate, error);
  file.handle = fd;
  created = true;
  return FileSucceeded();
}

bool NamesFile(FileHandle& file, const char* name, bool& same) {
  const int error = SameFile(file, name, same);
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kStat, error);
}

bool RemoveFile(FileHandle& file, const char* name) {
  bool same = false;
  int error = SameFile(file, name, same);
  // Never another file that took the name meanwhile.
  if (error == 0 && same)
    error = CallWithFaults(FileOp::kRemove, [&] { return ErrnoOf(::unlink(name)); });
  if (error == ENOENT) error = 0;
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kRemove, error);
}

bool LockFile(FileHandle& file, FileLock kind, int timeout_ms) {
  const int fd = Descriptor(file);
  const int operation = kind == FileLock::kShared ? LOCK_SH : LOCK_EX;
  int error =
      CallWithFaults(FileOp::kLock, [&] { return ErrnoOf(::flock(fd, operation | LOCK_NB)); });
  if (error == 0) return FileSucceeded();
  if (error != EWOULDBLOCK) return FileFailed(FileOp::kLock, error);

  // Held by another game: block until it is let go, or the time is up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  LockTimer timer(timeout_ms);
  if (!timer.Armed()) return FileFailed(FileOp::kLock, EAGAIN);
  for (;;) {
    if (::flock(fd, operation) == 0) return FileSucceeded();
    if (errno != EINTR) return FileFailed(FileOp::kLock, errno);
    if (std::chrono::steady_clock::now() >= deadline) return FileFailed(FileOp::kLock, EAGAIN);
  }
}

bool UnlockFile(FileHandle& file) {
  const int error =
      CallWithFaults(FileOp::kLock, [&] { return ErrnoOf(::flock(Descriptor(file), LOCK_UN)); });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kLock, error);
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
      if (errno == EINTR) continue;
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
  IgnoreFileSizeSignal();
  std::size_t total = 0;
  while (total < bytes.size()) {
    const FileFault fault = AskFileFault(FileOp::kWrite);
    if (fault.error == EINTR) continue;
    if (fault.error != 0) return FileFailed(FileOp::kWrite, fault.error);
    std::size_t chunk = bytes.size() - total;
    if (chunk > fault.max_bytes) chunk = fault.max_bytes;
    const ssize_t put = ::pwrite(Descriptor(file), bytes.data() + total, chunk,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (put < 0) {
      if (errno == EINTR) continue;
      return FileFailed(FileOp::kWrite, errno);
    }
    if (put == 0) return FileFailed(FileOp::kWrite, ENOSPC);
    total += static_cast<std::size_t>(put);
  }
  return FileSucceeded();
}

bool ReserveSpace(FileHandle& file, std::int64_t length, bool& reserved) {
  reserved = false;
  IgnoreFileSizeSignal();
  const int error = CallWithFaults(FileOp::kReserve, [&] {
    return ErrnoOf(
        ::fallocate(Descriptor(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)));
  });
  if (error == EOPNOTSUPP || error == ENOSYS)
    return FileSucceeded();  // the caller grows the file another way
  if (error != 0) return FileFailed(FileOp::kReserve, error);
  reserved = true;
  return FileSucceeded();
}

bool FileSizeLimit(std::int64_t& limit) {
  struct rlimit size {};
  const int error =
      CallWithFaults(FileOp::kLimit, [&] { return ErrnoOf(::getrlimit(RLIMIT_FSIZE, &size)); });
  if (error != 0) return FileFailed(FileOp::kLimit, error);
  limit = size.rlim_cur == RLIM_INFINITY || size.rlim_cur > static_cast<rlim_t>(INT64_MAX)
              ? INT64_MAX
              : static_cast<std::int64_t>(size.rlim_cur);
  return FileSucceeded();
}

bool TruncateFile(FileHandle& file, std::int64_t length) {
  IgnoreFileSizeSignal();
  const int error = CallWithFaults(FileOp::kTruncate, [&] {
    return ErrnoOf(::ftruncate(Descriptor(file), static_cast<off_t>(length)));
  });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kTruncate, error);
}

bool SyncFile(FileHandle& file) {
  const int error =
      CallWithFaults(FileOp::kSync, [&] { return ErrnoOf(::fsync(Descriptor(file))); });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSync, error);
}

bool CloseFile(FileHandle& file) {
  const int fd = Descriptor(file);
  file.handle = FileHandle::kNoHandle;
  const FileFault fault = AskFileFault(FileOp::kClose);
  // The descriptor is gone whatever close says, even on EINTR: never retried.
  const int result = ::close(fd);
  int error = fault.error != 0 ? fault.error : (result != 0 ? errno : 0);
  if (error == EINTR) error = 0;
  if (error != 0) return FileFailed(FileOp::kClose, error);
  return FileSucceeded();
}

void AbandonFile(FileHandle& file) {
  if (file.IsOpen()) ::close(Descriptor(file));
  file.handle = FileHandle::kNoHandle;
}

}  // namespace platform
