// The stage file: ten stages of a name and 36 cell codes, read once at start-up.
#include "files/files.h"
#include "files/item_reader.h"
#include "rules/game_state.h"
#include "screen/texts.h"

std::string dataFileName(const std::string& middle, const std::string& extension) {
    return "ZUBA" + game.dataSetSuffix + middle + extension;
}

void loadStageFile() {
    game.fileErrorFlag = 0;
    ItemSource file;
    if (!readWholeFile(dataFileName("", ".STG"), file.bytes)) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        printText(texts().noStageData, true);
        endWithMessage(texts().noStageData);
    }
    // Every read is a step of its own: a failed one leaves its target as it was.
    for (int s = 1; s <= 10; ++s) {
        if (!readTextItem(file, game.stageTable.names[s])) game.fileErrorFlag = 1;
        for (int k = 1; k <= STAGE_ITEMS; ++k)
            if (!readNumberItem16(file, game.stageTable.codes[s][k])) game.fileErrorFlag = 1;
    }
}
