// File images of "lista.dat" for the records tests and trial tools: building
// them, reading them back and checking that a table is whole and sorted.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/records_file.h"

namespace records_image {

using Bytes = std::vector<std::uint8_t>;

inline std::optional<Bytes> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// An entry with a name and a time; filler, when given, fills the name field's
// bytes behind the name, which the game must carry along unread.
inline RecordEntry Entry(std::string_view name, PackedTime time, std::uint8_t filler = 0) {
  RecordEntry entry;
  SetName(entry, name);
  for (std::size_t i = 1 + name.size(); i < entry.Name.size(); ++i) entry.Name[i] = filler;
  entry.Time = time;
  return entry;
}

inline std::array<std::uint8_t, RecordSize> Encoded(const RecordEntry& entry) {
  std::array<std::uint8_t, RecordSize> bytes{};
  EncodeEntry(entry, bytes);
  return bytes;
}

// Position 0 filled with marker bytes, then the entries from position 1 on.
inline Bytes Image(const std::vector<RecordEntry>& entries, std::uint8_t position0 = 0xEE) {
  Bytes bytes(RecordSize, position0);
  for (const RecordEntry& entry : entries) {
    const auto encoded = Encoded(entry);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

inline RecordEntry EntryAt(const Bytes& bytes, int position) {
  const std::size_t offset = static_cast<std::size_t>(position) * RecordSize;
  if (bytes.size() < offset + RecordSize) return EmptyEntry;
  return DecodeEntry(std::span<const std::uint8_t, RecordSize>(bytes.data() + offset, RecordSize));
}

inline bool SameBytes(const RecordEntry& a, const RecordEntry& b) {
  return Encoded(a) == Encoded(b);
}

// What is wrong with a file as a stored table, or empty when nothing is: at
// least 3120 bytes and positions 1 to 11 in ascending order of time.
inline std::string TableFault(const Bytes& bytes) {
  if (bytes.size() < static_cast<std::size_t>(FilledFileLength)) {
    return "only " + std::to_string(bytes.size()) + " bytes";
  }
  for (int position = 2; position <= TableSlots; ++position) {
    if (EntryAt(bytes, position).Time < EntryAt(bytes, position - 1).Time) {
      return "position " + std::to_string(position) + " sorts before position " +
             std::to_string(position - 1);
    }
  }
  return {};
}

}  // namespace records_image
