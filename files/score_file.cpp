// The score file at start-up and at the end of a run.
#include "files/files.h"
#include "files/formats/item_reader.h"
#include "screen/texts.h"

void setDefaultBestScores() { game.bestScores = defaultBestScores(); }

void loadScoreFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    const std::string name = scoreFileName(game.dataSetSuffix);
    const StartUpRead file = readStartUpFile(name, bytes, TEXT_FILE_READ_LIMIT);
    if (!file.found) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        // No score file: every stage not cleared yet.
        setDefaultBestScores();
        game.fileErrorFlag = 0;
        return;
    }
    const ScoreFileRead read = readScoreFile(bytes, game.bestScores);
    // A file cut at the limit before its last item is never taken for a whole one.
    if (file.cut && !(read.itemsRead == SCORE_FILE_ITEMS && read.end < bytes.size())) refuseStartUpFile(name, file.reason);
    if (endsBeforeFirstBest(bytes)) {
        // No score in it: as if there were no file, and Q writes a whole one.
        setDefaultBestScores();
        return;
    }
    game.bestScores = read.scores;
    if (read.itemsRead < SCORE_FILE_ITEMS) game.fileErrorFlag = 1;
    if (!read.accepted) {
        const Texts& t = texts();
        printText(t.scoreFileRefused, true);
        printText(t.deleteAndRunAgain, true);
        endWithMessage(t.scoreFileRefused + "\n" + t.deleteAndRunAgain);
    }
}

bool writeScoreFile() {
    createFile(scoreFileName(game.dataSetSuffix));
    for (const std::string& line : scoreFileLines(game.bestScores)) writeFile(line);
    return closeFile();
}

bool saveScoreFile() {
    if (writeScoreFile()) return true;
    showWriteFailure();
    return false;
}
