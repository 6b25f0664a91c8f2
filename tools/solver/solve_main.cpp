// nemotas-solve: the fewest moves of the stages of a stage file, or of one board.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/files.h"
#include "tools/solver/solver.h"
#include "tools/stages/stage_source.h"

namespace {

const char* const HELP = R"(usage: nemotas-solve [options] [STAGEFILE [STAGE]]
       nemotas-solve [options] --board BOARD

Solves the stages of STAGEFILE (default ZUBA.STG in the current directory),
or only stage STAGE (1..10), or the one board BOARD. For each it prints whether
it can be cleared, the fewest moves (Space and Return are free), one optimal
clear as the game logs its keys, the states searched and the time taken.

The keys are printed with Space as '_' and Return as '^'; the cursor keys are
the letters the game logs: H up, P down, M right, K left. Before each move the
clear selects the piece to steer from the one before with the fewest presses.

BOARD is eight rows separated by '/', each of eight cells:
  .    empty              #    obstacle
  1-6  a piece of colour 1..6
  a-f  a goal of colour 1..6
  [a1] a goal (letter) with a piece (digit) standing on it
Every colour needs exactly two pieces. Example, one move (steer 1 left):
  ......../......../......../..a11a../......../......../66....55/22334.4.
and already cleared:
  [a1]......./......../......../.......[a1]/......../......../66....55/22334.4.

Options:
  --write-procedures DIR  write each clear as the stage's procedure file,
                          DIR/ZUBA01.TJN .. ZUBA10.TJN (the logged keys, nothing else)
  --check-interlock       also name the colours that cannot reach their goals
                          while every other piece stays on its start cell
  --max-states N          give up on a stage after N distinct states (default 80000000)
  --bench [REPEAT]        solve every stage REPEAT times (default 3) and print the
                          time and states per second of each
  -h, --help              this text

Exit status: 0 when every stage asked for was solved, 1 when one was not,
2 for a bad command line or an unreadable file.
)";

std::string printable(const std::string& keys) {
    std::string out;
    for (char k : keys) out += k == ' ' ? '_' : k == '\r' ? '^' : k;
    return out;
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

std::string procedureName(const std::string& dir, int stage) { return dir + "/" + procedureFileName("", stage); }

struct Job {
    std::string label;
    int stage = 0;  // 0 for a board of the command line
    StageCodes codes{};
};

bool report(const Job& job, const solver::Result& r, bool interlock, const std::string& procedureDir) {
    std::cout << job.label << ": ";
    if (r.outcome == solver::Outcome::Solved) {
        std::cout << "solvable in " << r.moves << (r.moves == 1 ? " move" : " moves") << " (lower bound at the start "
                  << r.startBound << ")\n";
        std::cout << "  keys: " << printable(r.keys) << "\n";
        const solver::Replay replay = solver::replayKeys(job.codes, r.keys);
        std::cout << "  partner held back by: wall " << replay.heldByWall << ", obstacle " << replay.heldByObstacle
                  << ", piece " << replay.heldByPiece << "\n";
    } else {
        std::cout << (r.outcome == solver::Outcome::Unsolvable ? "cannot be cleared: " : "gave up: ") << r.reason << "\n";
    }
    std::cout << "  searched: " << r.statesExpanded << " states expanded, " << r.statesStored << " stored, "
              << std::fixed << std::setprecision(3) << r.seconds << " s" << (r.searched ? "" : " (no search needed)")
              << "\n";
    std::cout.unsetf(std::ios::floatfield);
    if (interlock) {
        const std::vector<int> locked = solver::interlockedColours(job.codes);
        std::cout << "  interlocked colours:";
        if (locked.empty()) std::cout << " none";
        for (int c : locked) std::cout << " " << c;
        std::cout << "\n";
    }
    if (!procedureDir.empty() && r.outcome == solver::Outcome::Solved) {
        const std::string path = procedureName(procedureDir, job.stage);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << r.keys;
        out.flush();
        if (!out) {
            std::cerr << path << ": cannot be written\n";
            return false;
        }
    }
    return r.outcome == solver::Outcome::Solved;
}

void bench(const std::vector<Job>& jobs, const solver::Options& options, int repeat) {
    std::cout << "stage  moves    expanded      stored   best s   expanded/s     stored/s\n";
    double totalSeconds = 0;
    std::uint64_t totalExpanded = 0;
    std::uint64_t totalStored = 0;
    for (const Job& job : jobs) {
        solver::Result best;
        for (int i = 0; i < repeat; ++i) {
            const solver::Result r = solver::solve(job.codes, options);
            if (i == 0 || r.seconds < best.seconds) best = r;
        }
        totalSeconds += best.seconds;
        totalExpanded += best.statesExpanded;
        totalStored += best.statesStored;
        const double s = best.seconds > 0 ? best.seconds : 1e-9;
        std::printf("%5d  %5d  %10llu  %10llu  %7.3f  %11.0f  %11.0f\n", job.stage, best.moves,
                    static_cast<unsigned long long>(best.statesExpanded),
                    static_cast<unsigned long long>(best.statesStored), best.seconds, best.statesExpanded / s,
                    best.statesStored / s);
    }
    const double s = totalSeconds > 0 ? totalSeconds : 1e-9;
    std::printf("total         %10llu  %10llu  %7.3f  %11.0f  %11.0f\n",
                static_cast<unsigned long long>(totalExpanded), static_cast<unsigned long long>(totalStored),
                totalSeconds, totalExpanded / s, totalStored / s);
}

int usageError(const std::string& message) {
    std::cerr << "nemotas-solve: " << message << "\n(try --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string board;
    std::string procedureDir;
    bool interlock = false;
    std::optional<int> benchRepeat;
    solver::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs " + what);
            return argv[++i];
        };
        try {
            if (arg == "-h" || arg == "--help") {
                std::cout << HELP;
                return 0;
            } else if (arg == "--board") {
                board = value("a board");
            } else if (arg == "--write-procedures") {
                procedureDir = value("a directory");
            } else if (arg == "--check-interlock") {
                interlock = true;
            } else if (arg == "--max-states") {
                options.maxStates = std::stoull(value("a number"));
            } else if (arg == "--bench") {
                benchRepeat = 3;
                if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) {
                    const std::string next = argv[i + 1];
                    if (next.find_first_not_of("0123456789") == std::string::npos) benchRepeat = std::stoi(value(""));
                }
            } else if (!arg.empty() && arg[0] == '-') {
                return usageError("unknown option " + arg);
            } else {
                positional.push_back(arg);
            }
        } catch (const std::exception& e) {
            return usageError(e.what());
        }
    }

    std::vector<Job> jobs;
    if (!board.empty()) {
        if (!positional.empty()) return usageError("--board takes no stage file");
        if (!procedureDir.empty()) return usageError("--write-procedures needs stages of a stage file");
        try {
            const stagesource::BoardPicture picture = stagesource::parseCompactBoard(board);
            if (const std::string fault = stagesource::pictureFault(picture); !fault.empty()) {
                return usageError("the board: " + fault);
            }
            jobs.push_back({"board", 0, stagesource::encodePicture(picture)});
        } catch (const std::invalid_argument& e) {
            return usageError(std::string("the board: ") + e.what());
        }
    } else {
        if (positional.size() > 2) return usageError("too many arguments");
        const std::string path = positional.empty() ? "ZUBA.STG" : positional[0];
        int only = 0;
        if (positional.size() == 2) {
            const std::string& n = positional[1];
            if (n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(n) < 1 || std::stoi(n) > 10) {
                return usageError("the stage number must be 1..10");
            }
            only = std::stoi(n);
        }
        std::string bytes;
        if (!readFile(path, bytes)) {
            std::cerr << path << ": cannot be read\n";
            return 2;
        }
        StageTable stages;
        readStageTable(bytes, stages);
        for (int s = 1; s <= STAGES; ++s) {
            if (only != 0 && s != only) continue;
            jobs.push_back({"stage " + std::to_string(s) + " \"" + stages.names[s] + "\"", s, stages.codes[s]});
        }
    }

    if (benchRepeat) {
        bench(jobs, options, *benchRepeat);
        return 0;
    }
    bool allSolved = true;
    for (const Job& job : jobs) {
        if (!report(job, solver::solve(job.codes, options), interlock, procedureDir)) allSolved = false;
    }
    return allSolved ? 0 : 1;
}
