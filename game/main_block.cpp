// The main block: platform start-up, the title screen, the loop of passes, shut-down.
#include "game/main_block.h"

#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/board_narration.h"
#include "board/guess.h"
#include "board/scoring.h"
#include "game/config.h"
#include "game/title_screen.h"
#include "platform/base/cp437.h"
#include "platform/console/console.h"
#include "platform/graphics/graphics.h"
#include "platform/mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "records/best_players.h"
#include "records/dialogs.h"
#include "records/records_file.h"
#include "state/game_state.h"

namespace {

constexpr platform::Cp437Text NoMouseMessage{"No hay mouse instalado"};
constexpr platform::Cp437Text GraphicsErrorMessage{"Error de graficas: "};

constexpr int WinningBlacks = 5;
constexpr int NoMouseExitCode = 1;
constexpr int GraphicsExitCode = 2;

// Each pass starts here: graphics afresh, the game's clock, the first row.
void StartPass() {
  Game.GraphicsDriver = 0;  // detect
  Game.GraphicsResult = InitGraph(Game.GraphicsDriver, Game.GraphicsMode, DriverDirectory());
  if (Game.GraphicsResult != kGraphicsOk) {
    // Deliberate (graphics-error-as-is): neither the pointer nor graphics is put away
    // first, also when the previous game's screen is still up.
    const std::string message = GraphicsErrorText(Game.GraphicsResult);
    WriteText(GraphicsErrorMessage.View());
    WriteText(message);
    WriteLine();
    IoCheck();
    EndProgram(GraphicsExitCode);
  }
  // The game's time runs from here, before the board is drawn.
  ReadClock(Game.StartTime.Hour, Game.StartTime.Min, Game.StartTime.Sec, Game.Hundredths);
  Game.Attempt = 1;
  Game.PegX = FirstPegX;
  Game.PegY = FirstRowY;
}

// The tries of one game. Deliberate (quit-try-scored): the end is tested only at the
// bottom, so a try cut short by the quit button is still scored and its feedback drawn.
void PlayTries() {
  do {
    ClearGuess(Game.SlotMarks, Game.Guess, SlotCount);
    ReadGuess(Game.Guess, SlotCount);
    ScoreGuess(Game.SecretCode, Game.Guess, SlotCount);
    DrawFeedback();
    NarrateFeedback();
    if (Game.Blacks == WinningBlacks) {
      ShowWinDialog();
      SaveResult();  // whatever was chosen in the dialog, leaving included
    }
    ++Game.Attempt;
    Game.PegY += PegStep;
    Game.PegX = FirstPegX;
  } while (Game.Attempt <= TryCount && Game.Blacks != WinningBlacks && !Game.QuitRequested);
}

}  // namespace

void MainBlock() {
  Game = GameState{};  // the run time's start: every field zero
  ConsoleStartup();
  GraphicsStartup();
  MouseStartup();  // ends the run here, silently, when no mouse service can exist
  SeedRandomFromClock();
  ShowTitleScreen();
  if (MouseInstalled == 0) {
    // Deliberate (no-mouse-same-line): written behind the title screen's last prompt,
    // on the same line.
    WriteText(NoMouseMessage.View());
    WriteLine();
    IoCheck();
    EndProgram(NoMouseExitCode);
  }
  do {
    StartPass();
    // A pass that begins with the list asked for (only after G on the title
    // screen) shows the list and plays no game.
    if (!Game.ShowBestRequested) {
      DrawBoard();
      NarrateBoardOpening();
      MakeSecret(Game.SecretCode, SlotCount);
      MouseShow();
      PlayTries();
    }
    if (!Game.QuitRequested && !Game.ShowBestRequested && Game.Blacks != WinningBlacks) {
      ShowLossDialog();
    }
    // After either dialog, so that its best-players button leads straight here.
    if (!Game.QuitRequested && Game.ShowBestRequested) ShowBestPlayers();
  } while (!Game.QuitRequested);
  MouseHide();
  CloseGraphics();
  EndProgram(0);
}
