// The stage source: faults found with their lines, codes and stage file as the game reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "files/formats/stage_format.h"
#include "tests/stages/read_file.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"
#include "solver/solver.h"
#include "tools/stages/stage_source.h"

namespace {

using stagesource::SourceError;

// Ten copies of one small stage; stage n takes lines 10n - 9 .. 10n: header,
// moves line, eight board rows.
const std::vector<std::string> STAGE_LINES = {
    "moves 2",
    "#.#.#.#.  #.#.#.#.",
    "........  ........",
    "1.....1.  .1..1...",
    "........  ........",
    "........  ........",
    "...#....  ...#....",
    "........  66....55",
    "........  22334.4.",
};

// Builds the source as separate lines so that a test can replace, insert or drop one by index
// before joined() turns them into text. Line L of the text is element L - 1, and ten stages of ten
// lines make 100 elements.
std::vector<std::string> validLines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        lines.push_back("stage " + std::to_string(n) + ": Stage " + std::to_string(n));
        // The same nine lines follow each header, so the stages differ in number and name alone.
        // Later tests rely on this when they expect two stages to have equal codes.
        lines.insert(lines.end(), STAGE_LINES.begin(), STAGE_LINES.end());
    }
    return lines;
}

// Ends each line with a single LF, the last one too, so the text has exactly as many lines as the
// vector has elements and the line numbers in the tests can be read off the indexes.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

TEST(StageSource, ReadsTheValidSource) {
    const auto stages = stagesource::parseStageSource(joined(validLines()), "t.txt");
    ASSERT_EQ(stages.size(), 10u);
    EXPECT_EQ(stages[3].name, "Stage 4");
    EXPECT_EQ(stages[3].optimalMoves, 2);
    EXPECT_EQ(stages[3].line, 31);
    // Goals by colour, then pieces by colour, then obstacles, each group ascending;
    // 0 in the slots left unused.
    const StageCodes expected = {0,
                                 13, 73, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 23, 53, 18, 28, 38, 48, 58, 78, 77, 87, 17, 27,
                                 11, 31, 46, 51, 71, 0, 0, 0, 0, 0, 0, 0};
    // A code is ten times the column plus the row, both from 1: the goal in column 7 of row 3
    // gives 73, the obstacle in column 4 of row 6 gives 46. Element 0 belongs to no group and
    // stays 0; after it come three groups of twelve.
    EXPECT_EQ(stages[3].codes, expected);
}

TEST(StageSource, AcceptsCommentsBlankLinesAndCrLf) {
    // Before the header of stage k: a comment, then k blank-and-comment pairs
    // and the 10 (k - 1) lines of the stages before, so it stands on line 12k - 8.
    std::string text = "; a comment\r\n";
    for (const std::string& l : validLines()) {
        // rfind with start position 0 can match only at the beginning of the line, so this picks
        // out the headers. Moves lines and board rows get no blank line or comment before them.
        if (l.rfind("stage", 0) == 0) text += "\r\n  ; next\r\n";
        // Each line gains trailing blanks as well as CR LF, board rows included. The parser must
        // drop these before it measures a row, or the row would be too wide.
        text += l + "   \r\n";
    }
    text += "; the end\r\n";
    const auto stages = stagesource::parseStageSource(text, "t.txt");
    EXPECT_EQ(stages[0].line, 4);
    EXPECT_EQ(stages[9].line, 112);
    // Apart from the line numbers nothing may change: the last stage must give the same codes as
    // in the plain LF source.
    EXPECT_EQ(stages[9].codes, stagesource::parseStageSource(joined(validLines()), "t.txt")[9].codes);
}

struct Fault {
    const char* what;
    int line;                 // the line replaced (1-based)
    const char* replacement;
    int reportedLine;
    const char* message;   // a part of the message
};

class SourceFaults : public testing::TestWithParam<Fault> {};

TEST_P(SourceFaults, AreReportedWithTheirLine) {
    const Fault& f = GetParam();
    std::vector<std::string> lines = validLines();
    lines[f.line - 1] = f.replacement;
    try {
        stagesource::parseStageSource(joined(lines), "stages.txt");
        // FAIL records a failure and returns from the test without throwing, so the handler below
        // sees only what the parser throws. An exception of another type is not caught here and
        // fails the test too.
        FAIL() << "accepted";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.line(), f.reportedLine) << e.what();
        EXPECT_NE(e.message().find(f.message), std::string::npos) << e.what();
        // what() must begin with the file name given to the parser and the line, as in
        // "stages.txt:11: ". The 0 passed to rfind ties the match to the start of the text.
        EXPECT_EQ(std::string(e.what()).rfind("stages.txt:" + std::to_string(f.reportedLine) + ": ", 0), 0u);
    }
}

// Stage 2 takes lines 11 (header), 12 (moves) and 13..20 (rows 1..8).
INSTANTIATE_TEST_SUITE_P(
    StageSource, SourceFaults,
    testing::Values(
        Fault{"garbled_header", 11, "stag 2: Two", 11, "expected a stage header"},
        Fault{"out_of_order", 11, "stage 3: Two", 11, "out of order"},
        Fault{"no_number", 11, "stage two: Two", 11, "not a number"},
        Fault{"no_name", 11, "stage 2:", 11, "no name"},
        Fault{"quote_in_name", 11, "stage 2: Say \"hi\"", 11, "double quote"},
        Fault{"long_name", 11, "stage 2: A name of far more than twenty-four", 11, "longer than 24"},
        Fault{"no_moves", 12, "move 2", 12, "moves M"},
        Fault{"bad_moves", 12, "moves -3", 12, "moves M"},
        Fault{"short_row", 15, "1.....1  .1..1...", 15, "board row 3"},
        Fault{"one_grid", 15, "1.....1..1..1...", 15, "board row 3"},
        Fault{"bad_floor", 15, "1....x1.  .1..1...", 15, "floor 'x'"},
        Fault{"colour_7", 15, "1.....1.  .7..1...", 15, "piece '7'"},
        Fault{"obstacle_only_on_floor", 18, "...#....  ........", 18, "needs '#' in the pieces"},
        Fault{"obstacle_only_in_pieces", 18, "........  ...#....", 18, "needs an obstacle on the floor"},
        Fault{"third_piece", 15, "1.....1.  .1..11..", 11, "colour 1 has 3 pieces"},
        Fault{"one_piece", 15, "1.....1.  .1......", 11, "colour 1 has 1 piece"},
        Fault{"third_goal", 15, "1...1.1.  .1..1...", 11, "colour 1 has 3 goals"},
        Fault{"thirteen_obstacles", 14, "########  ########", 11, "13 obstacles"},
        // A clear line in place of the first board row.
        Fault{"clear_with_another_key", 13, "clear HK_^MX", 13, "the clear holds 'X'"},
        Fault{"clear_with_a_blank_inside", 13, "clear HK MP", 13, "the clear holds ' '"}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.what); });

// Three sources of the wrong length, each in its own block with a fresh copy of the lines. When
// the text ends too early there is no offending line to point at, so the last line present is
// expected.
TEST(StageSource, FaultsAtTheEndNameTheirLine) {
    {
        std::vector<std::string> lines = validLines();
        // Leaves 99 lines: stage 10 has its header, its moves line and only seven board rows.
        lines.pop_back();
        try {
            stagesource::parseStageSource(joined(lines), "s");
            FAIL() << "accepted a cut board";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.line(), 99);
            EXPECT_NE(e.message().find("ends inside the board of stage 10"), std::string::npos) << e.what();
        }
    }
    {
        std::vector<std::string> lines = validLines();
        lines.push_back("stage 11: One too many");
        try {
            stagesource::parseStageSource(joined(lines), "s");
            FAIL() << "accepted eleven stages";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.line(), 101);
            EXPECT_NE(e.message().find("after stage 10"), std::string::npos) << e.what();
        }
    }
    {
        std::vector<std::string> lines = validLines();
        // Cuts exactly between stages 9 and 10. No board is left unfinished, so only the count of
        // stages can reveal the fault.
        lines.resize(90);
        try {
            stagesource::parseStageSource(joined(lines), "s");
            FAIL() << "accepted nine stages";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.line(), 90);
            EXPECT_NE(e.message().find("holds 9 stages"), std::string::npos) << e.what();
        }
    }
}

// The clear lines after the moves line of stage 2: they go together, and the
// stages around them read as before.
std::vector<std::string> linesWithAClear() {
    std::vector<std::string> lines = validLines();
    lines.insert(lines.begin() + 12, {"clear HK_^M", "  clear PP^   "});
    return lines;
}

TEST(StageSource, ReadsTheClearLines) {
    const auto stages = stagesource::parseStageSource(joined(linesWithAClear()), "t.txt");
    // In the source '_' stands for Space and '^' for Return, while letters stand for themselves.
    // The two lines are joined with nothing between them: "HK_^M" and "PP^" give nine keys.
    EXPECT_EQ(stages[1].clear, "HK \rMPP\r");
    EXPECT_EQ(stages[0].clear, "");
    EXPECT_EQ(stages[2].clear, "");
    EXPECT_EQ(stages[1].codes, stages[0].codes);
    EXPECT_EQ(stages[2].line, 23);
}

// Parses, formats and parses again, then compares the fields. The header lines are left out of the
// comparison, because splitting a long clear over several lines can move the stages behind it.
TEST(StageSource, FormattedStagesReadBackTheSame) {
    std::vector<std::string> lines = linesWithAClear();
    // A clear longer than one line of the formatted source.
    lines.insert(lines.begin() + 2, "clear " + std::string(100, 'M') + "_" + std::string(50, 'H'));
    const auto stages = stagesource::parseStageSource(joined(lines), "t.txt");
    ASSERT_EQ(stages[0].clear.size(), 151u);
    std::string text;
    // The formatted stages are put together with nothing added between them, so each must end its
    // own last line for the next header to start on a new one.
    for (const auto& s : stages) text += stagesource::formatStage(s);
    const auto again = stagesource::parseStageSource(text, "again.txt");
    for (std::size_t i = 0; i < stages.size(); ++i) {
        EXPECT_EQ(again[i].codes, stages[i].codes);
        EXPECT_EQ(again[i].name, stages[i].name);
        EXPECT_EQ(again[i].optimalMoves, stages[i].optimalMoves);
        EXPECT_EQ(again[i].clear, stages[i].clear);
    }
    // The long clear goes over three lines of 64, 64 and 23 keys.
    const std::string clearLines = "clear " + std::string(64, 'M') + "\nclear " + std::string(36, 'M') + "_" +
                                   std::string(27, 'H') + "\nclear " + std::string(23, 'H') + "\n";
    EXPECT_EQ(stagesource::formatStage(stages[0]).substr(0, 25 + clearLines.size()),
              "stage 1: Stage 1\nmoves 2\n" + clearLines);
}

struct Compact {
    const char* what;
    std::string board;
    const char* fault;  // part of the message, nullptr when the board is good
};

class CompactBoards : public testing::TestWithParam<Compact> {};

// A good board must come back from compactBoard() character for character, so the notation has one
// spelling for these boards. A bad one must throw std::invalid_argument, not the SourceError of
// the stage source, and name the row counted from 1.
TEST_P(CompactBoards, ParseOrNameTheRow) {
    const Compact& c = GetParam();
    if (!c.fault) {
        const BoardPicture p = parseCompactBoard(c.board);
        EXPECT_EQ(compactBoard(p), c.board);
        return;
    }
    try {
        parseCompactBoard(c.board);
        FAIL() << "accepted " << c.board;
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
}

// A letter is a goal, a digit a piece, and brackets put both on one cell: "[a1]" takes four
// characters but counts as one, so seven dots complete its row. Empty cells at the end of a row
// must be written out, or the row is reported as having 7.
INSTANTIATE_TEST_SUITE_P(
    StageSource, CompactBoards,
    testing::Values(Compact{"pieces_on_goals_and_an_obstacle", "[a1]......./......../.#....../......../.......[f6]/......../66....55/22334.4.", nullptr},
                    Compact{"a_plain_board", "......../......../......../..a11a../......../......../66....55/22334.4.", nullptr},
                    Compact{"short_last_row", "......../......../......../..a11a../......../......../66....55/22334.4", "row 8: has 7"},
                    Compact{"short_first_row", "......./......../......../..a11a../......../......../66....55/22334.4.", "row 1: has 7"},
                    Compact{"seven_rows", "......../......../......../..a11a../......../......../66....55", "has 7 rows"},
                    Compact{"unclosed_bracket", "......../......../......../..[a1../......../......../66....55/22334.4.", "row 4"},
                    Compact{"unknown_cell", "......../......../......x./..a11a../......../......../66....55/22334.4.", "row 3: 'x'"}),
    NamedByWhat());

// Runs the compiler as a program of its own, to check what a build sees: a failing exit status,
// the message with file and line, and no output file.
TEST(StageCompiler, RejectsABadSourceWithItsLine) {
    std::vector<std::string> lines = validLines();
    lines[14] = "1.....1.  .1..11..";  // a third piece of colour 1 in stage 2
    const ScratchDirectory scratch("nemotas-stagec");
    const std::string source = (scratch.path() / "bad_stages.txt").string();
    const std::string output = (scratch.path() / "BAD.STG").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the compiler opens it.
    std::ofstream(source, std::ios::binary) << joined(lines);
    // A file left at this path would make the last check fail even if the compiler wrote nothing.
    std::remove(output.c_str());
    // The shell sends standard error into standard output, because popen reads only the latter and
    // the message may come on either.
    const std::string command = std::string(NEMOTAS_STAGEC) + " " + source + " -o " + output + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
    // pclose waits for the compiler to end and returns its status, so the checks below look at a
    // finished run. The pipe has been read to its end by then.
    const int status = pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find(source + ":11: stage 2: colour 1 has 3 pieces"), std::string::npos) << said;
    EXPECT_FALSE(std::ifstream(output).good()) << "a stage file was written";
}

// Each set's source and the stage file the build compiles from it.
struct Compiled {
    const char* source;
    const char* stageFile;
};

class StageFile : public testing::TestWithParam<Compiled> {};

// Compares three forms of one set: the parsed source, the table read from the compiled file, and
// the raw bytes. The field checks come first so that a difference is reported by stage before the
// byte comparison fails as a whole.
TEST_P(StageFile, CompiledFileReadsBackAsTheSource) {
    const auto stages = stagesource::parseStageSource(
        readFile(std::string(NEMOTAS_SOURCE_DIR "/data/") + GetParam().source), GetParam().source);
    const std::string bytes = readFile(std::string(NEMOTAS_DATA_DIR "/") + GetParam().stageFile);
    // Stops the test here, since with no bytes the size() - 2 further down would wrap round and
    // substr would throw.
    ASSERT_FALSE(bytes.empty());
    const StageFileRead file = readStageFile(bytes);
    EXPECT_TRUE(file.complete()) << file.shortfall();
    const StageTable& read = file.table;
    ASSERT_EQ(stages.size(), static_cast<std::size_t>(STAGE_COUNT));
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // The table is indexed by stage number from 1, the parsed stages from 0, hence i + 1 on
        // one side only.
        EXPECT_EQ(read.names[i + 1], stages[i].name) << "stage " << i + 1;
        EXPECT_EQ(read.codes[i + 1], stages[i].codes) << "stage " << i + 1;
        // The codes place exactly the picture of the source.
        const BoardPicture placed = pictureOfCodes(read.codes[i + 1]);
        EXPECT_EQ(placed.goal, stages[i].picture.goal) << "stage " << i + 1;
        EXPECT_EQ(placed.piece, stages[i].picture.piece) << "stage " << i + 1;
        EXPECT_EQ(placed.obstacle, stages[i].picture.obstacle) << "stage " << i + 1;
    }
    // An MS-DOS text file: every line ends in CR LF, and nothing follows the last.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Both directions are needed: this finds an LF without a CR before it, the next check a CR
        // without an LF after it. The index tests keep the first and last byte from looking
        // outside the string.
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
        }
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
        }
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // Catches whatever the field checks leave out, such as spacing or number layout, by building
    // the file again from the source in memory.
    EXPECT_EQ(bytes, stagesource::stageFileBytes(stages)) << GetParam().stageFile << " is older than its source";
}

INSTANTIATE_TEST_SUITE_P(Sets, StageFile,
                         testing::Values(Compiled{"stages.txt", "ZUBA.STG"}, Compiled{"stages_b.txt", "ZUBA_B.STG"},
                                         Compiled{"stages_c.txt", "ZUBA_C.STG"}),
                         [](const testing::TestParamInfo<Compiled>& info) {
                             // Keeps the part before the dot, "ZUBA_B" from "ZUBA_B.STG", because
                             // GoogleTest allows only letters, digits and underscores in these
                             // names. The parts must also differ from set to set.
                             return std::string(info.param.stageFile).substr(0, std::string(info.param.stageFile).find('.'));
                         });

}  // namespace
