// The random board of the R key as a pure function of a source of random numbers.
#pragma once
#include <functional>

#include "rules/stage_layout.h"

// Draws a board exactly as the R key does, taking every number from
// randomUnit (uniform in [0, 1)) in the same order: the goals colour by
// colour, then the pieces, then the obstacle count, then the obstacles, each
// cell as x then y, a cell that is taken drawn again. Twelve distinct goals,
// twelve pieces on distinct cells, 1..12 obstacles on cells with neither.
StageLayout randomStageLayout(const std::function<double()>& randomUnit);
