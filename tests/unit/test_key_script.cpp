// The runner's key script: what each word means, and the words it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/key_script.h"

namespace {

using keyscript::Kind;

TEST(KeyScript, WordsAndTheirMeaning) {
    // Nine words count: HELP stands behind the # and is dropped with the rest of its line, which
    // is why the character # needs the word HASH.
    std::istringstream in("H UP # a comment HELP\n  idle:3 steps:0 wait:250\nSTOP CLOSE HASH state:s.json\n");
    const auto tokens = keyscript::parseScript(in);
    ASSERT_EQ(tokens.size(), 9u);
    EXPECT_EQ(tokens[0].typed, 'H');
    EXPECT_EQ(tokens[0].row, nullptr);
    ASSERT_NE(tokens[1].row, nullptr);
    // The length is given because the text starts with a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(tokens[1].row->text, std::string("\0H", 2));
    EXPECT_EQ(tokens[2].kind, Kind::Idle);
    EXPECT_EQ(tokens[2].count, 3);
    EXPECT_EQ(tokens[2].line, 2);
    EXPECT_EQ(tokens[3].kind, Kind::Steps);
    EXPECT_EQ(tokens[4].count, 250);
    ASSERT_NE(tokens[5].row, nullptr);
    EXPECT_EQ(tokens[5].row->action, keytable::Action::Stop);
    EXPECT_EQ(tokens[6].kind, Kind::Close);
    ASSERT_NE(tokens[7].row, nullptr);
    EXPECT_EQ(tokens[7].row->text, "#");
    EXPECT_EQ(tokens[8].kind, Kind::Output);
    EXPECT_EQ(tokens[8].file, "s.json");
}

TEST(KeyScript, RefusedWordsNameTheirLine) {
    const std::string bad[] = {"xy", "idle:", "idle:-1", "steps:1e3", "wait:abc", "text:", "FROB",
                               std::string("text:a\0b", 8), "screen:a\x01.png", "up"};
    for (const std::string& word : bad) {
        std::istringstream in("SPACE\n" + word + "\n");
        try {
            keyscript::parseScript(in);
            // Reached only when parseScript returns without throwing.
            ADD_FAILURE() << "accepted '" << word << "'";
        } catch (const keyscript::ScriptError& e) {
            EXPECT_EQ(e.message.rfind("line 2: ", 0), 0u) << e.message;
        }
    }
}

}  // namespace
