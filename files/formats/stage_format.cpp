// The stage file's items.
#include "files/formats/stage_format.h"

#include "files/formats/item_reader.h"

// Converts between the stage file's bytes and the stage table. Reading fills a copy of the start
// table and counts the items taken; that count alone decides whether the file is complete.
StageFileRead readStageFile(std::string_view bytes, const StageTable& start) {
    StageFileRead out;
    out.table = start;
    ItemSource file = itemsOf(bytes);
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        if (readTextItem(file, out.table.names[s])) ++out.itemsRead;
        // A code out of range is still used up, so later codes keep their places and only the
        // count falls short.
        for (int k = 1; k <= STAGE_ITEMS; ++k)
            if (readNumberItem16(file, out.table.codes[s][k])) ++out.itemsRead;
    }
    out.end = file.pos;
    return out;
}

std::string StageFileRead::shortfall() const {
    if (complete()) return {};
    return std::to_string(itemsRead) + " of the " + std::to_string(STAGE_FILE_ITEMS) + " items of ten stages read";
}

std::string stageFileBytes(const StageTable& table) {
    std::string out;
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        out += "\"" + table.names[s] + "\"\r\n";
        for (int group = 0; group < 3; ++group) {
            for (int i = 1; i <= 12; ++i) {
                // Codes count from 1 across the groups: group 2 with i = 1 is code 25.
                out += std::to_string(table.codes[s][group * 12 + i]);
                out += i < 12 ? "," : "\r\n";
            }
        }
    }
    return out;
}
