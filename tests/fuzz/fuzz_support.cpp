// The fuzz targets' shared scratch directory, fresh game and board checks.
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine.h"
#include "platform/sjis.h"
#include "flow/flow.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "tests/support/fresh_game.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// Doubles as the mark that the directory exists and that its removal is registered; both happen
// once, in the first call of enterScratchDirectory.
fs::path scratch;

// Runs at normal exit, where nothing could catch an exception, so errors from the removal go into
// ec and are dropped.
void removeScratch() {
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

}  // namespace

// The text goes to stderr before abort, since nothing runs afterwards. The macro FUZZ_CHECK fills
// in the file and line of the caller, not of this function.
void check(bool condition, const char* what, const char* file, int line) {
    if (condition) return;
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

void enterScratchDirectory() {
    if (scratch.empty()) {
        // The pattern must end in six X characters, which mkdtemp replaces in the string's own
        // buffer with a unique suffix; after the call the string is the real path.
        std::string pattern = (fs::temp_directory_path() / "nemotas-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "a scratch directory");
        scratch = pattern;
        // Registered after the static path was constructed, so at exit the handler runs before
        // that path is destroyed.
        std::atexit(removeScratch);
    } else {
        // Removes the entries but keeps the directory itself, so the path stays valid and no file
        // of an earlier input reaches the next one.
        for (const auto& entry : fs::directory_iterator(scratch)) fs::remove_all(entry.path());
    }
    fs::current_path(scratch);
}

void writeFile(const std::string& name, const std::string& bytes) {
    // Binary mode writes the input's bytes unchanged, line ends and zero bytes included.
    std::ofstream out(name, std::ios::binary);
    out << bytes;
    FUZZ_CHECK(static_cast<bool>(out), "writing a file in the scratch directory");
}

void freshGame() {
    freshGameState();
    // Puts known pictures in the bank whatever an earlier input loaded. A picture of 40 x 40 =
    // 1,600 pixels takes 800 bytes, half a byte a pixel.
    for (int k = 0; k < SPRITES; ++k) {
        Bitmap& b = spriteBank[k];
        b.width = 40;
        b.height = 40;
        b.data.assign(800, static_cast<std::uint8_t>(0x11 * (k + 1)));
    }
}

void useSmallStageTable() {
    // Three rows of twelve: goals in items 1 to 12, pieces in 13 to 24, obstacles in 25 to 36, two
    // goals or pieces to a colour. Column is the tens digit and row the units, so colour 1 starts
    // on 34 and 64.
    const int codes[STAGE_ITEMS] = {44, 54, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // goals
                                    34, 64, 18, 28, 38, 48, 58, 68, 78, 88, 17, 27,  // pieces
                                    22, 77, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0};  // obstacles
    for (int s = 1; s <= STAGES; ++s) {
        game.stageTable.names[s] = "s" + std::to_string(s);
        // Shifts from the array's count from 0 to the table's count from 1; index 0 of the table's
        // row is not written.
        for (int k = 1; k <= STAGE_ITEMS; ++k) game.stageTable.codes[s][k] = static_cast<std::int16_t>(codes[k - 1]);
    }
}

// Ties the two records of the pieces together. The grid must hold twelve piece cells, and the
// twelve entries of piecePos must name different cells of the right colour, so neither record can
// hold a piece the other lacks.
void checkBoard(const BoardGrid& board, const PiecePositions& piecePos) {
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
    FUZZ_CHECK(pieceCells == 12, "twelve pieces on the board");
    for (int a = 0; a < 12; ++a) {
        // Piece number a runs by colour, then index: 0 is colour 1 index 1, and 11 is colour 6
        // index 2.
        const int c = a / 2 + 1;
        const Cell at = piecePos[c][a % 2 + 1];
        // Guards the lookup in the next line, where a cell outside the grid would be a bad index.
        FUZZ_CHECK(isPlayingCell(at), "every piece on a playing cell");
        FUZZ_CHECK(board[at.x][at.y] == c, "the board holds each piece's colour where piecePos says");
        for (int b = a + 1; b < 12; ++b)
            FUZZ_CHECK(!(at == piecePos[b / 2 + 1][b % 2 + 1]), "no two pieces on one cell");
    }
}

// Checks the grid and positions through the two-argument overload first, then the puzzle's other
// values.
void checkBoard() {
    checkBoard(game.puzzle.board, game.puzzle.piecePos);
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            FUZZ_CHECK(game.puzzle.goalGrid[x][y] >= 0 && game.puzzle.goalGrid[x][y] <= COLOURS, "goal colours 0..6");
    FUZZ_CHECK(game.puzzle.controlledColour >= 1 && game.puzzle.controlledColour <= COLOURS, "controlled colour 1..6");
    FUZZ_CHECK(game.puzzle.controlledIndex == 1 || game.puzzle.controlledIndex == 2, "controlled index 1 or 2");
    FUZZ_CHECK(game.puzzle.goalTotal >= 0 && game.puzzle.goalTotal <= 12, "at most twelve goals");
    // Needs the total as its upper bound, so the total is checked against its own range first.
    FUZZ_CHECK(game.puzzle.piecesHome >= 0 && game.puzzle.piecesHome <= game.puzzle.goalTotal, "pieces home never past the goals");
}

// Tries up to 6 x 2 x 4 = 48 moves, each from the same starting board. The game's puzzle is only
// read; results go to local copies, so one move never affects the next.
void checkEveryMove() {
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i)
            for (int direction : {DIR_UP, DIR_RIGHT, DIR_DOWN, DIR_LEFT}) {
                const Cell from = game.puzzle.piecePos[c][i];
                const Cell partnerFrom = game.puzzle.piecePos[c][partnerIndex(i)];
                if (!firstCellFree(game.puzzle.board, from, direction)) continue;
                const MovePlan plan = planMove(game.puzzle.board, from, partnerFrom, direction);
                // A refused plan is not applied; the rule refuses when both pieces would enter one
                // cell.
                if (plan.refused) continue;
                BoardGrid board = game.puzzle.board;
                PiecePositions pos = game.puzzle.piecePos;
                applyMove(board, from, partnerFrom, plan);
                // Only the board went through applyMove, so the copied positions are updated by
                // hand before the two are compared.
                pos[c][i] = plan.controlledTo;
                pos[c][partnerIndex(i)] = plan.partnerTo;
                checkBoard(board, pos);
                const Step s = directionStep(direction);
                FUZZ_CHECK(plan.controlledTo.x == from.x + s.dx && plan.controlledTo.y == from.y + s.dy,
                           "the piece moves one cell its way");
                // Minus signs because the partner mirrors the piece; when its way is blocked it
                // keeps its cell, which the first half allows.
                FUZZ_CHECK(plan.partnerTo == partnerFrom || (plan.partnerTo.x == partnerFrom.x - s.dx &&
                                                            plan.partnerTo.y == partnerFrom.y - s.dy),
                           "the partner stays or moves one cell the other way");
                int changed = 0;
                for (int x = 0; x <= 9; ++x)
                    for (int y = 0; y <= 9; ++y) changed += board[x][y] != game.puzzle.board[x][y];
                // Four is reached when both move: two cells left and two entered. With a partner
                // that stays, only two cells differ.
                FUZZ_CHECK(changed <= 4, "a move changes at most four cells");
            }
}

}  // namespace fuzz
