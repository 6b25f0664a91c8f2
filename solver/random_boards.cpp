// Boards drawn by the game's own generator from the numbers of a seed.
#include "solver/random_boards.h"

#include "rules/puzzle.h"

namespace solver {

RandomBoards::RandomBoards(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {}

// Uniform in [0, 1), from a splitmix64 sequence.
double RandomBoards::unit() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

StageLayout RandomBoards::next() {
    Puzzle puzzle;
    placeWalls(puzzle);
    placeRandomBoard(puzzle, [this] { return unit(); });
    return layoutOf(puzzle);
}

}  // namespace solver
