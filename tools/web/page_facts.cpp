// nemotas-page-facts FILE: writes what the page (web/page.js) needs of the
// game's own tables as one script object, NEMOTAS_FACTS, so that the page
// never keeps a copy of them: where the board's cells and the score table's
// rows stand on the screen, the data-set rule, and the on-screen keys of the
// host features of the key table.
#include <cstdio>
#include <string>

#include "files/formats/data_set.h"
#include "platform/key_lists.h"
#include "platform/key_table.h"
#include "platform/platform.h"
#include "platform/whole_file.h"
#include "rules/tables.h"
#include "screen/geometry.h"

namespace {

std::string facts() {
    const Rect box = pieceBox({1, 1});
    std::string out =
        "// Made by nemotas-page-facts from the game's own tables (tools/web/page_facts.cpp).\n"
        "var NEMOTAS_FACTS = {\n";
    // A cell of the board for a tap: the piece box of (1, 1) with half the
    // gap to its neighbours, a cell's pitch on.
    out += "  board: {left: " + std::to_string(box.x - 1) + ", top: " + std::to_string(box.y - 1) +
           ", cell: " + std::to_string(CELL_PITCH) + ", cells: 8},\n";
    out += "  text: {height: " + std::to_string(SCREEN_HEIGHT / TEXT_ROWS) + "},\n";
    out += "  table: {firstRow: " + std::to_string(tableRowOf(1)) + ", lastRow: " + std::to_string(tableRowOf(STAGE_COUNT)) +
           "},\n";
    out += "  helpRow: " + std::to_string(HELP_CAPTION_ROW) + ",\n";
    // The data set of the first character of ?set= after blanks: the letter
    // the game names it by, for every character the game takes.
    out += "  dataSets: {";
    bool firstEntry = true;
    for (int c = 0x21; c < 0x7F; ++c) {
        const std::optional<std::string> suffix = dataSetSuffixOf(std::string(1, static_cast<char>(c)));
        if (!suffix || suffix->empty()) continue;
        out += std::string(firstEntry ? "" : ", ") + keylists::jsString(std::string(1, static_cast<char>(c))) + ": " +
               keylists::jsString(suffix->substr(1));
        firstEntry = false;
    }
    out += "},\n";
    out += "  padKeys: [";
    firstEntry = true;
    // key: as the page's press() takes it, a modifier held written before
    // the key ("Control+z"); shown: as the player presses it ("Ctrl+Z").
    for (const keytable::Key& k : keytable::keys()) {
        if (k.pad.empty() || k.browser[0].empty()) continue;
        const std::string key = std::string(k.withCtrl ? "Control+" : "") + (k.withShift ? "Shift+" : "") +
                                std::string(k.browser[0]);
        out += std::string(firstEntry ? "" : ", ") + "{key: " + keylists::jsString(key) +
               ", shown: " + keylists::jsString(keylists::pressedAs(k, keylists::Audience::Page)) +
               ", label: " + keylists::jsString(k.pad) + ", does: " + keylists::jsString(k.does) + "}";
        firstEntry = false;
    }
    out += "],\n};\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: nemotas-page-facts FILE\n", stderr);
        return 2;
    }
    std::string error;
    if (!writeWholeFile(argv[1], facts(), error)) {
        std::fprintf(stderr, "nemotas-page-facts: cannot write %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
