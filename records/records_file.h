// The best-players file "lista.dat": its entries, the table of eleven, and the
// steps that load, sort and store it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "state/game_state.h"

inline constexpr int RecordSize = 260;
inline constexpr int NameCapacity = 255;
// Positions 1 to 11 take part in a save; 1 to 10 are shown.
inline constexpr int TableSlots = 11;
inline constexpr int ShownSlots = 10;
// Bytes 260 to 3119 hold positions 1 to 11.
inline constexpr int TableOffset = RecordSize;
inline constexpr int TableBytes = TableSlots * RecordSize;
inline constexpr int FilledFileLength = TableOffset + TableBytes;

// Deliberate (empty-place): the time of an empty entry sorts behind every real
// result and shows as 31:63:62.
inline constexpr PackedTime EmptyTime = 2147483647;

// One entry, as in the file: Name as a length byte and 255 characters, then Time.
struct RecordEntry {
  std::array<std::uint8_t, 1 + NameCapacity> Name{};  // Name[0] is the length
  PackedTime Time = EmptyTime;
};

// No name and EmptyTime.
inline constexpr RecordEntry EmptyEntry{};

// Slots numbered 1 to 11 as the file's positions are; element 0 is not used.
using RecordTable = std::array<RecordEntry, TableSlots + 1>;

// The entry at position (1 to TableSlots) of a table.
constexpr RecordEntry& Position(RecordTable& table, int position) {
  return table[static_cast<std::size_t>(position)];
}
constexpr const RecordEntry& Position(const RecordTable& table, int position) {
  return table[static_cast<std::size_t>(position)];
}

// The significant characters of an entry's name.
std::string_view NameText(const RecordEntry& entry);
// Sets the name, whole up to 255 characters; the bytes behind it become zero.
void SetName(RecordEntry& entry, std::string_view name);

// The 260 bytes of an entry, field by field, Time little-endian.
void EncodeEntry(const RecordEntry& entry, std::span<std::uint8_t, RecordSize> bytes);
RecordEntry DecodeEntry(std::span<const std::uint8_t, RecordSize> bytes);

enum class RecordsLock { kShared, kExclusive };

// Opens "lista.dat" in the current directory for reading and writing, creating
// it when it does not exist. Ends the run through IoCheck when it cannot.
void OpenRecordsFile();
// Holds the lock until UnlockRecordsFile or the close; ends the run with code 5
// when it is not granted within RecordsLockTimeout_ms.
void LockRecordsFile(RecordsLock kind);
void UnlockRecordsFile();
// Reads positions 1 to count into slots 1 to count; a position wholly beyond
// the end of the file reads as EmptyEntry.
void LoadRecords(RecordTable& table, int count);
// The exchange sort of slots 1 to 11 by Time, smaller first.
void SortRecords(RecordTable& table);
// Writes slots 1 to 11 to positions 1 to 11.
void StoreRecords(const RecordTable& table);
void CloseRecordsFile();

// Files PlayerName and ElapsedStamp of Game in "lista.dat".
void SaveResult();

// How long a save or the best-players screen waits for the file's lock; tests
// shorten it.
int RecordsLockTimeout_ms();
void SetRecordsLockTimeout_ms(int timeout_ms);

// Back to a fresh process (ResetProcess): no file open, the usual lock wait.
void ResetRecordsFile();
