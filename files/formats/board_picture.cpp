// The board picture: its faults as a stage, its stage codes, the compact board notation.
#include "files/formats/board_picture.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

std::string cellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The stage codes of the cells, 10 x + y, ascending: (3,5) is 35. This orders them by column
// first, unlike the row by row scan that collects them: (2,1) is met before (1,2), but 12 comes
// before 21.
std::vector<int> sortedCodes(const std::vector<Cell>& cells) {
    std::vector<int> codes;
    for (const Cell c : cells) codes.push_back(10 * c.x + c.y);
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace

// The 0 for other characters also serves as false where parseCompactBoard uses this as a test.
int colourOfDigit(char c) { return c >= '1' && c <= '6' ? c - '0' : 0; }

// Gives only the first fault found: the cells from the top left row by row, then each colour's
// pieces and goals, then the number of obstacles.
std::string pictureFault(const BoardPicture& picture) {
    std::array<std::vector<Cell>, COLOURS + 1> pieces;
    std::array<std::vector<Cell>, COLOURS + 1> goals;
    int obstacles = 0;
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 8; ++x) {
            const Cell cell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
            const int g = picture.goal[y - 1][x - 1];
            const int p = picture.piece[y - 1][x - 1];
            // This must come before the colours are used as indexes into goals and pieces below.
            if (g < 0 || g > COLOURS || p < 0 || p > COLOURS) return "cell " + cellText(x, y) + " holds no colour 1..6";
            if (picture.obstacle[y - 1][x - 1]) {
                ++obstacles;
                if (g != 0) return "the goal at " + cellText(x, y) + " lies under an obstacle";
                if (p != 0) return "the piece at " + cellText(x, y) + " stands on an obstacle";
            }
            if (g != 0) goals[g].push_back(cell);
            if (p != 0) pieces[p].push_back(cell);
        }
    }
    for (int c = 1; c <= COLOURS; ++c) {
        if (pieces[c].size() != 2) {
            std::string message = "colour " + std::to_string(c) + " has " + std::to_string(pieces[c].size());
            message += pieces[c].size() == 1 ? " piece" : " pieces";
            // The cells are listed to help find the surplus or lone piece, as in "colour 3 has 1
            // piece (at 4,5); every colour needs exactly two".
            if (!pieces[c].empty()) {
                message += " (at";
                for (const Cell cell : pieces[c]) message.append(" ").append(cellText(cell.x, cell.y));
                message += ")";
            }
            return message + "; every colour needs exactly two";
        }
        if (goals[c].size() > 2) {
            return "colour " + std::to_string(c) + " has " + std::to_string(goals[c].size()) +
                   " goals; a colour has at most two";
        }
    }
    if (obstacles > STAGE_OBSTACLES) {
        return std::to_string(obstacles) + " obstacles; a stage has at most " + std::to_string(STAGE_OBSTACLES);
    }
    return {};
}

// Expects a picture in which pictureFault finds nothing: a third piece or goal of a colour and a
// thirteenth obstacle would be left out without a word, and a colour outside 0..6 would index past
// the arrays.
StageCodes encodePicture(const BoardPicture& picture) {
    std::array<std::vector<Cell>, COLOURS + 1> pieces;
    std::array<std::vector<Cell>, COLOURS + 1> goals;
    std::vector<Cell> obstacles;
    for (std::int16_t y = 1; y <= 8; ++y) {
        for (std::int16_t x = 1; x <= 8; ++x) {
            if (picture.obstacle[y - 1][x - 1]) obstacles.push_back({x, y});
            if (int g = picture.goal[y - 1][x - 1]) goals[g].push_back({x, y});
            if (int p = picture.piece[y - 1][x - 1]) pieces[p].push_back({x, y});
        }
    }
    // Codes count from 1, so codes[0] stays 0.
    StageCodes codes{};
    for (int c = 1; c <= COLOURS; ++c) {
        const std::vector<int> g = sortedCodes(goals[c]);
        const std::vector<int> p = sortedCodes(pieces[c]);
        for (std::size_t i = 0; i < 2; ++i) {
            // Colour 3 has its goals in codes 5 and 6 and its pieces in codes 17 and 18, twelve
            // further on.
            codes[2 * c - 1 + i] = static_cast<std::int16_t>(i < g.size() ? g[i] : 0);
            codes[12 + 2 * c - 1 + i] = static_cast<std::int16_t>(i < p.size() ? p[i] : 0);
        }
    }
    const std::vector<int> o = sortedCodes(obstacles);
    for (std::size_t i = 0; i < STAGE_OBSTACLES; ++i) {
        codes[25 + i] = static_cast<std::int16_t>(i < o.size() ? o[i] : 0);
    }
    return codes;
}

// Goes through layoutStage rather than reading the codes itself, so the picture shows what the
// rules make of them. The layout is indexed [x][y] from 1, the picture [y - 1][x - 1].
BoardPicture pictureOfCodes(const StageCodes& codes) {
    const StageLayout layout = layoutStage(codes);
    BoardPicture picture;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            const int cell = layout.board[x][y];
            picture.goal[y - 1][x - 1] = layout.goalGrid[x][y];
            picture.obstacle[y - 1][x - 1] = cell == CELL_OBSTACLE;
            // The board holds pieces, obstacles and empty cells in one number, so whatever is not
            // a colour becomes 0. A goal under a piece is kept, because it comes from goalGrid.
            picture.piece[y - 1][x - 1] = cell >= 1 && cell <= COLOURS ? cell : 0;
        }
    }
    return picture;
}

BoardPicture parseCompactBoard(std::string_view text) {
    BoardPicture picture;
    // The row being read and the column the next cell goes to. After a full row x is 9.
    int y = 1;
    int x = 1;
    // Throws, so nothing after a call to it runs. It takes y by reference and names the row
    // reached at that moment.
    auto fault = [&](const std::string& message) {
        throw std::invalid_argument("board row " + std::to_string(y) + ": " + message);
    };
    // Runs one step past the last character so that the last row, which has no '/' behind it, gets
    // the same length check. An empty text ends there too, as row 1 with 0 cells.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '/') {
            if (x != 9) fault("has " + std::to_string(x - 1) + " cells; a row has 8");
            if (i == text.size()) break;
            // The length check above comes before this step, so a short row is named by its own
            // number. A '/' after the eighth row already counts as the start of a ninth.
            if (++y > 8) fault("one row too many; a board has 8");
            x = 1;
            continue;
        }
        // Refuses a ninth cell before it is written outside the picture's row.
        if (x > 8) fault("more than 8 cells");
        const char c = text[i];
        if (c == '#') {
            picture.obstacle[y - 1][x - 1] = true;
        } else if (colourOfDigit(c)) {
            picture.piece[y - 1][x - 1] = colourOfDigit(c);
        } else if (c >= 'a' && c <= 'f') {
            picture.goal[y - 1][x - 1] = c - 'a' + 1;
        } else if (c == '[') {
            // The length is tested first, so the three characters after '[' are only looked at
            // when they exist.
            if (i + 3 >= text.size() || text[i + 1] < 'a' || text[i + 1] > 'f' || !colourOfDigit(text[i + 2]) ||
                text[i + 3] != ']') {
                fault("a piece on a goal is written [goal letter, piece digit], as [a1]");
            }
            picture.goal[y - 1][x - 1] = text[i + 1] - 'a' + 1;
            picture.piece[y - 1][x - 1] = colourOfDigit(text[i + 2]);
            // Passes over three of the four characters and the loop steps over the last, while x
            // goes up by one: "[a1]" is one cell.
            i += 3;
        } else if (c != '.') {
            fault("'" + std::string(1, c) + "' is none of '.', '#', '1'..'6', 'a'..'f', '['");
        }
        ++x;
    }
    // Only too few rows get here, since a ninth was refused above.
    if (y != 8) throw std::invalid_argument("the board has " + std::to_string(y) + " rows; it needs 8");
    return picture;
}

// Writes the notation parseCompactBoard reads, so a valid picture comes back the same. An obstacle
// is written alone, whatever else its cell holds.
std::string compactBoard(const BoardPicture& picture) {
    std::string out;
    for (int y = 0; y < 8; ++y) {
        if (y > 0) out += '/';
        for (int x = 0; x < 8; ++x) {
            const int g = picture.goal[y][x];
            const int p = picture.piece[y][x];
            if (picture.obstacle[y][x]) {
                out += '#';
            } else if (g && p) {
                // A goal of colour 2 under a piece of colour 5 becomes "[b5]".
                out += {'[', static_cast<char>('a' + g - 1), static_cast<char>('0' + p), ']'};
            } else if (g) {
                out += static_cast<char>('a' + g - 1);
            } else {
                out += p ? static_cast<char>('0' + p) : '.';
            }
        }
    }
    return out;
}
