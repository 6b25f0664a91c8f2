// The key lists people read, made from the key table: every row of a list's
// audience in it once, the keys named as a player knows them, and the blocks
// of the documents written anew from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "platform/key_lists.h"

namespace {

using keylists::Audience;
using keylists::Part;

// Counts how often each table row turns up in an audience's game and host lists together, and
// compares that with what the row itself says: once if it has a group and is offered to the
// audience, otherwise not at all. A row left out, listed twice or listed for the wrong audience
// shows up as a wrong count.
TEST(KeyLists, EveryRowOfAnAudienceIsInItsListOnce) {
    for (const Audience a : {Audience::Desktop, Audience::Windows, Audience::Page, Audience::Runner}) {
        // Keyed by address, so the lists must point at the table's own rows; a copied row would
        // count as missing. Both parts share the map, so a row in Game and in Host counts 2.
        std::map<const keytable::Key*, int> seen;
        for (const Part p : {Part::Game, Part::Host})
            for (const keylists::Line& l : keylists::lines(a, p)) {
                EXPECT_FALSE(l.does.empty()) << l.oldKey;
                EXPECT_FALSE(l.keys.empty()) << l.oldKey;
                for (const keytable::Key* k : l.rows) ++seen[k];
            }
        for (const keytable::Key& k : keytable::keys()) {
            const int want = !k.group.empty() && keylists::offers(k, a) ? 1 : 0;
            // A row that no line mentioned has no entry yet, and operator[] then gives 0, the
            // count wanted for rows outside the list.
            EXPECT_EQ(seen[&k], want) << k.name << " in the list of audience " << static_cast<int>(a);
        }
    }
}

// What each audience presses, in the words of its keyboard.
TEST(KeyLists, KeysAsAPlayerNamesThem) {
    const struct {
        Audience audience;
        const char* group;
        const char* keys;
    } cases[] = {
        {Audience::Desktop, "cursor keys", "arrow keys (also the keypad's)"},
        {Audience::Page, "cursor keys", "arrow keys (also the keypad's)"},
        {Audience::Runner, "cursor keys", "UP, DOWN, LEFT, RIGHT"},
        {Audience::Desktop, "Return", "Return or keypad Enter"},
        {Audience::Page, "Return", "Enter"},
        {Audience::Desktop, "R", "R (or Insert)"},
        {Audience::Desktop, "Q", "Q (or Page Down)"},
        {Audience::Runner, "Q", "Q"},
        {Audience::Desktop, "1 … 9, 0", "1 … 9, 0"},
        {Audience::Desktop, "HELP", "F1 or End"},
        {Audience::Desktop, "STOP", "Pause/Break or F12"},
        {Audience::Desktop, "full screen", "F11 or Alt+Enter"},
        {Audience::Windows, "full screen", "F11 or Alt+Enter"},
        {Audience::Page, "full screen", "Alt+Enter"},
        {Audience::Desktop, "hint", "F2"},
        {Audience::Page, "hint", "F2"},
        {Audience::Page, "sound", "F9"},
        {Audience::Desktop, "colour marks", "F6"},
        {Audience::Windows, "dead-end watch", "F7"},
        {Audience::Page, "colour marks", "F6"},
        {Audience::Runner, "colour marks", "MARKS"},
        {Audience::Runner, "dead-end watch", "WATCH"},
        {Audience::Desktop, "HOME CLR, INS, DEL, ROLL UP, ROLL DOWN", "Home, Insert, Delete, Page Up, Page Down"},
        // The page leaves Tab to the browser: its list names the old keys it has.
        {Audience::Desktop, "ESC, BS, TAB", "Escape, Backspace, Tab"},
        {Audience::Page, "ESC, BS", "Escape or Backspace"},
        {Audience::Runner, "ESC, BS, TAB", "ESC, BS, TAB"},
    };
    for (const auto& c : cases) {
        // Without this flag a group missing from both parts would pass, as no comparison would
        // have run.
        bool found = false;
        for (const Part p : {Part::Game, Part::Host})
            for (const keylists::Line& l : keylists::lines(c.audience, p))
                if (l.oldKey == c.group) {
                    EXPECT_EQ(l.keys, c.keys) << c.group;
                    found = true;
                }
        EXPECT_TRUE(found) << c.group;
    }
    // The page has no fill mode of its own; the browser keeps F11.
    for (const keylists::Line& l : keylists::lines(Audience::Page, Part::Host)) EXPECT_NE(l.oldKey, "sharp fill");
}

TEST(KeyLists, ControllersAndScriptWordsComeFromTheTable) {
    const std::string text = keylists::controllerText();
    // A phrase such as "Start held one second Q" may be broken across two lines. The search
    // therefore runs on a copy with the breaks made spaces, while the width check below needs the
    // original.
    std::string pads = text;
    std::replace(pads.begin(), pads.end(), '\n', ' ');
    for (const char* want : {"D-pad and left stick the cursor keys", "A Space", "B Return", "Y R", "X L", "Back HELP",
                             "Start held one second Q", "Right shoulder hint"})
        EXPECT_NE(pads.find(want), std::string::npos) << want << " in " << pads;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    const std::string words = keylists::scriptWords();
    // Spaces around both the text and the word make this a whole-word search: ROLLUP does not pass
    // for UP, and the first and last words still match.
    for (const char* want : {"SPACE", "RETURN", "UP", "ROLLDOWN", "HASH", "HELP", "STOP", "MARKS", "WATCH"})
        EXPECT_NE((" " + words + " ").find(std::string(" ") + want + " "), std::string::npos) << want;
}

TEST(KeyLists, BlocksOfADocumentAreWrittenAnew) {
    std::string error;
    const std::string before =
        "intro\n<!-- BEGIN key list: html page game -->\nstale\nrows\n<!-- END key list -->\nend\n";
    const std::string after = keylists::refreshKeyLists(before, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(after.find("stale"), std::string::npos);
    // rfind from position 0 can match only at the start, so the intro and the BEGIN marker must be
    // kept and the first new row must follow directly.
    EXPECT_EQ(after.rfind("intro\n<!-- BEGIN key list: html page game -->\n<tr><td>cursor keys</td>", 0), 0u) << after;
    EXPECT_NE(after.find("</tr>\n<!-- END key list -->\nend\n"), std::string::npos) << after;
    EXPECT_EQ(keylists::refreshKeyLists(after, error), after);  // written once, it stays

    // Refused in turn: an unknown audience, an unknown format, and a block that is never ended.
    const std::string bad[] = {"BEGIN key list: html nobody game\nEND key list\n",
                               "BEGIN key list: pdf page game\nEND key list\n",
                               "BEGIN key list: html page game\nno end\n"};
    for (const std::string& text : bad) {
        // Cleared for each case, or the message left by the one before would satisfy the check for
        // a new error.
        error.clear();
        EXPECT_EQ(keylists::refreshKeyLists(text, error), text);
        EXPECT_NE(error, "") << text;
    }
}

}  // namespace
