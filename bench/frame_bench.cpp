// What composing the screen costs: the 640 x 400 graphics under the 80 x 25
// text plane, as every host does once per presented frame; and the colour
// marks over it, which a host with them on adds to every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "files/files.h"
#include "platform/machine.h"
#include "platform/overlays.h"
#include "flow/flow.h"
#include "screen/screen.h"
#include "screen/sprites.h"

namespace {

// The game's own screen: the fixed screen and a board, every text row in use.
void drawGameScreen() {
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
    const int codes[24] = {11, 12, 21, 22, 31, 32, 41, 42, 51, 52, 61, 62,
                           18, 28, 38, 48, 58, 68, 78, 88, 17, 27, 37, 47};
    for (int k = 0; k < 24; ++k) c[1 + k] = static_cast<std::int16_t>(codes[k]);
    placeWalls(game.puzzle);
    drawFixedScreen();
    setUpStage("1");
    showNewBoard();
}

void BM_ComposeFrame(benchmark::State& state) {
    drawGameScreen();
    std::vector<std::uint32_t> frame;
    for (auto _ : state) {
        composeFrame(frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawMarks(benchmark::State& state) {
    drawGameScreen();
    const std::vector<PieceBox> pieces = pieceBoxes();
    std::vector<std::uint32_t> frame;
    composeFrame(frame);
    for (auto _ : state) {
        drawMarks(frame, pieces);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawMarks)->Unit(benchmark::kMicrosecond);

void BM_KeyWaitPass(benchmark::State& state) {
    drawGameScreen();
    for (auto _ : state) benchmark::DoNotOptimize(readKey());
}
BENCHMARK(BM_KeyWaitPass);

}  // namespace

BENCHMARK_MAIN();
