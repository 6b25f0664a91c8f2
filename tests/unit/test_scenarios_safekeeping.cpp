// Whole-game runs around what must never be lost: score files that the game
// accepted and writes back, files that exist but cannot be read, the replay
// saved at a new best, line ends and byte-order marks, links and modes, huge
// files, and messages and pictures that must show.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/files.h"
#include "rules/game_state.h"
#include "tests/support/fresh_game.h"
#include "tests/support/headless_run.h"
#include "tests/support/case_name.h"

using namespace testrun;

namespace {

constexpr const char* CLOCK = "--clock 2026-12-20T10:00:00";
const std::string DEFAULT_LINE = "1999,****-**-**:**-**-**";

// Stage 1 clears with one move: colour 1 at (3,4) and (6,4), goals (4,4) and
// (5,4); RIGHT brings both home.
class Safekeeping : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
        useStages({colourOneStage(34, 64, 44, 54)});
    }
    // The "bestMoves" and "bestDate" fields of a state dump: the table.
    static std::string table(const std::string& state) {
        const std::size_t from = state.find("\"bestMoves\"");
        return from == std::string::npos ? std::string() : state.substr(from);
    }
};

// ---- the score file the game accepted comes back the same ----

// The check value that the game computes for these ten move counts, as text
// that reads back exactly.
std::string checkLine(const std::array<double, 10>& moves) {
    freshGameState();
    for (int n = 1; n <= STAGE_COUNT; ++n) game.bestScores.bestMoves[n] = moves[n - 1];
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.17g \r\n", checkValue(game.bestScores));
    return buf;
}

std::string scoreFile(const std::string& line2, double moves2) {
    std::array<double, 10> moves;
    moves.fill(1999);
    moves[1] = moves2;
    std::string out = DEFAULT_LINE + "\r\n" + line2 + "\r\n";
    for (int n = 3; n <= 10; ++n) out += DEFAULT_LINE + "\r\n";
    return out + checkLine(moves);
}

struct RoundTripCase {
    const char* what;
    std::string file;
    std::string shown;  // row 16 of the table, as the first start shows it
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.what; }

class AcceptedScores : public Safekeeping, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(AcceptedScores, AreWrittenBackSoThatTheNextStartTakesTheSameTable) {
    const RoundTripCase& c = GetParam();
    writeFile("ZUBA.SCR", c.file);
    const Result first = run("state:first.json text:first.txt q\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(textRow(readFile("first.txt"), 16).find(c.shown), std::string::npos) << textRow(readFile("first.txt"), 16);
    const std::string written = readFile("ZUBA.SCR");
    const Result second = run("state:second.json q\n");
    ASSERT_EQ(second.status, 0) << second.err << "\n" << written;
    EXPECT_EQ(table(readFile("second.json")), table(readFile("first.json"))) << written;
    // And the game's own file, written again, is the same file.
    EXPECT_EQ(readFile("ZUBA.SCR"), written);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, AcceptedScores,
    ::testing::Values(
        // The fraction vanishes in the rounded check sum; written as four
        // columns it lost the fraction and the check.
        RoundTripCase{"a count with a fraction", scoreFile("1999.0001,****-**-**:**-**-**", 1999), "０００１"},
        RoundTripCase{"a date holding a quoted comma", scoreFile("1999,\"my,best\"", 1999), ":,best   "},
        RoundTripCase{"a date with blanks at its ends", scoreFile("1999,\" 26-12-20 \"", 1999), "6-12-20"},
        RoundTripCase{"a count past the four columns", scoreFile("12345,2026-12-20:10:00:00", 12345), "２３４５"},
        RoundTripCase{"an unconverted sum", scoreFile("3e9,2026-12-20:10:00:00", 3e9), "００００"},
        RoundTripCase{"a negative count", scoreFile("-25,2026-12-20:10:00:00", -25), "－２５"}),
    NamedByWhat());

TEST_F(Safekeeping, ScoreFileOfTodaysLayoutIsWrittenByteForByteAsBefore) {
    ASSERT_EQ(run("RIGHT SPACE q\n", CLOCK).status, 0);
    const std::string once = readFile("ZUBA.SCR");
    EXPECT_EQ(once.substr(0, 23), "   1,2026-12-20:10:00:0");
    ASSERT_EQ(run("q\n").status, 0);
    EXPECT_EQ(readFile("ZUBA.SCR"), once);
}

// ---- a file that exists but cannot be read ----

struct UnreadableCase {
    const char* name;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableAtStart : public Safekeeping, public ::testing::WithParamInterface<UnreadableCase> {
protected:
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            // The data set's lock is taken before the files are read.
            if (n.rfind("out.", 0) != 0 && n != "keys.txt" && n != "ZUBA.LCK") out.insert(n);
        }
        return out;
    }
    void expectRefusal(const Result& r, const std::string& name, const std::string& reason) {
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string message = "ファイルを読めません: " + name + " (" + reason + ")";
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.text.find(message), std::string::npos) << r.text;
        // Never taken as missing: no "no data" message, no defaults shown.
        EXPECT_EQ(r.text.find("ありません"), std::string::npos) << r.text;
    }
};

TEST_P(UnreadableAtStart, DirectoryOfThatNameEndsWithItsMessageWritingNothing) {
    const std::string name = GetParam().name;
    fs::remove(dir / name);
    fs::create_directory(dir / name);
    const std::set<std::string> before = names();
    const Result r = run("RIGHT SPACE q\n");
    expectRefusal(r, name, "Is a directory");
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(fs::is_directory(dir / name));
}

TEST_P(UnreadableAtStart, FileWithoutReadPermissionEndsWithItsMessageWritingNothing) {
    asPlayer = true;  // root reads files without read permission
    const std::string name = GetParam().name;
    if (!exists(name)) writeFile(name, "1999,x\r\n");
    const std::string bytes = readFile(name);
    fs::permissions(dir / name, fs::perms::none);
    const Result r = run("RIGHT SPACE q\n");
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write);
    expectRefusal(r, name, "Permission denied");
    EXPECT_EQ(readFile(name), bytes);
    EXPECT_FALSE(exists("ZUBA01.TJN"));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, UnreadableAtStart,
                         ::testing::Values(UnreadableCase{"ZUBA.SCR"}, UnreadableCase{"ZUBA.STG"},
                                           UnreadableCase{"ZUBA.CHR"}),
                         [](const auto& info) { return std::string(info.param.name).substr(5); });

TEST_F(Safekeeping, UnreadableProcedureFileAtLSaysMissingAndIsLeftAlone) {
    fs::create_directory(dir / "ZUBA01.TJN");
    fs::create_directory(dir / "ZUBA01.TJN" / "inside");
    const Result r = run("L text:msg.txt x state:s.json q\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(textRow(readFile("msg.txt"), 12).find("手順ファイルがありません"), std::string::npos);
    EXPECT_EQ(parseTones(r.tones).at(0).frequency, "bell");
    EXPECT_TRUE(fs::is_directory(dir / "ZUBA01.TJN" / "inside"));
    EXPECT_EQ(stateNumber(readFile("s.json"), "moveCount"), 0);
}

// ---- the replay saved at a new best holds exactly the keys of that clear ----

struct ReplayCase {
    const char* what;
    std::string file;   // keys with some that are not logged again
    std::string saved;  // the keys of the clear
    long long moves;
};
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.what; }

class SavedReplays : public Safekeeping, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(SavedReplays, RepeatTheClear) {
    const ReplayCase& c = GetParam();
    writeFile("ZUBA01.TJN", c.file);
    const Result r = run("L state:clear.json SPACE q\n", CLOCK);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("clear.json"), "moveCount"), c.moves);
    EXPECT_EQ(stateNumbers(readFile("clear.json"), "bestMoves").at(0), c.moves);
    EXPECT_EQ(readFile("ZUBA01.TJN"), c.saved);
    const Result again = run("L state:again.json\n");
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string s = readFile("again.json");
    EXPECT_EQ(stateNumber(s, "moveCount"), c.moves);
    EXPECT_EQ(stateNumber(s, "piecesHome"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, SavedReplays,
    ::testing::Values(ReplayCase{"line feeds of a text editor", "K\nM\nM\n", "KMM", 3},
                      // Left, left, into the wall (refused), then right until
                      // home, and once more into the partner (refused).
                      ReplayCase{"refused moves", "KKKMMMM", "KKMMM", 5}),
    NamedByWhat());

// ---- line ends and byte-order marks ----

std::string withLineEnds(std::string crlf, const std::string& end) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t next = crlf.find("\r\n", at);
        if (next == std::string::npos) return out + crlf.substr(at);
        out += crlf.substr(at, next - at) + end;
        at = next + 2;
    }
}

struct LineEndCase {
    const char* what;
    std::string end;
    bool bom;
};
void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.what; }

class LineEnds : public Safekeeping, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEnds, ReadLikeTheCrLfFile) {
    const LineEndCase& c = GetParam();
    // Two different stages, so that a shifted item shows on the board.
    const std::string stages =
        stageFileText({colourOneStage(34, 64, 44, 54, {77}), colourOneStage(35, 65, 45, 55, {76})});
    ASSERT_EQ(run("RIGHT SPACE q\n", CLOCK).status, 0);
    const std::string scores = readFile("ZUBA.SCR");
    writeFile("ZUBA.STG", stages);
    ASSERT_EQ(run("state:crlf1.json 2 state:crlf2.json q\n").status, 0);
    ASSERT_EQ(readFile("ZUBA.SCR"), scores);

    const std::string bom = c.bom ? "\xEF\xBB\xBF" : "";
    writeFile("ZUBA.STG", bom + withLineEnds(stages, c.end));
    writeFile("ZUBA.SCR", bom + withLineEnds(scores, c.end));
    const Result r = run("state:other1.json 2 state:other2.json q\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile("other1.json"), readFile("crlf1.json"));
    EXPECT_EQ(readFile("other2.json"), readFile("crlf2.json"));
    // The game writes CR LF, as ever.
    EXPECT_EQ(readFile("ZUBA.SCR"), scores);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, LineEnds,
                         ::testing::Values(LineEndCase{"LF", "\n", false}, LineEndCase{"CR", "\r", false},
                                           LineEndCase{"CR LF with a byte-order mark", "\r\n", true},
                                           LineEndCase{"LF with a byte-order mark", "\n", true}),
    NamedByWhat());

TEST_F(Safekeeping, LineFeedInsideAQuotedNameStaysPartOfIt) {
    std::string stages = stageFileText({colourOneStage(34, 64, 44, 54)});
    stages.replace(0, 3, "\"a\nb\"");
    writeFile("ZUBA.STG", withLineEnds(stages, "\n"));
    const Result r = run("RIGHT state:s.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("s.json"), "piecesHome"), 2);
}

// ---- links, modes, sizes ----

TEST_F(Safekeeping, ScoreFileThatIsALinkIsWrittenThroughIt) {
    fs::create_directory(dir / "elsewhere");
    ASSERT_EQ(run("q\n").status, 0);
    const std::string defaults = readFile("ZUBA.SCR");
    fs::rename(dir / "ZUBA.SCR", dir / "elsewhere" / "scores");
    fs::create_symlink("elsewhere/scores", dir / "ZUBA.SCR");
    const Result r = run("RIGHT SPACE q\n", CLOCK);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "ZUBA.SCR"));
    EXPECT_EQ(readFile("elsewhere/scores").substr(0, 5), "   1,");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), fs::directory_iterator()), 1);
    // A link to a link, and one to a file not there yet.
    writeFile("elsewhere/scores", defaults);
    fs::rename(dir / "ZUBA.SCR", dir / "link");
    fs::create_symlink("link", dir / "ZUBA.SCR");
    fs::remove(dir / "ZUBA01.TJN");
    fs::create_symlink("elsewhere/replay", dir / "ZUBA01.TJN");
    ASSERT_EQ(run("RIGHT SPACE q\n").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "ZUBA.SCR"));
    EXPECT_TRUE(fs::is_symlink(dir / "ZUBA01.TJN"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(readFile("elsewhere/scores").substr(0, 5), "   1,");
    EXPECT_EQ(readFile("elsewhere/replay"), "M");
}

TEST_F(Safekeeping, ReplacedFilesKeepTheirPermissionBits) {
    ASSERT_EQ(run("q\n").status, 0);
    EXPECT_EQ(fs::status(dir / "ZUBA.SCR").permissions(), fs::perms(0644)) << "a new file";
    writeFile("ZUBA01.TJN", "x");
    fs::permissions(dir / "ZUBA.SCR", fs::perms(0600));
    fs::permissions(dir / "ZUBA01.TJN", fs::perms(0640));
    ASSERT_EQ(run("RIGHT SPACE q\n", CLOCK).status, 0);
    EXPECT_EQ(readFile("ZUBA01.TJN"), "M");
    EXPECT_EQ(fs::status(dir / "ZUBA.SCR").permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(dir / "ZUBA01.TJN").permissions(), fs::perms(0640));
}

TEST_F(Safekeeping, HugeFilesAreReadOnlyAsFarAsTheirFormatGoes) {
    // Sparse files of 3 GB: the keys, pictures and items in front, nothing
    // on disk behind them (which their formats never read). Read whole they
    // would take gigabytes of memory.
    auto huge = [&](const std::string& name, const std::string& front) {
        writeFile(name, front);
        ASSERT_EQ(::truncate((dir / name).c_str(), 3LL << 30), 0);
    };
    ASSERT_EQ(run("q\n").status, 0);
    huge("ZUBA01.TJN", "M");
    std::string sprites = readFile("ZUBA.CHR");
    huge("ZUBA.CHR", sprites);
    huge("ZUBA.STG", readFile("ZUBA.STG"));
    huge("ZUBA.SCR", readFile("ZUBA.SCR"));
    writeFile("keys.txt", "L\n");
    // Under a limit of 1 GB of address space, which a whole read overruns.
    // The sanitizers' shadow memory needs more than that: there, no limit.
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    const std::string limit;
#else
    const std::string limit = "ulimit -v 1048576 && ";
#endif
#else
    const std::string limit = "ulimit -v 1048576 && ";
#endif
    const std::string command = "cd '" + dir.string() + "' && " + limit + "'" + headlessProgram() +
                                "' --keys keys.txt --state s.json 2> err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << readFile("err.txt");
    ASSERT_EQ(WEXITSTATUS(raw), 0) << readFile("err.txt");
    EXPECT_EQ(stateNumber(readFile("s.json"), "moveCount"), 1);
    EXPECT_EQ(stateNumber(readFile("s.json"), "piecesHome"), 2);
}

// ---- messages that can be read, pictures that show ----

// Over the score table's panel, white as the key list, every word of it
// inside the panel's 26 columns; the next key brings the table back.
TEST_F(Safekeeping, FailedWriteMessageCanBeReadWhole) {
    ASSERT_EQ(run("q\n").status, 0);
    const Result r = run("RIGHT text:message.txt colours:colours.txt SPACE text:table.txt\n", "--fail-write write");
    ASSERT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("ZUBA01.TJN (No space left on device)"), std::string::npos) << r.err;
    const std::string text = readFile("message.txt"), colours = readFile("colours.txt");
    // Columns 54..80 of the colour rows: white, or blank.
    for (int row = 14; row <= 24; ++row)
        EXPECT_EQ(textRow(colours, row).substr(53).find_first_not_of("7."), std::string::npos) << row;
    EXPECT_NE(textRow(text, 14).find("ファイルに書き込めません:"), std::string::npos) << text;
    const std::string joined = scorePanelText(text);
    EXPECT_NE(joined.find("ZUBA01.TJN (No space left on device)"), std::string::npos) << joined;
    EXPECT_NE(joined.find("Hit Any Key"), std::string::npos) << joined;
    // The key brings back the table, the new best in it.
    EXPECT_NE(textRow(readFile("table.txt"), 14).find("Your Best Scores"), std::string::npos) << readFile("table.txt");
}

// The enlargement of the clear, (118, 110)-(318, 300): the picture of cell
// (1, 1) on its clear colour. Counts its pixels below the message box's top
// line that differ from that colour.
int enlargedPicturePixels(const std::vector<unsigned char>& px) {
    const std::size_t corner = (9 * 640 + 8) * 3;  // the box of cell (1, 1), in the clear colour
    int n = 0;
    for (int y = 112; y <= 300; ++y)
        for (int x = 118; x <= 318; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 3;
            n += px[at] != px[corner] || px[at + 1] != px[corner + 1] || px[at + 2] != px[corner + 2];
        }
    return n;
}

TEST_F(Safekeeping, ClearEndingOnTheTopLeftCellShowsThePictureEnlarged) {
    // Colour 1 on (2,1) and (4,1), goals (1,1) and (5,1): LEFT takes the
    // controlled piece onto (1,1) and its partner onto (5,1).
    struct Case {
        const char* what;
        testrun::StageSpec stage;
        const char* keys;
    };
    const Case cases[] = {
        {"on (1, 1)", colourOneStage(21, 41, 11, 51), "LEFT screen:clear.png SPACE\n"},
        {"elsewhere", colourOneStage(34, 64, 44, 54), "RIGHT screen:clear.png SPACE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useStages({c.stage});
        const Result r = run(c.keys);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<unsigned char> px = pngPixels(readFile("clear.png"));
        ASSERT_EQ(px.size(), 640u * 400 * 3);
        EXPECT_GT(enlargedPicturePixels(px), 1000);
    }
}

}  // namespace
