// Procedure files: the keys of a stage's best clear, saved and loaded.
#include "files/files.h"
#include "screen/texts.h"

namespace {

std::string currentProcedureFile() { return procedureFileName(game.dataSetSuffix, game.stageNumber); }

}  // namespace

void saveProcedureFile() {
    const MoveLog& log = game.puzzle.moveLog;
    createFile(currentProcedureFile());
    std::string bytes = log.entries[1];
    for (int n = 2; n <= LOG_CAPACITY + 1 && !log.entries[n].empty(); ++n) bytes += log.entries[n];
    writeFile(bytes);
    closeFile();
}

bool loadProcedureFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    // A file that cannot be read is reported as a missing one is; nothing is
    // written because of it.
    if (readDataFile(currentProcedureFile(), bytes, PROCEDURE_READ_LIMIT).status != ReadStatus::Read)
        game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        const Texts& t = texts();
        setTextColour(4);
        beep();
        locateText(12, 54);
        printText(t.noProcedureFile, false);
        locateText(13, 54);
        printText(t.hitAnyKey, false);
        waitKey();
        locateText(12, 54);
        printText(std::string(24, ' '), false);
        locateText(13, 54);
        printText(std::string(17, ' '), false);
        return false;
    }
    // At most PROCEDURE_READ_LIMIT characters, each taken unchanged; an empty
    // file leaves entry 1 as it was.
    MoveLog& log = game.puzzle.moveLog;
    std::size_t at = 0;
    int n = 1;
    do {
        if (at >= bytes.size()) break;
        log.entries[n] = std::string(1, bytes[at++]);
        ++n;
    } while (at < bytes.size() && n != PROCEDURE_READ_LIMIT + 1);
    return true;
}
