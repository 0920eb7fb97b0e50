// Finding and validating the graphics driver file.
#include "platform/driver_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/unprivileged.h"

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
  const auto driver = platform::LoadDriverFile(Directory());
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
  Write(platform::FormatDriverFile(platform::kStandardDriver));
  std::filesystem::rename(dir_ / "EGAVGA.BGI", dir_ / "egavga.bgi");
  EXPECT_EQ(platform::CheckDriverFile(Directory()), -3);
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
    EXPECT_FALSE(platform::LoadDriverFile(Directory()).has_value()) << c.what;
  }
}

TEST_F(DriverFileTest, NameThatIsNoReadableFileGivesMinusFour) {
  std::filesystem::create_directory(dir_ / "EGAVGA.BGI");
  EXPECT_EQ(platform::CheckDriverFile(Directory()), -4) << "a folder of that name";
  std::filesystem::remove(dir_ / "EGAVGA.BGI");

  std::filesystem::create_symlink("EGAVGA.BGI", dir_ / "EGAVGA.BGI");
  EXPECT_EQ(platform::CheckDriverFile(Directory()), -4) << "a link to itself";
}

TEST_F(DriverFileTest, FileWithoutReadPermissionGivesMinusFour) {
  Write(platform::FormatDriverFile(platform::kStandardDriver));
  std::filesystem::permissions(dir_ / "EGAVGA.BGI", std::filesystem::perms::none);
  // Root reads any file: the check runs as a user whom the permissions bind.
  const auto code =
      test_support::AsUnprivileged([this] { return -platform::CheckDriverFile(Directory()); });
  if (!code) GTEST_SKIP() << "no user other than root to run as";
  EXPECT_EQ(*code, 4) << "no read permission";
}

}  // namespace
