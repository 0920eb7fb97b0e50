// Tests of the Win32 file back end: Windows' refusals and error numbers, names
// through the wide API, and the lock's wait with its limit against another open.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/config.h"
#include "platform/base/system.h"
#include "platform/files/files.h"
#include "platform/runtime/runtime.h"
#include "tests/support/game_run.h"
#include "tests/support/other_open.h"

namespace {

using platform::FileHandle;

class Win32Files : public ::testing::Test {
 protected:
  ~Win32Files() override {
    if (file.IsOpen()) platform::CloseFile(file);
  }
  test_support::ScratchDirectory scratch;
  FileHandle file;
};

// CPU seconds of this process so far (the C library's clock() is wall time here).
double CpuSeconds() {
  FILETIME created{}, ended{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto ticks = [](FILETIME t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

void WriteBytes(const std::filesystem::path& path, std::size_t count) {
  std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

TEST_F(Win32Files, WindowsErrorsAndSpecialNamesGiveTheGamesNumbers) {
  // (A read-only file is no case here: Wine run as root opens it for writing.)
  WriteBytes("plain", 3);
  std::filesystem::create_directory("folder");
  struct Case {
    const char* name;
    bool opens;
    int number;
  };
  const Case cases[] = {
      {"plain", true, 0},   {"missing", false, 2}, {"nofolder/lista.dat", false, 3},
      {"folder", false, 5}, {"NUL", false, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::OpenExisting(file, c.name), c.opens) << c.name;
    EXPECT_EQ(IoResult, c.number) << c.name;
    if (file.IsOpen()) platform::CloseFile(file);
  }
  // Creating in a folder that is not there; over a folder.
  bool created = false;
  EXPECT_FALSE(platform::CreateNew(file, "nofolder/lista.dat", created));
  EXPECT_EQ(IoResult, 3);
  EXPECT_FALSE(platform::CreateNew(file, "folder", created));
  EXPECT_EQ(IoResult, 5);
}

TEST_F(Win32Files, NamesAndTheDriverFolderGoThroughTheWideApi) {
  const std::string folder =
      "A\xC3\xB1o \xC3\xB1"
      "and\xC3\xBA";  // "Año ñandú" in UTF-8
  std::filesystem::create_directory(platform::PathFromUtf8(folder));
  EXPECT_TRUE(std::filesystem::exists(scratch.Path() / L"A\u00F1o \u00F1and\u00FA"));
  const std::string name = folder + "/lista.dat";
  bool created = false;
  ASSERT_TRUE(platform::CreateNew(file, name.c_str(), created));
  EXPECT_TRUE(created);
  ASSERT_TRUE(platform::WriteAt(file, 0, std::array<std::uint8_t, 2>{1, 2}));
  platform::CloseFile(file);
  EXPECT_EQ(std::filesystem::file_size(scratch.Path() / L"A\u00F1o \u00F1and\u00FA" / L"lista.dat"),
            2U);
  ASSERT_TRUE(platform::OpenExisting(file, name.c_str()));

  // The game's own driver folder is bgi/ beside the executable.
  const std::string beside = platform::ExecutableDirectory();
  ASSERT_FALSE(beside.empty());
  EXPECT_TRUE(std::filesystem::exists(platform::PathFromUtf8(beside)));
  ResetDriverDirectory();
  EXPECT_EQ(std::string(DriverDirectory()), beside + "bgi/");
}

TEST_F(Win32Files, LockWaitsUntilLetGoOrTheLimitWithoutSpinning) {
  WriteBytes("data", 1);
  test_support::OtherOpen other("data");
  ASSERT_TRUE(other.Lock(false, true));
  ASSERT_TRUE(platform::OpenExisting(file, "data"));
  // Shared locks share.
  EXPECT_TRUE(platform::LockFile(file, platform::FileLock::kShared, 100));
  ASSERT_TRUE(platform::UnlockFile(file));

  // Held: refused with 5 once the limit has passed, not much later, and the
  // wait costs next to no CPU.
  const double cpu_before = CpuSeconds();
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::LockFile(file, platform::FileLock::kExclusive, 300));
  EXPECT_EQ(IoResult, 5);
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::milliseconds(1500));
  EXPECT_LT(CpuSeconds() - cpu_before, 0.1);

  // Let go meanwhile: granted then, well before the limit; the lock is then
  // this handle's, and the other open cannot take it.
  std::thread letting_go([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    other.Close();
  });
  started = std::chrono::steady_clock::now();
  EXPECT_TRUE(platform::LockFile(file, platform::FileLock::kExclusive, 5000));
  waited = std::chrono::steady_clock::now() - started;
  letting_go.join();
  EXPECT_GE(waited, std::chrono::milliseconds(140));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  test_support::OtherOpen third("data");
  EXPECT_FALSE(third.Lock(false, false));
  ASSERT_TRUE(platform::UnlockFile(file));
  // A grant that came to the attempt given up above is let go by its own
  // thread, a moment later: the lock is free within a second, not at once.
  bool taken = false;
  for (int tries = 0; tries < 100 && !taken; ++tries) {
    taken = third.Lock(false, false);
    if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(taken);
}

}  // namespace
