// The fuzz targets' shared scratch directory and fresh game.
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine.h"
#include "platform/sjis.h"
#include "flow/flow.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "tests/support/fresh_game.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// Empty until the directory has been made, which is how enterScratchDirectory tells its first call
// from later ones.
fs::path scratch;

void removeScratch() {
    // The error_code overload reports failure without throwing; an exception leaving an atexit
    // handler would terminate the program.
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

}  // namespace

void enterScratchDirectory() {
    if (scratch.empty()) {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "nemotas-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "a scratch directory");
        // Set only after mkdtemp has succeeded, so removeScratch can't be handed the unfilled
        // pattern.
        scratch = pattern;
        std::atexit(removeScratch);
    } else {
        for (const auto& entry : fs::directory_iterator(scratch)) fs::remove_all(entry.path());
    }
    // Done on every call, because writeFile and the game's data files use names relative to the
    // current directory.
    fs::current_path(scratch);
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
    FUZZ_CHECK(static_cast<bool>(out), "writing a file in the scratch directory");
}

void freshGame() {
    freshGameState();
    // Sprites loaded for an earlier input would otherwise carry over into this one. Each picture
    // gets its own fill byte: 0x11 for k = 0, 0x22 for k = 1 and so on.
    for (int k = 0; k < SPRITES; ++k) {
        Bitmap& b = spriteBank[k];
        b.width = 40;
        b.height = 40;
        b.data.assign(800, static_cast<std::uint8_t>(0x11 * (k + 1)));
    }
}

void checkBoard() { checkPuzzle(game.puzzle); }
void checkEveryMove() { checkEveryMove(game.puzzle); }

void useSmallStageTable() {
    // A code is ten times the column plus the row, so 54 is the cell (5,4). A 0 names no playing
    // cell and leaves a goal or obstacle slot unused.
    const int codes[STAGE_ITEMS] = {44, 54, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // goals
                                    34, 64, 18, 28, 38, 48, 58, 68, 78, 88, 17, 27,  // pieces
                                    22, 77, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0};  // obstacles
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        // Built, not assigned from a literal, on which GCC 12 warns falsely.
        std::string name(1, 's');
        name += std::to_string(s);
        game.stageTable.names[s] = std::move(name);
        // The game's table counts items from 1 and this array from 0, hence k - 1: item 13, the
        // first piece, is codes[12] = 34.
        for (int k = 1; k <= STAGE_ITEMS; ++k) game.stageTable.codes[s][k] = static_cast<std::int16_t>(codes[k - 1]);
    }
}

}  // namespace fuzz
