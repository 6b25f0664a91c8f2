// Runs nemotas-headless in a scratch directory with small data files of the
// test's own, and reads back what the run wrote.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testrun {

namespace fs = std::filesystem;

// One stage as the stage file holds it: twelve goal codes, twelve piece
// codes, up to twelve obstacle codes (the rest 0).
struct StageSpec {
    std::string name = "t";
    std::array<int, 12> goals{};
    std::array<int, 12> pieces{};
    std::vector<int> obstacles;
};

// A stage whose colour-1 pieces and goals are given and whose other pieces
// stand out of the way on the two bottom rows, without goals.
StageSpec colourOneStage(int piece1, int piece2, int goal1, int goal2, std::vector<int> obstacles = {});

// The ten-stage file text (CR LF); stages after the given ones repeat the last.
std::string stageFileText(const std::vector<StageSpec>& stages);

// The runner these tests play: nemotas-headless, natively or under Wine.
const char* headlessProgram();

struct Result {
    int status = -1;
    std::string err;
    std::string text;
    std::string colours;
    std::string state;
    std::string tones;
};

class Scenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Files in the scratch directory.
    void writeFile(const std::string& name, const std::string& bytes);
    std::string readFile(const std::string& name) const;
    bool exists(const std::string& name) const;
    void useStages(const std::vector<StageSpec>& stages);
    void useShippedSprites();

    // Runs the game with this key script and extra arguments (after the
    // options: "-- WORD" for a command line). Reads back every output.
    Result run(const std::string& script, const std::string& extra = "");

    fs::path dir;
    // Run as a player without privileges: root reads and writes whatever the
    // permission bits say, a player does not. As root the scratch directory
    // and its files then belong to the user nobody, who runs the game.
    bool asPlayer = false;
    // Seconds after which a run that hangs is stopped (status 124); 0: none.
    int timeoutSeconds = 0;
    // The shell command as the player runs it (see asPlayer).
    std::string playerCommand(const std::string& command) const;
};

// Field access in the state dump.
long long stateNumber(const std::string& state, const std::string& field);
std::string stateString(const std::string& state, const std::string& field);
// Every text inside the field's brackets, in order.
std::vector<std::string> stateStrings(const std::string& state, const std::string& field);
// Every integer inside the field's brackets, in order.
std::vector<long long> stateNumbers(const std::string& state, const std::string& field);

// One line of the tones output.
struct Tone {
    double startMs = 0;
    std::string frequency;  // "1200" or "bell"
    double durationMs = 0;
};
std::vector<Tone> parseTones(const std::string& tones);

// The RGB pixels of a PNG written by the runner (3 bytes a pixel); empty
// when the file is not a 640 x 400 RGB PNG.
std::vector<unsigned char> pngPixels(const std::string& png);

// Line n (1..25) of a text or colours output.
std::string textRow(const std::string& text, int row);

// What the score table's panel says in rows 15..24 of a text output, joined
// by blanks: below its heading it holds plain ASCII (a message over it), the
// last 27 columns of each row.
std::string scorePanelText(const std::string& text);

}  // namespace testrun
