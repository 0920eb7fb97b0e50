// Tests of the packed time of day and of the text of a game's time.
#include "records/elapsed.h"

#include <gtest/gtest.h>

#include <string>

#include "records/records_file.h"
#include "state/game_state.h"

namespace {

struct ElapsedCase {
  TimeFields start;
  TimeFields end;
  PackedTime stamp;
  const char* text;
};

TimeFields At(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
  TimeFields fields;
  fields.Hour = hour;
  fields.Min = minute;
  fields.Sec = second;
  return fields;
}

TEST(ElapsedTime, DifferenceOfPackedFieldsWithItsOddTexts) {
  const ElapsedCase cases[] = {
      {At(10, 15, 20), At(10, 15, 48), 14, "0:0:28"},
      {At(10, 15, 20), At(10, 15, 21), 0, "0:0:0"},
      {At(10, 15, 21), At(10, 15, 22), 1, "0:0:2"},
      {At(10, 15, 50), At(10, 16, 10), 12, "0:0:24"},  // minute borrow: 4 extra seconds
      {At(10, 0, 2), At(10, 1, 0), 31, "0:0:62"},
      {At(9, 0, 0), At(9, 12, 30), 399, "0:12:30"},
      {At(9, 0, 0), At(10, 2, 0), 2112, "1:2:0"},
      {At(10, 59, 50), At(11, 0, 10), 140, "0:4:24"},    // hour borrow: 4 extra minutes
      {At(23, 59, 50), At(0, 0, 10), 140, "0:4:24"},     // across midnight: the next day
      {At(10, 0, 0), At(9, 59, 58), 49021, "23:59:58"},  // a clock set back: a day less 2 s
      {At(0, 0, 0), At(0, 0, 0), 0, "0:0:0"},
  };
  for (const ElapsedCase& c : cases) {
    Game = GameState{};
    Game.StartTime = c.start;
    Game.EndTime = c.end;
    const std::string text = FormatElapsed();
    SCOPED_TRACE(std::string("start ") + TimeText(c.start) + " end " + TimeText(c.end));
    EXPECT_EQ(Game.ElapsedStamp, c.stamp);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(Game.StartStamp, PackFields(c.start));
    EXPECT_EQ(Game.EndStamp, PackFields(c.end));
    EXPECT_EQ(TimeText(Game.ElapsedFields), c.text);
  }
}

TEST(ElapsedTime, ZeroDateGivesTheSameUpperHalfToEveryStamp) {
  const PackedTime stamp = PackFields(At(10, 15, 20));
  EXPECT_EQ(static_cast<std::uint32_t>(stamp) >> 16, 34816U);
  EXPECT_EQ(static_cast<std::uint32_t>(stamp) & 0xFFFFU, 20970U);
  EXPECT_LT(stamp, 0);
}

TEST(ElapsedTime, FieldsAreAddedNotMasked) {
  TimeFields fields = At(0, 64, 0);  // a minute of 64 carries into the hour
  EXPECT_EQ(PackFields(fields), PackFields(At(1, 0, 0)));
  fields = At(32, 0, 0);  // 32 hours wrap the 16-bit half round to 0
  EXPECT_EQ(PackFields(fields), PackFields(At(0, 0, 0)));
  TimeFields dated;
  dated.Year = 2024;
  dated.Month = 5;
  dated.Day = 17;
  EXPECT_EQ(static_cast<std::uint32_t>(PackFields(dated)) >> 16, (44U << 9) | (5U << 5) | 17U);
}

TEST(ElapsedTime, EmptyEntryTimeUnpacksToTheLargestFields) {
  const TimeFields fields = UnpackFields(EmptyTime);
  EXPECT_EQ(fields.Year, 2043);
  EXPECT_EQ(fields.Month, 15);
  EXPECT_EQ(fields.Day, 31);
  EXPECT_EQ(TimeText(fields), "31:63:62");
}

TEST(ElapsedTime, NegativeStampShowsItsLowerHalf) {
  // A stored entry from before the midnight mend is read as it is.
  EXPECT_EQ(TimeText(UnpackFields(-49012)), "8:4:24");
}

}  // namespace
