// The game's state as one JSON object, field names as in the game.
#pragma once
#include <string>

std::string gameStateJson();
