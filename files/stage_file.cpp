// The stage file: ten stages of a name and 36 cell codes, read once at start-up.
#include "files/files.h"
#include "files/item_reader.h"
#include "screen/texts.h"

bool readStartUpFile(const std::string& name, std::string& bytes, std::size_t limit) {
    const FileRead read = readDataFile(name, bytes, limit);
    if (read.status == ReadStatus::Unreadable) {
        const std::string message = texts().cannotRead + name + " (" + read.reason + ")";
        printText(message, true);
        endWithMessage(message);
    }
    return read.status == ReadStatus::Read;
}

bool readStageTable(const std::string& bytes, StageTable& table) {
    ItemSource file{bytes, 0};
    skipByteOrderMark(file);
    bool everyItem = true;
    // Every read is a step of its own: a failed one leaves its target as it was.
    for (int s = 1; s <= STAGES; ++s) {
        if (!readTextItem(file, table.names[s])) everyItem = false;
        for (int k = 1; k <= STAGE_ITEMS; ++k)
            if (!readNumberItem16(file, table.codes[s][k])) everyItem = false;
    }
    return everyItem;
}

void loadStageFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    if (!readStartUpFile(stageFileName(game.dataSetSuffix), bytes, TEXT_FILE_READ_LIMIT)) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        printText(texts().noStageData, true);
        endWithMessage(texts().noStageData);
    }
    if (!readStageTable(bytes, game.stageTable)) game.fileErrorFlag = 1;
}
