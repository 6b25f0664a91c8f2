// The puzzle model: keys applied to one value, set-ups and random boards.
#include "rules/puzzle.h"

namespace {

// Applies keys and board set-ups to the Puzzle passed in, with no state of its own. applyKey sorts
// a key by its last character, changes the selection or tries a move, then lets settleAfterKey
// wrap the log and recount the pieces home before isCleared compares that count with the goal
// total. Board codes and piecePos describe the same pieces and must change together. placeLayout
// and placeRandomBoard fill only the inner 8 x 8 cells, so the wall ring must come from placeWalls
// or a complete layout; the move rule relies on it to stay inside the grid.
int keyDirection(char keyChar) {
    switch (keyChar) {
    case LOGGED_UP: return DIR_UP;
    case LOGGED_DOWN: return DIR_DOWN;
    case LOGGED_RIGHT: return DIR_RIGHT;
    case LOGGED_LEFT: return DIR_LEFT;
    default: return 0;
    }
}

// Only Select and Move change the puzzle in applyKey; the other kinds are just reported in the
// outcome for the caller to act on.
KeyKind keyKind(char keyChar) {
    if (keyChar == LOGGED_NEXT_COLOUR || keyChar == LOGGED_OTHER_PIECE) return KeyKind::Select;
    if (keyChar == 'Q' || keyChar == 'q') return KeyKind::Quit;
    if (keyDirection(keyChar) != 0) return KeyKind::Move;
    if (keyChar == 'R' || keyChar == 'r') return KeyKind::RandomStage;
    if (keyChar >= '0' && keyChar <= '9') return KeyKind::ChooseStage;
    if (keyChar == 'L' || keyChar == 'l') return KeyKind::Load;
    return KeyKind::Other;
}

// Entries count from 1. Filling the last one leaves writeIndex one past the end, so settleAfterKey
// must run before the next key is logged.
void logKey(MoveLog& log, char keyChar) {
    log.entries[log.writeIndex] = std::string(1, keyChar);
    log.writeIndex += 1;
}

void clearMoveLog(MoveLog& log) {
    for (auto& e : log.entries) e.clear();
    log.writeIndex = 1;
}

void clearPlayingArea(Puzzle& p) {
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x) {
            p.board[x][y] = CELL_EMPTY;
            p.goalGrid[x][y] = 0;
        }
}

// Names what stopped the partner, looking at the cell opposite to the key's direction. It must
// read the board before applyMove changes it.
PartnerStep partnerStepOf(const BoardGrid& board, const MovePlan& plan, Cell partner, int direction) {
    if (plan.partnerMoves) return PartnerStep::Moves;
    const Step s = directionStep(direction);
    const int holder = board[partner.x - s.dx][partner.y - s.dy];
    if (holder == CELL_WALL) return PartnerStep::HeldByWall;
    if (holder == CELL_OBSTACLE) return PartnerStep::HeldByObstacle;
    return PartnerStep::HeldByPiece;
}

void applyMoveKey(Puzzle& p, KeyOutcome& o) {
    o.direction = keyDirection(o.keyChar);
    const int c = p.controlledColour;
    const int i = p.controlledIndex;
    // Start and end are set equal first, so a blocked or refused key reports both pieces as
    // standing still.
    o.controlledFrom = o.controlledTo = p.piecePos[c][i];
    o.partnerFrom = o.partnerTo = p.piecePos[c][partnerIndex(i)];
    if (!firstCellFree(p.board, o.controlledFrom, o.direction)) {
        o.move = MoveResult::Blocked;
        return;
    }
    // A key that passes the first test is logged even when the rule then
    // refuses the move, so that a replay meets the same refusal.
    logKey(p.moveLog, o.keyChar);
    // With the pieces at (3,4) and (5,4), a step right sends both to (4,4): the plan is refused,
    // and neither the board nor moveCount changes.
    const MovePlan plan = planMove(p.board, o.controlledFrom, o.partnerFrom, o.direction);
    o.partner = partnerStepOf(p.board, plan, o.partnerFrom, o.direction);
    if (plan.refused) {
        o.move = MoveResult::Refused;
        return;
    }
    applyMove(p.board, o.controlledFrom, o.partnerFrom, plan);
    o.controlledTo = plan.controlledTo;
    o.partnerTo = plan.partnerTo;
    p.piecePos[c][i] = plan.controlledTo;
    p.piecePos[c][partnerIndex(i)] = plan.partnerTo;
    ++p.moveCount;
    o.move = MoveResult::Moved;
}

// A cell drawn at random: x first, then y, each 1..8.
Cell randomCell(const std::function<double()>& randomUnit) {
    // The draw must be at least 0 and below 1: 0.5 gives 5 and 0.99 gives 8, but 1.0 would give 9,
    // a cell of the wall ring.
    const auto x = static_cast<std::int16_t>(static_cast<int>(8 * randomUnit()) + 1);
    const auto y = static_cast<std::int16_t>(static_cast<int>(8 * randomUnit()) + 1);
    return {x, y};
}

}  // namespace


char directionCode(int direction) {
    switch (direction) {
    case DIR_UP: return LOGGED_UP;
    case DIR_DOWN: return LOGGED_DOWN;
    case DIR_RIGHT: return LOGGED_RIGHT;
    case DIR_LEFT: return LOGGED_LEFT;
    default: return 0;
    }
}

KeyOutcome applyKey(Puzzle& p, std::string_view keyText) {
    KeyOutcome o;
    o.keyChar = keyText.empty() ? '\0' : keyText.back();
    o.kind = keyKind(o.keyChar);
    o.before = o.after = selectionOf(p);
    if (o.kind == KeyKind::Select) {
        logKey(p.moveLog, o.keyChar);
        // The selection compares the whole key text, not only its last character.
        if (keyText.size() == 1) {
            // A longer text ending in a selection key is therefore logged while the selection
            // stays as it was.
            o.after = o.keyChar == LOGGED_NEXT_COLOUR ? afterSpace(o.before) : afterReturn(o.before);
            o.selectionChanged = true;
        }
        p.controlledColour = o.after.colour;
        p.controlledIndex = o.after.index;
    } else if (o.kind == KeyKind::Move) {
        applyMoveKey(p, o);
    }
    // This must come before isCleared, which reads the stored count and does not look at the
    // board.
    settleAfterKey(p);
    o.cleared = isCleared(p);
    return o;
}

void settleAfterKey(Puzzle& p) {
    // One applyKey call logs at most one entry, so testing for equality is enough; after the last
    // entry, the oldest ones are overwritten from 1.
    if (p.moveLog.writeIndex == LOG_CAPACITY + 1) p.moveLog.writeIndex = 1;
    p.piecesHome = countHome(p.board, p.goalGrid);
}

bool isCleared(const Puzzle& p) { return p.piecesHome == p.goalTotal; }

// Copies the layout's whole grid, ring included, and counts the pieces home at once, whereas
// placeLayout leaves the ring alone and sets the count to 0.
Puzzle puzzleOf(const StageLayout& layout, Selection selected) {
    Puzzle p;
    p.board = layout.board;
    p.goalGrid = layout.goalGrid;
    p.piecePos = layout.piecePos;
    p.goalTotal = layout.goalTotal;
    p.controlledColour = selected.colour;
    p.controlledIndex = selected.index;
    p.piecesHome = countHome(p.board, p.goalGrid);
    return p;
}

Selection selectionOf(const Puzzle& p) { return {p.controlledColour, p.controlledIndex}; }

StageLayout layoutOf(const Puzzle& p) {
    StageLayout layout;
    layout.board = p.board;
    layout.goalGrid = p.goalGrid;
    layout.piecePos = p.piecePos;
    layout.goalTotal = p.goalTotal;
    return layout;
}


void placeWalls(Puzzle& p) {
    for (int i = 0; i <= 9; ++i) {
        p.board[i][0] = CELL_WALL;
        p.board[0][i] = CELL_WALL;
        p.board[i][9] = CELL_WALL;
        p.board[9][i] = CELL_WALL;
    }
}

// Resets only the log and the selection; the board and the counters belong to the place functions.
void startBoard(Puzzle& p) {
    clearMoveLog(p.moveLog);
    p.controlledColour = 1;
    p.controlledIndex = 1;
}

// "3" gives 3 and "0" gives 10; everything else, such as an empty text or "12", gives stage 1.
int stageOfKeyText(std::string_view keyText) {
    if (keyText.size() == 1 && keyText[0] >= '1' && keyText[0] <= '9') return keyText[0] - '0';
    if (keyText == "0") return 10;
    return 1;
}

void placeStage(Puzzle& p, const StageCodes& codes) { placeLayout(p, layoutStage(codes)); }

void placeLayout(Puzzle& p, const StageLayout& layout) {
    p.moveCount = 0;
    p.piecesHome = 0;
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x) {
            p.board[x][y] = layout.board[x][y];
            p.goalGrid[x][y] = layout.goalGrid[x][y];
        }
    p.piecePos = layout.piecePos;
    p.goalTotal = layout.goalTotal;
}

// Goals, pieces and obstacles are drawn in this order, and each rejected cell uses up two more
// draws, so changing the order changes the board that a given random sequence yields.
void placeRandomBoard(Puzzle& p, const std::function<double()>& randomUnit) {
    p.moveCount = 0;
    p.piecesHome = 0;
    clearPlayingArea(p);
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            Cell cell = randomCell(randomUnit);
            while (p.goalGrid[cell.x][cell.y] != 0) cell = randomCell(randomUnit);
            p.goalGrid[cell.x][cell.y] = static_cast<std::int16_t>(c);
        }
    p.goalTotal = 12;
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            // Only the board is tested here, so a piece may start on a goal, even its own.
            Cell cell = randomCell(randomUnit);
            while (p.board[cell.x][cell.y] != CELL_EMPTY) cell = randomCell(randomUnit);
            p.board[cell.x][cell.y] = static_cast<std::int16_t>(c);
            p.piecePos[c][i] = cell;
        }
    // Gives 1 to 12 obstacles; a draw of 0.5 gives 7.
    const int obstacleCount = static_cast<int>(12 * randomUnit()) + 1;
    for (int n = 0; n < obstacleCount; ++n) {
        // Obstacles avoid goals as well as pieces, since one on a goal would keep it from ever
        // being filled. At most 12 goals, 12 pieces and 11 earlier obstacles take up the 64 cells,
        // so there is always a free one to find.
        Cell cell = randomCell(randomUnit);
        while (p.board[cell.x][cell.y] != CELL_EMPTY || p.goalGrid[cell.x][cell.y] != 0) cell = randomCell(randomUnit);
        p.board[cell.x][cell.y] = CELL_OBSTACLE;
    }
}
