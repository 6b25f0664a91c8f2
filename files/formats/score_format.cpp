// The score file: ten best scores with their dates and a check value against
// hand-made changes.
#include "files/formats/score_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "files/formats/item_reader.h"
#include "rules/number_text.h"

namespace {

// Fixed forever: every stored score file depends on them. The weighted sum
// of ten four-digit move counts stays far inside the signed 32-bit range.
constexpr std::array<double, STAGE_COUNT + 1> CHECK_WEIGHTS = {0,    1009, 2003, 3001, 4001, 5003,
                                                               6007, 7001, 8009, 9001, 10007};
constexpr double CHECK_MODULUS = 999983;

// The number as decimalText writes it; a value that fifteen digits do not give
// back exactly (a hand-made fraction, an unconverted sum) gets as many as it
// takes, so that the item reader reads back the very value that was written.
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

double checkValue(const BestScores& scores) {
    double sum = 0;
    for (int n = 1; n <= STAGE_COUNT; ++n) sum += scores.bestMoves[n] * CHECK_WEIGHTS[n];
    // A sum outside the signed 32-bit range cannot be converted: the value
    // keeps the unconverted sum, and the comparison decides.
    const double whole = std::round(sum);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return sum;
    const auto converted = static_cast<std::int32_t>(whole);
    return static_cast<double>(converted % static_cast<std::int32_t>(CHECK_MODULUS));
}

bool endsBeforeFirstBest(std::string_view bytes) {
    for (const std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (bytes.substr(0, mark.size()) == mark) {
            bytes.remove_prefix(mark.size());
            break;
        }
    return bytes.find_first_not_of(std::string_view(" \"\r\n\0", 5)) == std::string_view::npos;
}

BestScores defaultBestScores() {
    BestScores scores;
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        scores.bestMoves[n] = DEFAULT_BEST_MOVES;
        scores.bestDate[n] = DEFAULT_BEST_DATE;
    }
    return scores;
}

ScoreFileRead readScoreFile(std::string_view bytes, const BestScores& start) {
    ScoreFileRead out;
    out.scores = start;
    ItemSource file = itemsOf(bytes);
    // Every read is a step of its own: a failed one leaves its target as it was.
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        if (readNumberItem(file, out.scores.bestMoves[n])) ++out.itemsRead;
        if (readTextItem(file, out.scores.bestDate[n])) ++out.itemsRead;
    }
    out.computedCheck = checkValue(out.scores);
    if (readNumberItem(file, out.storedCheck)) ++out.itemsRead;
    out.end = file.pos;
    out.accepted = out.storedCheck == out.computedCheck;
    if (!out.accepted) out.reason = "the check value does not match the scores";
    return out;
}

std::vector<std::string> scoreFileLines(const BestScores& scores) {
    std::vector<std::string> lines;
    for (int n = 1; n <= STAGE_COUNT; ++n)
        lines.push_back(movesField(scores.bestMoves[n]) + "," + dateField(scores.bestDate[n]) + "\r\n");
    lines.push_back(storedDecimalText(checkValue(scores)) + " \r\n");
    return lines;
}

std::string scoreFileBytes(const BestScores& scores) {
    std::string out;
    for (const std::string& line : scoreFileLines(scores)) out += line;
    return out;
}
