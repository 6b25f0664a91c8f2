// Board codes: the board's fields as bits with a CRC-16 behind them, written
// six bits a character after the version letter.
#include "files/formats/board_code.h"

#include <bit>
#include <utility>
#include <vector>

namespace {

// Fixed forever for version A: every code players have sent depends on them.
constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Each width fits its largest value: a cell number is 0..63 and takes 6 bits, while a goal slot is
// 0..64, with 0 for no goal, and needs 7.
constexpr int SELECTED_BITS = 4, GOAL_TOTAL_BITS = 4, PIECE_BITS = 6, GOAL_BITS = 7, OBSTACLE_BITS = 64;
constexpr int CHECK_BITS = 16;
// 4 + 4 + 72 + 84 + 64 = 228 bits.
constexpr std::size_t FIELD_BITS = SELECTED_BITS + GOAL_TOTAL_BITS + 12 * PIECE_BITS + 12 * GOAL_BITS + OBSTACLE_BITS;
// The bits of the characters after the version letter: the fields, the
// check, and two 0 bits that fill the last character.
constexpr std::size_t CODE_BITS = 6 * (BOARD_CODE_LENGTH - 1);
// 228 field bits and 16 check bits make 244, and 41 characters carry 246. The assertion holds the
// length to the fewest characters that fit, so a changed field width cannot compile unless
// BOARD_CODE_LENGTH is changed with it.
static_assert(FIELD_BITS + CHECK_BITS <= CODE_BITS && CODE_BITS < FIELD_BITS + CHECK_BITS + 6);

constexpr int MAX_OBSTACLES = 12;

using Bits = std::vector<bool>;

// Appends the lowest `width` bits of the value, highest bit first; higher bits are dropped. The
// value 5 in 4 bits becomes 0101.
void put(Bits& bits, std::uint64_t value, int width) {
    for (int b = width - 1; b >= 0; --b) bits.push_back(((value >> b) & 1) != 0);
}

// Hands the bits back in the order put appended them, so fields must be taken in the same order
// and widths as they were written. It does not check for the end: the caller must not take more
// bits than there are. It refers to the bits without copying them, so they must outlive the
// reader.
struct BitReader {
    const Bits& bits;
    std::size_t pos = 0;
    std::uint64_t take(int width) {
        std::uint64_t value = 0;
        for (int b = 0; b < width; ++b) value = value << 1 | (bits[pos++] ? 1 : 0);
        return value;
    }
};

// CRC-16 of the polynomial x^16 + x^12 + x^5 + 1, starting from all ones, over
// the first `count` bits. It catches every change within 16 neighbouring
// bits: any one mistyped character, any two neighbours swapped.
std::uint16_t checkOf(const Bits& bits, std::size_t count) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        // The bit about to be shifted out is compared with the incoming one; when they differ, the
        // polynomial is applied. 0x1021 holds its terms x^12, x^5 and 1, and the x^16 term is the
        // bit that the shift drops.
        const bool feedback = ((crc >> 15) != 0) != bits[i];
        crc = static_cast<std::uint16_t>(crc << 1);
        if (feedback) crc ^= 0x1021;
    }
    return crc;
}

// These two undo each other: cell (3,2) is number 8 + 3 - 1 = 10, and 10 gives back x = 10 % 8 + 1
// = 3 and y = 10 / 8 + 1 = 2.
int cellNumber(Cell c) { return 8 * (c.y - 1) + c.x - 1; }
Cell cellOfNumber(int n) { return {static_cast<std::int16_t>(n % 8 + 1), static_cast<std::int16_t>(n / 8 + 1)}; }

// Goals and obstacles are gathered by scanning the grids in cell number order, not in the order
// they were placed, so equal boards give equal fields and with them the same code.
BoardCodeFields fieldsOf(const SharedBoard& shared) {
    const StageLayout& l = shared.layout;
    BoardCodeFields f;
    f.selected = 2 * (shared.selected.colour - 1) + shared.selected.index - 1;
    f.goalTotal = l.goalTotal;
    for (int c = 1; c <= COLOURS; ++c) {
        for (int i = 1; i <= 2; ++i) f.pieces[2 * (c - 1) + i - 1] = cellNumber(l.piecePos[c][i]);
        int slot = 2 * (c - 1);
        // Going up through the cell numbers puts the lower goal cell in the first slot, the order
        // faultOf demands. A colour with fewer than two goal cells leaves its remaining slots at
        // 0.
        for (int n = 0; n < 64 && slot < 2 * c; ++n) {
            const Cell at = cellOfNumber(n);
            if (l.goalGrid[at.x][at.y] == c) f.goals[slot++] = 1 + n;
        }
    }
    for (int n = 0; n < 64; ++n) {
        const Cell at = cellOfNumber(n);
        // The 1 must be 64 bits wide before the shift, since n goes up to 63.
        if (l.board[at.x][at.y] == CELL_OBSTACLE) f.obstacles |= std::uint64_t{1} << n;
    }
    return f;
}

// What makes the fields a board that no stage can hold; empty when they are one.
std::string faultOf(const BoardCodeFields& f) {
    // Four bits hold 0..15, but twelve pieces use only 0..11.
    if (f.selected >= 2 * COLOURS) return "the selected piece does not exist";
    std::uint64_t pieces = 0;
    // The set of occupied cells is kept as one bit per cell number. A piece number needs no range
    // check when it was read from 6 bits, which cannot exceed 63.
    for (const int n : f.pieces) {
        if ((pieces >> n & 1) != 0) return "two pieces on one cell";
        pieces |= std::uint64_t{1} << n;
    }
    std::uint64_t goals = 0;
    std::array<int, COLOURS + 1> goalCells{};
    int highestColour = 0;
    for (int c = 1; c <= COLOURS; ++c) {
        const int first = f.goals[2 * (c - 1)], second = f.goals[2 * (c - 1) + 1];
        // Seven bits can hold up to 127. Larger slots must be refused before the shifts by slot -
        // 1 below, which are only defined up to 63.
        if (first > 64 || second > 64) return "a goal outside the board";
        // Demanding filled slots first and the lower cell first leaves one way to write a colour's
        // goals. Slots 5, 9 pass; 9, 5 and 0, 5 are out of order; 5, 5 is one cell named twice.
        if ((first == 0 && second != 0) || (second != 0 && second <= first))
            return second == first ? "two goals on one cell" : "the goals of a colour are out of order";
        for (const int slot : {first, second}) {
            if (slot == 0) continue;
            // This finds a cell shared by goals of different colours; the test above has already
            // dealt with both slots of one colour.
            if ((goals >> (slot - 1) & 1) != 0) return "two goals on one cell";
            goals |= std::uint64_t{1} << (slot - 1);
            ++goalCells[c];
            highestColour = c;
        }
    }
    if (std::popcount(f.obstacles) > MAX_OBSTACLES) return "more than twelve obstacles";
    if ((f.obstacles & pieces) != 0) return "an obstacle under a piece";
    // A goal item beyond the goal cells lies hidden under a later item on
    // the same cell, so it needs a goal cell of its own colour or a later one.
    int cells = 0, canHide = 0;
    for (int c = 1; c <= COLOURS; ++c) {
        cells += goalCells[c];
        // With one goal cell of colour 1 and two of colour 2, cells is 3 and canHide is 1, so a
        // total of 3 or 4 is accepted. Colours above the highest one on the board add nothing, as
        // no later goal could cover theirs.
        if (c <= highestColour) canHide += 2 - goalCells[c];
    }
    if (f.goalTotal < cells || f.goalTotal > cells + canHide) return "a goal count that does not fit its goals";
    return {};
}

// Builds the layout from fields that faultOf has found no fault in; other fields could index
// outside the grids or put two things on one cell.
SharedBoard boardOf(const BoardCodeFields& f) {
    SharedBoard shared;
    StageLayout& l = shared.layout;
    // The playing area is 1..8 both ways, so rows and columns 0 and 9 form the wall ring.
    for (int i = 0; i <= 9; ++i) l.board[i][0] = l.board[0][i] = l.board[i][9] = l.board[9][i] = CELL_WALL;
    // Undoes the numbering in fieldsOf: 5 gives colour 5 / 2 + 1 = 3 and index 5 % 2 + 1 = 2.
    shared.selected = {f.selected / 2 + 1, f.selected % 2 + 1};
    l.goalTotal = f.goalTotal;
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            const Cell piece = cellOfNumber(f.pieces[2 * (c - 1) + i - 1]);
            l.piecePos[c][i] = piece;
            l.board[piece.x][piece.y] = static_cast<std::int16_t>(c);
            if (const int slot = f.goals[2 * (c - 1) + i - 1]; slot != 0) {
                const Cell goal = cellOfNumber(slot - 1);
                l.goalGrid[goal.x][goal.y] = static_cast<std::int16_t>(c);
            }
        }
    for (int n = 0; n < 64; ++n) {
        const Cell at = cellOfNumber(n);
        if ((f.obstacles >> n & 1) != 0) l.board[at.x][at.y] = CELL_OBSTACLE;
    }
    return shared;
}

BoardCodeRead refusal(std::string reason) {
    BoardCodeRead read;
    read.reason = std::move(reason);
    return read;
}

}  // namespace

// The order of these fields is the format: readBoardCode takes them in the same order, and
// changing it would make existing codes unreadable.
std::string packBoardCode(const BoardCodeFields& f) {
    Bits bits;
    put(bits, static_cast<std::uint64_t>(f.selected), SELECTED_BITS);
    put(bits, static_cast<std::uint64_t>(f.goalTotal), GOAL_TOTAL_BITS);
    for (const int n : f.pieces) put(bits, static_cast<std::uint64_t>(n), PIECE_BITS);
    for (const int slot : f.goals) put(bits, static_cast<std::uint64_t>(slot), GOAL_BITS);
    put(bits, f.obstacles, OBSTACLE_BITS);
    put(bits, checkOf(bits, FIELD_BITS), CHECK_BITS);
    // Two 0 bits bring 244 up to 246, so that the last take(6) has a full character to read.
    bits.resize(CODE_BITS, false);
    std::string code(1, BOARD_CODE_VERSION);
    BitReader r{bits};
    while (r.pos < bits.size()) code += ALPHABET[r.take(6)];
    return code;
}

std::string boardCode(const SharedBoard& board) { return packBoardCode(fieldsOf(board)); }

BoardCodeRead readBoardCode(std::string_view text) {
    constexpr std::string_view BLANKS = " \t\r\n";
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return refusal("the code is empty");
    // A character that is not blank was found above, so the last one exists too and the code has
    // at least one character; code[0] below relies on that.
    const std::string_view code = text.substr(first, text.find_last_not_of(BLANKS) + 1 - first);
    if (code.find_first_not_of(ALPHABET) != std::string_view::npos)
        return refusal("the code holds a character that is not a letter, a digit, - or _");
    if (code[0] != BOARD_CODE_VERSION) return refusal("the code is of a version this game does not know");
    if (code.size() < BOARD_CODE_LENGTH) return refusal("the code is cut short");
    if (code.size() > BOARD_CODE_LENGTH) return refusal("the code is too long: something was added to it");

    Bits bits;
    // Each character was found in ALPHABET above, so find gives its place, 0..63, which is the
    // 6-bit value it stands for.
    for (const char c : code.substr(1)) put(bits, ALPHABET.find(c), 6);
    BitReader r{bits};
    BoardCodeFields f;
    f.selected = static_cast<int>(r.take(SELECTED_BITS));
    f.goalTotal = static_cast<int>(r.take(GOAL_TOTAL_BITS));
    for (int& n : f.pieces) n = static_cast<int>(r.take(PIECE_BITS));
    for (int& slot : f.goals) slot = static_cast<int>(r.take(GOAL_BITS));
    f.obstacles = r.take(OBSTACLE_BITS);
    const std::uint64_t check = r.take(CHECK_BITS);
    const std::uint64_t filler = r.take(static_cast<int>(CODE_BITS - FIELD_BITS - CHECK_BITS));
    // The filler must be 0, or four different last characters would carry the same board and a
    // board would no longer have just one code.
    if (check != checkOf(bits, FIELD_BITS) || filler != 0)
        return refusal("the code's check does not match: a character may be mistyped");

    // A matching check only shows that the text agrees with itself; packBoardCode gives one to any
    // fields. This must come before boardOf, where a goal slot of 127 would mean row 16.
    if (const std::string fault = faultOf(f); !fault.empty())
        return refusal("the code describes an impossible board: " + fault);
    BoardCodeRead read;
    read.accepted = true;
    read.board = boardOf(f);
    return read;
}
