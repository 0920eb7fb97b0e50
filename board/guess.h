// Entry of one try with the mouse: the palette, the empty button and the quit button.
#pragma once

#include "state/game_state.h"

// Every mark to FreeMark, then every slot of guess to NoPeg.
void ClearGuess(MarkRow& marks, PegRow& guess, int count);

// Fills slots 1 to count of guess, one per click on a palette square or the
// empty button, drawing each chosen peg; returns at once when the quit button
// (or the window's close) sets Game.QuitRequested.
void ReadGuess(PegRow& guess, int count);

// Judges the click at (MouseX, MouseY) for slot (1 to 5) of the row that
// ReadGuess was given (Game.Guess before any ReadGuess).
void HandleBoardClick(int slot);
