// The board invariants of the fuzz targets, over the puzzle's rules alone.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

// Returns at once when the condition holds. Otherwise it prints the place and the broken rule,
// then calls abort, which runs no destructors and no atexit handlers, so nothing after a failed
// check executes.
void check(bool condition, const char* what, const char* file, int line) {
    if (condition) return;
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

void checkBoard(const BoardGrid& board, const PiecePositions& piecePos) {
    // One index walks all four sides of the ring, so the corners are looked at more than once.
    for (int i = 0; i <= 9; ++i) {
        FUZZ_CHECK(board[i][0] == CELL_WALL && board[i][9] == CELL_WALL, "wall rows intact");
        FUZZ_CHECK(board[0][i] == CELL_WALL && board[9][i] == CELL_WALL, "wall columns intact");
    }
    int pieceCells = 0;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) {
            const int code = board[x][y];
            FUZZ_CHECK(code == CELL_EMPTY || code == CELL_OBSTACLE || (code >= 1 && code <= COLOURS),
                       "only empty cells, pieces and obstacles inside the walls");
            if (code >= 1 && code <= COLOURS) ++pieceCells;
        }
    // The count closes the gap that the loop below leaves: that loop finds a cell for each entry
    // of piecePos, and a total of exactly 12 rules out a piece cell that no entry names.
    FUZZ_CHECK(pieceCells == 12, "twelve pieces on the board");
    for (int a = 0; a < 12; ++a) {
        // Numbers 0 to 11 stand for the pieces in order of colour, then index: a = 7 gives colour
        // 7 / 2 + 1 = 4 and index 7 % 2 + 1 = 2.
        const int c = a / 2 + 1;
        const Cell at = piecePos[c][a % 2 + 1];
        // Must come before the next check, which uses the cell's coordinates as indexes into the
        // board.
        FUZZ_CHECK(isPlayingCell(at), "every piece on a playing cell");
        FUZZ_CHECK(board[at.x][at.y] == c, "the board holds each piece's colour where piecePos says");
        // Starting at a + 1 compares each pair once and never a piece with itself.
        for (int b = a + 1; b < 12; ++b)
            FUZZ_CHECK(!(at == piecePos[b / 2 + 1][b % 2 + 1]), "no two pieces on one cell");
    }
}

void checkPuzzle(const Puzzle& p) {
    checkBoard(p.board, p.piecePos);
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) FUZZ_CHECK(p.goalGrid[x][y] >= 0 && p.goalGrid[x][y] <= COLOURS, "goal colours 0..6");
    FUZZ_CHECK(p.controlledColour >= 1 && p.controlledColour <= COLOURS, "controlled colour 1..6");
    FUZZ_CHECK(p.controlledIndex == 1 || p.controlledIndex == 2, "controlled index 1 or 2");
    FUZZ_CHECK(p.goalTotal >= 0 && p.goalTotal <= 12, "at most twelve goals");
    FUZZ_CHECK(p.piecesHome >= 0 && p.piecesHome <= p.goalTotal, "pieces home never past the goals");
}

void checkEveryMove(const Puzzle& p) {
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i)
            for (int direction : {DIR_UP, DIR_RIGHT, DIR_DOWN, DIR_LEFT}) {
                const Cell from = p.piecePos[c][i];
                const Cell partnerFrom = p.piecePos[c][partnerIndex(i)];
                // The plan is asked for only when the cell ahead is free; a blocked piece simply
                // has no move in this direction.
                if (!firstCellFree(p.board, from, direction)) continue;
                const MovePlan plan = planMove(p.board, from, partnerFrom, direction);
                if (plan.refused) continue;
                BoardGrid board = p.board;
                PiecePositions pos = p.piecePos;
                applyMove(board, from, partnerFrom, plan);
                // applyMove is given the board but not the positions, so the copy of piecePos is
                // brought into step here; checkBoard compares the two.
                pos[c][i] = plan.controlledTo;
                pos[c][partnerIndex(i)] = plan.partnerTo;
                checkBoard(board, pos);
                const Step s = directionStep(direction);
                FUZZ_CHECK(plan.controlledTo.x == from.x + s.dx && plan.controlledTo.y == from.y + s.dy,
                           "the piece moves one cell its way");
                // The partner's step is the piece's step subtracted: if the piece goes from x = 3
                // to 4, a partner at x = 6 goes to 5 or stays.
                FUZZ_CHECK(plan.partnerTo == partnerFrom || (plan.partnerTo.x == partnerFrom.x - s.dx &&
                                                            plan.partnerTo.y == partnerFrom.y - s.dy),
                           "the partner stays or moves one cell the other way");
                // Counts over the whole 10 x 10 grid, so a write to the wall ring counts too. Each
                // piece that moves empties one cell and fills another: two changes if the partner
                // stays, four if both move.
                int changed = 0;
                for (int x = 0; x <= 9; ++x)
                    for (int y = 0; y <= 9; ++y) changed += board[x][y] != p.board[x][y];
                FUZZ_CHECK(changed <= 4, "a move changes at most four cells");
            }
}

}  // namespace fuzz
