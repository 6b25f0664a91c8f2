// Whole-game runs of undo and redo (the runner's UNDO and REDO) and of
// shared boards (--board, share:FILE): undo k times then redo k times is no
// undo at all, undo k times is the script without its last k moves, on a
// stage, a random board and a log that wrapped; undo waits while the key
// list, a replay or a clear goes on; a board from a code plays as a random
// board does but is no stage's best.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_table.h"
#include "rules/puzzle.h"
#include "tests/support/headless_run.h"

using namespace testrun;

namespace {

// Colour 1 at (3,4) and (6,6) in the open, its goals (1,1) and (8,1); an
// obstacle on the second goal, so that no wandering script clears it.
StageSpec openStage() { return colourOneStage(34, 66, 11, 81, {81, 55}); }

// The stage's 36 codes, as the stage file gives them to the game.
StageCodes codesOf(const StageSpec& s) {
    StageCodes codes{};
    for (int k = 0; k < 12; ++k) {
        codes[1 + k] = static_cast<std::int16_t>(s.goals[k]);
        codes[13 + k] = static_cast<std::int16_t>(s.pieces[k]);
    }
    for (std::size_t k = 0; k < s.obstacles.size(); ++k) codes[25 + k] = static_cast<std::int16_t>(s.obstacles[k]);
    return codes;
}

std::string joined(const std::vector<std::string>& words, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < words.size(); ++i) out += words[i] + " ";
    return out;
}
std::string joined(const std::vector<std::string>& words) { return joined(words, words.size()); }

std::string repeated(const std::string& word, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += word + " ";
    return out;
}

// A script of cursor keys, Space and Return, drawn from a seed; it starts
// with a Space, so that what undo leaves is never the board before any key.
std::vector<std::string> randomScript(unsigned seed, int length) {
    static const char* const WORDS[] = {"UP", "DOWN", "LEFT", "RIGHT", "UP", "DOWN", "LEFT", "RIGHT", "SPACE", "RETURN"};
    std::mt19937 draw(seed);
    std::vector<std::string> words{"SPACE"};
    for (int i = 1; i < length; ++i) words.emplace_back(WORDS[draw() % std::size(WORDS)]);
    return words;
}

// Which words of a script move a piece on this stage, by the puzzle's rule.
std::vector<bool> movingWords(const StageSpec& stage, const std::vector<std::string>& words) {
    Puzzle p;
    placeWalls(p);
    placeStage(p, codesOf(stage));
    startBoard(p);
    std::vector<bool> moved;
    for (const std::string& w : words) {
        const int before = p.moveCount;
        applyKey(p, keytable::byToken(w)->text);
        moved.push_back(p.moveCount != before);
    }
    return moved;
}

// How many words come before the k-th last word that moves a piece.
std::size_t beforeLastMoves(const std::vector<bool>& moved, int k) {
    for (std::size_t i = moved.size(); i-- > 0;)
        if (moved[i] && --k == 0) return i;
    return 0;
}

int movesIn(const std::vector<bool>& moved) { return static_cast<int>(std::count(moved.begin(), moved.end(), true)); }

struct Seen {
    int status = -1;
    std::string state, text, colours, screen, err;
};

class Undo : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
        useStages({openStage()});
    }
    // The run's end as it stands: its state, text plane, colours and screen.
    Seen play(const std::string& script, const std::string& extra = "") {
        fs::remove(dir / "out.png");
        const Result r = run(script, "--screen out.png " + extra);
        return {r.status, r.state, r.text, r.colours, readFile("out.png"), r.err};
    }
    static void expectSame(const Seen& got, const Seen& want, const std::string& what, bool screens = true) {
        EXPECT_EQ(got.status, 0) << what << "\n" << got.err;
        EXPECT_EQ(got.state, want.state) << what;
        if (!screens) return;
        EXPECT_EQ(got.text, want.text) << what;
        EXPECT_EQ(got.colours, want.colours) << what;
        EXPECT_TRUE(got.screen == want.screen) << what << ": the screens differ";
    }
};

// For random scripts: undo k times and redo k times leaves the state, the
// screen and the log of the script alone; undo k times leaves those of the
// script typed up to its k-th last move.
TEST_F(Undo, UndoAndRedoAgreeWithTheKeysTyped) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        const std::vector<std::string> words = randomScript(seed, 24);
        const std::vector<bool> moved = movingWords(openStage(), words);
        const int moves = movesIn(moved);
        ASSERT_GE(moves, 3) << "seed " << seed << ": a script with too few moves to undo";
        const std::string script = joined(words);
        const Seen typed = play(script);
        ASSERT_EQ(typed.status, 0) << typed.err;
        ASSERT_EQ(stateNumber(typed.state, "moveCount"), moves) << "the test's rule and the game's disagree";
        for (const int k : {1, 2, moves}) {
            const std::string what = "seed " + std::to_string(seed) + ", " + std::to_string(k) + " of " +
                                     std::to_string(moves) + " moves";
            expectSame(play(script + repeated("UNDO", k) + repeated("REDO", k)), typed, what + " undone and redone");
            const Seen undone = play(script + repeated("UNDO", k));
            expectSame(undone, play(joined(words, beforeLastMoves(moved, k))), what + " undone");
            EXPECT_EQ(stateNumber(undone.state, "moveCount"), moves - k) << what;
        }
    }
}

// Undo goes back one move at a time, the selections after a move with it, to
// the board's start, and no further; redo goes forward again until a key that
// changes the position drops what was undone. (h, a key the game passes over,
// stands for the board's start as a key leaves it.)
TEST_F(Undo, StepsBackToTheStartAndRedoEndsAtAKey) {
    const std::string script = "h RETURN RETURN RIGHT RETURN RETURN LEFT SPACE ";
    ASSERT_EQ(movesIn(movingWords(openStage(), {"RETURN", "RETURN", "RIGHT", "RETURN", "RETURN", "LEFT", "SPACE"})), 2);
    expectSame(play(script + "UNDO"), play("h RETURN RETURN RIGHT RETURN RETURN "), "the last move and the Space after it");
    expectSame(play(script + "UNDO UNDO"), play("h RETURN RETURN "), "both moves");
    // With no move left, the Returns before them go too: the board's start.
    const Seen start = play("h ");
    expectSame(play(script + "UNDO UNDO UNDO"), start, "everything");
    const Seen beyond = play(script + "UNDO UNDO UNDO UNDO");
    expectSame(beyond, start, "one undo more");
    EXPECT_NE(beyond.err.find("Undo: this is the board's start"), std::string::npos) << beyond.err;
    expectSame(play(script + "UNDO UNDO UNDO UNDO REDO REDO REDO"), play(script), "everything redone");

    // A key that changes the position drops the redo list; one that does not keeps it.
    const Seen dropped = play(script + "UNDO RETURN REDO");
    expectSame(dropped, play("h RETURN RETURN RIGHT RETURN RETURN RETURN "), "a Return after an undo");
    EXPECT_NE(dropped.err.find("Redo: nothing to put back"), std::string::npos) << dropped.err;
    expectSame(play(script + "UNDO h HOME ESC REDO"), play(script + "h HOME ESC"), "keys that change nothing");
    EXPECT_NE(play("REDO").err.find("nothing to put back"), std::string::npos);
}

// On a random board undo sets up that very board again, not a new one; on a
// stage chosen by its digit, that stage.
TEST_F(Undo, SetsUpTheBoardItStartedOn) {
    for (const char* setUp : {"R", "2"}) {
        const std::string script = std::string(setUp) + " " + joined(randomScript(5, 40));
        const Seen typed = play(script);
        const long long moves = stateNumber(typed.state, "moveCount");
        ASSERT_GT(moves, 0) << setUp;
        expectSame(play(script + repeated("UNDO", 3) + repeated("REDO", 3)), typed, std::string(setUp) + ": undone and redone");
        // Everything undone: the board as its key set it up.
        expectSame(play(script + repeated("UNDO", static_cast<int>(moves) + 1)), play(std::string(setUp) + " "),
                   std::string(setUp) + ": back at the start");
    }
}

// Undo reaches back to where the log went on at its first entry (its 2000th
// key), says so, and goes no further; redo comes forward again.
TEST_F(Undo, ReachesBackToTheLogsWrapAndNoFurther) {
    const std::string toWrap = repeated("RETURN", 1998) + "RIGHT LEFT ";  // 2000 keys: the log wraps
    const Seen atWrap = play(toWrap);
    ASSERT_EQ(stateNumber(atWrap.state, "writeIndex"), 1);
    const std::string script = toWrap + "RIGHT SPACE ";
    const Seen typed = play(script);
    const Seen back = play(script + "UNDO");
    expectSame(back, atWrap, "undone to the wrap");
    EXPECT_NE(back.err.find("as far back as the log goes"), std::string::npos) << back.err;
    const Seen further = play(script + "UNDO UNDO");
    expectSame(further, atWrap, "an undo past the wrap");
    EXPECT_NE(further.err.find("Undo: the log keeps no older moves"), std::string::npos) << further.err;
    expectSame(play(script + "UNDO UNDO REDO"), typed, "redone after the wrap");
}

// The runner's shown: is the picture as a window shows it: the undo's line in
// the host's line area (the right-hand panel's gap) until the next key.
TEST_F(Undo, ItsLineShowsInThePictureAsAWindowShowsIt) {
    play("RIGHT UNDO shown:shown.png screen:screen.png idle:2 h shown:after.png screen:after-screen.png");
    const std::vector<unsigned char> shown = pngPixels(readFile("shown.png")), screen = pngPixels(readFile("screen.png"));
    ASSERT_EQ(shown.size(), 640u * 400u * 3u);
    ASSERT_EQ(screen.size(), shown.size());
    int top = 400, bottom = -1, left = 640;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != screen[i]) {
            const int y = static_cast<int>(i / 3 / 640), x = static_cast<int>(i / 3 % 640);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
        }
    EXPECT_GE(top, 164);
    EXPECT_LT(bottom, 164 + 44) << "two rows: \"Undo: back at the\" \"board's start\"";
    EXPECT_GE(left, 418);
    EXPECT_LT(top, bottom);
    EXPECT_TRUE(readFile("after.png") == readFile("after-screen.png")) << "the next key takes the line away";
}

// While the key list shows, a replay runs or a stage is cleared, undo does
// nothing and says why; it is not kept for later either.
TEST_F(Undo, WaitsWhileTheGameIsBusy) {
    const Seen help = play("RIGHT HELP UNDO ESC idle:3");
    EXPECT_EQ(stateNumber(help.state, "moveCount"), 1);
    EXPECT_NE(help.err.find("wait for the key list to close"), std::string::npos) << help.err;

    // The stage's replay of three moves: an undo in the middle of it.
    writeFile("ZUBA01.TJN", "MMK");
    const Seen replay = play("L steps:60 UNDO idle:3");
    EXPECT_EQ(stateNumber(replay.state, "moveCount"), 3);
    EXPECT_EQ(stateString(replay.state, "moveLog"), "MMK");
    EXPECT_NE(replay.err.find("wait for the replay to end"), std::string::npos) << replay.err;
    // At rest after it, the replay's last move is undone like a typed one.
    EXPECT_EQ(stateString(play("L UNDO").state, "moveLog"), "MM");
}

TEST_F(Undo, WaitsWhileAStageIsCleared) {
    useStages({colourOneStage(34, 64, 44, 54)});  // RIGHT clears it
    const Seen cleared = play("RIGHT steps:500 UNDO RETURN idle:3");
    EXPECT_NE(cleared.err.find("wait for the clear to end"), std::string::npos) << cleared.err;
    EXPECT_EQ(stateNumber(cleared.state, "moveCount"), 0);
    EXPECT_EQ(stateNumbers(cleared.state, "bestMoves")[0], 1);
}

// ---- boards to share ----

std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// A board's code read back by --board is the same board: the same code, the
// same pieces, goals and piece in hand, announced as a random board.
TEST_F(Undo, ABoardsCodeStartsOnThatBoard) {
    const Seen asShared = play("RIGHT SPACE SPACE share:code.txt");
    const std::string code = firstLine(readFile("code.txt"));
    ASSERT_EQ(code.size(), 42u) << code;
    const Seen started = play("share:again.txt", "--board " + code);
    EXPECT_EQ(firstLine(readFile("again.txt")), code);
    for (const char* field : {"board", "goalGrid", "piecePos"})
        EXPECT_EQ(stateNumbers(started.state, field), stateNumbers(asShared.state, field)) << field;
    for (const char* field : {"controlledColour", "controlledIndex", "goalTotal"})
        EXPECT_EQ(stateNumber(started.state, field), stateNumber(asShared.state, field)) << field;
    EXPECT_EQ(stateNumber(started.state, "moveCount"), 0);
    EXPECT_NE(textRow(started.text, 6).find("Challenge RANDOM Stage!"), std::string::npos) << textRow(started.text, 6);
    EXPECT_EQ(stateNumber(started.state, "controlledColour"), 3);
    // Undo on it goes back to the code's board, selection and all.
    const Seen moved = play("UP RETURN", "--board " + code);
    EXPECT_EQ(stateNumber(moved.state, "moveCount"), 1);
    expectSame(play("UP RETURN UNDO", "--board " + code), play("h", "--board " + code), "undone on a board of a code");
}

// A code that cannot be read: the codec's reason in one line, and stage 1 as always.
TEST_F(Undo, ABadCodeSaysWhyAndStartsOnStageOne) {
    const Seen usual = play("");
    const Seen code = play("share:code.txt");
    std::string mistyped = firstLine(readFile("code.txt"));
    mistyped[10] = mistyped[10] == 'A' ? 'B' : 'A';
    const struct {
        std::string code, reason;
    } cases[] = {{mistyped, "a character may be mistyped"},
                 {mistyped.substr(0, 30), "cut short"},
                 {"B" + mistyped.substr(1), "version"},
                 {mistyped + "A", "too long"},
                 {"not*a*code", "not a letter, a digit"}};
    for (const auto& c : cases) {
        const Seen refused = play("", "--board '" + c.code + "'");
        EXPECT_EQ(refused.status, 0) << c.code;
        EXPECT_NE(refused.err.find("Board code refused: "), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(c.reason), std::string::npos) << refused.err;
        EXPECT_EQ(refused.state, usual.state) << c.code;
        EXPECT_EQ(refused.text, usual.text) << c.code;
    }
    EXPECT_EQ(code.state, usual.state);  // share:FILE changes nothing
}

// A board from a code is no stage of the table: its clear records no best and
// writes no procedure file, while the same board as stage 1 does both.
TEST_F(Undo, AClearOfACodedBoardIsNoStagesBest) {
    useStages({colourOneStage(34, 64, 44, 54)});  // RIGHT clears it
    play("share:code.txt");
    const std::string code = firstLine(readFile("code.txt"));
    const Seen coded = play("RIGHT RETURN Q", "--board " + code);
    EXPECT_EQ(coded.status, 0) << coded.err;
    EXPECT_EQ(stateNumbers(coded.state, "bestMoves")[0], 1999);
    EXPECT_FALSE(exists("ZUBA01.TJN"));
    const Seen stage = play("RIGHT RETURN Q");
    EXPECT_EQ(stateNumbers(stage.state, "bestMoves")[0], 1);
    EXPECT_TRUE(exists("ZUBA01.TJN"));
}

}  // namespace
