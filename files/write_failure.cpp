// A save that failed: the game says which file and why over the score table,
// waits for a key and goes on, with the old file as it was, so that nothing
// else of the run is lost and a later Q (or the next clear) can try again.
#include "files/files.h"
#include "screen/screen.h"
#include "screen/texts.h"

namespace {

constexpr int FIRST_ROW = 14;   // the score table's rows 14..24, columns 54..79
constexpr int LAST_ROW = 24;
constexpr int COLUMN = 54;
constexpr std::size_t WIDTH = 26;

// The name and the reason, cut into lines of at most WIDTH columns, at blanks
// where there are any (the reason is the system's, in plain ASCII).
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string rest = text;
    while (rest.size() > WIDTH) {
        std::size_t cut = rest.rfind(' ', WIDTH);
        if (cut == std::string::npos || cut == 0) cut = WIDTH;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
    if (!rest.empty()) lines.push_back(rest);
    return lines;
}

}  // namespace

void showWriteFailure() {
    const Texts& t = texts();
    const WriteFailure& f = lastWriteFailure();
    std::vector<std::string> lines{t.cannotWrite};
    for (const std::string& line : linesOf(f.name + " (" + f.reason + ")")) lines.push_back(line);
    lines.resize(std::min<std::size_t>(lines.size(), LAST_ROW - FIRST_ROW - 1));
    lines.push_back("");
    lines.push_back(t.hitAnyKey);
    const GameBusy busy(BUSY_MESSAGE);
    // White, as the key list shows over the same panel.
    setTextColour(7);
    beep();
    for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
        const std::size_t k = static_cast<std::size_t>(row - FIRST_ROW);
        const std::string& line = k < lines.size() ? lines[k] : std::string();
        locateText(row, COLUMN);
        printText(line + std::string(WIDTH - std::min(WIDTH, line.size()), ' '), false);
    }
    tellHost(GameNews::Kind::Message);
    waitKey();
    drawBestScoreTable();
    tellHost(GameNews::Kind::MessageGone);
}
