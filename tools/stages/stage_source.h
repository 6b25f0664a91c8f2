// The readable stage source (data/stages.txt) and the stage file it compiles to.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/formats/board_picture.h"
#include "rules/tables.h"

namespace stagesource {

constexpr std::size_t MAX_NAME_BYTES = 24;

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

}  // namespace stagesource
