// The hidden code of a game and the scoring of a try against it.
#pragma once

#include "state/game_state.h"

// Scoring markers of SlotMarks.
inline constexpr char FreeMark = 'Z';
inline constexpr char BlackMark = 'N';
inline constexpr char WhiteMark = 'B';

// Fills slots 1 to count of code with values 0 to 8, one draw of the generator each.
void MakeSecret(PegRow& code, int count);

// Counts Game.Blacks and Game.Whites for try against code, marking Game.SlotMarks.
// Expects every mark to be FreeMark on entry (ClearGuess sees to that).
void ScoreGuess(const PegRow& code, const PegRow& guess, int count);
