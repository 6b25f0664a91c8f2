// Procedure files: the keys of a stage's best clear, saved and loaded.
#include "files/files.h"
#include "screen/screen.h"
#include "screen/texts.h"

namespace {

std::string currentProcedureFile() { return procedureFileName(game.dataSetSuffix, game.stageNumber); }

}  // namespace

bool writeProcedureFile() {
    createFile(currentProcedureFile());
    writeFile(procedureFileBytes(game.puzzle.moveLog));
    return closeFile();
}

bool saveProcedureFile() {
    if (writeProcedureFile()) return true;
    showWriteFailure();
    return false;
}

bool loadProcedureFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    // A file that cannot be read is reported as a missing one is; nothing is
    // written because of it.
    if (readDataFile(currentProcedureFile(), bytes, PROCEDURE_READ_LIMIT).status != ReadStatus::Read)
        game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        const GameBusy busy(BUSY_MESSAGE);
        const Texts& t = texts();
        setTextColour(4);
        beep();
        locateText(12, 54);
        printText(t.noProcedureFile, false);
        locateText(13, 54);
        printText(t.hitAnyKey, false);
        tellHost(GameNews::Kind::Message);
        waitKey();
        locateText(12, 54);
        printText(std::string(24, ' '), false);
        locateText(13, 54);
        printText(std::string(17, ' '), false);
        tellHost(GameNews::Kind::MessageGone);
        return false;
    }
    // An empty file leaves entry 1 as it was.
    readProcedureFile(bytes, game.puzzle.moveLog);
    return true;
}
