// The game board: layout, peg colours, and drawing of the board and its pegs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/graphics/graphics.h"
#include "state/game_state.h"

// Fill colour of each PegCode from EmptyPeg (the background) to ColorCount.
// NoPeg has no colour: nothing is drawn for it.
inline constexpr std::array<std::int16_t, ColorCount + 1> PegColorTable = {
    kBlack, kBlue, kGreen, kRed, kMagenta, kBrown, kYellow, kLightMagenta, kLightGray};
// The fill colour of a peg from EmptyPeg to ColorCount.
constexpr std::int16_t PegColor(PegCode peg) {
  return PegColorTable[static_cast<std::size_t>(peg)];
}

// Outline and border colour of everything on the board.
inline constexpr std::int16_t BoardColor = kWhite;

// Palette column: square c (1 to 8) has corners (PaletteLeft, PaletteTop(c)) and
// (PaletteRight, PaletteTop(c) + PaletteSize - 1).
inline constexpr std::int16_t PaletteLeft = 550;
inline constexpr std::int16_t PaletteRight = 600;
inline constexpr std::int16_t PaletteSize = 50;  // rows from top to bottom outline, minus one
inline constexpr std::int16_t PaletteStep = 60;
constexpr std::int16_t PaletteTop(int color) {
  return static_cast<std::int16_t>(1 + PaletteStep * (color - 1));
}
constexpr std::int16_t PaletteBottom(int color) {
  return static_cast<std::int16_t>(PaletteTop(color) + PaletteSize - 1);
}

// Button column: the empty button at the top, the quit button at the bottom.
inline constexpr std::int16_t ButtonLeft = 489;
inline constexpr std::int16_t ButtonRight = 539;
inline constexpr std::int16_t EmptyButtonTop = 1;
inline constexpr std::int16_t EmptyButtonBottom = 50;
inline constexpr std::int16_t QuitButtonTop = 421;
inline constexpr std::int16_t QuitButtonBottom = 470;

// Pegs of a try and of its feedback.
inline constexpr std::int16_t FirstPegX = 40;
inline constexpr std::int16_t FirstRowY = 24;
inline constexpr std::int16_t PegStep = 47;  // between slots and between rows
inline constexpr std::int16_t PegRadius = 23;
inline constexpr std::int16_t FirstFeedbackX = 300;
inline constexpr std::int16_t FeedbackStep = 21;
inline constexpr std::int16_t FeedbackRadius = 10;

// Draws the fixed board on the screen that InitGraph has just cleared.
void DrawBoard();
// Draws the peg of the highest chosen slot of guess at (Game.PegX, Game.PegY).
void DrawCurrentPeg(const PegRow& guess, int count);
// Draws Game.Blacks black pegs, then Game.Whites white pegs, on row Game.PegY.
void DrawFeedback();
