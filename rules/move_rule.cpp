// The mirrored move rule: the partner steps the opposite way when it can.
#include "rules/move_rule.h"

bool firstCellFree(const BoardGrid& board, Cell controlled, int direction) {
    const Step s = directionStep(direction);
    return board[controlled.x + s.dx][controlled.y + s.dy] == CELL_EMPTY;
}

MovePlan planMove(const BoardGrid& board, Cell controlled, Cell partner, int direction) {
    const Step s = directionStep(direction);
    MovePlan plan;
    plan.controlledTo = {static_cast<std::int16_t>(controlled.x + s.dx),
                         static_cast<std::int16_t>(controlled.y + s.dy)};
    // The test is made on the board before the move; a goal never blocks.
    plan.partnerMoves = board[partner.x - s.dx][partner.y - s.dy] == CELL_EMPTY;
    plan.partnerTo = partner;
    if (plan.partnerMoves) {
        plan.partnerTo = {static_cast<std::int16_t>(partner.x - s.dx),
                          static_cast<std::int16_t>(partner.y - s.dy)};
    }
    plan.refused = plan.controlledTo == plan.partnerTo;
    return plan;
}

void applyMove(BoardGrid& board, Cell controlledFrom, Cell partnerFrom, const MovePlan& plan) {
    // The two targets always differ and were both empty, so reading both codes,
    // clearing both cells and writing both targets covers every case.
    const std::int16_t controlledCode = board[controlledFrom.x][controlledFrom.y];
    const std::int16_t partnerCode = board[partnerFrom.x][partnerFrom.y];
    board[controlledFrom.x][controlledFrom.y] = CELL_EMPTY;
    board[partnerFrom.x][partnerFrom.y] = CELL_EMPTY;
    board[plan.controlledTo.x][plan.controlledTo.y] = controlledCode;
    board[plan.partnerTo.x][plan.partnerTo.y] = partnerCode;
}
