// The score file: ten best scores with their dates and a check value against
// hand-made changes.
#include <array>
#include <cmath>
#include <cstdio>

#include "files/files.h"
#include "files/item_reader.h"
#include "screen/texts.h"

namespace {

// Fixed forever: every stored score file depends on them. The weighted sum
// of ten four-digit move counts stays far inside the signed 32-bit range.
constexpr std::array<double, STAGES + 1> CHECK_WEIGHTS = {0,    1009, 2003, 3001, 4001, 5003,
                                                          6007, 7001, 8009, 9001, 10007};
constexpr double CHECK_MODULUS = 999983;

std::string rightBytes(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

double computeCheckValue() {
    double sum = 0;
    for (int n = 1; n <= STAGES; ++n) sum += game.bestScores.bestMoves[n] * CHECK_WEIGHTS[n];
    // A sum outside the signed 32-bit range cannot be converted: the value
    // keeps the unconverted sum, and the comparison decides.
    const double whole = std::round(sum);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return sum;
    const auto converted = static_cast<std::int32_t>(whole);
    return static_cast<double>(converted % static_cast<std::int32_t>(CHECK_MODULUS));
}

}  // namespace

void setDefaultBestScores() {
    for (int n = 1; n <= STAGES; ++n) {
        game.bestScores.bestMoves[n] = DEFAULT_BEST_MOVES;
        game.bestScores.bestDate[n] = DEFAULT_BEST_DATE;
    }
}

void loadScoreFile() {
    game.fileErrorFlag = 0;
    ItemSource file;
    double stored = 0;
    double computed = 0;
    if (!readWholeFile(scoreFileName(game.dataSetSuffix), file.bytes)) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 0) {
        for (int n = 1; n <= STAGES; ++n) {
            if (!readNumberItem(file, game.bestScores.bestMoves[n])) game.fileErrorFlag = 1;
            if (!readTextItem(file, game.bestScores.bestDate[n])) game.fileErrorFlag = 1;
        }
        computed = computeCheckValue();
        if (!readNumberItem(file, stored)) game.fileErrorFlag = 1;
    } else {
        setDefaultBestScores();
        computed = computeCheckValue();
        stored = computed;
        game.fileErrorFlag = 0;
    }
    if (stored != computed) {
        const Texts& t = texts();
        printText(t.scoreFileRefused, true);
        printText(t.scoreFileDelete, true);
        endWithMessage(t.scoreFileRefused + "\n" + t.scoreFileDelete);
    }
}

void saveScoreFile() {
    createFile(scoreFileName(game.dataSetSuffix));
    for (int n = 1; n <= STAGES; ++n) {
        writeFile(rightBytes("    " + decimalText(game.bestScores.bestMoves[n]), 4) + "," +
                  game.bestScores.bestDate[n] + "\r\n");
    }
    writeFile(decimalText(computeCheckValue()) + " \r\n");
    closeFile();
}
