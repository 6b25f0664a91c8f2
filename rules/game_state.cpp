// The one GameState of the run.
#include "rules/game_state.h"

GameState game;
