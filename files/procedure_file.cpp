// Procedure files: the keys of a stage's best clear, saved and replayed.
#include "files/files.h"
#include "flow/flow.h"
#include "rules/game_state.h"
#include "screen/texts.h"

namespace {

bool replaying = false;

std::string procedureFileName() { return dataFileName(game.stageNumberTexts[game.stageNumber], ".TJN"); }

}  // namespace

bool replayInProgress() { return replaying; }

void saveProcedureFile() {
    createFile(procedureFileName());
    std::string bytes = game.moveLog.entries[1];
    for (int n = 2; n <= LOG_CAPACITY + 1 && !game.moveLog.entries[n].empty(); ++n) bytes += game.moveLog.entries[n];
    writeFile(bytes);
    closeFile();
}

void loadProcedureFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    // A file that cannot be read is reported as a missing one is; nothing is
    // written because of it.
    if (readDataFile(procedureFileName(), bytes, PROCEDURE_READ_LIMIT).status != ReadStatus::Read)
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
        return;
    }
    // At most PROCEDURE_READ_LIMIT characters, each taken unchanged; an empty
    // file leaves entry 1 as it was.
    std::size_t at = 0;
    int n = 1;
    do {
        if (at >= bytes.size()) break;
        game.moveLog.entries[n] = std::string(1, bytes[at++]);
        ++n;
    } while (at < bytes.size() && n != PROCEDURE_READ_LIMIT + 1);

    // The replay goes through the dispatcher exactly as typed keys do. An L in
    // the file would load the same file again without end, so it is passed
    // over like any key the dispatcher does not know.
    replaying = true;
    struct Done {
        ~Done() { replaying = false; }
    } done;
    int r = 1;
    bool wrapped = false;  // the rebuilt log went past its last entry
    for (; r <= LOG_CAPACITY + 1 && !game.moveLog.entries[r].empty(); ++r) {
        const int before = game.moveLog.writeIndex;
        game.keyText = game.moveLog.entries[r];
        dispatchKey(std::string(game.keyText));
        // A set-up empties the log as well, which ends the replay.
        if (game.moveLog.writeIndex < before && !game.moveLog.entries[1].empty()) wrapped = true;
    }
    // The replayed keys that the dispatcher did not log again (a line feed, a
    // refused move) leave as many entries of the file behind the rebuilt log;
    // they are no keys of this replay, and a clear must not save them.
    if (!wrapped)
        for (int n = game.moveLog.writeIndex; n < r; ++n) game.moveLog.entries[n].clear();
}
