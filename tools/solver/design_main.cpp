// nemotas-design: a designer's aid that grows stages towards long optimal clears.
//
// It starts from a random board (or a given one) and keeps changing one thing
// at a time, a piece, a goal or an obstacle moved to another cell, keeping the
// change when the stage does not get worse (now and then also when it does, so
// that the search leaves dead ends). A stage is better when its optimal clear
// is longer (up to the target), when that clear is further above what the
// distances promise (the detours a player has to see), and when more colours
// must wait for others. The stages it prints are only proposals: a designer
// still judges them, and the solver proves them.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tools/solver/solver.h"
#include "tools/stages/stage_source.h"

namespace {

using stagesource::BoardPicture;

struct Settings {
    unsigned seed = 1;
    int goalColours = 3;
    int obstacles = 8;
    int iterations = 1500;
    int target = 40;           // the longest optimal clear wanted
    bool interlock = true;     // some colour must wait for the others
    bool tools = true;         // the clear must use walls, obstacles and pieces
    std::uint64_t cap = 3'000'000;
    std::string start;         // a compact board to begin from
};

struct Verdict {
    bool valid = false;
    int moves = -1;
    double score = -1e9;
    solver::Result result;
    solver::Replay replay;
    std::vector<int> locked;
};

Verdict judge(const BoardPicture& picture, const Settings& s) {
    Verdict v;
    if (!stagesource::pictureFault(picture).empty()) return v;
    const StageCodes codes = stagesource::encodePicture(picture);
    solver::Options options;
    options.maxStates = s.cap;
    v.result = solver::solve(codes, options);
    if (v.result.outcome != solver::Outcome::Solved) return v;
    v.moves = v.result.moves;
    v.replay = solver::replayKeys(codes, v.result.keys);
    v.locked = solver::interlockedColours(codes);
    v.score = v.moves + 0.5 * (v.moves - v.result.startBound) + 1.5 * static_cast<double>(v.locked.size());
    bool ok = true;
    if (v.moves > s.target) {
        v.score -= 2.0 * (v.moves - s.target) + 10;
        ok = false;
    }
    if (s.interlock && v.locked.empty()) {
        v.score -= 12;
        ok = false;
    }
    if (s.tools) {
        for (const int used : {v.replay.heldByWall, v.replay.heldByObstacle, v.replay.heldByPiece}) {
            if (used == 0) {
                v.score -= 4;
                ok = false;
            }
        }
    }
    v.valid = ok;
    return v;
}

struct Cells {
    std::mt19937& rng;
    int any() { return std::uniform_int_distribution<int>(0, 63)(rng); }
};

BoardPicture randomBoard(std::mt19937& rng, const Settings& s) {
    BoardPicture p;
    Cells cells{rng};
    auto place = [&](auto free, auto put) {
        for (;;) {
            const int c = cells.any();
            if (free(c / 8, c % 8)) {
                put(c / 8, c % 8);
                return;
            }
        }
    };
    for (int o = 0; o < s.obstacles; ++o)
        place([&](int y, int x) { return !p.obstacle[y][x]; }, [&](int y, int x) { p.obstacle[y][x] = true; });
    for (int c = 1; c <= COLOURS; ++c)
        for (int k = 0; k < 2; ++k)
            place([&](int y, int x) { return !p.obstacle[y][x] && !p.piece[y][x]; },
                  [&](int y, int x) { p.piece[y][x] = c; });
    for (int c = 1; c <= s.goalColours; ++c)
        for (int k = 0; k < 2; ++k)
            place([&](int y, int x) { return !p.obstacle[y][x] && !p.goal[y][x]; },
                  [&](int y, int x) { p.goal[y][x] = c; });
    return p;
}

// One random change that keeps the counts of pieces, goals and obstacles.
BoardPicture mutate(const BoardPicture& from, std::mt19937& rng) {
    BoardPicture p = from;
    Cells cells{rng};
    for (;;) {
        const int a = cells.any();
        const int b = cells.any();
        const int ay = a / 8, ax = a % 8, by = b / 8, bx = b % 8;
        const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
        if (kind <= 1) {  // a piece to another cell, or two pieces swapped
            if (!p.piece[ay][ax] || p.obstacle[by][bx] || p.piece[by][bx] == p.piece[ay][ax]) continue;
            std::swap(p.piece[ay][ax], p.piece[by][bx]);
        } else if (kind == 2) {  // a goal to another cell
            if (!p.goal[ay][ax] || p.obstacle[by][bx] || p.goal[by][bx]) continue;
            std::swap(p.goal[ay][ax], p.goal[by][bx]);
        } else {  // an obstacle to another cell
            if (!p.obstacle[ay][ax] || p.obstacle[by][bx] || p.piece[by][bx] || p.goal[by][bx]) continue;
            std::swap(p.obstacle[ay][ax], p.obstacle[by][bx]);
        }
        return p;
    }
}

void show(const BoardPicture& picture, const Verdict& v, const char* what) {
    stagesource::StageSource stage;
    stage.number = 0;
    stage.name = what;
    stage.optimalMoves = v.moves;
    stage.picture = picture;
    std::cout << stagesource::formatStage(stage);
    std::cout << "; board " << stagesource::compactBoard(picture) << "\n";
    std::cout << "; bound " << v.result.startBound << ", expanded " << v.result.statesExpanded << ", " << v.result.seconds << " s; held by wall "
              << v.replay.heldByWall << ", obstacle " << v.replay.heldByObstacle << ", piece " << v.replay.heldByPiece
              << "; interlocked:";
    for (int c : v.locked) std::cout << " " << c;
    std::cout << std::endl;
}

int usage() {
    std::cerr << "usage: nemotas-design [--seed N] [--goal-colours K] [--obstacles N] [--iterations N]\n"
                 "                      [--target MOVES] [--cap STATES] [--no-interlock] [--no-tools]\n"
                 "                      [--start BOARD]\n"
                 "Grows a stage towards an optimal clear of at most MOVES moves and prints the best\n"
                 "found in the notation of data/stages.txt (BOARD as in nemotas-solve --help).\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc && arg != "--no-interlock" && arg != "--no-tools") return usage();
        if (arg == "--seed") s.seed = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (arg == "--goal-colours") s.goalColours = std::stoi(argv[++i]);
        else if (arg == "--obstacles") s.obstacles = std::stoi(argv[++i]);
        else if (arg == "--iterations") s.iterations = std::stoi(argv[++i]);
        else if (arg == "--target") s.target = std::stoi(argv[++i]);
        else if (arg == "--cap") s.cap = std::stoull(argv[++i]);
        else if (arg == "--start") s.start = argv[++i];
        else if (arg == "--no-interlock") s.interlock = false;
        else if (arg == "--no-tools") s.tools = false;
        else return usage();
    }
    std::mt19937 rng(s.seed);
    BoardPicture current;
    Verdict now;
    if (!s.start.empty()) {
        current = stagesource::parseCompactBoard(s.start);
        now = judge(current, s);
    } else {
        do {
            current = randomBoard(rng, s);
            now = judge(current, s);
        } while (now.moves < 0);
    }
    BoardPicture best = current;
    Verdict bestVerdict = now;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int it = 0; it < s.iterations; ++it) {
        const BoardPicture next = mutate(current, rng);
        const Verdict v = judge(next, s);
        if (v.moves < 0) continue;
        const double temperature = 1.5 * (1.0 - static_cast<double>(it) / s.iterations) + 0.05;
        if (v.score >= now.score || unit(rng) < std::exp((v.score - now.score) / temperature)) {
            current = next;
            now = v;
            if (v.valid && (!bestVerdict.valid || v.score > bestVerdict.score)) {
                best = next;
                bestVerdict = v;
                std::cerr << "seed " << s.seed << " iteration " << it << ": " << v.moves << " moves, score "
                          << v.score << "\n";
            }
        }
    }
    if (!bestVerdict.valid) {
        std::cerr << "seed " << s.seed << ": nothing met the constraints\n";
        return 1;
    }
    show(best, bestVerdict, "(proposal)");
    return 0;
}
