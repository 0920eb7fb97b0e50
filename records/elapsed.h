// The packed time of day: its arithmetic and the text of a game's time.
#pragma once

#include <string>

#include "state/game_state.h"

// Packs the six fields into the date-and-time layout, fields added, not masked.
PackedTime PackFields(const TimeFields& fields);
// Splits a packed value back into its six fields.
TimeFields UnpackFields(PackedTime stamp);
// Hour:Min:Sec in plain decimal, as 0:0:28 or 31:63:62.
std::string TimeText(const TimeFields& fields);
// Sets StartStamp, EndStamp, ElapsedStamp and ElapsedFields of Game from its
// StartTime and EndTime and returns the text of the time taken.
std::string FormatElapsed();
