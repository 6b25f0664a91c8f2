// Fuzz target: any bytes as a board code. A refused code says why; an
// accepted one is a board the puzzle can play (every move the rule allows
// tried on it, a few keys played), and it is the very code its board writes,
// which reads back to the same board.
#include "files/formats/board_code.h"
#include "rules/puzzle.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BoardCodeRead read = readBoardCode(text);
    if (!read.accepted) {
        FUZZ_CHECK(read.reason.rfind("the code", 0) == 0, "a refusal says what is wrong with the code");
        return 0;
    }
    FUZZ_CHECK(read.reason.empty(), "an accepted code has no reason");
    Puzzle p = puzzleOf(read.board.layout, read.board.selected);
    fuzz::checkPuzzle(p);
    fuzz::checkEveryMove(p);
    const std::string code = boardCode(read.board);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    FUZZ_CHECK(text.substr(first, code.size()) == code &&
                   text.find_first_not_of(" \t\r\n", first + code.size()) == std::string::npos,
               "an accepted code, the blanks around it aside, is the code of its board");
    const std::string up("\0H", 2), right("\0M", 2), down("\0P", 2), left("\0K", 2);
    for (const std::string& key : {std::string(" "), up, left, std::string("\r"), down, right}) {
        applyKey(p, key);
        fuzz::checkPuzzle(p);
        const BoardCodeRead again = readBoardCode(boardCode({layoutOf(p), selectionOf(p)}));
        FUZZ_CHECK(again.accepted, "the board after a key has a code too");
        FUZZ_CHECK(again.board.layout.board == p.board && again.board.layout.goalGrid == p.goalGrid &&
                       again.board.layout.goalTotal == p.goalTotal && again.board.layout.piecePos == p.piecePos &&
                       again.board.selected == selectionOf(p),
                   "and it reads back to the board after the key");
    }
    return 0;
}
