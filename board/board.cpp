// Drawing of the game board, of the chosen pegs and of the feedback pegs.
#include "board/board.h"

#include <string>

#include "platform/base/cp437.h"
#include "platform/graphics/graphics.h"

namespace {

constexpr platform::Cp437Text EmptyLabel{"Vacio"};
constexpr platform::Cp437Text QuitLabel{"Salir"};
constexpr std::int16_t LabelX = 495;
constexpr std::int16_t EmptyLabelY = 23;
constexpr std::int16_t QuitLabelY = 443;
constexpr std::int16_t RowLabelX = 5;
constexpr std::int16_t TenthRowLabelX = 1;  // "10" has two digits

constexpr std::int16_t BlackPegFill = kBlack;
constexpr std::int16_t WhitePegFill = kWhite;

// Takes x by reference and leaves it one step past the last peg drawn, so that a second call
// continues the same row. A count of 0 draws nothing and leaves x alone. The fill stops at
// BoardColor, so the outline must be in that colour; the drawing colour is not set here and has to
// be right already.
void DrawFeedbackPegs(std::int16_t& x, int count, std::int16_t fill) {
  for (int n = 0; n < count; ++n) {
    DrawCircle(x, Game.PegY, FeedbackRadius);
    SetFillColor(fill);
    FloodFill(x, Game.PegY, BoardColor);
    x += FeedbackStep;
  }
}

}  // namespace

void DrawBoard() {
  // The fills need every outline in place first.
  for (int c = 1; c <= ColorCount; ++c) {
    DrawRectangle(PaletteLeft, PaletteTop(c), PaletteRight, PaletteBottom(c));
  }
  DrawRectangle(ButtonLeft, EmptyButtonTop, ButtonRight, EmptyButtonBottom);
  DrawRectangle(ButtonLeft, QuitButtonTop, ButtonRight, QuitButtonBottom);
  for (PegCode c = 1; c <= ColorCount; ++c) {
    SetFillColor(PegColor(c));
    // The seed is one pixel inside the corner, since a seed on the outline itself would be on the
    // border colour.
    FloodFill(PaletteLeft + 1, static_cast<std::int16_t>(PaletteTop(c) + 1), BoardColor);
  }
  DrawText(LabelX, EmptyLabelY, EmptyLabel);
  DrawText(LabelX, QuitLabelY, QuitLabel);
  for (int t = 1; t <= TryCount; ++t) {
    const auto y = static_cast<std::int16_t>(FirstRowY + PegStep * (t - 1));
    DrawText(t < 10 ? RowLabelX : TenthRowLabelX, y, std::to_string(t));
  }
}

// Draws a single peg, for the last of the first count slots that holds a value: with 3, NoPeg, 5
// and a count of 3 it draws 5. The slot does not decide the place, so Game.PegX and Game.PegY must
// be set beforehand.
void DrawCurrentPeg(const PegRow& guess, int count) {
  int chosen = 0;
  for (int slot = 1; slot <= count; ++slot) {
    const PegCode value = Slot(guess, slot);
    if (value >= EmptyPeg && value <= ColorCount) chosen = slot;  // NoPeg is skipped
  }
  if (chosen == 0) return;
  DrawCircle(Game.PegX, Game.PegY, PegRadius);
  SetFillColor(PegColor(Slot(guess, chosen)));
  FloodFill(Game.PegX, Game.PegY, BoardColor);
}

// With 2 blacks and 1 white, the white peg lands at FirstFeedbackX + 2 * FeedbackStep.
void DrawFeedback() {
  std::int16_t x = FirstFeedbackX;
  DrawFeedbackPegs(x, Game.Blacks, BlackPegFill);
  DrawFeedbackPegs(x, Game.Whites, WhitePegFill);
}
