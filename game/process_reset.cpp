// The one list of the process state: the platform's modules, then the game's.
#include "game/process_reset.h"

#include "game/config.h"
#include "platform/runtime/process_reset.h"
#include "records/records_file.h"
#include "state/game_state.h"

void ResetProcess() {
  platform::ResetPlatformProcess();
  ResetRecordsFile();
  ResetDriverDirectory();
  Game = GameState{};
}
