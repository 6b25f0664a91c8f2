// Boards drawn as the game's R key draws them, from the numbers of a seed
// instead of the clock: the same seed gives the same boards, one after another.
#pragma once
#include <cstdint>

#include "rules/stage_layout.h"

namespace solver {

class RandomBoards {
public:
    explicit RandomBoards(std::uint64_t seed);
    StageLayout next();

private:
    double unit();
    std::uint64_t state_;
};

}  // namespace solver
