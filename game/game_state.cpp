// The one instance of the game's shared state.
#include "game/game_state.h"

GameState Game;
