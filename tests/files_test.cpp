// Tests of the file layer: its error numbers, what it refuses to open, the
// lock's blocking wait with its limit, reads cut short, retries, reservation.
#include "platform/files/files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "game/process_reset.h"
#include "platform/runtime/runtime.h"
#include "tests/records_tools/records_image.h"
#include "tests/support/game_run.h"
#include "tests/support/wine.h"

namespace {

using platform::FileHandle;
using platform::FileOp;

class Files : public ::testing::Test {
 protected:
  Files() { ResetProcess(); }
  ~Files() override {
    platform::SetFileFaultHook({});
    if (file.IsOpen()) platform::CloseFile(file);
  }
  test_support::ScratchDirectory scratch;
  FileHandle file;
};

TEST(FileErrors, ErrnoValuesMapToTheGamesErrorNumbers) {
  struct Case {
    FileOp op;
    int errno_value;
    int number;
  };
  const Case cases[] = {
      {FileOp::kOpen, ENOENT, 2},   {FileOp::kOpen, ENOTDIR, 3},     {FileOp::kOpen, ELOOP, 3},
      {FileOp::kOpen, EMFILE, 4},   {FileOp::kCreate, ENFILE, 4},    {FileOp::kOpen, EACCES, 5},
      {FileOp::kCreate, EROFS, 5},  {FileOp::kOpen, EISDIR, 5},      {FileOp::kLock, EAGAIN, 5},
      {FileOp::kOpen, EIO, 5},      {FileOp::kRead, EBADF, 6},       {FileOp::kRead, EIO, 100},
      {FileOp::kSeek, EINVAL, 100}, {FileOp::kWrite, EIO, 101},      {FileOp::kWrite, ENOSPC, 101},
      {FileOp::kWrite, EFBIG, 101}, {FileOp::kReserve, ENOSPC, 101}, {FileOp::kSync, EIO, 101},
      {FileOp::kClose, EIO, 101},   {FileOp::kCreate, ENOSPC, 101},  {FileOp::kTruncate, EPERM, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ErrorNumberFor(c.op, c.errno_value), c.number)
        << platform::FileOpName(c.op) << " " << c.errno_value;
  }
#ifdef EDQUOT  // a quota is a disk full; Windows has no such errno value
  EXPECT_EQ(platform::ErrorNumberFor(FileOp::kWrite, EDQUOT), 101);
#endif
}

// Not on Windows: FIFOs, links and /dev are POSIX files; files_win32_test.cpp
// has Windows' own refusals.
#ifndef _WIN32
TEST_F(Files, OnlyARegularFileOpensAndOpeningNeverBlocks) {
  records_image::WriteFile("plain", {1, 2, 3});
  std::filesystem::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);  // no writer: a blocking open would hang here
  std::filesystem::create_symlink("plain", "link");
  std::filesystem::create_symlink("/dev/null", "device");
  std::filesystem::create_symlink("nowhere", "dangling");
  struct Case {
    const char* name;
    bool opens;
    int number;
  };
  const Case cases[] = {{"plain", true, 0},    {"link", true, 0},    {"folder", false, 5},
                        {"fifo", false, 5},    {"device", false, 5}, {"dangling", false, 2},
                        {"missing", false, 2}, {"plain/x", false, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::OpenExisting(file, c.name), c.opens) << c.name;
    EXPECT_EQ(IoResult, c.number) << c.name;
    EXPECT_EQ(file.IsOpen(), c.opens) << c.name;
    if (file.IsOpen()) platform::CloseFile(file);
  }
}
#endif  // _WIN32

TEST_F(Files, CreateMakesOnlyWhatIsMissing) {
  bool created = false;
  ASSERT_TRUE(platform::CreateNew(file, "new", created));
  EXPECT_TRUE(created);
  ASSERT_TRUE(platform::WriteAt(file, 0, std::vector<std::uint8_t>{9, 9, 9}));
  platform::CloseFile(file);
  // Made meanwhile by someone else: opened as it is, never emptied.
  ASSERT_TRUE(platform::CreateNew(file, "new", created));
  EXPECT_FALSE(created);
  std::int64_t length = 0;
  ASSERT_TRUE(platform::FileLength(file, length));
  EXPECT_EQ(length, 3);
  platform::CloseFile(file);
#ifndef _WIN32  // links need a privilege on Windows
  // Through a dangling link nothing is made.
  std::filesystem::create_symlink("target", "dangling");
  EXPECT_FALSE(platform::CreateNew(file, "dangling", created));
  EXPECT_EQ(IoResult, 2);
  EXPECT_FALSE(std::filesystem::exists("target"));
#endif
}

TEST_F(Files, ReadReportsTheEndOfTheFileOrACutRecord) {
  records_image::WriteFile("data", std::vector<std::uint8_t>(300, 7));
  ASSERT_TRUE(platform::OpenExisting(file, "data"));
  std::array<std::uint8_t, 260> block{};
  EXPECT_EQ(platform::ReadBlock(file, block), 260U);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(platform::ReadBlock(file, block), 40U);
  EXPECT_EQ(IoResult, 100);
  EXPECT_EQ(platform::ReadBlock(file, block), 0U);
  EXPECT_EQ(IoResult, 0);
  ASSERT_TRUE(platform::SeekFile(file, 5000));  // beyond the end: no failure, nothing read
  EXPECT_EQ(platform::ReadBlock(file, block), 0U);
  EXPECT_EQ(IoResult, 0);
}

TEST_F(Files, InterruptedAndPartialCallsAreRetried) {
  bool created = false;
  ASSERT_TRUE(platform::CreateNew(file, "data", created));
  int calls = 0;
  platform::SetFileFaultHook([&](FileOp) {
    platform::FileFault fault;
    if (++calls % 3 == 0) fault.error = EINTR;
    fault.max_bytes = 3;
    return fault;
  });
  std::vector<std::uint8_t> bytes(100);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(platform::WriteAt(file, 10, bytes));
  ASSERT_TRUE(platform::SyncFile(file));
  ASSERT_TRUE(platform::SeekFile(file, 10));
  std::vector<std::uint8_t> back(100);
  EXPECT_EQ(platform::ReadBlock(file, back), 100U);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(back, bytes);
  EXPECT_GT(calls, 60);
}

TEST_F(Files, ReservationKeepsTheLength) {
  records_image::WriteFile("data", std::vector<std::uint8_t>(1300, 1));
  ASSERT_TRUE(platform::OpenExisting(file, "data"));
  bool reserved = false;
  ASSERT_TRUE(platform::ReserveSpace(file, 3120, reserved));
  std::int64_t length = 0;
  ASSERT_TRUE(platform::FileLength(file, length));
  EXPECT_EQ(length, 1300);
  EXPECT_EQ(std::filesystem::file_size("data"), 1300U);
}

// Not on Windows: there is no file-size limit there, nor fork.
#ifndef _WIN32
TEST_F(Files, WritePastTheSizeLimitFailsWithoutKillingTheProcess) {
  records_image::WriteFile("data", {});
  ASSERT_TRUE(platform::OpenExisting(file, "data"));
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const struct rlimit size = {100, 100};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(254);
    std::int64_t limit = 0;
    if (!platform::FileSizeLimit(limit) || limit != 100) _exit(253);
    const bool wrote = platform::WriteAt(file, 0, std::vector<std::uint8_t>(200, 1));
    _exit(!wrote && IoResult == 101 ? 0 : 252);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::int64_t limit = 0;
  ASSERT_TRUE(platform::FileSizeLimit(limit));
  EXPECT_EQ(limit, INT64_MAX);
}
#endif  // _WIN32

TEST_F(Files, RemovalTakesOnlyTheOpenFileItself) {
  struct Case {
    const char* what;
    std::function<void()> change;  // what happens to the name after the open
    bool named;                    // the name still names the open file
    bool removed;                  // the name is gone afterwards
  };
  const Case cases[] = {
      {"unchanged", [] {}, true, true},
      {"removed meanwhile", [] { std::filesystem::remove("data"); }, false, true},
      {"replaced by another file",
       [] {
         std::filesystem::rename("data", "old");
         records_image::WriteFile("data", {4});
       },
       false, false},
#ifndef _WIN32  // links need a privilege on Windows
      {"replaced by a link to it",
       [] {
         std::filesystem::rename("data", "old");
         std::filesystem::create_symlink("old", "data");
       },
       false, false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wine reports no removal pending on a file still open, as Windows does.
    if (test_support::UnderWine() && std::string_view(c.what) == "removed meanwhile") continue;
    std::filesystem::remove("data");
    std::filesystem::remove("old");
    records_image::WriteFile("data", {1, 2, 3});
    ASSERT_TRUE(platform::OpenExisting(file, "data"));
    c.change();
    bool named = !c.named;
    ASSERT_TRUE(platform::NamesFile(file, "data", named));
    EXPECT_EQ(named, c.named);
    ASSERT_TRUE(platform::RemoveFile(file, "data"));
    platform::CloseFile(file);  // on Windows the name goes with the last handle
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status("data")), !c.removed);
  }
}

// flock and signals; the Win32 lock has its own test in files_win32_test.cpp.
#ifndef _WIN32
TEST_F(Files, LockWaitsBlockedUntilLetGoOrTheLimit) {
  records_image::WriteFile("data", {0});
  const int other = ::open("data", O_RDWR);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  ASSERT_TRUE(platform::OpenExisting(file, "data"));
  // Shared locks share.
  EXPECT_TRUE(platform::LockFile(file, platform::FileLock::kShared, 100));
  ASSERT_TRUE(platform::UnlockFile(file));

  // Held: refused with 5 once the limit has passed, and not much later.
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::LockFile(file, platform::FileLock::kExclusive, 250));
  EXPECT_EQ(IoResult, 5);
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(245));
  EXPECT_LT(waited, std::chrono::milliseconds(1500));

  // Let go meanwhile: granted then, well before the limit, even when another
  // signal interrupts the wait first.
  struct sigaction note {};
  note.sa_handler = [](int) {};
  sigemptyset(&note.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &note, &previous), 0);  // no SA_RESTART: flock returns EINTR
  const pthread_t waiter = pthread_self();
  std::thread letting_go([other, waiter] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(waiter, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(other);
  });
  started = std::chrono::steady_clock::now();
  EXPECT_TRUE(platform::LockFile(file, platform::FileLock::kExclusive, 5000));
  waited = std::chrono::steady_clock::now() - started;
  letting_go.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_GE(waited, std::chrono::milliseconds(140));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  // The wait used no CPU to speak of: it blocked rather than polled.
  const std::clock_t cpu_before = std::clock();
  const int third = ::open("data", O_RDWR);
  ASSERT_TRUE(platform::UnlockFile(file));
  ASSERT_EQ(::flock(third, LOCK_EX), 0);
  EXPECT_FALSE(platform::LockFile(file, platform::FileLock::kShared, 300));
  EXPECT_LT(static_cast<double>(std::clock() - cpu_before) / CLOCKS_PER_SEC, 0.1);
  ::close(third);
}
#endif  // _WIN32

}  // namespace
