// The stage as the searches see it: its cells, goals and start, the moves of
// every pair by the game's rule, and the verdicts that need no search.
#include <string>
#include <vector>

#include "solver/internal.h"
#include "solver/solver.h"

namespace solver {

namespace detail {

// Slots come two to a colour, so s / 2 + 1 gives colour 1 for slots 0 and 1, and 6 for 10 and 11.
// The bare board must hold no pieces, as those would stay in the copy.
BoardGrid boardWith(const BoardGrid& bare, const Positions& p) {
    BoardGrid board = bare;
    for (int s = 0; s < PIECES; ++s) {
        const Cell c = cellAt(p[s]);
        board[c.x][c.y] = static_cast<std::int16_t>(s / 2 + 1);
    }
    return board;
}

namespace {

// Also lifts a pair when given CELL_EMPTY. That restores the board only if both cells were empty
// before, which the loops below check first.
void placePair(BoardGrid& board, int a, int b, std::int16_t code) {
    const Cell ca = cellAt(a);
    const Cell cb = cellAt(b);
    board[ca.x][ca.y] = code;
    board[cb.x][cb.y] = code;
}

}  // namespace

// Fills everything but the move table, which buildMoves adds from bare and freeCells.
Problem makeProblem(const StageLayout& layout, Selection selected) {
    Problem pr;
    pr.layout = layout;
    pr.selected = selected;
    pr.bare = pr.layout.board;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            // Pieces are wiped and obstacles stay. This has to precede the freeCells test, so that
            // cells under the starting pieces count as free.
            if (pr.bare[x][y] != CELL_OBSTACLE) pr.bare[x][y] = CELL_EMPTY;
            const Cell cell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
            if (pr.bare[x][y] == CELL_EMPTY) pr.freeCells |= bit(cellIndex(cell));
            if (const int g = pr.layout.goalGrid[x][y]) pr.goals[g].push_back(cellIndex(cell));
        }
    }
    for (int c = 1; c <= COLOURS; ++c) {
        pr.startReal[2 * (c - 1)] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][1]));
        pr.startReal[2 * (c - 1) + 1] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][2]));
    }
    // startReal keeps the layout's order of the two pieces of a colour; only the copy in start is
    // canonicalised.
    pr.start = pr.startReal;
    for (int c = 1; c <= COLOURS; ++c) canonicalise(pr.start, c);
    pr.pairs.number.fill(FreePairs::NONE);
    for (int a = 0; a < CELLS; ++a)
        for (int b = a + 1; b < CELLS; ++b) {
            if (!(pr.freeCells & bit(a)) || !(pr.freeCells & bit(b))) continue;
            // Both orders of a pair share one number, which is also its index in cells, smaller
            // cell first. With all 64 cells free there are 64 * 63 / 2 = 2016 pairs, which fit the
            // 11 bits a colour has in the search's key.
            pr.pairs.number[a * CELLS + b] = pr.pairs.number[b * CELLS + a] = static_cast<std::uint16_t>(pr.pairs.count++);
            pr.pairs.cells.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
        }
    return pr;
}

// An empty result means only that neither test hit, not that the stage can be cleared.
std::string obviousFault(const Problem& pr) {
    int goalCells = 0;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            if (!pr.layout.goalGrid[x][y]) continue;
            ++goalCells;
            if (pr.layout.board[x][y] == CELL_OBSTACLE) {
                return "the goal at " + std::to_string(x) + "," + std::to_string(y) + " lies under an obstacle";
            }
        }
    }
    // Goal cells of all colours are counted together: 12 goals on 11 cells fail here.
    if (goalCells < pr.layout.goalTotal) {
        return std::to_string(pr.layout.goalTotal) + " goals share " + std::to_string(goalCells) +
               " cells: a shared goal cell can never count twice";
    }
    return {};
}

// Tabulates moves for ordered pairs, a controlled and b its partner, so both orders get entries.
// Needs makeProblem's bare and freeCells; entries without a move stay PairMove{}.
void buildMoves(Problem& pr) {
    pr.moves.assign(static_cast<std::size_t>(PAIRS) * 4, PairMove{});
    BoardGrid board = pr.bare;
    for (int a = 0; a < CELLS; ++a) {
        if (!(pr.freeCells & bit(a))) continue;
        for (int b = 0; b < CELLS; ++b) {
            if (a == b || !(pr.freeCells & bit(b))) continue;
            // The pair stands alone on the bare board, so one colour code serves for all, and
            // other pieces have no part in these entries.
            placePair(board, a, b, 1);
            for (int dir = DIR_UP; dir <= DIR_LEFT; ++dir) {
                if (!firstCellFree(board, cellAt(a), dir)) continue;
                const MovePlan plan = planMove(board, cellAt(a), cellAt(b), dir);
                if (plan.refused) continue;
                // Four entries per ordered pair, one a direction: a = 2, b = 5, dir = 3 is entry
                // (2 * 64 + 5) * 4 + 2 = 534.
                PairMove& m = pr.moves[(a * CELLS + b) * 4 + (dir - 1)];
                m.to = static_cast<std::uint8_t>(cellIndex(plan.controlledTo));
                m.partnerTo = static_cast<std::uint8_t>(cellIndex(plan.partnerTo));
            }
            placePair(board, a, b, CELL_EMPTY);
        }
    }
}

namespace {

// Breadth-first distances to the goals over the pairs of one colour on a
// board of fixed other pieces, by the plain rule, walking the moves backwards.
std::vector<std::uint8_t> distancesAmong(const std::vector<int>& goals, BoardGrid board, int colour) {
    const BoardGrid fixed = board;
    std::vector<std::vector<int>> predecessors(PAIRS);
    std::vector<std::uint8_t> distance(PAIRS, UNREACHABLE);
    std::vector<int> frontier;
    for (int a = 0; a < CELLS; ++a) {
        const Cell ca = cellAt(a);
        if (fixed[ca.x][ca.y] != CELL_EMPTY) continue;
        for (int b = 0; b < CELLS; ++b) {
            const Cell cb = cellAt(b);
            if (a == b || fixed[cb.x][cb.y] != CELL_EMPTY) continue;
            placePair(board, a, b, static_cast<std::int16_t>(colour));
            forEachMove(board, ca, cb, [&](int k, int, const MovePlan& plan) {
                const int controlledTo = cellIndex(plan.controlledTo);
                const int partnerTo = cellIndex(plan.partnerTo);
                // k tells which piece was controlled. The piece that began on a stays first in the
                // index, so for k = 1 the partner's cell leads.
                const int moved = k == 0 ? controlledTo * CELLS + partnerTo : partnerTo * CELLS + controlledTo;
                predecessors[moved].push_back(a * CELLS + b);
            });
            placePair(board, a, b, CELL_EMPTY);
            // Every pair that covers the goals starts the search at distance 0, so one backward
            // pass serves all starting pairs.
            if (pairCoversGoals(goals, a, b)) {
                distance[a * CELLS + b] = 0;
                frontier.push_back(a * CELLS + b);
            }
        }
    }
    // Stopping before d equals UNREACHABLE keeps that value free as the mark for pairs not
    // reached.
    for (std::uint8_t d = 1; !frontier.empty() && d < UNREACHABLE; ++d) {
        std::vector<int> next;
        for (const int pair : frontier) {
            for (const int before : predecessors[pair]) {
                if (distance[before] != UNREACHABLE) continue;
                distance[before] = d;
                next.push_back(before);
            }
        }
        frontier.swap(next);
    }
    return distance;
}

}  // namespace

}  // namespace detail

using namespace detail;

// Lists, in ascending order, the colours whose pair cannot reach its goals while all other pieces
// stay on their start cells. Colours without goals are skipped.
std::vector<int> interlockedColours(const StageCodes& codes) {
    const Problem pr = makeProblem(layoutStage(codes), Selection{});
    std::vector<int> locked;
    for (int c = 1; c <= COLOURS; ++c) {
        if (pr.goals[c].empty()) continue;
        // The colour alone among the others' start cells.
        BoardGrid others = boardWith(pr.bare, pr.start);
        const int s = 2 * (c - 1);
        // The colour's own cells must be empty again, because distancesAmong considers only pairs
        // on empty cells and would otherwise never reach the start pair.
        placePair(others, pr.start[s], pr.start[s + 1], CELL_EMPTY);
        const std::vector<std::uint8_t> distance = distancesAmong(pr.goals[c], others, c);
        if (distance[pr.start[s] * CELLS + pr.start[s + 1]] == UNREACHABLE) locked.push_back(c);
    }
    return locked;
}

}  // namespace solver
