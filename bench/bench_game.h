// What the benchmarks share: the game's own screen, drawn in this process on
// a fresh machine, with a stage of the benchmark's choosing set up and shown.
#pragma once
#include "files/files.h"
#include "flow/flow.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "screen/sprites.h"

namespace bench {

// The fixed screen and stage 1 of these codes (goals, then pieces: colour 1
// index 1 first), every text row in use; pictures of a pattern of their own.
inline void drawGameScreen(const int (&codes)[24]) {
    resetMachine();
    openGameScreen();
    game = GameState{};
    for (int n = 1; n <= STAGE_COUNT; ++n) game.bestScores.bestMoves[n] = DEFAULT_BEST_MOVES;
    for (Bitmap& b : spriteBank) {
        b.width = 40;
        b.height = 40;
        b.data.assign(800, 0x5A);
    }
    StageCodes& c = game.stageTable.codes[1];
    for (int k = 0; k < 24; ++k) c[1 + k] = static_cast<std::int16_t>(codes[k]);
    placeWalls(game.puzzle);
    drawFixedScreen();
    setUpStage("1");
    showNewBoard();
}

}  // namespace bench
