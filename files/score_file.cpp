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

// The same for the file: a value that fifteen digits do not give back exactly
// (a hand-made fraction, an unconverted sum) gets as many as it takes, so that
// the item reader reads back the very value that was written.
std::string storedDecimalText(double n) {
    if (std::isinf(n)) return n < 0 ? "-1e999" : " 1e999";
    std::string text = decimalText(n);
    for (int digits = 16; digits <= 17 && numberItemValue(text.substr(1)) != std::fabs(n); ++digits) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", digits, std::fabs(n));
        text = text.substr(0, 1) + buf;
    }
    return text;
}

// Columns 1-4 of a score line: the move count right-aligned; a count that
// does not fit (only a hand-made file holds one) is written whole, since the
// number item runs to the comma.
std::string movesField(double moves) {
    const std::string text = storedDecimalText(moves);
    const std::string digits = text[0] == ' ' ? text.substr(1) : text;
    return digits.size() <= 4 ? std::string(4 - digits.size(), ' ') + digits : digits;
}

// A date as a text item that reads back the same: quoted where a bare item
// would lose or split it. A date the reader gave can hold a double quote only
// when it needs no quotes.
std::string dateField(const std::string& date) {
    const bool bare = date.find_first_of(",\r\n") == std::string::npos &&
                      (date.empty() || (date.front() != '"' && date.front() != ' ' && date.back() != ' '));
    return bare ? date : "\"" + date + "\"";
}


}  // namespace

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
    if (!readStartUpFile(scoreFileName(game.dataSetSuffix), file.bytes, TEXT_FILE_READ_LIMIT)) game.fileErrorFlag = 1;
    skipByteOrderMark(file);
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
        writeFile(movesField(game.bestScores.bestMoves[n]) + "," + dateField(game.bestScores.bestDate[n]) + "\r\n");
    }
    writeFile(storedDecimalText(computeCheckValue()) + " \r\n");
    closeFile();
}
