// The game's side of the hint: what it hands the platform, so that a host can
// ask for a hint, work it out where the game never waits, and show it.
#pragma once
#include "platform/hint.h"

// The position is the state dump; the view points at the piece to take next
// and the way it goes. The solving is flow/solving/'s (hint_solver.h), given
// by the programs that work hints out themselves.
HintProvider gameHintProvider();
