// The one instance of the game's shared state.
#include "state/game_state.h"

GameState Game;
