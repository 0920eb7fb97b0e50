// What the board tells a player who does not see it, from the game's state as it is drawn.
#pragma once

#include <string_view>

#include "state/game_state.h"

// The name players give each PegCode, EmptyPeg to ColorCount (code page 437).
std::string_view PegName(PegCode peg);

// The board has opened: what it is and how to play it with keys.
void NarrateBoardOpening();
// The peg just drawn for slot (1 to 5) of the row being entered.
void NarrateChosenPeg(int slot, PegCode peg);
// The try just scored and its feedback drawn (Game.Guess, Game.Blacks,
// Game.Whites, Game.Attempt); after the tenth without a win, the loss and the
// hidden row too. A try cut short by the quit button is not told.
void NarrateFeedback();
