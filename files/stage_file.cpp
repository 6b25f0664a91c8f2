// The stage file: ten stages of a name and 36 cell codes, read once at start-up.
#include "files/files.h"
#include "files/formats/item_reader.h"
#include "platform/host.h"
#include "screen/texts.h"

void refuseStartUpFile(const std::string& name, const std::string& reason) {
    const std::string message = texts().cannotRead + name + " (" + reason + ")";
    printText(message, true);
    endWithMessage(message);
}

void endForMissingFile(const std::string& name, const std::string& message) {
    printText(message, true);
    host().startUpFileMissing(name);
    endWithMessage(message);
}

StartUpRead readStartUpFile(const std::string& name, std::string& bytes, std::size_t limit) {
    const FileRead read = readDataFile(name, bytes, limit);
    if (read.status == ReadStatus::Unreadable) refuseStartUpFile(name, read.reason);
    return {read.status == ReadStatus::Read, read.cut, read.reason};
}

void loadStageFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    const std::string name = stageFileName(game.dataSetSuffix);
    const StartUpRead file = readStartUpFile(name, bytes, TEXT_FILE_READ_LIMIT);
    if (!file.found) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) endForMissingFile(name, texts().noStageData);
    // A file that ends early is taken as it is: the items it lacks keep their
    // codes 0 and empty names. One cut at the limit is not a file that ends early.
    const StageFileRead read = readStageFile(bytes, game.stageTable);
    if (file.cut && !(read.complete() && read.end < bytes.size())) refuseStartUpFile(name, file.reason);
    game.stageTable = read.table;
    if (!read.complete()) game.fileErrorFlag = 1;
}
