// The game's state as one JSON object, field names as in the game.
#include <cstdio>
#include <string>

#include "flow/state_dump.h"
#include "platform/sjis.h"
#include "rules/game_state.h"

namespace {

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    // Unsigned matters: where char is signed, the bytes of multi-byte characters would be negative
    // and be escaped as control characters.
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

std::string jsonNumber(double v) {
    char buf[64];
    // %g drops trailing zeros and the point, so a whole count such as 57000 comes out as 57000.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

std::string gameStateJson() {
    // Built as a string: the streams library would be most of the page's program.
    std::string o;
    const auto n = [](long long v) { return std::to_string(v); };
    o += "{\n";
    o += "  \"stageNumber\": " + n(game.stageNumber) + ",\n";
    o += "  \"moveCount\": " + n(game.puzzle.moveCount) + ",\n";
    o += "  \"goalTotal\": " + n(game.puzzle.goalTotal) + ",\n";
    o += "  \"piecesHome\": " + n(game.puzzle.piecesHome) + ",\n";
    o += "  \"controlledColour\": " + n(game.puzzle.controlledColour) + ",\n";
    o += "  \"controlledIndex\": " + n(game.puzzle.controlledIndex) + ",\n";
    o += "  \"idleCounter\": " + jsonNumber(game.idleCounter) + ",\n";
    o += "  \"dataSetSuffix\": " + jsonString(game.dataSetSuffix) + ",\n";
    o += "  \"board\": [";
    // Each inner array holds one x, with y running along it. The board goes out with its rim, 0 to
    // 9, the goal grid only from 1 to 8: board[1][1] in the output matches goalGrid[0][0].
    for (int x = 0; x <= 9; ++x) {
        o += x ? ",\n    [" : "\n    [";
        for (int y = 0; y <= 9; ++y) o += (y ? ", " : "") + n(game.puzzle.board[x][y]);
        o += "]";
    }
    o += "\n  ],\n  \"goalGrid\": [";
    for (int x = 1; x <= 8; ++x) {
        o += x > 1 ? ",\n    [" : "\n    [";
        for (int y = 1; y <= 8; ++y) o += (y > 1 ? ", " : "") + n(game.puzzle.goalGrid[x][y]);
        o += "]";
    }
    o += "\n  ],\n  \"piecePos\": [";
    for (int c = 1; c <= COLOURS; ++c) {
        const auto& p = game.puzzle.piecePos[c];
        o += (c > 1 ? ", " : "") + std::string("[[") + n(p[1].x) + ", " + n(p[1].y) + "], [" + n(p[2].x) + ", " +
             n(p[2].y) + "]]";
    }
    o += "],\n";
    o += "  \"writeIndex\": " + n(game.puzzle.moveLog.writeIndex) + ",\n";
    std::string log;
    // Entries go out in storage order up to the first empty one, whatever writeIndex says: once
    // the log has wrapped, newer keys stand before older ones.
    for (int k = 1; k <= LOG_CAPACITY + 1 && !game.puzzle.moveLog.entries[k].empty(); ++k) log += game.puzzle.moveLog.entries[k];
    o += "  \"moveLog\": " + jsonString(log) + ",\n";
    o += "  \"bestMoves\": [";
    for (int k = 1; k <= STAGE_COUNT; ++k) o += (k > 1 ? ", " : "") + jsonNumber(game.bestScores.bestMoves[k]);
    o += "],\n  \"bestDate\": [";
    // Converted before quoting: in Shift JIS the second byte of a character can equal a backslash,
    // which would be escaped wrongly.
    for (int k = 1; k <= STAGE_COUNT; ++k) o += (k > 1 ? ", " : "") + jsonString(sjisToUtf8(game.bestScores.bestDate[k]));
    o += "]\n}\n";
    return o;
}
