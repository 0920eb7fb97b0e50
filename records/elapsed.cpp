// The packed time of day: its arithmetic and the text of a game's time.
#include "records/elapsed.h"

#include <cstdint>
#include <string>

namespace {

// One day in the packed time-of-day half: 24 hours of 2048 units.
constexpr std::int32_t PackedDay = 24 * 2048;

std::uint16_t UpperHalf(PackedTime stamp) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(stamp) >> 16);
}
std::uint16_t LowerHalf(PackedTime stamp) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(stamp) & 0xFFFFU);
}

}  // namespace

PackedTime PackFields(const TimeFields& fields) {
  // Deliberate (packing-adds): the fields are added, not masked, in 16-bit
  // arithmetic that wraps.
  const auto upper =
      static_cast<std::uint16_t>((fields.Year - 1980U) * 512U + fields.Month * 32U + fields.Day);
  const auto lower =
      static_cast<std::uint16_t>(fields.Hour * 2048U + fields.Min * 32U + fields.Sec / 2U);
  return static_cast<PackedTime>((static_cast<std::uint32_t>(upper) << 16) | lower);
}

TimeFields UnpackFields(PackedTime stamp) {
  const std::uint16_t upper = UpperHalf(stamp);
  const std::uint16_t lower = LowerHalf(stamp);
  TimeFields fields;
  fields.Year = static_cast<std::uint16_t>((upper >> 9) + 1980U);
  fields.Month = static_cast<std::uint16_t>((upper >> 5) & 15U);
  fields.Day = static_cast<std::uint16_t>(upper & 31U);
  fields.Hour = static_cast<std::uint16_t>(lower >> 11);
  fields.Min = static_cast<std::uint16_t>((lower >> 5) & 63U);
  fields.Sec = static_cast<std::uint16_t>((lower & 31U) * 2U);
  return fields;
}

std::string TimeText(const TimeFields& fields) {
  return std::to_string(fields.Hour) + ":" + std::to_string(fields.Min) + ":" +
         std::to_string(fields.Sec);
}

std::string FormatElapsed() {
  Game.StartStamp = PackFields(Game.StartTime);
  Game.EndStamp = PackFields(Game.EndTime);
  // Deliberate (packed-difference): the time is a difference of packed fields, not of
  // seconds, so a borrow from the minute shows 4 extra seconds and one from the hour 4
  // extra minutes.
  auto elapsed =
      static_cast<std::uint32_t>(Game.EndStamp) - static_cast<std::uint32_t>(Game.StartStamp);
  // A game across midnight (or a clock set back) would come out negative and rank
  // first for ever: count the end as on the next day.
  if (LowerHalf(Game.EndStamp) < LowerHalf(Game.StartStamp)) elapsed += PackedDay;
  Game.ElapsedStamp = static_cast<PackedTime>(elapsed);
  Game.ElapsedFields = UnpackFields(Game.ElapsedStamp);
  return TimeText(Game.ElapsedFields);
}
