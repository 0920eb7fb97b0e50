// The best-players file "lista.dat": load, sort and store of its eleven entries.
#include "records/records_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files/files.h"
#include "platform/runtime/runtime.h"

namespace {

constexpr char RecordsFileName[] = "lista.dat";
// An entry's Time follows its name's length byte and characters.
constexpr std::size_t TimeOffset = 1 + NameCapacity;

// Open only inside SaveResult and the best-players screen.
platform::FileHandle records_file;
// Whether the open made the file: a save that cannot file into it removes it.
bool created_here = false;
constexpr int DefaultLockTimeout_ms = 5000;
int lock_timeout_ms = DefaultLockTimeout_ms;
// How often a save opens the name afresh after finding the file it locked removed.
constexpr int ReopenLimit = 8;

std::int64_t PositionOffset(int position) {
  return static_cast<std::int64_t>(position) * RecordSize;
}

}  // namespace

int RecordsLockTimeout_ms() { return lock_timeout_ms; }
void SetRecordsLockTimeout_ms(int timeout_ms) { lock_timeout_ms = timeout_ms; }

void ResetRecordsFile() {
  // A run that ended in the middle of a save leaves the handle open: drop it,
  // and its lock with it.
  platform::AbandonFile(records_file);
  created_here = false;
  lock_timeout_ms = DefaultLockTimeout_ms;
}

std::string_view NameText(const RecordEntry& entry) {
  return {reinterpret_cast<const char*>(entry.Name.data() + 1), entry.Name[0]};
}

void SetName(RecordEntry& entry, std::string_view name) {
  const std::size_t length = std::min<std::size_t>(name.size(), NameCapacity);
  entry.Name.fill(0);
  entry.Name[0] = static_cast<std::uint8_t>(length);
  std::memcpy(entry.Name.data() + 1, name.data(), length);
}

void EncodeEntry(const RecordEntry& entry, std::span<std::uint8_t, RecordSize> bytes) {
  std::copy(entry.Name.begin(), entry.Name.end(), bytes.begin());
  const auto time = static_cast<std::uint32_t>(entry.Time);
  for (std::size_t i = 0; i < 4; ++i)
    bytes[TimeOffset + i] = static_cast<std::uint8_t>(time >> (8 * i));
}

RecordEntry DecodeEntry(std::span<const std::uint8_t, RecordSize> bytes) {
  RecordEntry entry;
  std::copy_n(bytes.begin(), entry.Name.size(), entry.Name.begin());
  std::uint32_t time = 0;
  for (std::size_t i = 0; i < 4; ++i)
    time |= static_cast<std::uint32_t>(bytes[TimeOffset + i]) << (8 * i);
  entry.Time = static_cast<PackedTime>(time);
  return entry;
}

void OpenRecordsFile() {
  created_here = false;
  // Only a file that is not there is created: one that exists but cannot be
  // opened ends the run untouched, where creating it afresh would empty it.
  if (!platform::OpenExisting(records_file, RecordsFileName) &&
      IoResult == platform::kFileNotFound) {
    platform::CreateNew(records_file, RecordsFileName, created_here);
  }
  IoCheck();
}

void LockRecordsFile(RecordsLock kind) {
  platform::LockFile(
      records_file,
      kind == RecordsLock::kShared ? platform::FileLock::kShared : platform::FileLock::kExclusive,
      lock_timeout_ms);
  IoCheck();
}

void UnlockRecordsFile() {
  platform::UnlockFile(records_file);
  IoCheck();
}

void LoadRecords(RecordTable& table, int count) {
  // The file stays open from here on: reading it again from its start takes a
  // seek, so that the lock taken at the open holds through load and store.
  std::array<std::uint8_t, RecordSize> bytes{};
  for (int position = 1; position <= count; ++position) {
    platform::SeekFile(records_file, PositionOffset(position));
    IoCheck();
    const std::size_t got = platform::ReadBlock(records_file, bytes);
    IoCheck();  // a record cut short by the end of the file ends the run with 100
    // A position wholly beyond the end of the file is an empty entry.
    Position(table, position) = got == 0 ? EmptyEntry : DecodeEntry(bytes);
  }
}

void SortRecords(RecordTable& table) {
  // Deliberate (tie-order): a plain exchange sort with no second key; equal times are
  // never exchanged, yet a run of them behind the new result changes its order.
  for (std::size_t i = 1; i <= TableSlots - 1; ++i) {
    for (std::size_t j = i + 1; j <= TableSlots; ++j) {
      if (table[j].Time < table[i].Time) std::swap(table[i], table[j]);
    }
  }
}

namespace {

// Ends a store that failed, with the failure's number, after putting back
// what the save found: the old table's bytes where the new one may have
// been written in part, the old length, and no file at all where the save
// made it. Best effort: the failure's report is the one that counts.
[[noreturn]] void TakeBackStore(std::int64_t length, std::span<const std::uint8_t> old_table,
                                bool written) {
  const int failure = IoResult;
  if (written) {
    if (!old_table.empty()) platform::WriteAt(records_file, TableOffset, old_table);
    if (length < FilledFileLength) platform::TruncateFile(records_file, length);
  }
  if (created_here) platform::RemoveFile(records_file, RecordsFileName);
  IoResult = failure;
  IoCheck();
  std::abort();  // IoCheck always ends the run on a failure
}

}  // namespace

void StoreRecords(const RecordTable& table) {
  std::array<std::uint8_t, TableBytes> image{};
  for (int position = 1; position <= TableSlots; ++position) {
    EncodeEntry(Position(table, position),
                std::span<std::uint8_t, RecordSize>(image.data() + PositionOffset(position - 1),
                                                    RecordSize));
  }

  std::int64_t length = 0;
  platform::FileLength(records_file, length);
  IoCheck();
  // The old table's bytes as they are now, to put back if the new table
  // cannot be written whole.
  std::array<std::uint8_t, TableBytes> old_image{};
  const auto old_bytes =
      static_cast<std::size_t>(std::clamp<std::int64_t>(length - TableOffset, 0, TableBytes));
  const std::span<const std::uint8_t> old_table(old_image.data(), old_bytes);
  if (old_bytes > 0) {
    platform::SeekFile(records_file, TableOffset);
    IoCheck();
    if (platform::ReadBlock(records_file, std::span<std::uint8_t>(old_image.data(), old_bytes)) !=
            old_bytes &&
        IoResult == 0) {
      IoResult = platform::kReadFault;  // shortened meanwhile by someone who ignores the lock
    }
    IoCheck();
  }

  // The whole table must fit before a byte of it is written: a file-size
  // limit below its end would cut the write short inside an entry.
  std::int64_t limit = 0;
  if (platform::FileSizeLimit(limit) && limit < FilledFileLength)
    IoResult = platform::ErrorNumberFor(platform::FileOp::kWrite, EFBIG);
  if (IoResult != 0) TakeBackStore(length, old_table, false);

  if (length < FilledFileLength) {
    // Room for the whole table first, so that a full disk cannot leave half a
    // record behind (every later game would then end with 100).
    bool reserved = false;
    if (!platform::ReserveSpace(records_file, FilledFileLength, reserved))
      TakeBackStore(length, old_table, false);
    if (!reserved) {
      // A file system that cannot reserve: grow the file with empty entries,
      // which read as the positions beyond the end did, and take the growth
      // back when it fails.
      const int first = std::max(1, static_cast<int>((length + RecordSize - 1) / RecordSize));
      std::array<std::uint8_t, TableBytes> empties{};
      for (int position = first; position <= TableSlots; ++position) {
        EncodeEntry(EmptyEntry, std::span<std::uint8_t, RecordSize>(
                                    empties.data() + PositionOffset(position - first), RecordSize));
      }
      const auto empty_bytes = static_cast<std::size_t>(TableSlots - first + 1) * RecordSize;
      if (!platform::WriteAt(records_file, PositionOffset(first),
                             std::span<const std::uint8_t>(empties.data(), empty_bytes))) {
        TakeBackStore(length, {}, true);
      }
    }
  }
  // One write for positions 1 to 11: a run killed at any moment leaves the old
  // table or the new one, never a mixture. A write that stops short is undone.
  if (!platform::WriteAt(records_file, TableOffset, image)) TakeBackStore(length, old_table, true);
  platform::SyncFile(records_file);
  IoCheck();
}

void CloseRecordsFile() {
  platform::CloseFile(records_file);
  IoCheck();
}

void SaveResult() {
  OpenRecordsFile();
  // Held until the close: a second game saving at the same time waits, and
  // then loads the table with this result in it.
  LockRecordsFile(RecordsLock::kExclusive);
  // A game that could not file into the file it had just made removes it;
  // one that opened that file meanwhile and waited for the lock opens the
  // name afresh, so that its result does not go into a file nobody sees.
  for (int reopened = 0; reopened < ReopenLimit; ++reopened) {
    bool named = false;
    platform::NamesFile(records_file, RecordsFileName, named);
    IoCheck();
    if (named) break;
    CloseRecordsFile();
    OpenRecordsFile();
    LockRecordsFile(RecordsLock::kExclusive);
  }
  RecordTable table;
  table.fill(EmptyEntry);
  LoadRecords(table, TableSlots);
  // Deliberate (eleventh-lost): the new result always replaces slot 11, so the
  // eleventh stored result is lost at every win.
  SetName(table[TableSlots], Game.PlayerName);
  table[TableSlots].Time = Game.ElapsedStamp;
  SortRecords(table);
  StoreRecords(table);
  CloseRecordsFile();
}
