// The file layer's back end on Linux: what it does beyond its plain POSIX
// calls (files_posix_calls.cpp): flock with a time limit,
// space reserved with fallocate, the file-size limit and its signal, fsync.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>

#include "platform/files/file_backend.h"
#include "platform/files/files.h"
#include "platform/files/files_posix_calls.h"

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace platform {
namespace {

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

}  // namespace

// The folder is on a disk, ready at every open.
void AwaitFolder() {}

// Nothing is kept beside a descriptor: the kernel holds its name and its lock.
int KeepDescriptor(int, const char*) { return 0; }
void ForgetDescriptor(int) {}

// A write past the file-size limit would kill the game with SIGXFSZ; ignored,
// the write fails with EFBIG instead and the run ends with its report.
void BeforeGrowing() {
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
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

bool ReserveSpace(FileHandle& file, std::int64_t length, bool& reserved) {
  reserved = false;
  BeforeGrowing();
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

bool SyncFile(FileHandle& file) {
  const int error =
      CallWithFaults(FileOp::kSync, [&] { return ErrnoOf(::fsync(Descriptor(file))); });
  return error == 0 ? FileSucceeded() : FileFailed(FileOp::kSync, error);
}

}  // namespace platform
