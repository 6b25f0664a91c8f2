// nemotas-design: a designer's aid that grows stages towards long optimal clears,
// and tells what a stage's optimal clear does, move by move.
//
// It starts from a random board (or a given one) and keeps changing one thing
// at a time, a piece, a goal or an obstacle moved to another cell, keeping the
// change when the stage does not get worse (now and then also when it does, so
// that the search leaves dead ends). A stage is better when its optimal clear
// is longer (up to the target), when that clear is further above what the
// distances promise (the detours a player has to see), when more colours
// must wait for others, and when the clear leans on the tool the designer
// favours. The stages it prints are only proposals: a designer still judges
// them, and the solver proves them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/whole_file.h"
#include "rules/puzzle.h"
#include "solver/solver.h"
#include "tools/stages/stage_source.h"

namespace {


// What the designer asks the clear to lean on.
enum class Favour { Nothing, Walls, Obstacles, Pieces, Crossings, Holds, Waits };

struct Settings {
    unsigned seed = 1;
    int goalColours = 3;
    int obstacles = 8;
    int iterations = 1500;
    int target = 40;           // the longest optimal clear wanted
    bool interlock = true;     // some colour must wait for the others
    bool tools = true;         // the clear must use walls, obstacles and pieces
    bool fixedObstacles = false;  // the obstacles of the start board stay where they are
    std::string layout;        // a compact board whose obstacles stay; pieces and goals are drawn
    Favour favour = Favour::Nothing;
    int threads = 1;           // of each search, so that several designers can run side by side
    std::uint64_t cap = 3'000'000;
    std::string start;         // a compact board to begin from
};

// What one optimal clear does, worked out by replaying its keys through the
// game's own rule.
struct ClearFacts {
    int heldByWall = 0;
    int heldByObstacle = 0;
    int heldByPiece = 0;
    // Partners passing each other: the order of a colour's two pieces along a
    // row or a column turns round.
    int crossings = 0;
    // The most moves of one colour in a row, no other colour moving between,
    // with its partner held back in every one: one piece walks on alone.
    int longestHold = 0;
    // The most moves of the others before a colour with goals makes its first
    // move, or between two of its moves.
    int longestWait = 0;
    int waitingColour = 0;
};

struct MoveLine {
    int colour = 0;
    int index = 0;
    int direction = 0;
    Cell from, to, partnerFrom, partnerTo;
    PartnerStep partner = PartnerStep::Moves;
    int holder = 0;  // the colour of the piece that held the partner back
};

int sign(int v) { return (v > 0) - (v < 0); }

// The moves of a clear and what they add up to.
ClearFacts factsOfClear(const StageCodes& codes, const std::string& keys, std::vector<MoveLine>* lines = nullptr) {
    Puzzle puzzle;
    placeWalls(puzzle);
    placeStage(puzzle, codes);
    startBoard(puzzle);
    std::array<bool, COLOURS + 1> hasGoals{};
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            if (puzzle.goalGrid[x][y] != 0) hasGoals[puzzle.goalGrid[x][y]] = true;
    // The last order of each colour's pieces across and down that was not a tie.
    std::array<std::array<int, 2>, COLOURS + 1> order{};
    auto orderOf = [&](int c) {
        const Cell a = puzzle.piecePos[c][1], b = puzzle.piecePos[c][2];
        return std::array<int, 2>{sign(a.x - b.x), sign(a.y - b.y)};
    };
    for (int c = 1; c <= COLOURS; ++c) order[c] = orderOf(c);
    std::array<int, COLOURS + 1> lastMove{};  // move number of each colour's last move, 0 before any
    ClearFacts facts;
    int moves = 0;
    int runColour = 0, run = 0;
    for (const char k : keys) {
        const KeyOutcome o = applyKey(puzzle, std::string(1, k));
        if (o.kind != KeyKind::Move || o.move != MoveResult::Moved) continue;
        ++moves;
        const int c = o.before.colour;
        if (hasGoals[c] && moves - 1 - lastMove[c] > facts.longestWait) {
            facts.longestWait = moves - 1 - lastMove[c];
            facts.waitingColour = c;
        }
        lastMove[c] = moves;
        MoveLine line{c, o.before.index, o.direction, o.controlledFrom, o.controlledTo, o.partnerFrom, o.partnerTo,
                      o.partner, 0};
        if (o.partner == PartnerStep::HeldByWall) ++facts.heldByWall;
        if (o.partner == PartnerStep::HeldByObstacle) ++facts.heldByObstacle;
        if (o.partner == PartnerStep::HeldByPiece) {
            ++facts.heldByPiece;
            const Step s = directionStep(o.direction);
            line.holder = puzzle.board[o.partnerFrom.x - s.dx][o.partnerFrom.y - s.dy];
        }
        const bool held = o.partner != PartnerStep::Moves;
        if (held && runColour == c) ++run;
        else if (held) run = 1;
        else run = 0;
        runColour = held ? c : 0;
        facts.longestHold = std::max(facts.longestHold, run);
        const std::array<int, 2> now = orderOf(c);
        for (int axis = 0; axis < 2; ++axis) {
            if (now[axis] == 0) continue;
            if (order[c][axis] != 0 && now[axis] != order[c][axis]) ++facts.crossings;
            order[c][axis] = now[axis];
        }
        if (lines) lines->push_back(line);
        if (o.cleared) break;
    }
    return facts;
}

struct Verdict {
    bool valid = false;
    int moves = -1;
    double score = -1e9;
    solver::Result result;
    ClearFacts facts;
    std::vector<int> locked;
};

double favourScore(const ClearFacts& f, Favour favour) {
    switch (favour) {
    case Favour::Walls: return 0.6 * f.heldByWall - 0.2 * f.heldByPiece;
    case Favour::Obstacles: return 0.6 * f.heldByObstacle - 0.2 * f.heldByPiece;
    case Favour::Pieces: return 0.5 * f.heldByPiece;
    case Favour::Crossings: return 2.0 * std::min(f.crossings, 8);
    case Favour::Holds: return 1.5 * f.longestHold;
    case Favour::Waits: return 0.4 * f.longestWait;
    case Favour::Nothing: break;
    }
    return 0;
}

solver::Options searchOptions(const Settings& s) {
    solver::Options options;
    options.maxStates = s.cap;
    options.threads = s.threads;
    return options;
}

Verdict judge(const BoardPicture& picture, const Settings& s) {
    Verdict v;
    if (!pictureFault(picture).empty()) return v;
    const StageCodes codes = encodePicture(picture);
    v.result = solver::solve(codes, searchOptions(s));
    if (v.result.outcome != solver::Outcome::Solved) return v;
    v.moves = v.result.moves;
    v.facts = factsOfClear(codes, v.result.keys);
    v.locked = solver::interlockedColours(codes);
    v.score = v.moves + 0.5 * (v.moves - v.result.startBound) + 1.5 * static_cast<double>(v.locked.size()) +
              favourScore(v.facts, s.favour);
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
        for (const int used : {v.facts.heldByWall, v.facts.heldByObstacle, v.facts.heldByPiece}) {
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
    if (!s.layout.empty()) p.obstacle = parseCompactBoard(s.layout).obstacle;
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
    for (int o = s.layout.empty() ? 0 : s.obstacles; o < s.obstacles; ++o)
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
BoardPicture mutate(const BoardPicture& from, std::mt19937& rng, bool fixedObstacles) {
    BoardPicture p = from;
    Cells cells{rng};
    for (;;) {
        const int a = cells.any();
        const int b = cells.any();
        const int ay = a / 8, ax = a % 8, by = b / 8, bx = b % 8;
        const int kind = std::uniform_int_distribution<int>(0, fixedObstacles ? 2 : 3)(rng);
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

void showFacts(const solver::Result& r, const ClearFacts& f, const std::vector<int>& locked) {
    std::cout << "; bound " << r.startBound << ", expanded " << r.statesExpanded << ", " << r.seconds
              << " s; held by wall " << f.heldByWall << ", obstacle " << f.heldByObstacle << ", piece "
              << f.heldByPiece << "; crossings " << f.crossings << ", longest hold " << f.longestHold
              << ", longest wait " << f.longestWait;
    if (f.waitingColour != 0) std::cout << " (colour " << f.waitingColour << ")";
    std::cout << "; interlocked:";
    for (int c : locked) std::cout << " " << c;
    std::cout << std::endl;
}

void show(const BoardPicture& picture, const Verdict& v, const char* what) {
    stagesource::StageSource stage;
    stage.number = 0;
    stage.name = what;
    stage.optimalMoves = v.moves;
    stage.picture = picture;
    std::cout << stagesource::formatStage(stage);
    std::cout << "; board " << compactBoard(picture) << "\n";
    showFacts(v.result, v.facts, v.locked);
}

const char* directionName(int direction) {
    switch (direction) {
    case DIR_UP: return "up";
    case DIR_RIGHT: return "right";
    case DIR_DOWN: return "down";
    case DIR_LEFT: return "left";
    default: return "?";
    }
}

std::string cellText(Cell c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

// The optimal clear of one stage, move by move: which piece goes where, and
// what holds its partner back.
int explain(const BoardPicture& picture, int number, const std::string& name, const Settings& s) {
    const std::string fault = pictureFault(picture);
    if (!fault.empty()) {
        std::cerr << "nemotas-design: " << fault << "\n";
        return 2;
    }
    const StageCodes codes = encodePicture(picture);
    solver::Options options;
    options.threads = s.threads;
    const solver::Result r = solver::solve(codes, options);
    if (r.outcome != solver::Outcome::Solved) {
        std::cout << solver::outcomeText(r.outcome) << ": " << r.reason << "\n";
        return 1;
    }
    std::vector<MoveLine> lines;
    const ClearFacts f = factsOfClear(codes, r.keys, &lines);
    std::cout << "; " << r.moves << " moves\n";
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const MoveLine& m = lines[n];
        std::printf("%3zu  colour %d: %s %-5s to %s, partner ", n + 1, m.colour, cellText(m.from).c_str(),
                    directionName(m.direction), cellText(m.to).c_str());
        switch (m.partner) {
        case PartnerStep::Moves: std::printf("%s to %s\n", cellText(m.partnerFrom).c_str(), cellText(m.partnerTo).c_str()); break;
        case PartnerStep::HeldByWall: std::printf("held at %s by the wall\n", cellText(m.partnerFrom).c_str()); break;
        case PartnerStep::HeldByObstacle: std::printf("held at %s by an obstacle\n", cellText(m.partnerFrom).c_str()); break;
        case PartnerStep::HeldByPiece:
            std::printf("held at %s by colour %d\n", cellText(m.partnerFrom).c_str(), m.holder);
            break;
        }
    }
    // Per colour: how much it moves, when, and what holds its partner.
    for (int c = 1; c <= COLOURS; ++c) {
        int moves = 0, first = 0, last = 0, wall = 0, obstacle = 0, piece = 0;
        std::string holders;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const MoveLine& m = lines[n];
            if (m.colour != c) continue;
            ++moves;
            if (first == 0) first = static_cast<int>(n + 1);
            last = static_cast<int>(n + 1);
            if (m.partner == PartnerStep::HeldByWall) ++wall;
            if (m.partner == PartnerStep::HeldByObstacle) ++obstacle;
            if (m.partner == PartnerStep::HeldByPiece) {
                ++piece;
                if (holders.find(static_cast<char>('0' + m.holder)) == std::string::npos)
                    holders += static_cast<char>('0' + m.holder);
            }
        }
        if (moves == 0) continue;
        std::sort(holders.begin(), holders.end());
        std::string of;
        for (const char h : holders) of += (of.empty() ? " (colours " : ", ") + std::string(1, h);
        if (!of.empty()) of += ")";
        std::printf("; colour %d: %d moves, moves %d to %d; partner held by the wall %d, obstacles %d, pieces %d%s\n", c,
                    moves, first, last, wall, obstacle, piece, of.c_str());
    }
    showFacts(r, f, solver::interlockedColours(codes));
    // The stage as the source records it: its fewest moves and this clear.
    stagesource::StageSource stage;
    stage.number = number;
    stage.name = name;
    stage.optimalMoves = r.moves;
    stage.clear = r.keys;
    stage.picture = picture;
    std::cout << stagesource::formatStage(stage);
    return 0;
}

// A stage source is a few kilobytes; a megabyte is no source.
constexpr std::size_t SOURCE_LIMIT = std::size_t{1} << 20;

// A stage to explain: a compact board, or a stage source and a stage number.
// False for arguments that are neither; a source that cannot be read or
// parsed throws, saying why.
bool explainedPicture(const std::vector<std::string>& args, BoardPicture& picture, int& number, std::string& name) {
    if (args.size() == 2) {
        std::string text, reason;
        switch (readWholeFile(args[0], text, SOURCE_LIMIT, reason)) {
        case WholeRead::Read: break;
        case WholeRead::TooLong: throw std::runtime_error(args[0] + ": longer than a stage source can be");
        default: throw std::runtime_error(args[0] + ": cannot be read (" + reason + ")");
        }
        const auto stages = stagesource::parseStageSource(text, args[0]);
        const int n = std::atoi(args[1].c_str());
        if (n < 1 || n > static_cast<int>(stages.size())) return false;
        picture = stages[static_cast<std::size_t>(n - 1)].picture;
        number = n;
        name = stages[static_cast<std::size_t>(n - 1)].name;
        return true;
    }
    if (args.size() != 1) return false;
    picture = parseCompactBoard(args[0]);
    return true;
}

int usage(std::ostream& out = std::cerr, int status = 2) {
    out << "usage: nemotas-design [--seed N] [--goal-colours K] [--obstacles N] [--iterations N]\n"
                 "                      [--target MOVES] [--cap STATES] [--no-interlock] [--no-tools]\n"
                 "                      [--start BOARD [--fixed-obstacles] | --layout BOARD]\n"
                 "                      [--threads N]\n"
                 "                      [--favour walls|obstacles|pieces|crossings|holds|waits]\n"
                 "       nemotas-design [--threads N] --explain BOARD | --explain SOURCE STAGE\n"
                 "       nemotas-design --help | --version\n"
                 "Grows a stage towards an optimal clear of at most MOVES moves and prints the best\n"
                 "found in the notation of data/stages.txt (BOARD as in nemotas-solve --help);\n"
                 "--fixed-obstacles keeps the obstacles of the start board where they are;\n"
                 "--layout draws pieces and goals around the obstacles of BOARD, which stay; and\n"
                 "--favour rewards clears that lean on that: partners held by walls, obstacles or\n"
                 "pieces, partners passing each other, one piece walking on alone with its\n"
                 "partner held, a colour waiting long. --explain prints a stage's optimal clear\n"
                 "move by move with what holds each partner back.\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    std::vector<std::string> explainArgs;
    bool explaining = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") return usage(std::cout, 0);
        if (arg == "--version") {
            std::cout << versionText("nemotas-design", HoldsGlyphs::No);
            return 0;
        }
        const bool flag = arg == "--no-interlock" || arg == "--no-tools" || arg == "--fixed-obstacles";
        if (explaining && arg[0] != '-') {
            explainArgs.push_back(arg);
            continue;
        }
        if (i + 1 >= argc && !flag) return usage();
        if (arg == "--seed") s.seed = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (arg == "--goal-colours") s.goalColours = std::stoi(argv[++i]);
        else if (arg == "--obstacles") s.obstacles = std::stoi(argv[++i]);
        else if (arg == "--iterations") s.iterations = std::stoi(argv[++i]);
        else if (arg == "--target") s.target = std::stoi(argv[++i]);
        else if (arg == "--cap") s.cap = std::stoull(argv[++i]);
        else if (arg == "--start") s.start = argv[++i];
        else if (arg == "--layout") s.layout = argv[++i];
        else if (arg == "--threads") s.threads = std::max(1, std::stoi(argv[++i]));
        else if (arg == "--explain") {
            explaining = true;
            explainArgs.push_back(argv[++i]);
        } else if (arg == "--favour") {
            const std::string f = argv[++i];
            if (f == "walls") s.favour = Favour::Walls;
            else if (f == "obstacles") s.favour = Favour::Obstacles;
            else if (f == "pieces") s.favour = Favour::Pieces;
            else if (f == "crossings") s.favour = Favour::Crossings;
            else if (f == "holds") s.favour = Favour::Holds;
            else if (f == "waits") s.favour = Favour::Waits;
            else return usage();
        } else if (arg == "--no-interlock") s.interlock = false;
        else if (arg == "--no-tools") s.tools = false;
        else if (arg == "--fixed-obstacles") s.fixedObstacles = true;
        else return usage();
    }
    if (explaining) {
        BoardPicture picture;
        int number = 0;
        std::string name = "(proposal)";
        try {
            if (!explainedPicture(explainArgs, picture, number, name)) return usage();
        } catch (const std::exception& e) {
            std::cerr << "nemotas-design: " << e.what() << "\n";
            return 2;
        }
        return explain(picture, number, name, s);
    }
    if (!s.layout.empty()) s.fixedObstacles = true;
    if (s.fixedObstacles && s.start.empty() && s.layout.empty()) return usage();
    std::mt19937 rng(s.seed);
    BoardPicture current;
    Verdict now;
    if (!s.start.empty()) {
        current = parseCompactBoard(s.start);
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
        const BoardPicture next = mutate(current, rng, s.fixedObstacles);
        const Verdict v = judge(next, s);
        if (v.moves < 0) continue;
        const double temperature = 1.5 * (1.0 - static_cast<double>(it) / s.iterations) + 0.05;
        if (v.score >= now.score || unit(rng) < std::exp((v.score - now.score) / temperature)) {
            current = next;
            now = v;
            if (v.valid && (!bestVerdict.valid || v.score > bestVerdict.score)) {
                best = next;
                bestVerdict = v;
                // The board too, so that a run stopped early leaves its best behind.
                std::cerr << "seed " << s.seed << " iteration " << it << ": " << v.moves << " moves, score "
                          << v.score << ", board " << compactBoard(next) << "\n";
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
