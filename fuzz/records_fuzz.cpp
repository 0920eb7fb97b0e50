// Fuzz target: arbitrary "lista.dat" contents loaded, sorted and stored by a
// save, then loaded and shown by the best-players screen. The first four bytes
// are the new result's time, the rest the file.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/process_reset.h"
#include "platform/console/console.h"
#include "platform/script/scripted_host.h"
#include "records/best_players.h"
#include "records/records_file.h"
#include "state/game_state.h"
#include "tests/records_tools/records_image.h"

namespace {

using records_image::Bytes;

// Aborting makes the fuzzer report the input as a crash and keep it, whatever the build's assert
// setting.
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// Tells whether the file stops partway through a record that a reader of records_read records
// after position 0 would reach. With ten records and R for RecordSize, 3R + 1 bytes is cut, while
// 3R ends cleanly and 11R + 1 breaks off beyond the last record read. A file of at most R bytes
// holds nothing past position 0 and does not count as cut.
bool CutInsideARecord(std::size_t length, std::size_t records_read) {
  const std::size_t end = RecordSize * (records_read + 1);
  return length > RecordSize && length < end && length % RecordSize != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once per process: mkdtemp fills in the X's in place, and the chdir makes the relative
  // name "lista.dat" land in the scratch directory for every input.
  static const bool in_scratch = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "records-fuzz-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0;
  }();
  Check(in_scratch, "no scratch directory");
  // The time needs four bytes; returning -1 tells libFuzzer to leave the input out of its corpus.
  if (size < 4 || size > 8000) return -1;
  PackedTime time = 0;
  std::memcpy(&time, data, 4);
  const Bytes before(data + 4, data + size);

  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  records_image::WriteFile("lista.dat", before);
  Game.PlayerName = "fuzz";
  Game.ElapsedStamp = time;
  // RunToEnd gives the exit code if the save ended the program, or kRunDidNotEnd if SaveResult
  // returned.
  const int saved = platform::RunToEnd([] { SaveResult(); });
  const Bytes after = records_image::ReadFile("lista.dat").value();
  if (CutInsideARecord(before.size(), TableSlots)) {
    Check(saved == 100, "a cut file was not refused with 100");
    Check(after == before, "a refused file changed");
  } else {
    Check(saved == platform::kRunDidNotEnd, "a whole file was refused");
    Check(records_image::TableFault(after).empty(), "the stored table is not sorted");
    // A save extends a short file to FilledFileLength, even from empty, and never shortens a
    // longer one.
    Check(after.size() == std::max<std::size_t>(before.size(), FilledFileLength),
          "the length is wrong");
    // A file shorter than one record has only its own bytes to compare, and an empty one has none.
    const std::size_t kept = std::min<std::size_t>(before.size(), RecordSize);
    Check(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(kept),
                     after.begin()),
          "position 0 was touched");
    if (before.size() > FilledFileLength) {
      Check(std::equal(before.begin() + FilledFileLength, before.end(),
                       after.begin() + FilledFileLength),
            "bytes from 3120 on were touched");
    }
  }

  // The best-players screen reads ten positions of the same contents and writes nothing.
  ResetProcess();
  // The reset comes before the install and before Game is set, since it clears Game too.
  host.Install();
  // The save may have rewritten the file, so the original contents are put back for the second
  // run.
  records_image::WriteFile("lista.dat", before);
  Game.ShowBestRequested = true;
  ConsoleStartup();
  // Queued before the run so that the screen finds its Enter when it waits for a key.
  host.Key('\r');
  const int shown = platform::RunToEnd([] { ShowBestPlayers(); });
  Check(records_image::ReadFile("lista.dat").value() == before,
        "the best-players screen changed the file");
  // The limit is ShownSlots here, not TableSlots: a cut beyond the positions the screen reads must
  // not be refused.
  if (CutInsideARecord(before.size(), ShownSlots)) {
    Check(shown == 100, "a cut list was not refused with 100");
  } else {
    Check(shown == platform::kRunDidNotEnd, "a whole list was refused");
    // Names are written as they are, controls included, so the screen may have scrolled.
    Check(!Game.ShowBestRequested && !Game.QuitRequested, "the screen did not end with Enter");
  }
  return 0;
}
