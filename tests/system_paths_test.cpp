// The path services of system.h held to std::filesystem, whose rules they
// follow without it (the browser build leaves that library out).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include "platform/base/system.h"
#include "tests/support/game_run.h"

namespace {

// Under C++20 u8string gives char8_t text, which std::string does not accept directly, so the
// bytes are copied across; "ñ" stays its two UTF-8 bytes.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST(SystemPaths, WholePathIsTheAbsoluteLexicallyNormalPath) {
  // lexically_normal works on the text of a path alone, so the paths listed here need not exist.
  // The relative ones depend on the current directory, which must stay the same for both sides of
  // the comparison.
  test_support::ScratchDirectory scratch;
  for (const char* path : {"lista.dat",
                           "Año ñandú/lista.dat",
                           ".",
                           "./",
                           "..",
                           "../",
                           "../..",
                           "a/..",
                           "a/../",
                           "a/../..",
                           "a/./b",
                           "a/../b",
                           "a/b/..",
                           "a/b/../",
                           "a/b/../..",
                           "a//b///c",
                           "a/.",
                           "a/./.",
                           "a/..b/..",
                           "...",
                           "a/.../..",
                           "../a/..",
                           "/",
                           "//",
                           "//a//b/",
                           "/.",
                           "/..",
                           "/../a",
                           "/a/./",
                           "/a/b/../../..",
                           "/bgi/SANS.CHR",
                           "/x/../y/./z/"}) {
    SCOPED_TRACE(path);
    // The expected text is worked out at run time because it starts with the current directory. On
    // POSIX, "a/b/.." ends as "a/" with its slash kept, "/.." stays "/", and "..." is an ordinary
    // name.
    EXPECT_EQ(platform::WholePath(path),
              Utf8(std::filesystem::absolute(platform::PathFromUtf8(path)).lexically_normal()));
  }
}

TEST(SystemPaths, PathInFolderJoinsAsTheLibraryDoes) {
  for (const auto& [folder, name] :
       std::initializer_list<std::pair<const char*, const char*>>{{"/bgi/", "SANS.CHR"},
                                                                  {"bgi", "TRIP.CHR"},
                                                                  {"/", "a"},
                                                                  {"a//", "b"},
                                                                  {"a", "/b"},
                                                                  {"", "b"},
                                                                  {"a", ""},
                                                                  {"Año/", "ñandú"}}) {
    SCOPED_TRACE(std::string(folder) + " + " + name);
    // The library's operator/ sets the odd cases. On POSIX, "a//" and "b" give "a//b", an absolute
    // "/b" replaces "a", and an empty name leaves "a/".
    EXPECT_EQ(platform::PathInFolder(folder, name),
              Utf8(platform::PathFromUtf8(folder) / platform::PathFromUtf8(name)));
  }
}

TEST(SystemPaths, IsFolderFollowsLinksAndIsFalseForWhatIsNotThere) {
  test_support::ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  { std::ofstream("file") << "x"; }
  std::error_code links_refused;  // a system without symbolic links still checks the rest
  // The error_code overload does not throw, so where links are refused "to-folder" is simply
  // missing and both sides should answer false for it.
  std::filesystem::create_directory_symlink("folder", "to-folder", links_refused);
  std::filesystem::create_symlink("nowhere", "dangling", links_refused);
  for (const char* path :
       {"folder", "folder/", "file", "to-folder", "dangling", "missing", "", "file/x"}) {
    SCOPED_TRACE(path);
    std::error_code error;
    // With an error_code, is_directory returns false for a failed lookup instead of throwing, so
    // each path in the list gets compared.
    EXPECT_EQ(platform::IsFolder(path),
              std::filesystem::is_directory(platform::PathFromUtf8(path), error));
  }
  // The loop would also pass if both sides gave the same wrong answer, so these two lines pin
  // fixed results.
  EXPECT_TRUE(platform::IsFolder("folder"));
  EXPECT_FALSE(platform::IsFolder("file"));
}

}  // namespace
