// The stage file: ten stages of a name and 36 cell codes, read once at start-up.
#include "files/files.h"
#include "files/item_reader.h"
#include "screen/texts.h"

bool readStageTable(const std::string& bytes, StageTable& table) {
    ItemSource file{bytes, 0};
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
    if (!readWholeFile(stageFileName(game.dataSetSuffix), bytes)) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        printText(texts().noStageData, true);
        endWithMessage(texts().noStageData);
    }
    if (!readStageTable(bytes, game.stageTable)) game.fileErrorFlag = 1;
}
