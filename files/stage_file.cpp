// The stage file: ten stages of a name and 36 cell codes, read once at start-up.
#include "files/files.h"
#include "files/item_reader.h"
#include "rules/game_state.h"
#include "screen/texts.h"

std::string dataFileName(const std::string& middle, const std::string& extension) {
    return "ZUBA" + game.dataSetSuffix + middle + extension;
}

std::string lockFileName() { return dataFileName("", ".LCK"); }

std::vector<std::string> writtenDataFileNames() {
    std::vector<std::string> names{dataFileName("", ".SCR")};
    for (int n = 1; n <= 10; ++n) names.push_back(dataFileName(n < 10 ? "0" + std::to_string(n) : "10", ".TJN"));
    return names;
}

void loadStageFile() {
    game.fileErrorFlag = 0;
    ItemSource file;
    const std::string name = dataFileName("", ".STG");
    const FileRead read = readDataFile(name, file.bytes, TEXT_FILE_READ_LIMIT);
    if (read.status == ReadStatus::Unreadable) {
        const std::string message = texts().cannotRead + name + " (" + read.reason + ")";
        printText(message, true);
        endWithMessage(message);
    }
    if (read.status == ReadStatus::Missing) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        printText(texts().noStageData, true);
        endWithMessage(texts().noStageData);
    }
    skipByteOrderMark(file);
    // Every read is a step of its own: a failed one leaves its target as it was.
    for (int s = 1; s <= 10; ++s) {
        if (!readTextItem(file, game.stageTable.names[s])) game.fileErrorFlag = 1;
        for (int k = 1; k <= STAGE_ITEMS; ++k)
            if (!readNumberItem16(file, game.stageTable.codes[s][k])) game.fileErrorFlag = 1;
    }
}
