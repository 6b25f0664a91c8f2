// Reading, checking and writing the stage source; the stage file's bytes.
#include "tools/stages/stage_source.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "files/formats/stage_format.h"

namespace stagesource {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Besides blanks it strips '\r', so a source with CRLF line ends parses like one with plain '\n'.
// The result is a view into the caller's text and copies nothing.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool parseNumber(std::string_view s, int& value) {
    // Six characters at most keep the value within 999999, so it fits an int; leading zeros count
    // towards the six.
    if (s.empty() || s.size() > 6) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole view, so "12x" fails although from_chars reads the 12. A
    // minus sign is parsed, then refused by the range test. value may already have changed when
    // the result is false.
    return ec == std::errc() && end == s.data() + s.size() && value >= 0;
}

// Returns the fault as text, or an empty string for a name that can be stored.
std::string nameFault(std::string_view name) {
    if (name.empty()) return "the stage has no name";
    if (name.size() > MAX_NAME_BYTES)
        return "the stage name is longer than " + std::to_string(MAX_NAME_BYTES) + " characters";
    for (char c : name) {
        if (c == '"') return "the stage name holds a double quote, which the stage file cannot store";
        // Where char is signed, bytes from 128 up are negative and fall under c < 32; where it is
        // unsigned, they exceed 126. Either way they are refused.
        if (c < 32 || c > 126) return "the stage name holds a character other than printable ASCII";
    }
    return {};
}

// One board row "FLOOR PIECES" into row y of the picture; a fault as text.
std::string readBoardRow(std::string_view row, int y, BoardPicture& picture) {
    // The first blank ends the floor half, so the row has to arrive trimmed: a leading blank would
    // leave that half empty. Any run of blanks may separate the halves.
    const std::size_t gap = row.find_first_of(" \t");
    if (gap == std::string_view::npos)
        return "board row " + std::to_string(y) + ": expected eight floor cells, blanks, eight piece cells";
    const std::string_view floor = row.substr(0, gap);
    const std::string_view pieces = trim(row.substr(gap));
    if (floor.size() != 8 || pieces.size() != 8)
        return "board row " + std::to_string(y) + ": expected eight floor cells, blanks, eight piece cells";
    for (int x = 1; x <= 8; ++x) {
        const char f = floor[x - 1];
        const char p = pieces[x - 1];
        const std::string where = "board row " + std::to_string(y) + ", cell " + std::to_string(x) + ": ";
        // An obstacle fills the cell in both halves. Its goal and piece entries are left
        // untouched, as the loop moves on before they are set.
        if (f == '#') {
            if (p != '#') return where + "an obstacle on the floor needs '#' in the pieces too";
            picture.obstacle[y - 1][x - 1] = true;
            continue;
        }
        if (f != '.' && colourOfDigit(f) == 0)
            return where + "floor '" + std::string(1, f) + "' is none of '.', '#', '1'..'6'";
        if (p == '#') return where + "'#' in the pieces needs an obstacle on the floor";
        if (p != '.' && colourOfDigit(p) == 0)
            return where + "piece '" + std::string(1, p) + "' is none of '.', '#', '1'..'6'";
        picture.goal[y - 1][x - 1] = colourOfDigit(f);
        picture.piece[y - 1][x - 1] = colourOfDigit(p);
    }
    return {};
}

}  // namespace

SourceError::SourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), line_(line), message_(message) {}

std::vector<StageSource> parseStageSource(std::string_view text, const std::string& fileName) {
    std::vector<std::string_view> lines;
    // With <= a text that lacks a final newline still yields its last line, and an empty text
    // yields one empty line.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // A final '\n' has produced one empty line too many; dropping it lets faults at the end of the
    // file point at the last real line.
    if (!text.empty() && text.back() == '\n') lines.pop_back();

    std::vector<StageSource> stages;
    std::size_t i = 0;
    // Takes a 0-based index and reports it 1-based. It always throws, so the code after each call
    // can rely on the check having passed.
    auto fail = [&](std::size_t lineIndex, const std::string& message) -> void {
        throw SourceError(fileName, static_cast<int>(lineIndex + 1), message);
    };
    while (i < lines.size()) {
        const std::string_view line = trim(lines[i]);
        if (line.empty() || line.front() == ';') {
            ++i;
            continue;
        }
        const int expected = static_cast<int>(stages.size()) + 1;
        if (line.substr(0, 6) != "stage " || line.find(':') == std::string_view::npos) {
            fail(i, "expected a stage header 'stage " + std::to_string(expected) + ": NAME'");
        }
        // The first colon ends the number, so the name may hold further colons. It lies at index 6
        // or later, because the line starts with the six characters "stage ".
        const std::size_t colon = line.find(':');
        int number = 0;
        if (!parseNumber(trim(line.substr(6, colon - 6)), number)) {
            fail(i, "the stage number is not a number");
        }
        // Tested before the order, so a surplus stage is reported as such whatever number it
        // carries.
        if (expected > STAGE_COUNT) fail(i, "a stage after stage " + std::to_string(STAGE_COUNT));
        if (number != expected) {
            fail(i, "stage " + std::to_string(number) + " out of order; expected stage " + std::to_string(expected));
        }
        StageSource stage;
        stage.number = number;
        stage.line = static_cast<int>(i + 1);
        stage.name = std::string(trim(line.substr(colon + 1)));
        if (const std::string fault = nameFault(stage.name); !fault.empty()) fail(i, fault);
        ++i;

        // Blank lines and ';' comments are skipped only between stages; from here to the last
        // board row each line must follow directly.
        const std::string_view movesLine = i < lines.size() ? trim(lines[i]) : std::string_view{};
        if (i >= lines.size() || movesLine.substr(0, 6) != "moves " ||
            !parseNumber(trim(movesLine.substr(6)), stage.optimalMoves)) {
            fail(i < lines.size() ? i : lines.size() - 1, "expected 'moves M', the stage's optimal move count, after the stage header");
        }
        ++i;
        // A long clear goes on over several lines.
        while (i < lines.size() && trim(lines[i]).substr(0, 6) == "clear ") {
            std::string fault;
            // Each line is converted by itself and appended, so a fault names the line that holds
            // it.
            stage.clear += loggedKeys(trim(trim(lines[i]).substr(6)), fault);
            if (!fault.empty()) fail(i, fault);
            ++i;
        }
        for (int y = 1; y <= 8; ++y, ++i) {
            if (i >= lines.size()) {
                // 9 - y counts the current row too: if the file ends when y is 6, rows 6, 7 and 8
                // are missing.
                fail(lines.size() - 1, "the file ends inside the board of stage " + std::to_string(number) +
                                           " (" + std::to_string(9 - y) + " of 8 rows missing)");
            }
            if (const std::string fault = readBoardRow(trim(lines[i]), y, stage.picture); !fault.empty()) fail(i, fault);
        }
        if (const std::string fault = pictureFault(stage.picture); !fault.empty()) {
            // A fault of the whole picture belongs to no single row, so it is reported at the
            // stage header. stage.line is 1-based and fail adds 1 again, hence the - 1.
            fail(static_cast<std::size_t>(stage.line - 1), "stage " + std::to_string(number) + ": " + fault);
        }
        stage.codes = encodePicture(stage.picture);
        stages.push_back(stage);
    }
    // Only too few stages can get here, since a surplus one has already thrown.
    if (stages.size() != STAGE_COUNT) {
        fail(lines.empty() ? 0 : lines.size() - 1,
             "the source holds " + std::to_string(stages.size()) + " stages; the stage file needs " +
                 std::to_string(STAGE_COUNT));
    }
    return stages;
}

// The stage number is the index into the table, so entry 0 is not written here. Numbers out of
// range are skipped, and of two stages with the same number the later one wins.
StageTable stageTable(const std::vector<StageSource>& stages) {
    StageTable table;
    for (const StageSource& stage : stages) {
        if (stage.number < 1 || stage.number > STAGE_COUNT) continue;
        table.names[stage.number] = stage.name;
        table.codes[stage.number] = stage.codes;
    }
    return table;
}

// The leading :: selects the global function, which takes a table, over this one of the same name.
std::string stageFileBytes(const std::vector<StageSource>& stages) { return ::stageFileBytes(stageTable(stages)); }

// Keys on one clear line of a formatted stage.
constexpr std::size_t CLEAR_LINE_KEYS = 64;

// fault is set on failure but not cleared on success, so callers pass in an empty string. A bad
// character discards the keys gathered so far.
std::string loggedKeys(std::string_view written, std::string& fault) {
    std::string keys;
    for (const char c : written) {
        if (c == '_') keys += ' ';
        else if (c == '^') keys += '\r';
        else if (c == 'H' || c == 'P' || c == 'M' || c == 'K') keys += c;
        else {
            fault = "the clear holds '" + std::string(1, c) + "'; its keys are '_' (Space), '^' (Return), H, P, M, K";
            return {};
        }
    }
    if (keys.empty()) fault = "the clear holds no keys";
    return keys;
}

// Does not check its input: a key other than Space or Return is copied as it stands.
std::string writtenKeys(std::string_view logged) {
    std::string out;
    for (const char k : logged) out += k == ' ' ? '_' : k == '\r' ? '^' : k;
    return out;
}

std::string formatStage(const StageSource& stage) {
    std::ostringstream out;
    out << "stage " << stage.number << ": " << stage.name << "\n";
    out << "moves " << stage.optimalMoves << "\n";
    const std::string clear = writtenKeys(stage.clear);
    // A clear of 150 keys gives lines of 64, 64 and 22, which the parser joins again; an empty
    // clear writes no line.
    for (std::size_t at = 0; at < clear.size(); at += CLEAR_LINE_KEYS)
        out << "clear " << clear.substr(at, CLEAR_LINE_KEYS) << "\n";
    for (int y = 0; y < 8; ++y) {
        std::string floor;
        std::string pieces;
        for (int x = 0; x < 8; ++x) {
            if (stage.picture.obstacle[y][x]) {
                floor += '#';
                pieces += '#';
                continue;
            }
            const int g = stage.picture.goal[y][x];
            const int p = stage.picture.piece[y][x];
            // 0 stands for no colour and becomes '.'; colour 3 becomes '3'. This holds for single
            // digits only.
            floor += g ? static_cast<char>('0' + g) : '.';
            pieces += p ? static_cast<char>('0' + p) : '.';
        }
        out << floor << "  " << pieces << "\n";
    }
    return out.str();
}

}  // namespace stagesource
