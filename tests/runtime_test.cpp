// Tests of the run-time services: generator, clock seed, end of the run, IoCheck's report.
#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "game/process_reset.h"
#include "platform/base/screen.h"
#include "platform/base/system.h"
#include "platform/console/console.h"
#include "platform/script/scripted_host.h"
#include "tests/support/captured_output.h"
#include "tests/support/text_screen.h"

namespace {

using test_support::Row;

// Checks the run-time services through the globals and calls that a game uses, with a scripted
// host whose clock and ticks the tests set. Each fixture test begins with a reset process, the
// host installed and the console started, so RandomSeed, IoResult and the screen start afresh.
// Code that ends the program is passed to RunToEnd, which hands the exit number back instead of
// ending the test run. The last test stands outside the fixture, because it compares the steady
// clock with the real clocks of Linux.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    host.Install();
    ConsoleStartup();
  }
  platform::ScriptedHost host;
};

// The seed is stepped first and the result is taken from the new seed, so both are checked. With n
// = 1 the product stays below 2^32 whatever the seed, and the result is 0.
TEST_F(RuntimeTest, RandomBelowStepsTheSeedAndScalesItBy64BitProduct) {
  struct Case {
    std::uint32_t seed;
    std::uint16_t n;
    std::uint32_t next_seed;
    std::uint16_t result;
  };
  // next = seed * 134775813 + 1 mod 2^32; result = next * n div 2^32.
  const std::vector<Case> cases = {
      {0, 10, 1, 0},
      {1, 9, 134775814, 0},                   // 134775814 * 9 = 1212982326 < 2^32
      {42, 9, 1365616851, 2},                 // 5660584147 - 2^32; * 9 = 12290551659 = 2.86 * 2^32
      {0xFFFFFFFF, 15, 4160191484, 14},       // -134775813 + 1 mod 2^32; * 15 = 14.53 * 2^32
      {123456789, 65535, 2335298922, 35633},  // the product needs all 64 bits
      {2863311530, 1, 4205116755, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    RandomSeed = c.seed;
    EXPECT_EQ(RandomBelow(c.n), c.result);
    EXPECT_EQ(RandomSeed, c.next_seed);
  }
}

// The seed is (second * 256 + hundredths) * 65536 + hour * 256 + minute. For 23:59:59.99 that is
// 15203 * 65536 + 5947 = 996349755, the largest seed a time of day can give.
TEST_F(RuntimeTest, SeedFromClockPacksSecondsAndHundredthsAboveHoursAndMinutes) {
  struct Case {
    platform::TimeOfDay time;
    std::uint32_t seed;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0}, 0},
      {{13, 45, 30, 99}, (30u * 256 + 99) * 65536 + 13 * 256 + 45},  // 509807917
      {{23, 59, 59, 99}, 996349755},
      {{0, 1, 0, 1}, 65537},
  };
  for (const Case& c : cases) {
    host.SetClock(c.time.hour, c.time.minute, c.time.second, c.time.hundredths);
    SeedRandomFromClock();
    EXPECT_EQ(RandomSeed, c.seed) << c.time.hour << ":" << c.time.minute;
  }
}

TEST_F(RuntimeTest, ReadClockGivesTheHostsTimeOfDay) {
  host.SetClock(9, 8, 7, 65);
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  ReadClock(hour, minute, second, hundredths);
  EXPECT_EQ(hour, 9);
  EXPECT_EQ(minute, 8);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(hundredths, 65);
}

// The second reading must ignore wall_then and add passed_ms to the first one. In the carry case
// 70 ms are 7 hundredths, so 95 becomes 102 and the carry runs through seconds and minutes into
// the hour: 11:00:00.02.
TEST_F(RuntimeTest, SteadyClockReadingIsTheLastReadingMovedOnByTheSteadyClock) {
  using platform::TimeOfDay;
  struct Case {
    const char* name;
    TimeOfDay start;
    TimeOfDay wall_then;  // what the wall clock says at the second reading
    std::uint64_t passed_ms;
    TimeOfDay given;
  };
  const Case cases[] = {
      {"nothing stepped", {10, 15, 20, 0}, {10, 15, 48, 0}, 28'000, {10, 15, 48, 0}},
      {"set back an hour", {2, 30, 10, 0}, {1, 30, 40, 0}, 30'000, {2, 30, 40, 0}},
      {"set on an hour", {1, 20, 0, 0}, {2, 20, 30, 0}, 30'000, {1, 20, 30, 0}},
      {"across midnight", {23, 59, 50, 50}, {0, 0, 10, 50}, 20'000, {0, 0, 10, 50}},
      {"hundredths carry", {10, 59, 59, 95}, {10, 59, 59, 95}, 70, {11, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Installing the host again drops the reading left by the case before; the check after the
    // loop depends on this too.
    host.Install();
    host.SetClock(c.start.hour, c.start.minute, c.start.second, c.start.hundredths);
    // The ticks start away from zero, so a reading that added the whole count instead of the
    // difference would come out 5 seconds late.
    host.SetTicks(5'000);
    TimeOfDay read;
    ReadClock(read.hour, read.minute, read.second, read.hundredths);
    host.SetClock(c.wall_then.hour, c.wall_then.minute, c.wall_then.second, c.wall_then.hundredths);
    host.SetTicks(5'000 + c.passed_ms);
    ReadSteadyClock(read.hour, read.minute, read.second, read.hundredths);
    EXPECT_EQ(read.hour, c.given.hour);
    EXPECT_EQ(read.minute, c.given.minute);
    EXPECT_EQ(read.second, c.given.second);
    EXPECT_EQ(read.hundredths, c.given.hundredths);
  }

  // With no reading before it, it is the wall clock's.
  host.Install();
  host.SetClock(9, 8, 7, 65);
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  ReadSteadyClock(hour, minute, second, hundredths);
  EXPECT_EQ(hour, 9);
  EXPECT_EQ(minute, 8);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(hundredths, 65);
}

TEST_F(RuntimeTest, EndProgramWritesTheLastMessagesToStandardOutputOnlyForAFailure) {
  WriteText(std::string_view("Error de graficas: x"));
  WriteLine();
  // Capturing starts after the text is written, so what is caught comes from EndProgram itself.
  testing::internal::CaptureStdout();
  EXPECT_EQ(platform::RunToEnd([] { EndProgram(2); }), 2);
  // The console's own CR LF, as the old machine's standard output carried it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("Error de graficas: x") + test_support::kCapturedLineEnd);

  testing::internal::CaptureStdout();
  EXPECT_EQ(platform::RunToEnd([] { EndProgram(0); }), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(RuntimeTest, IoCheckPassesWhenTheOperationSucceeded) {
  IoResult = 0;
  // IoCheck returns normally here, which RunToEnd reports as kRunDidNotEnd instead of an exit
  // number.
  EXPECT_EQ(platform::RunToEnd([] { IoCheck(); }), platform::kRunDidNotEnd);
  EXPECT_EQ(Row(1), "");
}

TEST_F(RuntimeTest, IoCheckReportsTheErrorAndEndsWithItsNumber) {
  const std::string location = platform::ErrorLocation(0x2A, "records/records_file.cpp");
  for (const auto& [number, digits] : std::vector<std::pair<int, std::string>>{
           {2, "002"}, {5, "005"}, {100, "100"}, {101, "101"}}) {
    SCOPED_TRACE(number);
    // Every case needs a fresh console: row 1 is compared whole and must hold this case's text
    // alone.
    ResetProcess();
    host.Install();
    ConsoleStartup();
    // Text already on the row shows that the report is appended to it without a line break in
    // between.
    WriteText(std::string_view("x"));
    IoResult = number;
    testing::internal::CaptureStdout();
    EXPECT_EQ(platform::RunToEnd([] { IoCheck(0x2A, "records/records_file.cpp"); }), number);
    const std::string report = "Runtime error " + digits + " at " + location + ".";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "x" + report + test_support::kCapturedLineEnd);
    EXPECT_EQ(Row(1), "x" + report);
    EXPECT_EQ(platform::TheScreen().cursor_row, 1);
    // The error is cleared although the run ended, so a later IoCheck would not report it again.
    EXPECT_EQ(IoResult, 0);
  }
}

TEST_F(RuntimeTest, ErrorLocationNamesTheFilesBaseNameAndTheLine) {
  // The halves are E40C and 292C; E40C xor 292C = CD20.
  EXPECT_EQ(platform::SourceFileTag("a"), 0xCD20);  // FNV-1a("a") = E40C292C, halves xor-ed
  EXPECT_EQ(platform::ErrorLocation(0x1F, "/x/y/a"), "CD20:001F");
  // The line is written as four upper-case hex digits: 300 = 012C.
  EXPECT_EQ(platform::ErrorLocation(300, "records_file.cpp"), "9F57:012C");
  EXPECT_EQ(platform::ErrorLocation(300, "one/records_file.cpp"),
            platform::ErrorLocation(300, "records_file.cpp"));
  EXPECT_NE(platform::SourceFileTag("records_file.cpp"),
            platform::SourceFileTag("best_players.cpp"));
  EXPECT_TRUE(std::regex_match(platform::ErrorLocation(__LINE__, __FILE__),
                               std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
}

}  // namespace

#if defined(__linux__)
// A machine that was suspended has a boot-time clock ahead of its monotonic one;
// shell/clock_suspend.sh runs this in a time namespace that puts it ten days
// ahead, where a game's clock read from the monotonic clock would be found out.
TEST(SteadyClock, CountsTheTimeTheMachineSpentSuspended) {
  const auto read = [](clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  };
  // The boot-time clock is read on both sides of SteadyMs, so the ticks must lie between the two
  // readings. All three count whole milliseconds, hence the comparisons allow equality.
  const std::int64_t before = read(CLOCK_BOOTTIME);
  const auto ticks = static_cast<std::int64_t>(platform::SteadyMs());
  const std::int64_t after = read(CLOCK_BOOTTIME);
  EXPECT_GE(ticks, before);
  EXPECT_LE(ticks, after);
  // The monotonic clock is read last, so without a suspension the printed gap is zero or slightly
  // negative.
  std::printf("boot-time clock ahead of the monotonic one by %lld ms\n",
              static_cast<long long>(before - read(CLOCK_MONOTONIC)));
}
#endif
