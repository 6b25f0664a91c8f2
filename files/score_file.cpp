// The score file at start-up and at the end of a run.
#include "files/files.h"
#include "files/formats/item_reader.h"
#include "screen/texts.h"

void setDefaultBestScores() { game.bestScores = defaultBestScores(); }

void loadScoreFile() {
    game.fileErrorFlag = 0;
    std::string bytes;
    if (!readStartUpFile(scoreFileName(game.dataSetSuffix), bytes, TEXT_FILE_READ_LIMIT)) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        // No score file: every stage not cleared yet.
        setDefaultBestScores();
        game.fileErrorFlag = 0;
        return;
    }
    const ScoreFileRead read = readScoreFile(bytes, game.bestScores);
    game.bestScores = read.scores;
    if (read.itemsRead < 2 * STAGE_COUNT + 1) game.fileErrorFlag = 1;
    if (!read.accepted) {
        const Texts& t = texts();
        printText(t.scoreFileRefused, true);
        printText(t.scoreFileDelete, true);
        endWithMessage(t.scoreFileRefused + "\n" + t.scoreFileDelete);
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
