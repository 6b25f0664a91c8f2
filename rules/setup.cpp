// Stage set-up from the stage table, and the random board.
#include "rules/rules.h"

namespace {

// Fills the shared game state with a new board, either from an entry of the stage table or from
// random draws. Both paths reset the two counters, empty the inner 8 x 8 cells, fill in goals,
// pieces and obstacles, and print a stage line. The outer ring of the board is not written here,
// so the walls must already stand.
void clearPlayingArea() {
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x) {
            game.board[x][y] = CELL_EMPTY;
            game.goalGrid[x][y] = 0;
        }
}

// A random cell: x first, then y, each 1..8.
Cell randomCell() {
    const auto x = static_cast<std::int16_t>(static_cast<int>(8 * randomUnit()) + 1);
    const auto y = static_cast<std::int16_t>(static_cast<int>(8 * randomUnit()) + 1);
    return {x, y};
}

}  // namespace

void setUpStage(const std::string& keyText) {
    game.moveCount = 0;
    game.piecesHome = 0;
    // Only a text of exactly one digit chooses a stage; anything else is stage 1.
    int stage = 1;
    if (keyText.size() == 1 && keyText[0] >= '1' && keyText[0] <= '9') stage = keyText[0] - '0';
    if (keyText == "0") stage = 10;
    game.stageNumber = stage;
    // The extra blank keeps both forms five characters long, so "No. 3" fully covers an earlier
    // "No.10".
    const std::string label = stage == 10 ? "No.10" : "No. " + std::to_string(stage);
    setTextColour(3);
    locateText(6, 54);
    printText("Challenge  " + label + " Stage!", false);

    clearPlayingArea();
    const StageLayout layout = layoutStage(game.stageTable.codes[stage]);
    // Only the inner cells are copied; the wall ring that layoutStage also builds is left behind.
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x) {
            game.board[x][y] = layout.board[x][y];
            game.goalGrid[x][y] = layout.goalGrid[x][y];
        }
    game.piecePos = layout.piecePos;
    game.goalTotal = layout.goalTotal;
}

// Takes its numbers in the same order as randomStageLayout, so an equal sequence gives an equal
// board; a change to the draws here has to be made there too.
void generateRandomStage() {
    game.moveCount = 0;
    game.piecesHome = 0;
    clearPlayingArea();
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            Cell cell = randomCell();
            while (game.goalGrid[cell.x][cell.y] != 0) cell = randomCell();
            game.goalGrid[cell.x][cell.y] = static_cast<std::int16_t>(c);
        }
    game.goalTotal = 12;
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            Cell cell = randomCell();
            while (game.board[cell.x][cell.y] != CELL_EMPTY) cell = randomCell();
            game.board[cell.x][cell.y] = static_cast<std::int16_t>(c);
            game.piecePos[c][i] = cell;
        }
    const int obstacleCount = static_cast<int>(12 * randomUnit()) + 1;
    for (int n = 0; n < obstacleCount; ++n) {
        Cell cell = randomCell();
        while (game.board[cell.x][cell.y] != CELL_EMPTY || game.goalGrid[cell.x][cell.y] != 0) cell = randomCell();
        game.board[cell.x][cell.y] = CELL_OBSTACLE;
    }
    setTextColour(5);
    locateText(6, 54);
    // At 23 characters this is as long as the numbered stage line, so either one overwrites the
    // other completely.
    printText("Challenge RANDOM Stage!", false);
}
