// Runs nemotas-headless in a scratch directory with small data files of the
// test's own, and reads back what the run wrote.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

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

// A runner started in the background in a directory, in a process group of
// its own, its standard output and standard error read through pipes (which,
// unlike files, no limit of file sizes stops).
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};
// fileSizeLimit: the most bytes that any file the runner writes may grow to
// (the player's ulimit -f); negative for none.
Child startRunner(const fs::path& dir, const std::vector<std::string>& args, long long fileSizeLimit = -1);
// SIGKILL to the runner's whole process group: the game's own process too,
// also where the runner is a wrapper that starts it (as Wine's is, which may
// hand the game to a process of its own), and the wait until every process of
// the group is gone. The status the runner ended with, as waitpid gives it.
int killRunner(Child& c);
// Reads the child's output and error to their end and waits for it; its exit
// status, or 128 + the signal that ended it (as a shell says it).
int finishRunner(Child& c, std::string& out, std::string& err);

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
    // The same with a limit of file sizes (ulimit -f): the final text plane
    // comes through a pipe, in text; no other output is asked for.
    Result runWithFileSizeLimit(const std::string& script, long long limit);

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
