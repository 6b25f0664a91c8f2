// What an undo costs on the desktop: the board set up again, the log fed
// through the dispatcher unseen but for its last move, the board drawn once,
// and the frame that shows it composed. The goal is one frame, 16 ms, for the
// longest log.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_game.h"

namespace {

// Colour 1 at (4,4) and (6,6) in the open, the other colours on the bottom rows.
void drawOpenBoard() {
    const int codes[24] = {11, 81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           44, 66, 18, 28, 38, 48, 58, 68, 78, 88, 17, 27};
    bench::drawGameScreen(codes);
}

// Keys that each move a piece: right and left by turns.
std::string moves(int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += i % 2 == 0 ? 'M' : 'K';
    return keys;
}

// One undo of the last move and the frame that shows it, from a board whose
// log holds `before` keys typed before it went on at its first entry, then
// `after` keys; the log is put back as it was between undos.
void undoFrom(benchmark::State& state, int before, int after) {
    drawOpenBoard();
    replayQuietly(moves(before + after));
    const Puzzle logged = game.puzzle;
    std::vector<std::uint32_t> frame;
    for (auto _ : state) {
        state.PauseTiming();
        game.puzzle = logged;
        state.ResumeTiming();
        actOnRequest(keytable::Action::Undo);
        composeFrame(frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["keys replayed"] = after - 1;
}

// A log of 1, 100 and 1999 keys (the most it holds before it goes on at its
// first entry again).
void BM_UndoLastMove(benchmark::State& state) { undoFrom(state, 0, static_cast<int>(state.range(0))); }
BENCHMARK(BM_UndoLastMove)->Arg(1)->Arg(100)->Arg(1999)->Unit(benchmark::kMillisecond);

// A full log of 2000 entries: it went past its last entry 1999 keys ago, and
// undo replays those from where it did.
void BM_UndoLastMoveOfAWrappedLog(benchmark::State& state) { undoFrom(state, LOG_CAPACITY, LOG_CAPACITY - 1); }
BENCHMARK(BM_UndoLastMoveOfAWrappedLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
