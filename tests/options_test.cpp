// Tests of the desktop program's command line and the player's data folder.
#include "platform/runtime/options.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::ListPlace;
using platform::ProgramAction;

// Takes the vector by value so that a test can pass a braced list. The views own nothing: the
// strings behind them must outlive the call.
platform::ProgramOptions Parse(std::vector<std::string_view> arguments) {
  return platform::ParseOptions(arguments);
}

// The three results are independent of each other: asking for the version does not undo a place
// given before it, and --menu changes neither the action nor the place.
TEST(Options, EachCommandLineGivesItsActionAndListPlace) {
  struct Case {
    std::vector<std::string_view> arguments;
    ProgramAction action;
    ListPlace place;
    bool from_menu;
  };
  const std::vector<Case> cases = {
      // Every build keeps the list where it is started unless asked otherwise.
      {{}, ProgramAction::kPlay, ListPlace::kCurrentFolder, false},
      {{"--here"}, ProgramAction::kPlay, ListPlace::kCurrentFolder, false},
      {{"--player-folder"}, ProgramAction::kPlay, ListPlace::kPlayerFolder, false},
      // The last of two places counts, as a launcher's choice can be overridden after it.
      {{"--player-folder", "--here"}, ProgramAction::kPlay, ListPlace::kCurrentFolder, false},
      {{"--menu", "--player-folder"}, ProgramAction::kPlay, ListPlace::kPlayerFolder, true},
      {{"--help"}, ProgramAction::kHelp, ListPlace::kCurrentFolder, false},
      {{"--here", "--version"}, ProgramAction::kVersion, ListPlace::kCurrentFolder, false},
  };
  for (const Case& c : cases) {
    const auto options = Parse(c.arguments);
    // Names the row by its first argument only. The empty row needs its own name, as indexing an
    // empty vector is undefined.
    const std::string name = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]);
    EXPECT_EQ(options.action, c.action) << name;
    EXPECT_EQ(options.list_place, c.place) << name;
    EXPECT_EQ(options.from_menu, c.from_menu) << name;
    EXPECT_TRUE(options.error.empty()) << name;
  }
}

// The option is given last, after two others, so this also shows that it leaves the action and the
// menu flag alone.
TEST(Options, AccessibleColoursAreChosenOnlyByTheirOption) {
  EXPECT_FALSE(Parse({}).accessible_colours);
  EXPECT_FALSE(Parse({"--menu", "--here"}).accessible_colours);
  const auto chosen = Parse({"--player-folder", "--menu", "--accessible"});
  EXPECT_EQ(chosen.action, ProgramAction::kPlay);
  EXPECT_TRUE(chosen.accessible_colours);
  EXPECT_TRUE(chosen.from_menu);
  EXPECT_NE(platform::HelpText("cromadivinata").find("Alt+C"), std::string::npos);
}

// Narration and accessible colours are separate flags: one alone does not bring the other, and
// both can be set together.
TEST(Options, NarrationIsChosenOnlyByItsOption) {
  EXPECT_FALSE(Parse({}).narrate);
  EXPECT_FALSE(Parse({"--accessible", "--menu"}).narrate);
  const auto chosen = Parse({"--accessible", "--narrate"});
  EXPECT_EQ(chosen.action, ProgramAction::kPlay);
  EXPECT_TRUE(chosen.narrate);
  EXPECT_TRUE(chosen.accessible_colours);
  EXPECT_NE(platform::HelpText("cromadivinata").find("--narrate"), std::string::npos);
}

// The wrong argument is the last one in each row, which is why back() is the name to look for. An
// option must match whole, so "-h" and "--help=1" fail, and a valid --version does not hide a bad
// argument after it.
TEST(Options, AnythingElseIsAUsageErrorThatNamesIt) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--hlep"}, {"-h"}, {"--help=1"}, {"lista.dat"}, {"--here", "-"}, {"--version", "--x"}};
  for (const auto& arguments : cases) {
    const auto options = Parse(arguments);
    EXPECT_EQ(options.action, ProgramAction::kUsageError) << arguments.back();
    // Built by appending: operator+ on a literal trips a false -Wrestrict of GCC 12.
    std::string quoted = "'";
    // The error must hold the argument in single quotes, as in '--hlep'. That way the lone "-" is
    // not found by chance in some other hyphen of the message.
    quoted.append(arguments.back()).push_back('\'');
    EXPECT_NE(options.error.find(quoted), std::string::npos) << options.error;
  }
}

TEST(Options, HelpNamesEveryOptionTheExitCodesAndTheDefaultPlace) {
  const std::string help = platform::HelpText("cromadivinata");
  for (const char* word : {"--here", "--player-folder", "--menu", "--help", "--version",
                           "lista.dat", "XDG_DATA_HOME", "SIGTERM", "SIGHUP"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // The line break, indent and trailing blank tie a code to the start of its own row, so that "1"
  // is not found inside "71" or "101". The last two, 100 and 101, may stand anywhere.
  for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  64 ", "\n  69 ", "\n  71 ", "\n  73 ",
                           "\n  255 ", "100", "101"}) {
    EXPECT_NE(help.find(code), std::string::npos) << code;
  }
  // The line break is part of the expected text, so rewrapping this sentence of the help means
  // changing it here too.
  EXPECT_NE(help.find("\"lista.dat\" in the folder the game is\nstarted in."), std::string::npos);
  // Every line fits a terminal of 80 columns.
  std::size_t start = 0;
  // The end is the index of the line break, so the difference is the line's length without it, and
  // the next line starts one past it.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  // Every option parses: no row of the table lacks its name in the help, or the reverse.
  for (std::size_t at = help.find("  --"); at != std::string::npos;
       at = help.find("  --", at + 1)) {
    // The name starts after the two blanks and runs to the next blank: for "  --here " found at 0
    // that is 6 characters from index 2. An option in the help therefore needs a blank right after
    // its name.
    const std::string name = help.substr(at + 2, help.find(' ', at + 2) - at - 2);
    EXPECT_NE(Parse({name}).action, ProgramAction::kUsageError) << name;
  }
}

// An absolute XDG_DATA_HOME wins, and then HOME is not needed at all. Unset, empty or relative, it
// gives way to .local/share under HOME, and if HOME is unset or relative too there is no folder.
TEST(Options, PlayerFolderFollowsTheBaseDirectoryRules) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    std::optional<std::string> folder;
  };
  const std::vector<Case> cases = {
      {"/data", "/home/ana", "/data/cromadivinata"},
      {nullptr, "/home/ana", "/home/ana/.local/share/cromadivinata"},
      {"", "/home/ana", "/home/ana/.local/share/cromadivinata"},
      {"relative/data", "/home/ana", "/home/ana/.local/share/cromadivinata"},
      {nullptr, nullptr, std::nullopt},
      {"relative", "also/relative", std::nullopt},
      {"/data", nullptr, "/data/cromadivinata"},
  };
  for (const Case& c : cases) {
    // Unset variables are null pointers, which must not be streamed as text, so the message swaps
    // in "(unset)".
    EXPECT_EQ(platform::PlayerFolder(c.xdg_data_home, c.home), c.folder)
        << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// Not on Windows: the player's own folder is the Linux installed game's, made
// with POSIX modes; the Windows installer starts the game in the player's folder.
#ifndef _WIN32
class EnterFolderTest : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and not
  // a pointer to a literal.
  void SetUp() override {
    char pattern[] = "/tmp/options_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    // The working directory belongs to the whole process and EnterFolder changes it, so it is kept
    // here to be put back.
    previous_ = std::filesystem::current_path();
  }
  void TearDown() override {
    // Leave the scratch folder before deleting it; otherwise the process would stand in a folder
    // that no longer exists, and later tests would start there.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(scratch_);
  }
  std::filesystem::path scratch_;
  std::filesystem::path previous_;
};

TEST_F(EnterFolderTest, MakesMissingFoldersPrivateAndEntersThem) {
  const std::filesystem::path folder = scratch_ / "share" / "cromadivinata";
  // An empty string means success; anything else is the message for the player.
  ASSERT_EQ(platform::EnterFolder(folder.string()), "");
  EXPECT_EQ(std::filesystem::current_path(), folder);
  for (const auto& made : {scratch_ / "share", folder}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions. The parent is checked as well as
    // the last folder, since both were made by the call.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  // A second start finds it and leaves it as it is.
  chmod(folder.c_str(), 0750);
  // The mode was just set to 0750, which differs from the 0700 of a new folder, so a second call
  // that set the mode again would show.
  ASSERT_EQ(platform::EnterFolder(folder.string()), "");
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(EnterFolderTest, AFileInTheWayIsReportedAndTheFolderIsNotEntered) {
  const std::filesystem::path blocker = scratch_ / "share";
  {
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // A plain file stands where the parent folder should be, so the folder below it cannot be made.
  // The working directory must then stay as it was.
  const std::string problem = platform::EnterFolder((blocker / "cromadivinata").string());
  EXPECT_NE(problem.find(blocker.string()), std::string::npos) << problem;
  EXPECT_EQ(std::filesystem::current_path(), previous_);
}

#endif  // _WIN32

}  // namespace
