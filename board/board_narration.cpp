// The board's narration: its opening, each chosen peg, each try and the loss.
#include "board/board_narration.h"

#include <array>
#include <cstddef>
#include <string>

#include "platform/base/cp437.h"
#include "platform/base/narration.h"

namespace {

using platform::Cp437Text;

// The palette's colours as players call them (PegColorTable: blue, green, red,
// magenta, brown, yellow, light magenta, light grey).
constexpr Cp437Text EmptyName{"vacío"};
constexpr Cp437Text BlueName{"azul"};
constexpr Cp437Text GreenName{"verde"};
constexpr Cp437Text RedName{"rojo"};
constexpr Cp437Text MagentaName{"morado"};
constexpr Cp437Text BrownName{"café"};
constexpr Cp437Text YellowName{"amarillo"};
constexpr Cp437Text PinkName{"rosa"};
constexpr Cp437Text GreyName{"gris"};
// Indexed directly by PegCode, so the order must stay that of PegColorTable: code 0 is the empty
// peg and code 8 is grey. The views point into the constants above, which last for the whole run.
constexpr std::array<std::string_view, ColorCount + 1> PegNames = {
    EmptyName.View(), BlueName.View(),   GreenName.View(), RedName.View(), MagentaName.View(),
    BrownName.View(), YellowName.View(), PinkName.View(),  GreyName.View()};

constexpr Cp437Text BoardIntro{
    "Tablero: adivina la serie secreta de 5 espacios en 10 intentos. Cada intento "
    "recibe negras por los colores en su lugar y blancas por los que están en otro lugar."};
constexpr Cp437Text KeysIntro{"Teclas:"};
constexpr Cp437Text KeysHelp{
    "Las flechas o Tab recorren las opciones y Salir; Enter o Espacio elige. "
    "R repite el último intento y T lee todos."};
constexpr Cp437Text SlotWord{"Espacio "};
constexpr Cp437Text TryWord{"Intento "};
// NarrateFeedback puts a comma after the black count, while the white count ends the sentence, so
// only the white forms carry the full stop.
constexpr Cp437Text BlackOne{" negra"};
constexpr Cp437Text BlackMany{" negras"};
constexpr Cp437Text WhiteOne{" blanca."};
constexpr Cp437Text WhiteMany{" blancas."};
constexpr Cp437Text LossLine{"Perdiste: no adivinaste en 10 intentos. La serie secreta era: "};

// Joins the slots from left to right, so codes 3, 0, 8 read "rojo, vacío, gris". A slot whose code
// has no name adds no text but keeps its separator.
std::string RowNames(const PegRow& row) {
  std::string text;
  for (std::size_t slot = 0; slot < row.size(); ++slot) {
    if (slot > 0) text += ", ";
    text += PegName(row[slot]);
  }
  return text;
}

}  // namespace

// The range is tested before the cast because a code outside the table would index past its ends;
// such a code gets an empty view instead.
std::string_view PegName(PegCode peg) {
  if (peg < EmptyPeg || peg > ColorCount) return {};
  return PegNames[static_cast<std::size_t>(peg)];
}

void NarrateBoardOpening() {
  Narrate(BoardIntro);
  std::string keys(KeysIntro.View());
  // Appended piece by piece: "literal" + std::string trips mingw g++ 12's
  // -Wrestrict, a false alarm.
  for (PegCode peg = 1; peg <= ColorCount; ++peg) {
    keys.append(" ").append(std::to_string(peg)).append(" ").append(PegName(peg)).append(",");
  }
  // The loop leaves a comma after each colour, so the empty peg closes the list: "Teclas: 1 azul,
  // 2 verde, ... 8 gris, 0 vacío." The digits are the ones BoardTargets assigns as keys.
  keys.append(" 0 ").append(PegName(EmptyPeg)).append(".");
  Narrate(keys);
  Narrate(KeysHelp);
  ForgetTries();
}

void NarrateChosenPeg(int slot, PegCode peg) {
  Narrate(std::string(SlotWord.View()) + std::to_string(slot) + ": " + std::string(PegName(peg)));
}

void NarrateFeedback() {
  // PlayTries scores and calls this even after a quit, when the row may still hold unfilled slots.
  if (Game.QuitRequested) return;
  // With Attempt 3, one black and two whites the line reads "Intento 3: ..., 1 negra, 2 blancas."
  // after the row's names; zero takes the plural. ScoreGuess must already have set both counts.
  std::string line = std::string(TryWord.View()) + std::to_string(Game.Attempt) + ": " +
                     RowNames(Game.Guess) + ". " + std::to_string(Game.Blacks) +
                     std::string(Game.Blacks == 1 ? BlackOne.View() : BlackMany.View()) + ", " +
                     std::to_string(Game.Whites) +
                     std::string(Game.Whites == 1 ? WhiteOne.View() : WhiteMany.View());
  NarrateTry(line);
  // PlayTries raises Attempt only after this call, so the last try still equals TryCount here. A
  // win on that try has every slot black and tells no loss.
  if (Game.Attempt == TryCount && Game.Blacks != SlotCount) {
    Narrate(std::string(LossLine.View()) + RowNames(Game.SecretCode) + ".");
  }
}
