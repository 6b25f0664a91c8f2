// The one key table: the keys each host gives, the page's copy of the table,
// and the typed letters that double as special keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "platform/key_script.h"
#include "platform/key_table.h"
#include "rules/puzzle.h"

namespace {

using keytable::Action;
using namespace std::literals;

// What a desktop key gives: the key text, or the action's name when it is no text.
std::string meaning(const keytable::Key* k) {
    if (!k) return "nothing";
    return k->action == Action::Text ? std::string(k->text) : keytable::actionName(k->action);
}

TEST(KeyTable, DesktopKeysGiveTheOldMachinesKeys) {
    const struct {
        const char* sdl;
        bool alt;
        std::string want;
    } cases[] = {
        {"Up", false, "\0H"s},        {"Down", false, "\0P"s},     {"Left", false, "\0K"s},
        {"Right", false, "\0M"s},     {"Home", false, "\0G"s},     {"Insert", false, "\0R"s},
        {"Delete", false, "\0S"s},    {"PageUp", false, "\0I"s},   {"PageDown", false, "\0Q"s},
        {"Return", false, "\r"},      {"Keypad Enter", false, "\r"}, {"Space", false, " "},
        {"Escape", false, "\x1b"},    {"Backspace", false, "\b"},  {"Tab", false, "\t"},
        {"F1", false, "HELP"},        {"End", false, "HELP"},      {"Pause", false, "STOP"},
        {"F12", false, "STOP"},       {"F11", false, "fullscreen"}, {"Return", true, "fullscreen"},
        {"Keypad Enter", true, "fullscreen"}, {"F10", false, "aspect"}, {"F9", false, "sound"},
        {"F8", false, "fill"},        {"Up", true, "\0H"s},        {"F11", true, "fullscreen"},
        {"F2", false, "hint"},        {"A", false, "nothing"},     {"F5", false, "nothing"},
        {"F6", false, "marks"},       {"F7", false, "watch"},
    };
    for (const auto& c : cases) EXPECT_EQ(meaning(keytable::byDesktop(c.sdl, c.alt)), c.want) << c.sdl << " alt " << c.alt;

    // Chords with Ctrl: the row with the most of the held modifiers; Ctrl with
    // Alt is AltGr, which types, and a key held with a modifier that no row
    // asks for is the key alone.
    const struct {
        const char* sdl;
        bool alt, ctrl, shift;
        std::string want;
    } chords[] = {
        {"Z", false, true, false, "undo"},   {"Z", false, true, true, "redo"},   {"Y", false, true, false, "redo"},
        {"Y", false, true, true, "redo"},    {"Z", false, false, false, "nothing"}, {"Z", false, false, true, "nothing"},
        {"Z", true, true, false, "nothing"}, {"Y", true, true, false, "nothing"},  {"Up", false, true, false, "\0H"s},
        {"F2", false, true, false, "hint"},  {"F4", false, false, false, "share"}, {"Return", true, true, false, "fullscreen"},
    };
    for (const auto& c : chords)
        EXPECT_EQ(meaning(keytable::byDesktop(c.sdl, c.alt, c.ctrl, c.shift)), c.want)
            << c.sdl << " alt " << c.alt << " ctrl " << c.ctrl << " shift " << c.shift;

    // With Num Lock off the keypad gives the cursor and editing keys.
    const struct {
        const char* pad;
        std::string want;
    } keypad[] = {{"Keypad 8", "\0H"s}, {"Keypad 2", "\0P"s}, {"Keypad 4", "\0K"s}, {"Keypad 6", "\0M"s},
                  {"Keypad 7", "\0G"s}, {"Keypad 1", "HELP"}, {"Keypad 9", "\0I"s}, {"Keypad 3", "\0Q"s},
                  {"Keypad 0", "\0R"s}, {"Keypad .", "\0S"s}, {"Keypad 5", "nothing"}};
    for (const auto& c : keypad) EXPECT_EQ(meaning(keytable::byKeypad(c.pad)), c.want) << c.pad;
}

TEST(KeyTable, ControllerButtons) {
    const struct {
        const char* button;
        std::string want;
        int heldMs;
    } cases[] = {{"dpup", "\0H"s, 0}, {"dpdown", "\0P"s, 0}, {"dpleft", "\0K"s, 0}, {"dpright", "\0M"s, 0},
                 {"a", " ", 0},       {"b", "\r", 0},        {"y", "R", 0},         {"x", "L", 0},
                 {"back", "HELP", 0}, {"start", "Q", 1000},  {"leftshoulder", "undo", 0},
                 {"rightshoulder", "hint", 0}, {"guide", "nothing", 0}};
    for (const auto& c : cases) {
        const keytable::Key* k = keytable::byController(c.button);
        EXPECT_EQ(meaning(k), c.want) << c.button;
        if (k) {
            EXPECT_EQ(k->heldMs, c.heldMs) << c.button;
        }
    }
}

// No two rows claim one key of a host, one word or one key text: a second
// row would never be found.
TEST(KeyTable, EveryKeyOfAHostBelongsToOneRow) {
    std::set<std::string> desktop, browser, windows, tokens, texts, pads, buttons;
    for (const keytable::Key& k : keytable::keys()) {
        const std::string alt = std::string(k.withAlt ? "alt+" : "") + (k.withCtrl ? "ctrl+" : "") +
                                (k.withShift ? "shift+" : "");
        for (auto d : k.desktop)
            if (!d.empty()) {
                EXPECT_TRUE(desktop.insert(alt + std::string(d)).second) << d;
            }
        for (auto b : k.browser)
            if (!b.empty()) {
                EXPECT_TRUE(browser.insert(alt + std::string(b)).second) << b;
            }
        for (int w : k.windows)
            if (w) {
                EXPECT_TRUE(windows.insert(alt + std::to_string(w)).second) << k.name;
            }
        if (!k.token.empty()) {
            EXPECT_TRUE(tokens.insert(std::string(k.token)).second) << k.token;
            // The script reads its word as this row: no output, count or typed character.
            EXPECT_EQ(keyscript::parseToken(std::string(k.token), 1).row, &k) << k.token;
        }
        if (!k.keypad.empty()) {
            EXPECT_TRUE(pads.insert(std::string(k.keypad)).second) << k.keypad;
        }
        if (!k.controller.empty()) {
            EXPECT_TRUE(buttons.insert(std::string(k.controller)).second) << k.controller;
        }
        if (k.action == Action::Text) {
            EXPECT_TRUE(k.text.size() == 1 || k.special()) << k.name;
            EXPECT_TRUE(texts.insert(std::string(k.text)).second) << k.name;
        } else {
            EXPECT_TRUE(k.text.empty()) << k.name;  // a host or trapped key hands nothing to the buffer
        }
    }
}

TEST(KeyTable, LoggedLettersOfTheCursorKeys) {
    // The logged letter of a special key is the second character of its text: UP is "\0H" and is
    // logged as H. An ordinary key such as SPACE is logged as its own character.
    EXPECT_EQ(keytable::byToken("UP")->logged(), keytable::CODE_UP);
    EXPECT_EQ(keytable::byToken("DOWN")->logged(), keytable::CODE_DOWN);
    EXPECT_EQ(keytable::byToken("LEFT")->logged(), keytable::CODE_LEFT);
    EXPECT_EQ(keytable::byToken("RIGHT")->logged(), keytable::CODE_RIGHT);
    EXPECT_EQ(keytable::CODE_UP, 'H');
    EXPECT_EQ(keytable::CODE_DOWN, 'P');
    EXPECT_EQ(keytable::CODE_RIGHT, 'M');
    EXPECT_EQ(keytable::CODE_LEFT, 'K');
    EXPECT_EQ(keytable::byToken("SPACE")->logged(), ' ');
    EXPECT_EQ(keytable::specialText('H'), "\0H"s);
}

TEST(KeyTable, TypedLettersThatDoubleAsSpecialKeys) {
    // These nine letters are the second characters of the special keys' texts, so a letter typed
    // here and a special key can mean the same to code that looks at the last character alone.
    for (const char c : "HPKMGRSIQ"sv) {
        const keytable::Key* as = nullptr;
        EXPECT_TRUE(keytable::doublesAsSpecialKey(c, &as)) << c;
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(as, nullptr);
        EXPECT_EQ(as->text, keytable::specialText(c));
    }
    // Case counts: H doubles as cursor up but h does not. A and L are capitals without a special
    // key of their own.
    for (const char c : "hAL1 \r#"sv) EXPECT_FALSE(keytable::doublesAsSpecialKey(c)) << c;
    // The leading NUL alone tells the two rows apart; a lookup by last character would confuse
    // them.
    EXPECT_EQ(keytable::byText("\0Q"s)->name, "ROLL DOWN");
    EXPECT_EQ(keytable::byText("Q")->name, "letter Q");
}

TEST(KeyTable, WindowsAndBrowserKeysGiveTheSameRowsAsTheDesktopKeys) {
    // Windows' virtual keys and the browser's key names of the desktop's keys.
    const struct {
        const char* sdl;
        int vk;
        const char* browser;
        bool alt;
    } cases[] = {{"Up", 0x26, "ArrowUp", false},   {"PageDown", 0x22, "PageDown", false}, {"Return", 0x0D, "Enter", false},
                 {"Return", 0x0D, "Enter", true},  {"Space", 0x20, " ", false},          {"F1", 0x70, "F1", false},
                 {"End", 0x23, "End", false},      {"F2", 0x71, "F2", false},            {"F10", 0x79, "F10", false},
                 {"F9", 0x78, "F9", false},        {"Escape", 0x1B, "Escape", false},    {"Up", 0x26, "ArrowUp", true},
                 {"F6", 0x75, "F6", false},        {"F7", 0x76, "F7", false}};
    for (const auto& c : cases) {
        const keytable::Key* desktop = keytable::byDesktop(c.sdl, c.alt);
        ASSERT_NE(desktop, nullptr) << c.sdl;
        EXPECT_EQ(keytable::byWindows(c.vk, c.alt), desktop) << c.sdl << " alt " << c.alt;
        EXPECT_EQ(keytable::byBrowser(c.browser, c.alt), desktop) << c.sdl << " alt " << c.alt;
    }
    // Ctrl's chords: the browser names the letter as typed (Shift and Caps
    // Lock make it a capital), SDL and Windows by its key.
    const struct {
        const char* sdl;
        int vk;
        const char* browser;
        bool shift;
    } chords[] = {{"Z", 0x5A, "z", false}, {"Z", 0x5A, "Z", false}, {"Z", 0x5A, "Z", true},
                  {"Y", 0x59, "y", false}, {"Y", 0x59, "Y", true},  {"F4", 0x73, "F4", false}};
    for (const auto& c : chords) {
        const keytable::Key* desktop = keytable::byDesktop(c.sdl, false, true, c.shift);
        ASSERT_NE(desktop, nullptr) << c.sdl;
        EXPECT_EQ(keytable::byWindows(c.vk, false, true, c.shift), desktop) << c.browser << " shift " << c.shift;
        EXPECT_EQ(keytable::byBrowser(c.browser, false, true, c.shift), desktop) << c.browser << " shift " << c.shift;
    }
    EXPECT_EQ(keytable::byWindows(0, false), nullptr);
    EXPECT_EQ(keytable::byWindows('A', false), nullptr);  // letters come as typed
    EXPECT_EQ(keytable::byBrowser("F11", false), nullptr); // the browser's own full screen
    EXPECT_EQ(keytable::byBrowser("", false), nullptr);
}

TEST(KeyTable, EveryRowKnowsItsPlace) {
    for (const keytable::Key& k : keytable::keys()) EXPECT_EQ(&keytable::keys()[keytable::indexOf(k)], &k) << k.name;
}

}  // namespace

// Every key of the machine's key table, as the puzzle takes it: by the last
// character of its text, so INS starts a random board and ROLL DOWN quits.
namespace {

TEST(KeyTableInThePuzzle, EveryKeyOfTheMachineDoesWhatItsLastCharacterSays) {
    const struct {
        const char* name;
        KeyKind kind;
    } expected[] = {
        {"cursor up", KeyKind::Move},  {"cursor down", KeyKind::Move}, {"cursor left", KeyKind::Move},
        {"cursor right", KeyKind::Move}, {"HOME CLR", KeyKind::Other},  {"INS", KeyKind::RandomStage},
        {"DEL", KeyKind::Other},        {"ROLL UP", KeyKind::Other},    {"ROLL DOWN", KeyKind::Quit},
        {"Return", KeyKind::Select},    {"Space", KeyKind::Select},     {"ESC", KeyKind::Other},
        {"BS", KeyKind::Other},         {"TAB", KeyKind::Other},        {"number sign", KeyKind::Other},
        {"letter R", KeyKind::RandomStage}, {"letter L", KeyKind::Load}, {"letter Q", KeyKind::Quit},
        {"1", KeyKind::ChooseStage}, {"2", KeyKind::ChooseStage}, {"3", KeyKind::ChooseStage},
        {"4", KeyKind::ChooseStage}, {"5", KeyKind::ChooseStage}, {"6", KeyKind::ChooseStage},
        {"7", KeyKind::ChooseStage}, {"8", KeyKind::ChooseStage}, {"9", KeyKind::ChooseStage},
        {"0", KeyKind::ChooseStage},
    };
    // Colour 1 free to move every way, its goals far off.
    StageCodes codes{};
    const int items[24] = {11, 88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44, 66, 18, 28, 38, 48, 58, 68, 78, 17, 27, 37};
    for (int k = 0; k < 24; ++k) codes[1 + k] = static_cast<std::int16_t>(items[k]);
    int checked = 0;
    for (const keytable::Key& k : keytable::keys()) {
        if (k.action != keytable::Action::Text) continue;
        const auto* e = std::find_if(std::begin(expected), std::end(expected),
                                     [&](const auto& x) { return k.name == x.name; });
        ASSERT_NE(e, std::end(expected)) << "a key the puzzle test does not know: " << k.name;
        Puzzle p;
        placeWalls(p);
        placeStage(p, codes);
        startBoard(p);
        EXPECT_EQ(applyKey(p, k.text).kind, e->kind) << k.name;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(std::size(expected)));
}

}  // namespace
