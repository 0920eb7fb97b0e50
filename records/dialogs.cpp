// The end-of-game dialogs drawn over the board: won, and lost after ten tries.
#include "records/dialogs.h"

#include <array>
#include <string>

#include "platform/base/cp437.h"
#include "platform/base/key_targets.h"
#include "platform/base/narration.h"
#include "platform/graphics/graphics.h"
#include "platform/mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "records/elapsed.h"
#include "state/game_state.h"

namespace {

using platform::Cp437Text;

constexpr std::int16_t DialogColor = kLightGreen;
constexpr std::int16_t PanelColor = kLightGray;
// The panel's outline; it is filled from just inside its top-left corner.
constexpr std::int16_t PanelLeft = 120;
constexpr std::int16_t PanelTop = 140;
constexpr std::int16_t PanelRight = 520;
constexpr std::int16_t PanelBottom = 340;

constexpr Cp437Text WinTitle{"¡¡¡GANASTE!!!"};
constexpr Cp437Text LossTitle{"¿Que quieres hacer?"};
constexpr Cp437Text TriesOne{"Resolviste el problema en   oportunidad"};
constexpr Cp437Text TriesMany{"Resolviste el problema en   oportunidades"};
constexpr Cp437Text TimeLabel{"Tiempo:"};
constexpr Cp437Text PlayAgain1{"Volver a"};
constexpr Cp437Text PlayAgain2{"jugar"};
constexpr Cp437Text Best1{"Mejores"};
constexpr Cp437Text Best2{"jugadores"};
constexpr Cp437Text Leave{"Salir"};
// The buttons' names in the narration, each on one line.
constexpr Cp437Text PlayAgainName{"Volver a jugar"};
constexpr Cp437Text BestName{"Mejores jugadores"};
constexpr Cp437Text ButtonsIntro{
    "Botones: Volver a jugar, tecla V; Mejores jugadores, tecla M; Salir, tecla S. "
    "Las flechas o Tab recorren los botones; Enter o Espacio oprime el elegido."};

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

constexpr Button PlayAgainButton{
    170, 240, 220, 290, kGreen, {160, 295, PlayAgain1}, {175, 310, PlayAgain2}};
constexpr Button BestButton{295, 240, 345, 290, kWhite, {290, 295, Best1}, {285, 310, Best2}};
constexpr Button LeaveButton{420, 240, 470, 290, kRed, {430, 295, Leave}, {0, 0, {}}};

void DrawButton(const Button& button) {
  DrawRectangle(button.left, button.top, button.right, button.bottom);
  SetFillColor(button.fill);
  FloodFill(static_cast<std::int16_t>(button.left + 1), static_cast<std::int16_t>(button.top + 1),
            DialogColor);
  DrawText(button.line1.x, button.line1.y, button.line1.text);
  if (!button.line2.text.empty()) DrawText(button.line2.x, button.line2.y, button.line2.text);
}

void DrawPanel() {
  SetDrawColor(DialogColor);
  DrawRectangle(PanelLeft, PanelTop, PanelRight, PanelBottom);
  SetFillColor(PanelColor);
  FloodFill(static_cast<std::int16_t>(PanelLeft + 1), static_cast<std::int16_t>(PanelTop + 1),
            DialogColor);
}

// The tries' line as it reads on the panel: the number in the gap left for it.
void NarrateTries(const std::string& number) {
  const std::string_view line = Game.Attempt == 1 ? TriesOne.View() : TriesMany.View();
  const std::size_t gap = line.find("   ");
  Narrate(std::string(line.substr(0, gap)) + " " + number + " " +
          std::string(line.substr(gap + 3)));
}

void DrawButtons() {
  DrawButton(PlayAgainButton);
  DrawButton(BestButton);
  DrawButton(LeaveButton);
}

// Strict bounds on both axes: the outline itself is not part of the button.
bool Inside(const Button& button) {
  return button.left < MouseX && MouseX < button.right && button.top < MouseY &&
         MouseY < button.bottom;
}

// A left click on one of the three buttons, judged where the button was
// released. The window's close answers as the leave button.
void WaitForButton() {
  for (;;) {
    if (!WaitClick()) {
      Game.QuitRequested = true;
      return;
    }
    bool chosen = false;
    if (Inside(PlayAgainButton)) {
      Game.QuitRequested = false;
      chosen = true;
    }
    if (Inside(BestButton)) {
      Game.ShowBestRequested = true;
      chosen = true;
    }
    if (Inside(LeaveButton)) {
      Game.QuitRequested = true;
      chosen = true;
    }
    if (chosen) return;
  }
}

KeyTarget TargetOf(const Button& button, char key, std::string_view label) {
  return {button.left, button.top, button.right, button.bottom, key, label};
}

// The three buttons answer the mouse and keys alike: a key's choice is a click.
void ChooseButton() {
  const std::array<KeyTarget, 3> targets = {TargetOf(PlayAgainButton, 'V', PlayAgainName),
                                            TargetOf(BestButton, 'M', BestName),
                                            TargetOf(LeaveButton, 'S', Leave)};
  Narrate(ButtonsIntro);
  SetKeyTargets(targets);
  WaitForButton();
  ClearKeyTargets();
}

void RestoreDrawing() {
  SelectFont(kDefaultFont, 0, 0);
  SetDrawColor(kWhite);
}

}  // namespace

void ShowWinDialog() {
  MouseHide();
  // The game's start plus how long it really took: a wall clock set back or on
  // during the game (daylight saving, a time synchronisation) changes neither.
  ReadSteadyClock(Game.EndTime.Hour, Game.EndTime.Min, Game.EndTime.Sec, Game.Hundredths);
  DrawPanel();
  SelectFont(kTriplexFont, 0, 0);
  DrawText(240, 140, WinTitle);
  SelectFont(kSansSerifFont, 0, 1);
  std::string text = std::to_string(Game.Attempt);
  DrawText(135, 170, Game.Attempt == 1 ? TriesOne.View() : TriesMany.View());
  DrawText(358, 170, text);
  const std::string tries_text = text;
  text = FormatElapsed();
  DrawText(135, 190, TimeLabel);
  DrawText(250, 190, text);
  DrawButtons();
  Narrate(WinTitle);
  NarrateTries(tries_text);
  Narrate(std::string(TimeLabel.View()) + " " + text);
  MouseShow();
  ChooseButton();
  RestoreDrawing();
}

void ShowLossDialog() {
  MouseHide();
  DrawPanel();
  SelectFont(kTriplexFont, 0, 0);
  DrawText(150, 140, LossTitle);
  SelectFont(kSansSerifFont, 0, 1);
  DrawButtons();
  Narrate(LossTitle);
  MouseShow();
  ChooseButton();
  RestoreDrawing();
}
