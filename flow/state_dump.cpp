// The game's state as one JSON object, field names as in the game.
#include <cstdio>
#include <sstream>

#include "flow/state_dump.h"
#include "platform/sjis.h"
#include "rules/game_state.h"

namespace {

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    // Unsigned matters: as a negative char, a UTF-8 byte of 0x80 or more would pass the test for
    // control characters.
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Whole values print without a decimal point, 32000.0 as 32000. The value must be finite, since
// JSON has no inf or nan.
std::string jsonNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

std::string gameStateJson() {
    std::ostringstream o;
    o << "{\n";
    o << "  \"stageNumber\": " << game.stageNumber << ",\n";
    o << "  \"moveCount\": " << game.puzzle.moveCount << ",\n";
    o << "  \"goalTotal\": " << game.puzzle.goalTotal << ",\n";
    o << "  \"piecesHome\": " << game.puzzle.piecesHome << ",\n";
    o << "  \"controlledColour\": " << game.puzzle.controlledColour << ",\n";
    o << "  \"controlledIndex\": " << game.puzzle.controlledIndex << ",\n";
    o << "  \"idleCounter\": " << jsonNumber(game.idleCounter) << ",\n";
    o << "  \"dataSetSuffix\": " << jsonString(game.dataSetSuffix) << ",\n";
    o << "  \"board\": [";
    // The outer array runs over x, the inner over y, border cells 0 and 9 included, so JSON
    // indices equal the game's.
    for (int x = 0; x <= 9; ++x) {
        o << (x ? ",\n    [" : "\n    [");
        for (int y = 0; y <= 9; ++y) o << (y ? ", " : "") << game.puzzle.board[x][y];
        o << "]";
    }
    o << "\n  ],\n  \"goalGrid\": [";
    // Without the border, JSON indices are one lower: goalGrid[1][1] is written at [0][0].
    for (int x = 1; x <= 8; ++x) {
        o << (x > 1 ? ",\n    [" : "\n    [");
        for (int y = 1; y <= 8; ++y) o << (y > 1 ? ", " : "") << game.puzzle.goalGrid[x][y];
        o << "]";
    }
    o << "\n  ],\n  \"piecePos\": [";
    for (int c = 1; c <= COLOURS; ++c) {
        o << (c > 1 ? ", " : "") << "[[" << game.puzzle.piecePos[c][1].x << ", " << game.puzzle.piecePos[c][1].y << "], ["
          << game.puzzle.piecePos[c][2].x << ", " << game.puzzle.piecePos[c][2].y << "]]";
    }
    o << "],\n";
    o << "  \"writeIndex\": " << game.puzzle.moveLog.writeIndex << ",\n";
    std::string log;
    // The first empty entry ends the log, not writeIndex, so entries still standing behind
    // writeIndex are written too.
    for (int n = 1; n <= LOG_CAPACITY + 1 && !game.puzzle.moveLog.entries[n].empty(); ++n) log += game.puzzle.moveLog.entries[n];
    o << "  \"moveLog\": " << jsonString(log) << ",\n";
    o << "  \"bestMoves\": [";
    for (int n = 1; n <= STAGE_COUNT; ++n) o << (n > 1 ? ", " : "") << jsonNumber(game.bestScores.bestMoves[n]);
    o << "],\n  \"bestDate\": [";
    // Converted before escaping, because the second byte of a Shift-JIS character can equal a
    // backslash.
    for (int n = 1; n <= STAGE_COUNT; ++n) o << (n > 1 ? ", " : "") << jsonString(sjisToUtf8(game.bestScores.bestDate[n]));
    o << "]\n}\n";
    return o.str();
}
