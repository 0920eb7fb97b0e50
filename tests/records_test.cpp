// Tests of "lista.dat": the sort and its tie order, the file byte for byte, its
// failures, and the mends that keep it whole (faults injected at every call).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/process_reset.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/runtime/runtime.h"
#include "platform/script/scripted_host.h"
#include "records/best_players.h"
#include "records/records_file.h"
#include "state/game_state.h"
#include "tests/records_tools/records_image.h"
#include "tests/support/game_run.h"
#include "tests/support/other_open.h"
#ifndef _WIN32
#include "tests/support/unprivileged.h"
#endif

namespace {

using records_image::Bytes;
using records_image::Entry;
using records_image::EntryAt;
using records_image::Image;
using records_image::ReadFile;
using records_image::SameBytes;
using records_image::WriteFile;
#ifndef _WIN32
using test_support::AsUnprivileged;
#endif

constexpr int kSaved = platform::kRunDidNotEnd;  // SaveResult returned: nothing ended the run
const std::string kFile = "lista.dat";

class RecordsFile : public ::testing::Test {
 protected:
  RecordsFile() {
    ResetProcess();
    host.Install();
  }
  ~RecordsFile() override { platform::SetFileFaultHook({}); }

  int Save(std::string_view name, PackedTime time) {
    Game.PlayerName = std::string(name);
    Game.ElapsedStamp = time;
    return platform::RunToEnd([] { SaveResult(); });
  }

  test_support::ScratchDirectory scratch;
  platform::ScriptedHost host;
};

// Ten stored results with a tie of C and D at 30; each entry carries its own
// filler behind its name, so that moved entries can be told byte by byte.
std::vector<RecordEntry> TiedTable() {
  return {Entry("A", 10, 0xA1), Entry("B", 20, 0xB1), Entry("C", 30, 0xC1), Entry("D", 30, 0xD1),
          Entry("E", 40, 0xE1), Entry("F", 50, 0xF1), Entry("G", 60, 0x61), Entry("H", 70, 0x71),
          Entry("I", 80, 0x81), Entry("J", 90, 0x91), Entry("K", 100, 0x11)};
}

struct SortCase {
  const char* what;
  std::vector<RecordEntry> stored;
  PackedTime new_time;
  std::string expected;  // names of positions 1 to 11; N the new result, . an empty entry
};

TEST_F(RecordsFile, SaveSortsWithTheExchangeSortsTieOrder) {
  const SortCase cases[] = {
      {"25 between the ties", TiedTable(), 25, "ABNDCEFGHIJ"},
      {"30 joins the tie last", TiedTable(), 30, "ABCDNEFGHIJ"},
      {"90 ties the tenth", TiedTable(), 90, "ABCDEFGHIJN"},
      {"95 is eleventh", TiedTable(), 95, "ABCDEFGHIJN"},
      {"120 is eleventh", TiedTable(), 120, "ABCDEFGHIJN"},
      {"a negative new time", TiedTable(), -49012, "NABDCEFGHIJ"},
      // Filed before games across midnight were mended: read and sorted as it is.
      {"a stored negative time",
       {Entry("A", 10, 0xA1), Entry("M", -49012, 0x4D)},
       25,
       "MAN........"},
      {"an unsorted file",
       {Entry("X", 50, 1), Entry("Y", 50, 2), Entry("Z", 30, 3)},
       60,
       "ZYXN......."},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes before = Image(c.stored);
    WriteFile(kFile, before);
    ASSERT_EQ(Save("N", c.new_time), kSaved);
    const Bytes after = ReadFile(kFile).value();
    ASSERT_EQ(after.size(), 3120U);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + RecordSize, after.begin()))
        << "position 0 touched";
    for (int position = 1; position <= TableSlots; ++position) {
      const char name = c.expected[static_cast<std::size_t>(position - 1)];
      RecordEntry wanted = EmptyEntry;
      if (name == 'N') {
        wanted = Entry("N", c.new_time);
      } else if (name != '.') {
        for (const RecordEntry& entry : c.stored) {
          if (NameText(entry) == std::string(1, name)) wanted = entry;
        }
      }
      EXPECT_TRUE(SameBytes(EntryAt(after, position), wanted))
          << "position " << position << " holds " << NameText(EntryAt(after, position)) << " "
          << EntryAt(after, position).Time << ", wanted " << name;
    }
  }
}

TEST_F(RecordsFile, FirstSaveCreatesTheFileWithTwelveEntries) {
  ASSERT_EQ(Save("Ana", 14), kSaved);
  const Bytes after = ReadFile(kFile).value();
  ASSERT_EQ(after.size(), 3120U);
  EXPECT_TRUE(SameBytes(EntryAt(after, 1), Entry("Ana", 14)));
  for (int position = 2; position <= TableSlots; ++position) {
    EXPECT_TRUE(SameBytes(EntryAt(after, position), EmptyEntry)) << position;
  }
}

TEST_F(RecordsFile, NamesAreFiledWholeEmptyOrLong) {
  const std::string long_name(255, 'x');
  ASSERT_EQ(Save("", 14), kSaved);
  ASSERT_EQ(Save(long_name, 20), kSaved);
  const Bytes after = ReadFile(kFile).value();
  EXPECT_EQ(NameText(EntryAt(after, 1)), "");
  EXPECT_EQ(EntryAt(after, 1).Time, 14);
  EXPECT_EQ(NameText(EntryAt(after, 2)), long_name);
  EXPECT_EQ(EntryAt(after, 3).Time, EmptyTime);
}

TEST_F(RecordsFile, ShortFileOfWholeEntriesIsExtended) {
  const Bytes before = Image({Entry("A", 10), Entry("B", 20), Entry("C", 30), Entry("D", 40)});
  ASSERT_EQ(before.size(), 1300U);
  WriteFile(kFile, before);
  ASSERT_EQ(Save("N", 35), kSaved);
  const Bytes after = ReadFile(kFile).value();
  ASSERT_EQ(after.size(), 3120U);
  const char* expected[] = {"A", "B", "C", "N", "D"};
  for (int position = 1; position <= 5; ++position)
    EXPECT_EQ(NameText(EntryAt(after, position)), expected[position - 1]);
  for (int position = 6; position <= TableSlots; ++position)
    EXPECT_TRUE(SameBytes(EntryAt(after, position), EmptyEntry));
}

TEST_F(RecordsFile, FileEndingInsideARecordEndsWithCode100AndStaysAsItWas) {
  Bytes before = Image(TiedTable());
  before.resize(3000);
  WriteFile(kFile, before);
  EXPECT_EQ(Save("N", 25), 100);
  EXPECT_EQ(ReadFile(kFile).value(), before);
  EXPECT_NE(platform::ConsoleTranscriptUtf8().find("Runtime error 100 at "), std::string::npos);
}

TEST_F(RecordsFile, BytesFromPosition12OnAreNeverTouched) {
  Bytes before = Image(TiedTable());
  for (int i = 0; i < 880; ++i) before.push_back(static_cast<std::uint8_t>(i * 7));
  WriteFile(kFile, before);
  ASSERT_EQ(Save("N", 25), kSaved);
  const Bytes after = ReadFile(kFile).value();
  ASSERT_EQ(after.size(), 4000U);
  EXPECT_TRUE(std::equal(before.begin() + 3120, before.end(), after.begin() + 3120));
}

// Not on Windows: permissions there are access lists, not modes, and there is no
// other user to run as (Win32Files has the read-only attribute).
#ifndef _WIN32
TEST_F(RecordsFile, ReadOnlyFileEndsWithCode5AndStaysAsItWas) {
  const Bytes before = Image(TiedTable());
  WriteFile(kFile, before);
  ::chmod(kFile.c_str(), 0444);
  ::chmod(scratch.Path().c_str(), 0755);  // nobody must reach the file to be refused by it
  const auto code = AsUnprivileged([this] { return Save("N", 25); });
  if (!code) GTEST_SKIP() << "no user other than root to run as";
  EXPECT_EQ(*code, 5);
  EXPECT_EQ(ReadFile(kFile).value(), before);
}
#endif  // _WIN32

// Every length from 0 to 3120 and some beyond: code 100 with the file as it was
// exactly when the file ends inside a record of positions 1 to 11; otherwise
// the entries found and the new one, sorted, and nothing from 3120 on touched.
TEST_F(RecordsFile, EveryTruncatedLength) {
  std::vector<RecordEntry> stored;
  for (int position = 1; position <= TableSlots; ++position) {
    stored.push_back(Entry(std::string(1, static_cast<char>('a' + position)), 10 * position, 0x5A));
  }
  Bytes full = Image(stored);
  for (int i = 0; i < 1000; ++i) full.push_back(static_cast<std::uint8_t>(i));
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 3120; ++length) lengths.push_back(length);
  for (std::size_t length : {3121U, 3379U, 3380U, 3640U, 4120U}) lengths.push_back(length);

  int failures = 0;
  for (const std::size_t length : lengths) {
    // Each length is a run of its own: a cut file ends it in the middle of the save.
    ResetProcess();
    host.Install();
    const Bytes before(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    WriteFile(kFile, before);
    const int code = Save("new", 55);
    const Bytes after = ReadFile(kFile).value();
    const bool cut = length > 260 && length < 3120 && length % 260 != 0;
    if (cut) {
      if (code != 100 || after != before) ++failures;
      EXPECT_EQ(code, 100) << length;
      EXPECT_EQ(after, before) << length;
      continue;
    }
    std::vector<PackedTime> expected_times;
    const std::size_t whole = length / RecordSize;  // positions 0 to whole-1 are in the file
    for (std::size_t position = 1; position < whole && position <= 10; ++position) {
      expected_times.push_back(stored[position - 1].Time);
    }
    expected_times.push_back(55);
    std::sort(expected_times.begin(), expected_times.end());
    expected_times.resize(TableSlots, EmptyTime);
    bool ok =
        code == kSaved && after.size() == std::max<std::size_t>(length, 3120) &&
        std::equal(before.begin(),
                   before.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(length, 260)),
                   after.begin()) &&
        (length <= 3120 || std::equal(before.begin() + 3120, before.end(), after.begin() + 3120));
    for (int position = 1; ok && position <= TableSlots; ++position) {
      ok = EntryAt(after, position).Time == expected_times[static_cast<std::size_t>(position - 1)];
    }
    if (!ok) ++failures;
    EXPECT_TRUE(ok) << "length " << length << " code " << code << " size " << after.size();
    if (failures > 5) FAIL() << "too many failures";
  }
}

// --- Faults injected at every call of the file layer -----------------------------

enum class FaultPath {
  kSaveNew,
  kSaveFull,
  kSaveShort,
  kSaveShortNoReserve,
  kShowBest,
  kShowBestNew
};

const char* PathName(FaultPath path) {
  switch (path) {
    case FaultPath::kSaveNew:
      return "save, no file";
    case FaultPath::kSaveFull:
      return "save, full file";
    case FaultPath::kSaveShort:
      return "save, 1300 bytes";
    case FaultPath::kSaveShortNoReserve:
      return "save, 1300 bytes, no reservation";
    case FaultPath::kShowBest:
      return "best players";
    case FaultPath::kShowBestNew:
      return "best players, no file";
  }
  return "?";
}

TEST_F(RecordsFile, FaultAtEveryCallEndsWithItsReportAndLeavesOldOrNewTable) {
  const std::vector<FaultPath> paths = {FaultPath::kSaveNew,   FaultPath::kSaveFull,
                                        FaultPath::kSaveShort, FaultPath::kSaveShortNoReserve,
                                        FaultPath::kShowBest,  FaultPath::kShowBestNew};
  const int errors[] = {EIO, ENOSPC, EFBIG, EACCES};
  Bytes full = Image(TiedTable());
  full.insert(full.end(), 100, 0x33);
  const Bytes short_file(full.begin(), full.begin() + 1300);
  int cases = 0;
  int reached = 0;
  for (const FaultPath path : paths) {
    for (int op_index = 0; op_index < platform::kFileOpCount; ++op_index) {
      const auto op = static_cast<platform::FileOp>(op_index);
      for (const int error : errors) {
        for (const bool persistent : {false, true}) {
          SCOPED_TRACE(std::string(PathName(path)) + ", " + platform::FileOpName(op) + " fails " +
                       (persistent ? "always" : "once") + " with " + std::to_string(error));
          ResetProcess();
          host.Install();
          std::filesystem::remove(kFile);
          const bool new_file = path == FaultPath::kSaveNew || path == FaultPath::kShowBestNew;
          const Bytes before = new_file ? Bytes{}
                               : (path == FaultPath::kSaveFull || path == FaultPath::kShowBest)
                                   ? full
                                   : short_file;
          if (!new_file) WriteFile(kFile, before);
          int calls = 0;
          platform::SetFileFaultHook([&](platform::FileOp called) {
            platform::FileFault fault;
            if (called == platform::FileOp::kReserve && path == FaultPath::kSaveShortNoReserve)
              fault.error = EOPNOTSUPP;
            if (called == op && (persistent || calls == 0)) {
              ++calls;
              fault.error = error;
            } else if (called == op) {
              ++calls;
            }
            return fault;
          });
          int code = 0;
          const bool saving = path != FaultPath::kShowBest && path != FaultPath::kShowBestNew;
          if (saving) {
            code = Save("N", 25);
          } else {
            host.Key('\r');
            code = platform::RunToEnd([] { ShowBestPlayers(); });
          }
          platform::SetFileFaultHook({});
          ++cases;
          const Bytes after = ReadFile(kFile).value_or(Bytes{});
          if (calls == 0) {
            EXPECT_EQ(code, kSaved);
          } else {
            ++reached;
            EXPECT_EQ(code, platform::ErrorNumberFor(op, error));
            char report[32];
            std::snprintf(report, sizeof report, "Runtime error %03d at ", code);
            EXPECT_NE(platform::ConsoleTranscriptUtf8().find(report), std::string::npos);
          }
          // The file: as it was, or the valid new table with everything else as it was.
          if (after == before) continue;
          ASSERT_TRUE(saving) << "the best-players screen changed the file";
          EXPECT_EQ(records_image::TableFault(after), "");
          bool filed = false;
          for (int position = 1; position <= TableSlots; ++position)
            filed = filed || NameText(EntryAt(after, position)) == "N";
          EXPECT_TRUE(filed);
          EXPECT_TRUE(std::equal(
              before.begin(),
              before.begin() +
                  std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(before.size()), 260),
              after.begin()));
          if (before.size() > 3120) {
            EXPECT_TRUE(std::equal(before.begin() + 3120, before.end(), after.begin() + 3120));
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 6 * platform::kFileOpCount * 4 * 2);
  EXPECT_GT(reached, cases / 2);
}

TEST_F(RecordsFile, FailedGrowthWithoutReservationIsTakenBack) {
  const Bytes before = Image({Entry("A", 10), Entry("B", 20), Entry("C", 30), Entry("D", 40)});
  WriteFile(kFile, before);
  // The empty entries that grow the file reach the disk only in part.
  int writes = 0;
  platform::SetFileFaultHook([&](platform::FileOp op) {
    platform::FileFault fault;
    if (op == platform::FileOp::kReserve) fault.error = EOPNOTSUPP;
    if (op == platform::FileOp::kWrite && ++writes == 1) fault.max_bytes = 700;
    if (op == platform::FileOp::kWrite && writes == 2) fault.error = ENOSPC;
    return fault;
  });
  EXPECT_EQ(Save("N", 25), 101);
  EXPECT_EQ(ReadFile(kFile).value(), before);
}

// The three files a store meets: none, a short one, a full one.
struct StartingFile {
  const char* what;
  std::optional<Bytes> bytes;  // nullopt: no file
};

std::vector<StartingFile> StartingFiles() {
  const Bytes full = Image(TiedTable());
  return {{"no file", std::nullopt},
          {"1300 bytes", Bytes(full.begin(), full.begin() + 1300)},
          {"a full file", full}};
}

// The file after a save that ended with code: the old one exactly (absent
// when it was) after a failure, the new valid table after success.
void ExpectOldOrNew(const StartingFile& start, int code, bool saved) {
  // The run's end closes its file, as the process's end does: on Windows a
  // removed name goes only then.
  ResetRecordsFile();
  const std::optional<Bytes> after = ReadFile(kFile);
  if (!saved) {
    EXPECT_EQ(code, 101);
    EXPECT_EQ(after.has_value(), start.bytes.has_value()) << "a file was left behind or lost";
    if (after && start.bytes) {
      EXPECT_EQ(*after, *start.bytes);
    }
    return;
  }
  EXPECT_EQ(code, kSaved & 0xFF);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(records_image::TableFault(*after), "");
  bool filed = false;
  for (int position = 1; position <= TableSlots; ++position)
    filed = filed || NameText(EntryAt(*after, position)) == "N";
  EXPECT_TRUE(filed);
}

// Not on Windows: it has no file-size limit, nor fork.
#ifndef _WIN32
TEST_F(RecordsFile, FileSizeLimitBelowTheTableEndsWith101BeforeWriting) {
  for (const StartingFile& start : StartingFiles()) {
    for (const rlim_t limit : {0, 259, 260, 2048, 3119, 3120}) {
      SCOPED_TRACE(std::string(start.what) + ", limit " + std::to_string(limit));
      std::filesystem::remove(kFile);
      if (start.bytes) WriteFile(kFile, *start.bytes);
      // The limit is the process's: set in a child, so the test runner keeps none.
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        const struct rlimit size = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(254);
        // Refused before writing: not a byte goes out under a limit below the table's end.
        platform::SetFileFaultHook([limit](platform::FileOp op) {
          if (op == platform::FileOp::kWrite && limit < 3120) _exit(253);
          return platform::FileFault{};
        });
        _exit(Save("N", 25) & 0xFF);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
      ExpectOldOrNew(start, WEXITSTATUS(status), limit >= 3120);
    }
  }
}
#endif  // _WIN32

TEST_F(RecordsFile, TableWriteCutShortIsUndone) {
  for (const bool reservation : {true, false}) {
    for (const StartingFile& start : StartingFiles()) {
      SCOPED_TRACE(std::string(start.what) + (reservation ? "" : ", no reservation"));
      ResetProcess();
      host.Install();
      std::filesystem::remove(kFile);
      if (start.bytes) WriteFile(kFile, *start.bytes);
      // The table's write gets 1000 bytes out, then the disk fails it; the
      // writes that follow (putting the old bytes back) go through.
      int table_writes = 0;
      bool growing = !reservation && (!start.bytes || start.bytes->size() < 3120);
      platform::SetFileFaultHook([&](platform::FileOp op) {
        platform::FileFault fault;
        if (op == platform::FileOp::kReserve && !reservation) fault.error = EOPNOTSUPP;
        if (op != platform::FileOp::kWrite) return fault;
        if (growing) {  // the empty entries' write comes first, whole
          growing = false;
          return fault;
        }
        ++table_writes;
        if (table_writes == 1) fault.max_bytes = 1000;
        if (table_writes == 2) fault.error = ENOSPC;
        return fault;
      });
      const int code = Save("N", 25);
      platform::SetFileFaultHook({});
      EXPECT_GE(table_writes, 2);
      ExpectOldOrNew(start, code, false);
    }
  }
}

// A game that removes the file it made, while another game that opened it
// waits for its lock: the waiting game files its result under the name.
// Not on Windows: the other game is a forked child found through /proc.
#ifndef _WIN32
TEST_F(RecordsFile, SaveThatFindsItsFileRemovedOpensTheNameAfresh) {
  WriteFile(kFile, {});
  const int other = ::open(kFile.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    ::close(other);  // the lock is the parent's alone
    _exit(Save("N", 25) & 0xFF);
  }
  // Wait until the child holds the file open (it then waits for the lock).
  const std::filesystem::path fds = "/proc/" + std::to_string(child) + "/fd";
  const std::string wanted = std::filesystem::canonical(kFile).string();
  bool holding = false;
  for (int tries = 0; !holding && tries < 500; ++tries) {
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
      holding = holding || std::filesystem::read_symlink(fd.path(), error).string() == wanted;
    }
    if (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(holding) << "the save never opened the file";
  ASSERT_EQ(::unlink(kFile.c_str()), 0);
  ::close(other);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kSaved & 0xFF);
  const std::optional<Bytes> after = ReadFile(kFile);
  ASSERT_TRUE(after.has_value()) << "the result went into the removed file";
  EXPECT_EQ(NameText(EntryAt(*after, 1)), "N");
}
#endif  // _WIN32

TEST_F(RecordsFile, InterruptedAndPartialCallsAreRetriedToTheEnd) {
  const Bytes before = Image(TiedTable());
  WriteFile(kFile, before);
  int calls = 0;
  platform::SetFileFaultHook([&](platform::FileOp) {
    platform::FileFault fault;
    if (++calls % 2 == 1) fault.error = EINTR;
    fault.max_bytes = 7;
    return fault;
  });
  ASSERT_EQ(Save("N", 25), kSaved);
  platform::SetFileFaultHook({});
  const Bytes after = ReadFile(kFile).value();
  EXPECT_EQ(NameText(EntryAt(after, 3)), "N");
  EXPECT_TRUE(SameBytes(EntryAt(after, 11), EntryAt(before, 10)));
}

// --- The file itself: only what is missing is created, only a regular file used --

TEST_F(RecordsFile, ExistingFileThatCannotBeOpenedIsNeverEmptied) {
  const Bytes before = Image(TiedTable());
  WriteFile(kFile, before);
  for (const int error : {EMFILE, EIO, EACCES}) {
    ResetProcess();
    host.Install();
    platform::SetFileFaultHook([&](platform::FileOp op) {
      platform::FileFault fault;
      if (op == platform::FileOp::kOpen) fault.error = error;
      return fault;
    });
    EXPECT_EQ(Save("N", 25), platform::ErrorNumberFor(platform::FileOp::kOpen, error)) << error;
    EXPECT_EQ(ReadFile(kFile).value(), before) << error;
  }
  EXPECT_EQ(platform::ErrorNumberFor(platform::FileOp::kOpen, EMFILE), 4);
}

struct SpecialCase {
  const char* what;
  std::function<void()> make;  // makes "lista.dat" in the current directory
  int code;                    // kSaved: the save works
};

// Not on Windows: FIFOs and links are POSIX files; Win32Files refuses
// Windows' own device names and folders.
#ifndef _WIN32
TEST_F(RecordsFile, SpecialFilesAreRefusedWithoutBlockingOrWriting) {
  const Bytes table = Image(TiedTable());
  WriteFile("valid.dat", table);
  const SpecialCase cases[] = {
      {"a directory", [] { std::filesystem::create_directory(kFile); }, 5},
      {"a FIFO", [] { ::mkfifo(kFile.c_str(), 0644); }, 5},
      {"a link to the null device", [] { std::filesystem::create_symlink("/dev/null", kFile); }, 5},
      {"a dangling link", [] { std::filesystem::create_symlink("missing.dat", kFile); }, 2},
      {"a symbolic link to a valid file",
       [] { std::filesystem::create_symlink("valid.dat", kFile); }, kSaved},
      {"a hard link to a valid file", [] { std::filesystem::create_hard_link("valid.dat", kFile); },
       kSaved},
  };
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProcess();
    host.Install();
    std::filesystem::remove_all(kFile);
    WriteFile("valid.dat", table);
    c.make();
    const auto kind = std::filesystem::symlink_status(kFile).type();
    EXPECT_EQ(Save("N", 25), c.code);
    EXPECT_EQ(std::filesystem::symlink_status(kFile).type(), kind) << "lista.dat was replaced";
    EXPECT_FALSE(std::filesystem::exists("missing.dat"));
    const Bytes valid = ReadFile("valid.dat").value();
    if (c.code == kSaved) {
      EXPECT_EQ(NameText(EntryAt(valid, 3)), "N");
    } else {
      EXPECT_EQ(valid, table);
    }
  }
}
#endif  // _WIN32

TEST_F(RecordsFile, LockHeldElsewhereEndsWithCode5AfterTheLimitAndWritesNothing) {
  const Bytes before = Image(TiedTable());
  WriteFile(kFile, before);
  test_support::OtherOpen other(kFile);
  ASSERT_TRUE(other.Lock(true, true));
  SetRecordsLockTimeout_ms(300);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Save("N", 25), 5);
  const auto waited = std::chrono::steady_clock::now() - started;
  SetRecordsLockTimeout_ms(5000);
  other.Close();
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  EXPECT_EQ(ReadFile(kFile).value(), before);
}

// Not on Windows: a folder's modes and another user, as above.
#ifndef _WIN32
TEST_F(RecordsFile, ReadOnlyDirectoryRefusesOnlyTheCreation) {
  ::chmod(scratch.Path().c_str(), 0555);
  // Writable again at the end, however the test ends, so that the scratch folder
  // can be removed by a user other than root.
  struct WritableAgain {
    const std::filesystem::path& folder;
    ~WritableAgain() { ::chmod(folder.c_str(), 0755); }
  } writable_again{scratch.Path()};
  const auto without_file = AsUnprivileged([this] { return Save("N", 25); });
  if (!without_file) GTEST_SKIP() << "no user other than root to run as";
  EXPECT_EQ(*without_file, 5);
  EXPECT_FALSE(std::filesystem::exists(kFile));
  const auto best_without_file = AsUnprivileged([this] {
    host.Key('\r');
    return platform::RunToEnd([] { ShowBestPlayers(); });
  });
  EXPECT_EQ(best_without_file, 5);
  EXPECT_FALSE(std::filesystem::exists(kFile));

  // The test's own user puts the table in place; unless it is root, it needs the
  // folder writable for that.
  ::chmod(scratch.Path().c_str(), 0755);
  WriteFile(kFile, Image(TiedTable()));
  ::chmod(kFile.c_str(), 0666);  // a file the player may write, in a folder they may not
  ::chmod(scratch.Path().c_str(), 0555);
  EXPECT_EQ(AsUnprivileged([this] { return Save("N", 25); }), kSaved & 0xFF);
  EXPECT_EQ(NameText(EntryAt(ReadFile(kFile).value(), 3)), "N");
  EXPECT_EQ(std::filesystem::directory_iterator(scratch.Path())->path().filename(), kFile)
      << "a stray file was left";
}
#endif  // _WIN32

}  // namespace
