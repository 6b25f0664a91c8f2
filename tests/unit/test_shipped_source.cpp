// Which shipped file a host that ships the data files (the page, the Windows
// game in its own folder) copies in for a data file missing from the
// player's folder.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "platform/host.h"
#include "tests/support/case_name.h"

namespace {

// Each row asks where one missing data file comes from. The two sets are what the callbacks answer
// from: shipped is what the host can copy, kept is what the player's folder already holds. An
// empty standIn or playedMark means there is none, and an empty expected means nothing is copied.
struct Case {
    const char* what;
    const char* name;
    const char* standIn;
    const char* playedMark;
    std::set<std::string> shipped;
    std::set<std::string> kept;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case; a
// failing row then prints its description instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ShippedSource : public ::testing::TestWithParam<Case> {};

TEST_P(ShippedSource, ComesFromTheShippedFileOrItsStandIn) {
    const Case& c = GetParam();
    const std::string from = shippedSource(
        c.name, c.standIn, c.playedMark, [&](const std::string& n) { return c.shipped.count(n) > 0; },
        [&](const std::string& n) { return c.kept.count(n) > 0; });
    EXPECT_EQ(from, c.expected) << c.what;
}

const std::set<std::string> ALL_SETS{"ZUBA.CHR", "ZUBA.STG", "ZUBA_B.STG", "ZUBA_C.STG"};

// The kept mark outranks a shipped file: with ZUBA_B.SCR kept, ZUBA_B.STG gives ZUBA.STG although
// ZUBA_B.STG is shipped.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ShippedSource,
    ::testing::Values(
        Case{"the pictures, shipped", "ZUBA.CHR", "", "", ALL_SETS, {}, "ZUBA.CHR"},
        Case{"the pictures, not shipped, nothing stands for them", "ZUBA.CHR", "", "", {"ZUBA.STG"}, {}, ""},
        Case{"a set's own stages, first start", "ZUBA_B.STG", "ZUBA.STG", "ZUBA_B.SCR", ALL_SETS, {}, "ZUBA_B.STG"},
        Case{"a set that ships no stages starts on the standard ones", "ZUBA_D.STG", "ZUBA.STG", "ZUBA_D.SCR",
             ALL_SETS, {}, "ZUBA.STG"},
        Case{"a set whose scores an older version kept without stages goes on with the standard ones",
             "ZUBA_B.STG", "ZUBA.STG", "ZUBA_B.SCR", ALL_SETS, {"ZUBA_B.SCR"}, "ZUBA.STG"},
        Case{"the played mark of another set changes nothing", "ZUBA_B.STG", "ZUBA.STG", "ZUBA_B.SCR", ALL_SETS,
             {"ZUBA_C.SCR", "ZUBA.SCR"}, "ZUBA_B.STG"},
        Case{"neither the set's stages nor the stand-in shipped", "ZUBA_B.STG", "ZUBA.STG", "ZUBA_B.SCR",
             {"ZUBA.CHR"}, {}, ""},
        Case{"a mark without a stand-in changes nothing", "ZUBA.STG", "", "ZUBA.SCR", ALL_SETS, {"ZUBA.SCR"},
             "ZUBA.STG"}),
    NamedByWhat());

}  // namespace
