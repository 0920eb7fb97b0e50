// The title screen: credits, the game's name in random colours, the rules, the name entry.
#include "game/title_screen.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/base/keys.h"
#include "platform/base/narration.h"
#include "platform/base/window.h"
#include "platform/console/console.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime/runtime.h"
#include "state/game_state.h"

namespace {

using platform::Cp437Text;

constexpr Cp437Text InstitutionLine{"Un proyecto del equipo Cromadivinata"};
constexpr Cp437Text CourseLine{"Proyecto Final de Programación"};
constexpr std::string_view GameName = "Cromadivinata";
constexpr Cp437Text FirstAuthorLine{"Juego: equipo Cromadivinata"};
constexpr Cp437Text SecondAuthorLine{"Plataforma: el equipo"};  // at most 22 columns fit
// The rules, one console line each; the empty ones are a line end alone.
constexpr Cp437Text Rule1{
    "¡Bienvenido al juego Cromadivinata! Este es un juego de logica en el que"};
constexpr Cp437Text Rule2{
    "tienes que adivinar un numero secreto creado por la computadora. Tienes"};
constexpr Cp437Text Rule3{"opcion de escoger entre 8 colores o dejar vacio algun espacio. Despues"};
constexpr Cp437Text Rule4{
    "de tu intento veras al lado de las canicas unos circulos blanco o negro,"};
constexpr Cp437Text Rule5{"y te indican lo siguiente:"};
constexpr Cp437Text Rule6{""};
constexpr Cp437Text Rule7{
    "* Los circulos en negro te indican que tienes una canica en el lugar co-"};
constexpr Cp437Text Rule8{"  rrecto."};
constexpr Cp437Text Rule9{
    "* Los circulos en blanco te indican que tienes una canica que esta en la"};
constexpr Cp437Text Rule10{"  serie secreta, pero que no esta en el lugar correcto."};
constexpr Cp437Text Rule11{""};
constexpr std::array<std::string_view, 11> RulesText = {
    Rule1.View(), Rule2.View(), Rule3.View(), Rule4.View(),  Rule5.View(), Rule6.View(),
    Rule7.View(), Rule8.View(), Rule9.View(), Rule10.View(), Rule11.View()};
constexpr Cp437Text NamePrompt{"Escribe tu nombre (Maximo 8 letras): "};
constexpr Cp437Text FinalPrompt{"Presiona <Enter> para continuar, o <G> para ver los ganadores "};

constexpr int RulesColor = kLightGray;
// The name's letters take any colour from kBlue to kWhite: never black.
constexpr std::uint16_t LetterColors = kWhite - kBlue + 1;

// The window's close ends the run without a game, once the keys typed ahead of it are read.
void EndIfClosed() {
  if (platform::CloseAskedNoKeyWaiting()) EndProgram(0);
}

}  // namespace

void ShowTitleScreen() {
  ClearScreen();
  MoveCursor(23, 1);
  WriteText(InstitutionLine.View());
  IoCheck();
  Narrate(InstitutionLine);
  MoveCursor(25, 3);
  WriteText(CourseLine.View());
  IoCheck();
  Narrate(CourseLine);
  MoveCursor(33, 5);
  for (const char letter : GameName) {
    SetTextColor(kBlue + RandomBelow(LetterColors));
    WriteText(letter);
    IoCheck();
  }
  Narrate(GameName);
  SetTextColor(RulesColor);
  MoveCursor(1, 7);
  WriteText(FirstAuthorLine.View());
  IoCheck();
  Narrate(FirstAuthorLine);
  MoveCursor(59, 7);
  WriteText(SecondAuthorLine.View());
  IoCheck();
  Narrate(SecondAuthorLine);
  MoveCursor(1, 10);
  for (const std::string_view line : RulesText) {
    if (!line.empty()) WriteText(line);
    WriteLine();
    IoCheck();
    Narrate(line);
  }
  WriteText(NamePrompt.View());
  IoCheck();
  Narrate(NamePrompt);
  // Deliberate (name-not-cut): the prompt's 8 letters are not enforced; the whole
  // line is the name.
  ReadLine(Game.PlayerName, 255);
  IoCheck();
  EndIfClosed();
  Narrate(Game.PlayerName);
  WriteLine();
  IoCheck();
  WriteText(FinalPrompt.View());
  IoCheck();
  Narrate(FinalPrompt);
  // Deliberate (title-list-keys): a key without a character is tested code by code,
  // so Home and Ctrl+F10, whose scan codes are those of "G" and "g", choose the list
  // too.
  std::uint8_t key = 0;
  do {
    key = GetKey();
    if (key == 0) EndIfClosed();  // GetKey gives 0 at once once the close is asked for
  } while (platform::keys::UpperCase(key) != 'G' && key != platform::keys::kEnter);
  if (platform::keys::UpperCase(key) == 'G') Game.ShowBestRequested = true;
}
