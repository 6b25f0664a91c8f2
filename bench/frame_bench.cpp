// What composing the screen costs: the 640 x 400 graphics under the 80 x 25
// text plane, as every host does once per presented frame; and the colour
// marks over it, which a host with them on adds to every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_game.h"
#include "platform/overlays.h"

namespace {

// The game's own screen: the fixed screen and a board, every text row in use.
void drawGameScreen() {
    const int codes[24] = {11, 12, 21, 22, 31, 32, 41, 42, 51, 52, 61, 62,
                           18, 28, 38, 48, 58, 68, 78, 88, 17, 27, 37, 47};
    bench::drawGameScreen(codes);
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
