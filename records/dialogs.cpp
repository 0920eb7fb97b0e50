// The end-of-game dialogs drawn over the board: won, and lost after ten tries.
#include "records/dialogs.h"

#include <string>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "records/elapsed.h"
#include "state/game_state.h"

namespace {

using platform::Cp437Text;

constexpr std::int16_t kDialogColor = 10;
constexpr std::int16_t kPanelColor = 7;

constexpr Cp437Text kWinTitle{"¡¡¡GANASTE!!!"};
constexpr Cp437Text kLossTitle{"¿Que quieres hacer?"};
constexpr Cp437Text kTriesOne{"Resolviste el problema en   oportunidad"};
constexpr Cp437Text kTriesMany{"Resolviste el problema en   oportunidades"};
constexpr Cp437Text kTimeLabel{"Tiempo:"};
constexpr Cp437Text kPlayAgain1{"Volver a"};
constexpr Cp437Text kPlayAgain2{"jugar"};
constexpr Cp437Text kBest1{"Mejores"};
constexpr Cp437Text kBest2{"jugadores"};
constexpr Cp437Text kLeave{"Salir"};

struct Label {
  std::int16_t x;
  std::int16_t y;
  std::string_view text;
};

struct Button {
  std::int16_t left, top, right, bottom;  // the outline; the hit box is its inside
  std::int16_t fill;
  Label line1;
  Label line2;
};

constexpr Button kPlayAgainButton{
    170, 240, 220, 290, 2, {160, 295, kPlayAgain1}, {175, 310, kPlayAgain2}};
constexpr Button kBestButton{295, 240, 345, 290, 15, {290, 295, kBest1}, {285, 310, kBest2}};
constexpr Button kLeaveButton{420, 240, 470, 290, 4, {430, 295, kLeave}, {0, 0, {}}};

void DrawButton(const Button& button) {
  DrawRectangle(button.left, button.top, button.right, button.bottom);
  SetFillColor(button.fill);
  FloodFill(static_cast<std::int16_t>(button.left + 1), static_cast<std::int16_t>(button.top + 1),
            kDialogColor);
  DrawText(button.line1.x, button.line1.y, button.line1.text);
  if (!button.line2.text.empty()) DrawText(button.line2.x, button.line2.y, button.line2.text);
}

void DrawPanel() {
  SetDrawColor(kDialogColor);
  DrawRectangle(120, 140, 520, 340);
  SetFillColor(kPanelColor);
  FloodFill(121, 141, kDialogColor);
}

void DrawButtons() {
  DrawButton(kPlayAgainButton);
  DrawButton(kBestButton);
  DrawButton(kLeaveButton);
}

// Strict bounds on both axes: the outline itself is not part of the button.
bool Inside(const Button& button) {
  return button.left < MouseX && MouseX < button.right && button.top < MouseY &&
         MouseY < button.bottom;
}

// Waits for a left click on one of the three buttons, judged where the button
// was released. The window's close answers as the leave button.
void ChooseButton() {
  for (;;) {
    if (!WaitClick()) {
      Game.QuitRequested = true;
      return;
    }
    bool chosen = false;
    if (Inside(kPlayAgainButton)) {
      Game.QuitRequested = false;
      chosen = true;
    }
    if (Inside(kBestButton)) {
      Game.ShowBestRequested = true;
      chosen = true;
    }
    if (Inside(kLeaveButton)) {
      Game.QuitRequested = true;
      chosen = true;
    }
    if (chosen) return;
  }
}

void RestoreDrawing() {
  SelectFont(kDefaultFont, 0, 0);
  SetDrawColor(15);
}

}  // namespace

void ShowWinDialog() {
  MouseHide();
  // The game's start plus how long it really took: a wall clock set back or on
  // during the game (daylight saving, a time synchronisation) changes neither.
  ReadSteadyClock(Game.EndTime.Hour, Game.EndTime.Min, Game.EndTime.Sec, Game.Hundredths);
  DrawPanel();
  SelectFont(kTriplexFont, 0, 0);
  DrawText(240, 140, kWinTitle);
  SelectFont(kSansSerifFont, 0, 1);
  std::string text = std::to_string(Game.Attempt);
  DrawText(135, 170, Game.Attempt == 1 ? kTriesOne.view() : kTriesMany.view());
  DrawText(358, 170, text);
  text = FormatElapsed();
  DrawText(135, 190, kTimeLabel);
  DrawText(250, 190, text);
  DrawButtons();
  MouseShow();
  ChooseButton();
  RestoreDrawing();
}

void ShowLossDialog() {
  MouseHide();
  DrawPanel();
  SelectFont(kTriplexFont, 0, 0);
  DrawText(150, 140, kLossTitle);
  SelectFont(kSansSerifFont, 0, 1);
  DrawButtons();
  MouseShow();
  ChooseButton();
  RestoreDrawing();
}
