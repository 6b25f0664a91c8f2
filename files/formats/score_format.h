// The score file as bytes and as the best scores: ten lines of a move count
// and a date, then a check value against hand-made changes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rules/tables.h"

// Ten counts, ten dates and the check value.
constexpr int SCORE_FILE_ITEMS = 2 * STAGE_COUNT + 1;

struct ScoreFileRead {
    bool accepted = false;
    std::string reason;           // why it was refused
    BestScores scores;
    double storedCheck = 0;       // the check value the file holds
    double computedCheck = 0;     // the check value of the scores read
    int itemsRead = 0;            // of the ten counts, ten dates and the check value
    std::size_t end = 0;          // where the reading stopped: after the last item read and its separator
};

// The items read one by one as the game reads them (a count, a date, ... and
// the check value), each that cannot be read leaving its entry of `start` as
// it was. Accepted when the check value read equals the one of the scores
// read; otherwise refused, as a file changed by hand. A leading UTF-8
// byte-order mark is skipped.
ScoreFileRead readScoreFile(std::string_view bytes, const BestScores& start);

// Whether the file ends before its first best: past a byte-order mark (UTF-8's
// or UTF-16's), nothing but blanks, double quotes, line ends and NUL bytes (an
// empty file, one that a crash left zeroed, one that an editor left with a
// line end). It holds no score at all and is taken as no score file, never as
// ten bests of 0, which no clear could ever beat again.
bool endsBeforeFirstBest(std::string_view bytes);

// Every stage as with no score file: 1999 moves, no date.
BestScores defaultBestScores();

// The check value: a weighted sum of the ten move counts, modulo 999983.
double checkValue(const BestScores& scores);

// Ten lines "MOVE,DATE" and the check value, each line ending CR LF: a file
// that readScoreFile accepts with the very same scores (hand-made fractions,
// long counts and dates with commas or line ends included).
std::string scoreFileBytes(const BestScores& scores);
// The same, line by line.
std::vector<std::string> scoreFileLines(const BestScores& scores);
