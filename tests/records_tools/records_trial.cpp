// Process trials of "lista.dat": saves killed at every call and at random
// moments, and rounds of games saving at once with best-players screens open.
//   records_trial save NAME TIME                 one save, as the game makes it
//   records_trial show HOLD_MS                   the best-players screen, held open
//   records_trial kill-every-call                every file call of a save, killed before it
//   records_trial kill-random RUNS SEED          saves killed at random moments
//   records_trial concurrent ROUNDS WRITERS SEED games winning at once
// Each trial prints its figures and ends with 0 when nothing was lost or torn.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/process_reset.h"
#include "platform/base/host.h"
#include "platform/base/input.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "records/best_players.h"
#include "records/records_file.h"
#include "state/game_state.h"
#include "tests/records_tools/records_image.h"

namespace {

using records_image::Bytes;
using Clock = std::chrono::steady_clock;

// The path is relative, so a trial works in the current directory, and the forked children inherit
// that directory and meet the same file. PutStartFile and Concurrent delete whatever file of this
// name is there, so run the trials in a scratch directory.
const std::string kFile = "lista.dat";

// A host without a window: the real clock, and an Enter key for the
// best-players screen once its hold time is over. Waiting blocks in a sleep.
class TrialHost : public platform::Host {
 public:
  bool HasPointerService() const override { return false; }
  void Present(const platform::Screen&, bool) override {}
  // Posts the key once its time has come and returns at once, so that the caller can read it.
  // Otherwise it sleeps for the caller's timeout, shortened when the key falls due earlier.
  void WaitForInput(int timeout_ms) override {
    const auto now = Clock::now();
    if (enter_at && now >= *enter_at) {
      platform::PostKey({13, 28});
      // Clearing the time makes this a single key press; later waits only sleep.
      enter_at.reset();
      return;
    }
    auto wait = std::chrono::milliseconds(timeout_ms);
    // The cast to milliseconds rounds down, so one is added to wake after the due time and not
    // just before it. With 7.6 ms left and a timeout of 50, the sleep is 7 + 1 = 8 ms.
    if (enter_at)
      wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(*enter_at - now) +
                                std::chrono::milliseconds(1));
    std::this_thread::sleep_for(wait);
  }
  // The time of day stands still at noon; the hold time runs on the steady clock instead.
  platform::TimeOfDay Now() override { return {12, 0, 0, 0}; }
  // Flushes the output by hand because _Exit skips the exit handlers and static destructors, which
  // a forked child shares by copy with its parent.
  [[noreturn]] void EndProcess(int code) override {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  // Empty means that no key is coming. Show sets it in the child process, so the parent's copy
  // stays empty.
  std::optional<Clock::time_point> enter_at;
};

TrialHost host;

// The trials' view of the file calls: counted, one of them killed before it is
// made, and the reservation refused as a file system without it would.
int file_calls = 0;
// Counts from 1, as the hook increments before it compares; 0 therefore kills nothing.
// KillEveryCall sets it inside the child, so each trial starts again from the parent's zeroes.
int kill_before_call = 0;
// PutStartFile sets this in the parent, and the next fork hands it to the child that saves.
bool without_reservation = false;

// Runs in the child before each save or screen. The hook goes in last, so file_calls counts only
// what follows the start-up.
void StartPlatform() {
  ResetProcess();
  platform::SetHost(&host);
  ConsoleStartup();
  platform::SetFileFaultHook([](platform::FileOp op) {
    platform::FileFault fault;
    // SIGKILL cannot be caught, so the process dies here with no destructor run and no buffer
    // written, as it would in a kill from outside.
    if (++file_calls == kill_before_call) raise(SIGKILL);
    if (without_reservation && op == platform::FileOp::kReserve) fault.error = EOPNOTSUPP;
    return fault;
  });
}

// Ends the process with 0 once SaveResult comes back. That says nothing about the file, which the
// parent has to read and check. Callers rely on this never returning.
[[noreturn]] void Save(const std::string& name, PackedTime time) {
  StartPlatform();
  Game.PlayerName = name;
  Game.ElapsedStamp = time;
  SaveResult();
  std::fflush(nullptr);
  std::_Exit(0);
}

// The hold time starts before the screen is opened, so opening it counts towards hold_ms. Status 3
// means that ShowBestPlayers returned with the request still set, which Concurrent counts as a
// fault like any other status but 0.
[[noreturn]] void Show(int hold_ms) {
  StartPlatform();
  Game.ShowBestRequested = true;
  host.enter_at = Clock::now() + std::chrono::milliseconds(hold_ms);
  ShowBestPlayers();
  std::fflush(nullptr);
  std::_Exit(Game.ShowBestRequested ? 3 : 0);
}

// Runs body in a child process; its wait status.
int InChild(const std::function<void()>& body) {
  // fork copies unwritten stdio buffers, so without this flush the parent's pending lines would be
  // printed a second time by the child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The body may end the process itself, as Save does; the exit below serves a body that
    // returns.
    body();
    std::_Exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// --- What a file may hold after a save was cut off ---------------------------

bool CutInsideARecord(std::size_t length) {
  // 3120 is 12 records of 260 bytes: position 0 and the eleven table positions. A length of 1300
  // is 5 whole records and passes, while 1301 is cut. Up to 260 bytes there is no table entry to
  // cut, and from 3120 on the table is complete.
  return length > 260 && length < 3120 && length % 260 != 0;
}

// The table that the game reads from a file: positions 1 to 11 as 260-byte
// images, empty entries where the file ends.
std::vector<std::array<std::uint8_t, RecordSize>> TableOf(const std::optional<Bytes>& bytes) {
  // Always yields eleven images, so a missing file, an empty one and one holding only position 0
  // all compare as equal. A record that the file ends inside counts as empty too.
  std::vector<std::array<std::uint8_t, RecordSize>> table;
  for (int position = 1; position <= TableSlots; ++position) {
    table.push_back(
        records_image::Encoded(bytes ? records_image::EntryAt(*bytes, position) : EmptyEntry));
  }
  return table;
}

// Empty when now is the old file's table or the new one's, with the bytes
// outside positions 1 to 11 as they were; else what is wrong.
std::string OldOrNewFault(const std::optional<Bytes>& now, const std::optional<Bytes>& old_file,
                          const std::optional<Bytes>& new_file) {
  // A missing file is right only when there was none before the save.
  if (!now) return old_file ? "the file is gone" : "";
  if (CutInsideARecord(now->size()))
    return "the file ends inside a record: " + std::to_string(now->size()) + " bytes";
  const auto table = TableOf(now);
  if (table != TableOf(old_file) && table != TableOf(new_file))
    return "neither the old table nor the new one";
  if (old_file) {
    const Bytes& old_bytes = *old_file;
    // This check has to come before the comparisons below, which read as many bytes from the new
    // contents as the old file had.
    if (now->size() < old_bytes.size()) return "the file was shortened";
    if (!std::equal(old_bytes.begin(),
                    old_bytes.begin() +
                        static_cast<std::ptrdiff_t>(std::min<std::size_t>(old_bytes.size(), 260)),
                    now->begin())) {
      return "position 0 was touched";
    }
    // Only the start file of 3620 bytes has such a tail; its last 500 bytes must come through
    // unchanged.
    if (old_bytes.size() > 3120 &&
        !std::equal(old_bytes.begin() + 3120, old_bytes.end(), now->begin() + 3120)) {
      return "bytes from 3120 on were touched";
    }
  }
  return {};
}

// One state of the file before a save: its label for the reports, its contents, with no value for
// no file at all, and whether the reservation call is refused.
struct StartFile {
  const char* what;
  std::optional<Bytes> bytes;
  bool without_reservation = false;
};

std::vector<StartFile> StartFiles() {
  using records_image::Entry;
  std::vector<RecordEntry> ten;
  // Eleven entries with times 10 to 110, which with position 0 make 12 * 260 = 3120 bytes. The
  // trial's result of 25 sorts between 20 and 30, so the old and the new table differ. The filler
  // behind each name shows up in the comparison if a save fails to carry it along.
  for (int i = 1; i <= 11; ++i) ten.push_back(Entry("old" + std::to_string(i), 10 * i, 0x44));
  Bytes full = records_image::Image(ten);
  Bytes longer = full;
  // The added bytes count up and wrap after 255, so a tail that was moved would differ from the
  // old one.
  for (int i = 0; i < 500; ++i) longer.push_back(static_cast<std::uint8_t>(i));
  // 1300 bytes are position 0 and the entries with times 10 to 40.
  const Bytes short_file(full.begin(), full.begin() + 1300);
  return {{"no file", std::nullopt},
          {"1300 bytes", short_file},
          {"1300 bytes, no reservation", short_file, true},
          {"3120 bytes", full},
          {"3620 bytes", longer}};
}

// Has to run in the parent before each fork, since it resets both the file and the refusal flag.
// Removing a file that does not exist is no error here.
void PutStartFile(const StartFile& start) {
  without_reservation = start.without_reservation;
  std::filesystem::remove(kFile);
  if (start.bytes) records_image::WriteFile(kFile, *start.bytes);
}

// The file after an uncut save of the trial's result.
std::optional<Bytes> NewFileFor(const StartFile& start) {
  PutStartFile(start);
  // The kill trials save this same name and time, so this file can serve as their new table.
  const int status = InChild([] { Save("new", 25); });
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return records_image::ReadFile(kFile);
}

// For each start file, one uncut save gives the expected new file, a second one counts the file
// calls, and then the save is repeated with the kill moved on by one call each time. After every
// kill the file must hold the old or the new table.
int KillEveryCall() {
  int trials = 0;
  int faults = 0;
  for (const StartFile& start : StartFiles()) {
    const auto new_file = NewFileFor(start);
    if (!new_file) {
      std::printf("FAIL %s: the uncut save failed\n", start.what);
      return 1;
    }
    // How many file calls a save makes from this start.
    PutStartFile(start);
    const int counted = InChild([] {
      StartPlatform();
      Game.PlayerName = "new";
      Game.ElapsedStamp = 25;
      SaveResult();
      // The count travels back as the exit status, which carries only 0 to 255, so a save has to
      // make fewer than 256 calls.
      std::_Exit(file_calls);
    });
    const int calls = WEXITSTATUS(counted);
    // The extra round, with a kill set one past the last call, must survive. It shows that the
    // count was right and that the kills before it covered every call.
    for (int kill_at = 1; kill_at <= calls + 1; ++kill_at) {
      PutStartFile(start);
      const int status = InChild([kill_at] {
        kill_before_call = kill_at;
        Save("new", 25);
      });
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      if (killed != (kill_at <= calls)) {
        std::printf("FAIL %s, call %d: %s\n", start.what, kill_at,
                    killed ? "killed after the last call" : "not killed");
        ++faults;
      }
      const std::string fault =
          OldOrNewFault(records_image::ReadFile(kFile), start.bytes, new_file);
      if (!fault.empty()) {
        std::printf("FAIL %s, killed before call %d: %s\n", start.what, kill_at, fault.c_str());
        ++faults;
      }
      ++trials;
    }
    std::printf("%s: a save makes %d file calls; killed before each and after the last\n",
                start.what, calls);
  }
  std::printf("kill-every-call: %d trials, %d faults\n", trials, faults);
  return faults == 0 ? 0 : 1;
}

// Works in two phases: it first measures the mean save time for each start file, then kills saves
// after a random delay within that time and sorts the outcomes into old table, new table or fault.
int KillRandom(int runs, unsigned seed) {
  std::mt19937 generator(seed);
  const auto starts = StartFiles();
  std::vector<std::optional<Bytes>> new_files;
  std::vector<double> store_us;
  std::vector<double> written_us;  // until the table has been written, before the sync
  for (const StartFile& start : starts) {
    new_files.push_back(NewFileFor(start));
    if (!new_files.back()) {
      std::printf("FAIL %s: the uncut save failed\n", start.what);
      return 1;
    }
    // How long a save takes from this start, timed inside a fresh process from
    // where the killer thread would start.
    double total_us = 0;
    double written_total_us = 0;
    for (int i = 0; i < 5; ++i) {
      PutStartFile(start);
      // The child's times come back through a pipe, as an exit status is too small for them.
      int timing[2];
      if (pipe(timing) != 0) return 1;
      InChild([&timing] {
        // Static, because the hook below captures nothing and can reach only variables of static
        // duration.
        static Clock::time_point began = Clock::now();
        static double written_us = 0;
        StartPlatform();
        // Replaces the hook set by StartPlatform, so it has to repeat the refusal of the
        // reservation. It neither counts nor kills; it notes the time at a sync, and with several
        // syncs the last one stands.
        platform::SetFileFaultHook([](platform::FileOp op) {
          platform::FileFault fault;
          if (op == platform::FileOp::kSync)
            written_us = std::chrono::duration<double, std::micro>(Clock::now() - began).count();
          if (without_reservation && op == platform::FileOp::kReserve) fault.error = EOPNOTSUPP;
          return fault;
        });
        // This timer is never armed. It is created only so that the measured time includes the
        // same step as a kill run, which creates its timer before saving.
        sigevent event{};
        event.sigev_notify = SIGEV_NONE;
        timer_t timer{};
        timer_create(CLOCK_MONOTONIC, &event, &timer);
        Game.PlayerName = "new";
        Game.ElapsedStamp = 25;
        SaveResult();
        const double us[2] = {
            std::chrono::duration<double, std::micro>(Clock::now() - began).count(), written_us};
        if (write(timing[1], us, sizeof us) != sizeof us) std::_Exit(1);
        std::_Exit(0);
      });
      double us[2] = {};
      if (read(timing[0], us, sizeof us) != sizeof us) return 1;
      close(timing[0]);
      close(timing[1]);
      total_us += us[0];
      written_total_us += us[1];
    }
    store_us.push_back(total_us / 5);
    written_us.push_back(written_total_us / 5);
  }
  int old_tables = 0;
  int new_tables = 0;
  int faults = 0;
  for (int run = 0; run < runs; ++run) {
    // Takes the start files in turn, so the runs are spread evenly over them.
    const std::size_t which = static_cast<std::size_t>(run) % starts.size();
    PutStartFile(starts[which]);
    const auto delay_us =
        static_cast<long>(std::uniform_real_distribution<double>(0, store_us[which])(generator));
    const int status = InChild([delay_us] {
      // A timer of the process delivers the kill itself, to the microsecond.
      sigevent event{};
      event.sigev_notify = SIGEV_SIGNAL;
      event.sigev_signo = SIGKILL;
      timer_t timer{};
      itimerspec when{};
      when.it_value.tv_sec = delay_us / 1000000;
      // A value of zero would disarm the timer, so one nanosecond is added for a delay of 0. A
      // delay of 1234567 us becomes 1 s and 234567001 ns.
      when.it_value.tv_nsec = (delay_us % 1000000) * 1000 + 1;
      if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 ||
          timer_settime(timer, 0, &when, nullptr) != 0) {
        // A status that Save does not use, so the parent can tell a missing timer from a save that
        // finished.
        std::_Exit(9);
      }
      // The save may finish before the timer fires; that run counts as well, and its file is
      // checked like the others.
      Save("new", 25);
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == 9) {
      std::printf("FAIL: no timer for the kill\n");
      return 1;
    }
    const auto now = records_image::ReadFile(kFile);
    const std::string fault = OldOrNewFault(now, starts[which].bytes, new_files[which]);
    if (!fault.empty()) {
      std::printf("FAIL run %d (%s, killed after %ld us): %s\n", run, starts[which].what, delay_us,
                  fault.c_str());
      ++faults;
    } else if (TableOf(now) == TableOf(new_files[which])) {
      ++new_tables;
    } else {
      ++old_tables;
    }
  }
  std::printf(
      "kill-random: %d runs (saves take %.0f to %.0f us, the table written after %.0f to %.0f us), "
      "%d left the old table, %d the new one, %d faults\n",
      runs, *std::min_element(store_us.begin(), store_us.end()),
      *std::max_element(store_us.begin(), store_us.end()),
      *std::min_element(written_us.begin(), written_us.end()),
      *std::max_element(written_us.begin(), written_us.end()), old_tables, new_tables, faults);
  return faults == 0 ? 0 : 1;
}

// Each round forks the writers and up to two screens, holds them at a gate, releases them together
// and then looks for every result in the file. The eleven positions must have room for them all:
// with the five kept entries of an odd round, that means at most six writers.
int Concurrent(int rounds, int writers, unsigned seed) {
  std::mt19937 generator(seed);
  const auto limit = std::chrono::milliseconds(RecordsLockTimeout_ms());
  int faults = 0;
  int screens = 0;
  double slowest_ms = 0;
  for (int round = 0; round < rounds; ++round) {
    // Half the rounds start without a file, so that the games also race to create it.
    std::vector<std::pair<std::string, PackedTime>> expected;
    std::filesystem::remove(kFile);
    // The kept times of 1000 to 1004 lie above the writers' 1 to 900, so new results sort in front
    // and the kept ones have to move without being lost.
    if (round % 2 == 1) {
      std::vector<RecordEntry> stored;
      for (int i = 0; i < 5; ++i)
        stored.push_back(records_image::Entry("kept" + std::to_string(i), 1000 + i));
      records_image::WriteFile(kFile, records_image::Image(stored));
      for (const RecordEntry& entry : stored)
        expected.emplace_back(std::string(NameText(entry)), entry.Time);
    }
    int start_gate[2];
    if (pipe(start_gate) != 0) return 1;
    std::vector<pid_t> children;
    const int readers = static_cast<int>(generator() % 3);
    for (int i = 0; i < writers + readers; ++i) {
      const bool writer = i < writers;
      const std::string name = "r" + std::to_string(round) + "w" + std::to_string(i);
      const auto time = static_cast<PackedTime>(1 + generator() % 900);
      const int hold_ms = static_cast<int>(generator() % 30);
      if (writer) expected.emplace_back(name, time);
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        // Each child must drop its own copy of the write end, or its read would never see the end
        // of the pipe.
        close(start_gate[1]);
        char byte;
        // Nothing is ever written to the gate. The read blocks until the last write end is closed
        // and then returns 0, which ends the loop.
        while (read(start_gate[0], &byte, 1) > 0) {
        }
        // Save does not return, so only the screens reach the next line.
        if (writer) Save(name, time);
        Show(hold_ms);
      }
      children.push_back(child);
    }
    screens += readers;
    close(start_gate[0]);
    alarm(30);  // a deadlock ends the trial
    const auto released = Clock::now();
    // Closes the last write end, which lets all the children go at once.
    close(start_gate[1]);
    // The children are waited for in the order of their start, so the time taken for one may
    // include waiting for an earlier one. It is an upper bound, and it must stay below the lock
    // timeout.
    for (const pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      const double took_ms =
          std::chrono::duration<double, std::milli>(Clock::now() - released).count();
      slowest_ms = std::max(slowest_ms, took_ms);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("FAIL round %d: a game ended with status %d\n", round, status);
        ++faults;
      }
      if (took_ms >= static_cast<double>(limit.count())) {
        std::printf("FAIL round %d: a game took %.0f ms\n", round, took_ms);
        ++faults;
      }
    }
    alarm(0);
    const auto bytes = records_image::ReadFile(kFile);
    if (!bytes || !records_image::TableFault(*bytes).empty()) {
      std::printf("FAIL round %d: %s\n", round,
                  bytes ? records_image::TableFault(*bytes).c_str() : "no file");
      ++faults;
      // Without a whole table there is nothing to search, so the round counts as one fault here
      // and not one for each result.
      continue;
    }
    for (const auto& [name, time] : expected) {
      bool found = false;
      for (int position = 1; position <= TableSlots; ++position) {
        const RecordEntry entry = records_image::EntryAt(*bytes, position);
        // Name and time must match in the same entry. Times may repeat among the writers, but the
        // number in each name tells them apart.
        found = found || (NameText(entry) == name && entry.Time == time);
      }
      if (!found) {
        std::printf("FAIL round %d: the result of %s was lost\n", round, name.c_str());
        ++faults;
      }
    }
  }
  std::printf(
      "concurrent: %d rounds of %d games winning at once, %d best-players screens open, slowest "
      "%.0f ms, %d faults\n",
      rounds, writers, screens, slowest_ms, faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Save and Show end the process themselves, so these two branches need no return. Arguments that
  // match no command fall through to the usage text and status 2.
  if (args.size() == 3 && args[0] == "save")
    Save(args[1], static_cast<PackedTime>(std::stol(args[2])));
  if (args.size() == 2 && args[0] == "show") Show(std::stoi(args[1]));
  if (args.size() == 1 && args[0] == "kill-every-call") return KillEveryCall();
  if (args.size() == 3 && args[0] == "kill-random") {
    return KillRandom(std::stoi(args[1]), static_cast<unsigned>(std::stoul(args[2])));
  }
  if (args.size() == 4 && args[0] == "concurrent") {
    return Concurrent(std::stoi(args[1]), std::stoi(args[2]),
                      static_cast<unsigned>(std::stoul(args[3])));
  }
  std::fprintf(stderr,
               "usage: records_trial save NAME TIME | show HOLD_MS | kill-every-call | kill-random "
               "RUNS SEED |"
               " concurrent ROUNDS WRITERS SEED\n");
  return 2;
}
