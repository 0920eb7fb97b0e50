// Finding and validating the graphics driver file.
#include "platform/graphics/driver_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <process.h>  // getpid
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/stroke_font.h"

#ifndef _WIN32
#include "tests/support/unprivileged.h"
#endif

namespace {

class DriverFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("cromadivinata-driver-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_ / "EGAVGA.BGI", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Directory() const { return dir_.string() + "/"; }
  void Write(const std::string& text) const {
    std::ofstream(dir_ / "EGAVGA.BGI", std::ios::binary) << text;
  }

  std::filesystem::path dir_;
};

TEST_F(DriverFileTest, FileWrittenByTheBuildToolIsAccepted) {
  Write(platform::FormatDriverFile(platform::kStandardDriver));
  EXPECT_EQ(platform::CheckDriverFile(Directory()), 0);
  const auto driver =
      platform::ParseDriverFile(platform::FormatDriverFile(platform::kStandardDriver));
  ASSERT_TRUE(driver.has_value());
  EXPECT_EQ(driver->palette, platform::kStandardDriver.palette);
  EXPECT_EQ(driver->palette[6], 0xAA5500u);  // brown, not dark yellow
}

TEST_F(DriverFileTest, TheBuildTreeDriverDirectoryHoldsAValidFile) {
  EXPECT_EQ(platform::CheckDriverFile(CROMADIVINATA_TEST_DRIVER_DIR), 0);
}

TEST_F(DriverFileTest, MissingFileOrDirectoryGivesMinusThree) {
  EXPECT_EQ(platform::CheckDriverFile(Directory()), -3);
  EXPECT_EQ(platform::CheckDriverFile(Directory() + "no-such-folder/"), -3);
#ifndef _WIN32  // Windows' file names ignore case: egavga.bgi is EGAVGA.BGI there
  Write(platform::FormatDriverFile(platform::kStandardDriver));
  std::filesystem::rename(dir_ / "EGAVGA.BGI", dir_ / "egavga.bgi");
  EXPECT_EQ(platform::CheckDriverFile(Directory()), -3);
#endif
}

TEST_F(DriverFileTest, MalformedFilesGiveMinusFour) {
  const std::string good = platform::FormatDriverFile(platform::kStandardDriver);
  const std::string palette_line = good.substr(good.find("palette"));
  const std::string head = good.substr(0, good.find("palette"));
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"last line not ended", good.substr(0, good.size() - 1)},
      {"other signature", "CROMADIVINATA GRAPHICS DRIVER 2" + good.substr(good.find('\n'))},
      {"other driver",
       "CROMADIVINATA GRAPHICS DRIVER 1\ndriver CGA\n" + good.substr(good.find("mode"))},
      {"other mode",
       "CROMADIVINATA GRAPHICS DRIVER 1\ndriver EGAVGA\nmode 640 350 16\n" + palette_line},
      {"fifteen colours", head + palette_line.substr(0, palette_line.rfind(' ')) + "\n"},
      {"bad colour", head + "palette 00000G" + palette_line.substr(14)},
      {"short colour", head + "palette 00000" + palette_line.substr(14)},
      {"extra line", good + "more\n"},
      {"binary junk", std::string("\x7f"
                                  "ELF\0\1\2\n",
                                  8)},
      {"oversized", good + std::string(4000, '\n')},
  };
  for (const Case& c : cases) {
    Write(c.text);
    EXPECT_EQ(platform::CheckDriverFile(Directory()), -4) << c.what;
    EXPECT_FALSE(platform::ParseDriverFile(c.text).has_value()) << c.what;
  }
}

TEST_F(DriverFileTest, NameThatIsNoReadableFileGivesMinusFour) {
  std::filesystem::create_directory(dir_ / "EGAVGA.BGI");
  EXPECT_EQ(platform::CheckDriverFile(Directory()), -4) << "a folder of that name";
  std::filesystem::remove(dir_ / "EGAVGA.BGI");

#ifndef _WIN32  // links need a privilege on Windows
  std::filesystem::create_symlink("EGAVGA.BGI", dir_ / "EGAVGA.BGI");
  EXPECT_EQ(platform::CheckDriverFile(Directory()), -4) << "a link to itself";
#endif
}

// Not on Windows: a file's modes and another user to run as.
#ifndef _WIN32
TEST_F(DriverFileTest, FileWithoutReadPermissionGivesMinusFour) {
  Write(platform::FormatDriverFile(platform::kStandardDriver));
  std::filesystem::permissions(dir_ / "EGAVGA.BGI", std::filesystem::perms::none);
  // Root reads any file: the check runs as a user whom the permissions bind.
  const auto code =
      test_support::AsUnprivileged([this] { return -platform::CheckDriverFile(Directory()); });
  if (!code) GTEST_SKIP() << "no user other than root to run as";
  EXPECT_EQ(*code, 4) << "no read permission";
}
#endif  // _WIN32

// Not on Windows: FIFOs, devices in /dev, fork and alarm are POSIX; Win32Files
// refuses Windows' own device names.
#ifndef _WIN32
// Runs body in a child process that a blocked open cannot hang: its exit
// code, or -1 when it was killed (the alarm after 5 s).
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);
    _exit(body() & 0xFF);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A FIFO (with no writer) or a device in the place of the driver file or a
// font, there from the start or swapped in just as the file is opened.
TEST_F(DriverFileTest, FifoOrDeviceInPlaceIsRefusedWithoutBlocking) {
  const std::string good = platform::FormatDriverFile(platform::kStandardDriver);
  struct Case {
    const char* what;
    bool swapped;  // put in place at the open, after any earlier look at the name
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a FIFO", false, [](const auto& path) { ::mkfifo(path.c_str(), 0644); }},
      {"a FIFO swapped in", true, [](const auto& path) { ::mkfifo(path.c_str(), 0644); }},
      {"a link to a device", false,
       [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
  };
  for (const Case& c : cases) {
    for (const char* name : {"EGAVGA.BGI", "TRIP.CHR"}) {
      SCOPED_TRACE(std::string(c.what) + " as " + name);
      const std::filesystem::path path = dir_ / name;
      std::filesystem::remove(path);
      if (c.swapped) {
        Write(good);  // a valid file until the moment it is opened
        std::filesystem::copy_file(dir_ / "EGAVGA.BGI", dir_ / "TRIP.CHR",
                                   std::filesystem::copy_options::overwrite_existing);
      } else {
        c.make(path);
      }
      const bool driver = std::string(name) == "EGAVGA.BGI";
      const int code = InChild([&] {
        if (c.swapped) {
          platform::SetFileFaultHook([&](platform::FileOp op) {
            if (op == platform::FileOp::kOpen) {
              std::filesystem::remove(path);
              c.make(path);
            }
            return platform::FileFault{};
          });
        }
        if (driver) return platform::CheckDriverFile(Directory()) == -4 ? 0 : 1;
        return platform::StrokeFont::Load(path).has_value() ? 1 : 0;
      });
      EXPECT_EQ(code, 0) << (code < 0 ? "blocked" : "not refused");
      std::filesystem::remove(path);
    }
  }
}
#endif  // _WIN32

TEST_F(DriverFileTest, OpenFailuresThatAreNotTheFilesSayWhatWasShort) {
  Write(platform::FormatDriverFile(platform::kStandardDriver));
  struct Case {
    platform::FileOp op;
    int error;
    std::int16_t code;
  };
  const Case cases[] = {
      {platform::FileOp::kOpen, EMFILE, kGraphicsTooManyFiles},
      {platform::FileOp::kOpen, ENFILE, kGraphicsTooManyFiles},
      {platform::FileOp::kOpen, ENOMEM, -5},
      {platform::FileOp::kOpen, ENOENT, -3},
      {platform::FileOp::kOpen, EACCES, -4},
      {platform::FileOp::kRead, EIO, -4},
  };
  for (const Case& c : cases) {
    platform::SetFileFaultHook([&](platform::FileOp op) {
      platform::FileFault fault;
      if (op == c.op) fault.error = c.error;
      return fault;
    });
    EXPECT_EQ(platform::CheckDriverFile(Directory()), c.code)
        << platform::FileOpName(c.op) << " " << c.error;
  }
  platform::SetFileFaultHook({});
  EXPECT_EQ(platform::CheckDriverFile(Directory()), 0);
  EXPECT_EQ(GraphicsErrorText(kGraphicsTooManyFiles),
            "Too many open files to load driver (EGAVGA.BGI)");
}

// Not on Windows: a descriptor limit of the process (setrlimit) is POSIX.
#ifndef _WIN32
TEST_F(DriverFileTest, NoDescriptorLeftGivesTooManyFiles) {
  Write(platform::FormatDriverFile(platform::kStandardDriver));
  const int code = InChild([&] {
    const struct rlimit few = {64, 64};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) return 10;
    std::vector<int> taken;
    for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
      taken.push_back(fd);
    if (errno != EMFILE || taken.empty()) return 11;
    if (platform::CheckDriverFile(Directory()) != kGraphicsTooManyFiles) return 12;
    ::close(taken.back());  // one descriptor free: the file opens again
    return platform::CheckDriverFile(Directory()) == 0 ? 0 : 13;
  });
  EXPECT_EQ(code, 0);
}
#endif  // _WIN32

}  // namespace
