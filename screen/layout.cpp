// The one screen: the board in its frame on the left, title, status panels and
// the score panel on the right; the board drawing and the status fields.
#include "rules/number_text.h"
#include "rules/game_state.h"
#include "screen/geometry.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "screen/texts.h"

namespace {

// A board cell is three text rows high, so its dividing lines fall on rows 4, 7 .. 22, where row %
// 3 is 1. Rows 1 and 25 leave 1 as well and must be tested first.
const std::string& frameLine(int row) {
    const Texts& t = texts();
    if (row == 1) return t.frameTop;
    if (row == 25) return t.frameBottom;
    if (row % 3 == 1) return t.frameJoin;
    return t.frameCells;
}

void fillRect(const Rect& r, int attribute) { fillBox(r.x, r.y, r.dx, r.dy, attribute); }
void putSprite(Point at, int sprite, PutMode mode) { putBitmap(at.x, at.y, spriteBank[sprite], mode); }

// A text shorter than n comes back as it is, not padded; a caller that needs a fixed width puts
// blanks in front first.
std::string rightBytes(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

}  // namespace

void drawFixedScreen() {
    const Texts& t = texts();
    setTextColour(0);
    floodFill(1, 1, 15, 15);
    drawBox(5, 6, 387, 387, 7);
    floodFill(1, 1, 7, 7);
    fillBox(466, 26, 102, 28, 4);
    // Each outline starts one pixel further out and is two longer (466 + 102 = 568, 465 + 104 =
    // 569), so the four nest without a gap.
    drawBox(466, 26, 102, 28, 0);
    drawBox(465, 25, 104, 30, 2);
    drawBox(464, 24, 106, 32, 2);
    drawBox(463, 23, 108, 34, 0);
    setTextColour(6);
    locateText(3, 62);
    printText(t.title, false);
    setTextColour(0);
    locateText(HELP_CAPTION_ROW, PANEL_COLUMN);
    printText(t.helpHint, false);
    setTextColour(1);
    locateText(25, 72);
    printText(t.logCapacity, false);
    fillBox(418, 79, 194, 18, 15);
    drawBox(418, 79, 194, 18, 0);
    fillBox(418, 106, 194, 24, 15);
    drawBox(418, 106, 194, 24, 0);
    fillBox(418, 138, 194, 24, 15);
    drawBox(418, 138, 194, 24, 0);
    fillBox(418, 209, 194, 174, 1);
    fillBox(418, 209, 194, 13, 4);
    drawBox(418, 209, 194, 174, 0);
    drawBestScoreTable();
}

void redrawBoard() {
    const Texts& t = texts();
    const Puzzle& p = game.puzzle;
    setTextColour(7);
    locateText(8, 54);
    // Two full-width characters are four bytes: 12 gives its two digits, 5 a blank and the digit.
    // The blanks in front keep substr from starting before the text.
    const std::string goals = toFullWidth("  " + std::to_string(p.goalTotal));
    printFormatted(t.goalsCaption, {goals.substr(goals.size() - 4)}, true);
    locateText(10, 54);
    printText(t.movesCaption, false);
    setTextColour(0);
    for (int row = 1; row <= 25; ++row) {
        locateText(row, 1);
        printText(frameLine(row), false);
    }
    fillBox(6, 7, 385, 385, 15);
    // Stages five apart share their marks: 3 and 8 take entry 3, 5 and 10 entry 0.
    const GoalSymbol& marks = game.goalSymbols[game.stageNumber % 5];
    for (std::int16_t y = 1; y <= 8; ++y) {
        for (std::int16_t x = 1; x <= 8; ++x) {
            const Cell cell{x, y};
            if (p.goalGrid[x][y] != 0) {
                setTextColour(p.goalGrid[x][y]);
                locateText(goalMarkRow(cell), goalMarkColumn(cell));
                printText(marks.upper, false);
                locateText(goalMarkRow(cell) + 1, goalMarkColumn(cell));
                printText(marks.lower, false);
            }
            if (p.board[x][y] == CELL_OBSTACLE) putSprite(obstacleAt(cell), SPRITE_OBSTACLE, PUT_PSET);
        }
    }
    // After the marks, so that a piece standing on a goal hides the mark under it.
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) fillRect(pieceBox(p.piecePos[c][i]), c);
    putSprite(characterAt(controlledCell(p)), SPRITE_AT_REST, PUT_OR);
}

void drawBestScoreTable() {
    setTextColour(3);
    locateText(TABLE_HEADING_ROW, PANEL_COLUMN);
    printText(texts().tableHeading, true);
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        // Text rows are 16 pixels high: stage 1's line at y 223 lies just above row 15, which
        // begins at y 224.
        drawLine(418, 16 * n + 207, 194, 0, 0);
        locateText(tableRowOf(n), PANEL_COLUMN);
        printText("No." + rightBytes(decimalText(n), 2), false);
        locateText(tableRowOf(n), PANEL_COLUMN + 5);
        // Eight bytes hold four full-width digits, enough for the default 1999; a longer number
        // would lose its first digits.
        const std::string moves = rightBytes(toFullWidth("        " + decimalText(game.bestScores.bestMoves[n])), 8);
        const std::string& date = game.bestScores.bestDate[n];
        // Drops the century and the time: "****-**-**:**-**-**" shows as "**-**-**". The size test
        // keeps substr from throwing on an empty date.
        printFormatted(texts().tableRowFormat, {moves, date.size() > 2 ? date.substr(2, 8) : std::string()}, false);
    }
}

std::vector<PieceBox> pieceBoxes() {
    std::vector<PieceBox> pieces;
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            const Rect box = pieceBox(game.puzzle.piecePos[c][i]);
            // A Rect's second corner is included, so an offset of 45 is a width of 46.
            pieces.push_back({c, box.x, box.y, box.dx + 1, box.dy + 1});
        }
    return pieces;
}

// Reads the puzzle at the moment of the call, so the position and move count must be updated
// before it.
void tellHost(GameNews::Kind kind, int stage) { host().gameChanged({kind, stage, game.puzzle.moveCount, pieceBoxes()}); }

void fillControlledBox() { fillRect(pieceBox(controlledCell(game.puzzle)), game.puzzle.controlledColour); }

void drawCharacter(int sprite) {
    // PUT_OR only adds bits: without a fresh box the last picture would stay mixed into the new
    // one.
    fillControlledBox();
    putSprite(characterAt(controlledCell(game.puzzle)), sprite, PUT_OR);
}

std::string wideNumberText(int n) {
    // A leading blank in place of a sign, full-width, right-aligned in 12 bytes.
    std::string decimal = n >= 0 ? " " : "";
    decimal += std::to_string(n);
    const std::string text = std::string(12, ' ') + toFullWidth(decimal);
    return text.substr(text.size() - 12);
}

// Relies on piecesHome, so settleAfterKey has to run first.
void showRemainingGoals() {
    setTextColour(7);
    locateText(8, 63);
    printText(wideNumberText(game.puzzle.goalTotal - game.puzzle.piecesHome), false);
}

void showMoveCount() {
    setTextColour(7);
    locateText(10, 63);
    printText(wideNumberText(game.puzzle.moveCount), false);
}

// The field covers columns 69 to 72, so its last digit replaces the 1 of the "1/2000" that
// drawFixedScreen prints from column 72.
void showLogPosition() {
    setTextColour(4);
    locateText(25, 69);
    printFormatted("####", {game.puzzle.moveLog.writeIndex}, false);
}

void showStageLine(int stage) {
    // The extra blank makes both labels five characters long. The whole line is then always 23, as
    // long as the random board's, and either one fully covers the other.
    const std::string label = stage == 10 ? "No.10" : "No. " + std::to_string(stage);
    setTextColour(3);
    locateText(6, 54);
    printText("Challenge  " + label + " Stage!", false);
}

void showRandomStageLine() {
    setTextColour(5);
    locateText(6, 54);
    printText("Challenge RANDOM Stage!", false);
}
