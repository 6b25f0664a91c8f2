// The stage file: ten stages of a name and 36 cell codes, read once at start-up.
#include "files/files.h"
#include "files/formats/item_reader.h"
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

void loadStageFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    if (!readStartUpFile(stageFileName(game.dataSetSuffix), bytes, TEXT_FILE_READ_LIMIT)) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        printText(texts().noStageData, true);
        endWithMessage(texts().noStageData);
    }
    // A file that ends early is taken as it is: the items it lacks keep their
    // codes 0 and empty names.
    const StageFileRead read = readStageFile(bytes, game.stageTable);
    game.stageTable = read.table;
    if (!read.complete()) game.fileErrorFlag = 1;
}
