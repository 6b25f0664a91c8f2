// The stage file as bytes and as the stage table: read item by item as the
// game reads it, and written as the stage compiler ships it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "rules/tables.h"

// Ten stages of a name and 36 codes.
constexpr int STAGE_FILE_ITEMS = STAGE_COUNT * (1 + STAGE_ITEMS);

struct StageFileRead {
    StageTable table;
    int itemsRead = 0;        // of STAGE_FILE_ITEMS; the rest kept their entries of the start table
    std::size_t end = 0;      // where the reading stopped: after the last item read and its separator
    bool complete() const { return itemsRead == STAGE_FILE_ITEMS; }
    // Why a file is not a whole stage file (empty when it is).
    std::string shortfall() const;
};

// Every read is a step of its own: an item that cannot be read (the file
// ended, a code outside 16 bits) leaves its entry of `start` as it was, and
// the next read follows. A leading UTF-8 byte-order mark is skipped.
StageFileRead readStageFile(std::string_view bytes, const StageTable& start = {});

// Per stage the name in double quotes on a line of its own, then the goal,
// piece and obstacle codes on three lines of twelve, all lines ending CR LF.
// The names must hold no double quote.
std::string stageFileBytes(const StageTable& table);
