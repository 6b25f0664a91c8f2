// The readable stage source (data/stages.txt) and the stage file it compiles to.
#pragma once
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/stage_layout.h"
#include "rules/tables.h"

namespace stagesource {

constexpr int MAX_OBSTACLES = 12;
constexpr std::size_t MAX_NAME_BYTES = 24;

// A board as the designer draws it; [y - 1][x - 1], rows from the top.
struct BoardPicture {
    std::array<std::array<int, 8>, 8> goal{};   // 0, or the colour 1..6 of a goal
    std::array<std::array<int, 8>, 8> piece{};  // 0, or the colour 1..6 of a piece
    std::array<std::array<bool, 8>, 8> obstacle{};
};

struct StageSource {
    int number = 0;
    std::string name;
    int optimalMoves = 0;   // as recorded by the designer, proved by the tests
    // One clear in that many moves, as the game logs its keys (' ' Space, '\r'
    // Return, H P M K the cursor keys); empty when the source records none.
    std::string clear;
    int line = 0;           // line of the stage header in the source
    BoardPicture picture;
    StageCodes codes{};
};

// A fault in a source text; line() is 1-based, what() is "FILE:LINE: message".
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& message);
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    int line_;
    std::string message_;
};

// The faults of a picture as a stage: each colour has exactly two pieces and at
// most two goals, at most twelve obstacles, no piece on an obstacle and no goal
// under one. Empty when the picture is a valid stage.
std::string pictureFault(const BoardPicture& picture);

// The 36 codes of a valid picture: per colour its goals, then per colour its
// pieces, then the obstacles, each group in ascending code order; unused goal
// and obstacle slots hold 0.
StageCodes encodePicture(const BoardPicture& picture);

// The picture of 36 codes as the game places them.
BoardPicture pictureOfCodes(const StageCodes& codes);

// Parses and checks a whole source: exactly ten stages, numbered 1 to 10.
std::vector<StageSource> parseStageSource(std::string_view text, const std::string& fileName);

// The stage table of a source's stages, and the stage file it compiles to.
StageTable stageTable(const std::vector<StageSource>& stages);
std::string stageFileBytes(const std::vector<StageSource>& stages);

// The keys of a clear line ('_' Space, '^' Return, H P M K) as the game logs
// them, and back; a fault as text for a character that is none of these.
std::string loggedKeys(std::string_view written, std::string& fault);
std::string writtenKeys(std::string_view logged);

// One stage in the source notation (header, moves line, clear lines when it
// has a clear, eight board rows).
std::string formatStage(const StageSource& stage);

// The compact board of the command line: eight rows separated by '/', each of
// eight cells: '.' empty, '#' obstacle, '1'..'6' a piece, 'a'..'f' a goal of
// colour 1..6, and "[a1]" (goal letter, piece digit) a piece on a goal.
// Throws std::invalid_argument with a message naming the row.
BoardPicture parseCompactBoard(std::string_view text);
std::string compactBoard(const BoardPicture& picture);

}  // namespace stagesource
