// Reading a position for a hint: the game's state dump or a board with a selection.
#include "solver/position.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "files/formats/board_code.h"
#include "files/formats/board_picture.h"

namespace solver {

namespace {

// The integers of one field of the dump, in order: everything between the
// field's colon and the end of its value (a number, or a bracketed array).
bool fieldNumbers(const std::string& text, const std::string& field, std::vector<long>& out, std::string& error) {
    const std::string quoted = "\"" + field + "\"";
    // The name is searched with its quotes on, so "board" does not match inside a longer field
    // name. The first match in the text is the one read, at whatever depth it lies.
    const std::size_t at = text.find(quoted);
    if (at == std::string::npos) {
        error = "the state has no field " + quoted;
        return false;
    }
    std::size_t i = text.find_first_not_of(" \t\r\n", at + quoted.size());
    if (i == std::string::npos || text[i] != ':') {
        error = "the field " + quoted + " has no value";
        return false;
    }
    // A text that ends at the colon finds nothing here, so the loop below starts on a real
    // character.
    i = text.find_first_not_of(" \t\r\n", i + 1);
    if (i == std::string::npos) {
        error = "the field " + quoted + " has no value";
        return false;
    }
    int depth = 0;
    out.clear();
    // The body runs once before depth is tested: a bare number is read in that single pass, while
    // an opening bracket keeps the loop going until its match. [[1,2],[3,4]] comes out flat as 1,
    // 2, 3, 4.
    do {
        const char ch = text[i];
        if (ch == '[') {
            ++depth;
            ++i;
        } else if (ch == ']') {
            --depth;
            ++i;
        } else if (ch == '-' || std::isdigit(static_cast<unsigned char>(ch))) {
            std::size_t used = 0;
            try {
                // stol sets used to the number of characters it took, 2 for "12,7", which moves i
                // to the first character after the number. A lone minus throws too and gets the
                // same message as an overflow.
                out.push_back(std::stol(text.substr(i, 12), &used));
            } catch (const std::exception&) {
                error = "the field " + quoted + " holds a number out of range";
                return false;
            }
            i += used;
        } else if (ch == ',' || std::isspace(static_cast<unsigned char>(ch))) {
            // Commas and blanks are skipped alike, so the grouping goes unchecked here. An empty
            // array also passes, and it is the count in readFields that rejects it.
            ++i;
        } else {
            error = "the field " + quoted + " holds something other than numbers";
            return false;
        }
    } while (depth > 0 && i < text.size());
    // Either the text ran out inside a bracket, or the value began with a closing one and depth
    // fell to -1.
    if (depth != 0) {
        error = "the field " + quoted + " is cut short";
        return false;
    }
    return true;
}

// The dump's fields as numbers, each of the size the game writes.
struct DumpFields {
    // Nested arrays arrive flat with the outer index first: the board by x then y, piecePos by
    // colour, index, then coordinate.
    std::vector<long> board, goals, pieces, goalTotal, colour, index;
};

// Stops at the first field that fails, so the error names that one. The readers below index these
// vectors without bounds tests and rely on the sizes checked here.
bool readFields(const std::string& text, DumpFields& f, std::string& error) {
    if (!fieldNumbers(text, "board", f.board, error) || !fieldNumbers(text, "goalGrid", f.goals, error) ||
        !fieldNumbers(text, "piecePos", f.pieces, error) || !fieldNumbers(text, "goalTotal", f.goalTotal, error) ||
        !fieldNumbers(text, "controlledColour", f.colour, error) ||
        !fieldNumbers(text, "controlledIndex", f.index, error)) {
        return false;
    }
    if (f.board.size() != 100 || f.goals.size() != 64 || f.pieces.size() != 24 || f.goalTotal.size() != 1 ||
        f.colour.size() != 1 || f.index.size() != 1) {
        error = "the state's board must be 10 x 10, its goal grid 8 x 8, its piece positions 6 x 2 x 2";
        return false;
    }
    return true;
}

// Walls on the ring; inside, empty cells, obstacles and pieces.
bool readBoard(const std::vector<long>& board, StageLayout& layout, std::string& error) {
    for (int x = 0; x <= 9; ++x)
        for (int y = 0; y <= 9; ++y) {
            // The dump includes the ring, so x and y start at 0: cell 3,4 is number 34.
            const long code = board[x * 10 + y];
            const bool ring = x == 0 || y == 0 || x == 9 || y == 9;
            if (ring ? code != CELL_WALL : !(code == CELL_EMPTY || code == CELL_OBSTACLE || (code >= 1 && code <= COLOURS))) {
                error = "the state's board holds " + std::to_string(code) + " at " + std::to_string(x) + "," +
                        std::to_string(y);
                return false;
            }
            // The code has passed the check above, so narrowing it to 16 bits loses nothing.
            layout.board[x][y] = static_cast<std::int16_t>(code);
        }
    return true;
}

// Goals are a colour, or 0 for a cell without one. The dump's grid has no ring while the layout
// counts cells from 1, hence the offsets: cell 3,5 is number 2 * 8 + 4 = 20.
bool readGoals(const std::vector<long>& goals, StageLayout& layout, std::string& error) {
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) {
            const long goal = goals[(x - 1) * 8 + (y - 1)];
            if (goal < 0 || goal > COLOURS) {
                error = "the state's goal grid holds " + std::to_string(goal);
                return false;
            }
            layout.goalGrid[x][y] = static_cast<std::int16_t>(goal);
        }
    return true;
}

// Every piece where the board shows it, the two of a colour apart, and no
// other piece on the board.
bool readPieces(const std::vector<long>& pieces, StageLayout& layout, std::string& error) {
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            // Four numbers per colour, two per piece: colour 3, index 2 has its x at (2 * 2 + 1) *
            // 2 = 10 and its y at 11.
            const long x = pieces[((c - 1) * 2 + (i - 1)) * 2];
            const long y = pieces[((c - 1) * 2 + (i - 1)) * 2 + 1];
            // The range tests must come before the board lookup, which they keep inside the grid.
            // The board has to be filled by readBoard already.
            if (x < 1 || x > 8 || y < 1 || y > 8 || layout.board[x][y] != c) {
                error = "piece " + std::to_string(c) + "," + std::to_string(i) +
                        " of the state does not stand where its board shows it";
                return false;
            }
            layout.piecePos[c][i] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        }
    // Both pieces of a colour could name the same cell and pass the check above. Two colours
    // cannot, since a cell holds one code.
    for (int c = 1; c <= COLOURS; ++c)
        if (layout.piecePos[c][1] == layout.piecePos[c][2]) {
            error = "two pieces of the state stand on one cell";
            return false;
        }
    // The listed pieces are now known to fill 12 different cells, so a different count means the
    // board shows a piece that piecePos does not list.
    int pieceCells = 0;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            if (layout.board[x][y] >= 1 && layout.board[x][y] <= COLOURS) ++pieceCells;
    if (pieceCells != 2 * COLOURS) {
        error = "the state's board holds " + std::to_string(pieceCells) + " pieces, not 12";
        return false;
    }
    return true;
}

// The board is read before the pieces, which are checked against it. On failure the layout may be
// partly filled, while the selection is written only at the very end.
bool readDump(const std::string& text, Position& position, std::string& error) {
    DumpFields f;
    if (!readFields(text, f, error)) return false;
    StageLayout& layout = position.layout;
    // Entries that the readers never write, such as those at index 0 of piecePos, must not keep
    // values from an earlier use of the same position.
    layout = StageLayout{};
    if (!readBoard(f.board, layout, error) || !readGoals(f.goals, layout, error) ||
        !readPieces(f.pieces, layout, error)) {
        return false;
    }
    if (f.goalTotal[0] < 0 || f.goalTotal[0] > 2 * COLOURS) {
        error = "the state's goal total must be 0..12";
        return false;
    }
    layout.goalTotal = static_cast<int>(f.goalTotal[0]);
    if (f.colour[0] < 1 || f.colour[0] > COLOURS || f.index[0] < 1 || f.index[0] > 2) {
        error = "the state's controlled piece must be colour 1..6, index 1..2";
        return false;
    }
    position.selected = {static_cast<int>(f.colour[0]), static_cast<int>(f.index[0])};
    return true;
}

}  // namespace

// Assigns codes last, after the text has parsed and pictureFault has returned an empty string, so
// a false return leaves the caller's codes as they were. An invalid_argument from any of the three
// calls becomes a message.
bool codesOfBoard(const std::string& board, StageCodes& codes, std::string& error) {
    try {
        const BoardPicture picture = parseCompactBoard(board);
        if (const std::string fault = pictureFault(picture); !fault.empty()) {
            error = "the board: " + fault;
            return false;
        }
        codes = encodePicture(picture);
    } catch (const std::invalid_argument& e) {
        error = std::string("the board: ") + e.what();
        return false;
    }
    return true;
}

// The layout is replaced before the selection is checked, so a bad selection returns false with
// the new layout already in place.
bool positionOfBoard(const std::string& board, const std::string& selection, Position& position, std::string& error) {
    StageCodes codes{};
    if (!codesOfBoard(board, codes, error)) return false;
    position.layout = layoutStage(codes);
    position.selected = {};
    if (selection.empty()) return true;
    // The size test comes first and guards the three character reads. The form is exact: "3,2"
    // gives colour 3, index 2, and a blank inside it fails.
    if (selection.size() != 3 || selection[0] < '1' || selection[0] > '6' || selection[1] != ',' ||
        (selection[2] != '1' && selection[2] != '2')) {
        error = "the selected piece must be COLOUR,INDEX: 1..6 and 1 or 2, as 3,2";
        return false;
    }
    position.selected = {selection[0] - '0', selection[2] - '0'};
    return true;
}

// Looks at the whole text. A state dump may hold no slash either, so callers have to rule that
// form out first, as readPosition does by its opening brace.
bool isBoardCode(const std::string& text) {
    // Letters, digits, - and _ only, where a board in the notation always has
    // its rows' slashes.
    return text.find('/') == std::string::npos;
}

bool readPosition(const std::string& text, Position& position, std::string& error) {
    // The last three bytes in the set are the UTF-8 byte order mark, so a file saved with one
    // still starts at its first real character.
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first == std::string::npos) {
        error = "the state is empty";
        return false;
    }
    if (text[first] == '{') return readDump(text, position, error);
    std::size_t end = text.find_first_of(" \t\r\n", first);
    if (isBoardCode(text)) {
        // A code carries its own selection, so the splitting into board and selected piece below
        // does not apply to it.
        const BoardCodeRead read = readBoardCode(text);
        if (!read.accepted) {
            error = "the board's code: " + read.reason;
            return false;
        }
        position = Position{read.board.layout, read.board.selected};
        return true;
    }
    const std::string board = text.substr(first, end == std::string::npos ? std::string::npos : end - first);
    std::string selection;
    if (end != std::string::npos) {
        // Blanks after the board with nothing behind them, such as a final newline, leave the
        // selection empty, and the default piece is taken.
        const std::size_t s = text.find_first_not_of(" \t\r\n", end);
        if (s != std::string::npos) {
            const std::size_t e = text.find_first_of(" \t\r\n", s);
            selection = text.substr(s, e == std::string::npos ? std::string::npos : e - s);
            if (e != std::string::npos && text.find_first_not_of(" \t\r\n", e) != std::string::npos) {
                error = "the state holds more than a board and a selected piece";
                return false;
            }
        }
    }
    return positionOfBoard(board, selection, position, error);
}

// Reads only goalGrid and board; piecePos and goalTotal do not enter the result.
std::string compactBoardOf(const StageLayout& layout) {
    BoardPicture picture;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) {
            // The picture is indexed row first and from 0, the layout x first and from 1: cell 3,5
            // goes to [4][2].
            picture.goal[y - 1][x - 1] = layout.goalGrid[x][y];
            const int code = layout.board[x][y];
            if (code >= 1 && code <= 6) picture.piece[y - 1][x - 1] = code;
            picture.obstacle[y - 1][x - 1] = code == CELL_OBSTACLE;
        }
    return compactBoard(picture);
}

}  // namespace solver
