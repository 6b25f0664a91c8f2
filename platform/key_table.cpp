// The one key table (see key_table.h).
#include "platform/key_table.h"

#include <string>
#include <vector>

namespace keytable {

namespace {

using namespace std::literals;

// Windows virtual-key codes, as the Win32 documentation numbers them.
constexpr int VK_Y = 0x59, VK_Z = 0x5A;
// The Windows headers define these names as macros, so including them ahead of this line would
// break the declarations. VK_PRIOR and VK_NEXT are Page Up and Page Down.
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B,
              VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
              VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70,
              VK_F2 = 0x71, VK_F4 = 0x73, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79,
              VK_F11 = 0x7A, VK_F12 = 0x7B;

// The group names used by several rows are constants, so that the rows of one group carry exactly
// the same text and stay one line in the key lists.
constexpr std::string_view CURSOR_KEYS = "cursor keys";
constexpr std::string_view DIGITS = "1 … 9, 0";
constexpr std::string_view EDITING_KEYS = "HOME CLR, INS, DEL, ROLL UP, ROLL DOWN";
constexpr std::string_view CONTROL_KEYS = "ESC, BS, TAB";
// Unlike its neighbours this is no group but a description, given on the first row of the editing
// keys and of the control keys.
constexpr std::string_view AS_ON_THE_OLD_MACHINE = "as on the old machine";
constexpr std::string_view FULL_SCREEN = "full screen";
constexpr std::string_view REDO = "redo";

// A digit key, typed: it chooses a stage.
constexpr Key digit(std::string_view text, std::string_view does = {}) {
    // Only name, text, group and description are filled in: no host key, controller button or
    // script word leads to a digit. In a key script the digit is its own word, which is why the
    // token stays empty. The description is passed for "1" alone, the group's first row.
    return Key{.name = text, .text = text, .group = DIGITS, .does = does};
}

// Letters, digits and signs come as typed (the hosts' text input, which
// honours Shift and the keyboard layout): their rows name no key of a
// keyboard, only what a controller button or the key script gives for them.
constexpr Key TABLE[] = {
    {.name = "cursor up", .text = "\0H"sv, .token = "UP", .desktop = {"Up"}, .keypad = "Keypad 8",
     .browser = {"ArrowUp"}, .windows = {VK_UP}, .controller = "dpup", .group = CURSOR_KEYS,
     .does = "move Nemo-chan's piece; its partner moves the opposite way"},
    {.name = "cursor down", .text = "\0P"sv, .token = "DOWN", .desktop = {"Down"}, .keypad = "Keypad 2",
     .browser = {"ArrowDown"}, .windows = {VK_DOWN}, .controller = "dpdown", .group = CURSOR_KEYS},
    {.name = "cursor left", .text = "\0K"sv, .token = "LEFT", .desktop = {"Left"}, .keypad = "Keypad 4",
     .browser = {"ArrowLeft"}, .windows = {VK_LEFT}, .controller = "dpleft", .group = CURSOR_KEYS},
    {.name = "cursor right", .text = "\0M"sv, .token = "RIGHT", .desktop = {"Right"}, .keypad = "Keypad 6",
     .browser = {"ArrowRight"}, .windows = {VK_RIGHT}, .controller = "dpright", .group = CURSOR_KEYS},
    {.name = "Space", .text = " ", .token = "SPACE", .desktop = {"Space"}, .browser = {" "}, .windows = {VK_SPACE},
     .controller = "a", .group = "Space", .does = "hand Nemo-chan to the next colour"},
    {.name = "Return", .text = "\r", .token = "RETURN", .desktop = {"Return", "Keypad Enter"}, .browser = {"Enter"},
     .windows = {VK_RETURN}, .controller = "b", .group = "Return",
     .does = "hand Nemo-chan to the other piece of the same colour"},
    digit("1", "choose stage 1 … 9; 0 is stage 10"), digit("2"), digit("3"), digit("4"), digit("5"),
    digit("6"), digit("7"), digit("8"), digit("9"), digit("0"),
    {.name = "letter R", .text = "R", .controller = "y", .group = "R", .does = "a random board"},
    {.name = "letter L", .text = "L", .controller = "x", .group = "L",
     .does = "load the stage's best clear and replay it"},
    {.name = "letter Q", .text = "Q", .controller = "start", .heldMs = 1000, .group = "Q",
     .does = "save the best scores and quit"},
    {.name = "HELP", .action = Action::Help, .token = "HELP", .desktop = {"F1", "End"}, .keypad = "Keypad 1",
     .browser = {"F1", "End"}, .windows = {VK_F1, VK_END}, .controller = "back", .group = "HELP",
     .does = "the key list, at any moment; any key closes it"},
    {.name = "STOP", .action = Action::Stop, .token = "STOP", .desktop = {"Pause", "F12"}, .browser = {"Pause", "F12"},
     .windows = {VK_PAUSE, VK_F12}, .group = "STOP", .does = "stop at once, without saving the scores"},
    {.name = "HOME CLR", .text = "\0G"sv, .token = "HOME", .desktop = {"Home"}, .keypad = "Keypad 7",
     .browser = {"Home"}, .windows = {VK_HOME}, .group = EDITING_KEYS, .does = AS_ON_THE_OLD_MACHINE},
    {.name = "INS", .text = "\0R"sv, .token = "INS", .desktop = {"Insert"}, .keypad = "Keypad 0",
     .browser = {"Insert"}, .windows = {VK_INSERT}, .group = EDITING_KEYS},
    {.name = "DEL", .text = "\0S"sv, .token = "DEL", .desktop = {"Delete"}, .keypad = "Keypad .",
     .browser = {"Delete"}, .windows = {VK_DELETE}, .group = EDITING_KEYS},
    {.name = "ROLL UP", .text = "\0I"sv, .token = "ROLLUP", .desktop = {"PageUp"}, .keypad = "Keypad 9",
     .browser = {"PageUp"}, .windows = {VK_PRIOR}, .group = EDITING_KEYS},
    {.name = "ROLL DOWN", .text = "\0Q"sv, .token = "ROLLDOWN", .desktop = {"PageDown"}, .keypad = "Keypad 3",
     .browser = {"PageDown"}, .windows = {VK_NEXT}, .group = EDITING_KEYS},
    {.name = "ESC", .text = "\x1b", .token = "ESC", .desktop = {"Escape"}, .browser = {"Escape"},
     .windows = {VK_ESCAPE}, .group = CONTROL_KEYS, .does = AS_ON_THE_OLD_MACHINE},
    {.name = "BS", .text = "\b", .token = "BS", .desktop = {"Backspace"}, .browser = {"Backspace"},
     .windows = {VK_BACK}, .group = CONTROL_KEYS},
    // In the page Tab moves between its controls, out of the screen and back:
    // the page types no TAB, which does nothing in the game.
    {.name = "TAB", .text = "\t", .token = "TAB", .desktop = {"Tab"}, .windows = {VK_TAB}, .group = CONTROL_KEYS},
    // '#' starts a comment in a key script: the script names it by a word.
    {.name = "number sign", .text = "#", .token = "HASH"},
    // The host features. In the browser F11 is the browser's own full screen;
    // Windows gives Alt+Enter as a system key.
    {.name = "hint", .action = Action::Hint, .desktop = {"F2"}, .browser = {"F2"}, .windows = {VK_F2},
     .controller = "rightshoulder", .group = "hint",
     .does = "a hint: the next move toward the fewest-move clear, over the picture until the next key",
     .pad = "Hint"},
    // The colour marks and the dead-end watch: toggles every host keeps with
    // its settings, and the runner takes by their words.
    {.name = "colour marks", .action = Action::Marks, .token = "MARKS", .desktop = {"F6"}, .browser = {"F6"},
     .windows = {VK_F6}, .group = "colour marks",
     .does = "a black shape on each piece, one of six by its colour, so no colour needs telling by its hue; "
             "on and off"},
    {.name = "dead-end watch", .action = Action::Watch, .token = "WATCH", .desktop = {"F7"}, .browser = {"F7"},
     .windows = {VK_F7}, .group = "dead-end watch",
     .does = "after every move, a search for a proof that the board can no longer be cleared, which says so "
             "until the next key; on and off"},
    {.name = "full screen", .action = Action::FullScreen, .desktop = {"F11"}, .windows = {VK_F11},
     .group = FULL_SCREEN, .does = "full screen on and off"},
    {.name = "full screen (Alt+Enter)", .action = Action::FullScreen, .desktop = {"Return", "Keypad Enter"},
     .browser = {"Enter"}, .windows = {VK_RETURN}, .withAlt = true, .group = FULL_SCREEN},
    {.name = "4:3 aspect", .action = Action::Aspect, .desktop = {"F10"}, .browser = {"F10"}, .windows = {VK_F10},
     .group = "4:3 pixels", .does = "the 4:3 pixels of the old monitors (each pixel 1.2 times taller), on and off"},
    {.name = "sound on/off", .action = Action::Sound, .desktop = {"F9"}, .browser = {"F9"}, .windows = {VK_F9},
     .group = "sound", .does = "the sound off and on"},
    {.name = "sharp fill", .action = Action::Fill, .desktop = {"F8"}, .windows = {VK_F8}, .group = "sharp fill",
     .does = "fill the window: the largest whole multiple, then one smooth step"},
    // Undo, redo and the board's code. Shift+Z is Z to SDL and to Windows, Z
    // to the browser, and Caps Lock makes a Z of a z: both names stand.
    {.name = "undo", .action = Action::Undo, .token = "UNDO", .desktop = {"Z"}, .browser = {"z", "Z"},
     .windows = {VK_Z}, .withCtrl = true, .controller = "leftshoulder", .group = "undo",
     .does = "take back the last move (and the Space and Return presses after it)", .pad = "Undo"},
    {.name = "redo", .action = Action::Redo, .token = "REDO", .desktop = {"Y"}, .browser = {"y", "Y"},
     .windows = {VK_Y}, .withCtrl = true, .group = REDO, .does = "put back the move taken back", .pad = "Redo"},
    {.name = "redo (Ctrl+Shift+Z)", .action = Action::Redo, .desktop = {"Z"}, .browser = {"Z", "z"},
     .windows = {VK_Z}, .withCtrl = true, .withShift = true, .group = REDO},
    {.name = "share", .action = Action::Share, .desktop = {"F4"}, .browser = {"F4"}, .windows = {VK_F4},
     .group = "share", .does = "show the board's code and copy it, to play the board again or send it", .pad = "Share"},
};

// A scan in table order in which the first match wins, so the order of the rows decides wherever
// two of them satisfy a test. The pointer leads into the static table and stays valid for the
// whole run; nullptr means no row matched.
template <class Match>
const Key* find(Match match) {
    for (const Key& k : TABLE)
        if (match(k)) return &k;
    return nullptr;
}

// A row with fewer than two names leaves empty views in the array. Without the test for an empty
// name, a key the host cannot name would match the first such row.
bool holds(const std::array<std::string_view, 2>& names, std::string_view name) {
    return !name.empty() && (names[0] == name || names[1] == name);
}

}  // namespace

std::span<const Key> keys() { return TABLE; }

// Each action has its case and there is no default, so a compiler that checks switches over enums
// can report an action added without a name. The empty string after the switch is left for values
// outside the enum.
const char* actionName(Action a) {
    switch (a) {
    case Action::Text: return "text";
    case Action::Help: return "HELP";
    case Action::Stop: return "STOP";
    case Action::FullScreen: return "fullscreen";
    case Action::Aspect: return "aspect";
    case Action::Sound: return "sound";
    case Action::Fill: return "fill";
    case Action::Hint: return "hint";
    case Action::Marks: return "marks";
    case Action::Watch: return "watch";
    case Action::Undo: return "undo";
    case Action::Redo: return "redo";
    case Action::Share: return "share";
    }
    return "";
}

// Pointer subtraction, so the argument must be a reference to a row of the table itself, as keys()
// and the lookups give it; a copy of a Key has no defined place. "cursor up" is 0 and "Space" is
// 4. A row inserted in the table shifts the index of each row after it.
int indexOf(const Key& key) { return static_cast<int>(&key - TABLE); }

// The match is exact, case included. The test for an empty token matters because the digit rows,
// among others, have none: an empty word would otherwise find the row of "1".
const Key* byToken(std::string_view token) {
    return find([&](const Key& k) { return !token.empty() && k.token == token; });
}

// The test of the action keeps out the rows of HELP, STOP and the host features, whose text is
// empty; with it an empty text finds nothing. The whole text is compared, so "R" finds the
// letter's row and not INS, whose text is a NUL followed by R.
const Key* byText(std::string_view text) {
    return find([&](const Key& k) { return k.action == Action::Text && k.text == text; });
}

// The row of a host's key with the modifiers held: of the rows whose
// modifiers are all held, the first with the most of them. Ctrl with Alt is
// AltGr on many keyboards, which types: no Ctrl row then.
template <class Holds>
const Key* byHostKey(bool alt, bool ctrl, bool shift, Holds holds) {
    const Key* best = nullptr;
    // Starts below zero so that a row without modifiers, whose count is 0, can still be taken.
    int bestCount = -1;
    for (const Key& k : TABLE) {
        // A modifier the row needs but that is not held rules it out; an extra one held does not,
        // except Alt for a Ctrl row. So Ctrl+Return still finds Return, while Ctrl+Alt+Z finds
        // neither undo nor redo.
        if ((k.withAlt && !alt) || (k.withCtrl && (!ctrl || alt)) || (k.withShift && !shift) || !holds(k)) continue;
        const int count = int{k.withAlt} + int{k.withCtrl} + int{k.withShift};
        // Ctrl+Shift+Z fits both the undo row with a count of 1 and the later redo row with 2, and
        // redo wins. Alt+Return goes to full screen in the same way, 1 against 0. Being strict,
        // the comparison leaves a tie with the earlier row.
        if (count > bestCount) {
            best = &k;
            bestCount = count;
        }
    }
    return best;
}

// The letter rows carry no desktop names, so "Z" without Ctrl gives nullptr here and is left to
// the host's text input.
const Key* byDesktop(std::string_view sdlName, bool alt, bool ctrl, bool shift) {
    return byHostKey(alt, ctrl, shift, [&](const Key& k) { return holds(k.desktop, sdlName); });
}

// Modifiers play no part here, and the caller has to know the state of Num Lock: this lookup does
// not ask for it.
const Key* byKeypad(std::string_view sdlName) {
    return find([&](const Key& k) { return !sdlName.empty() && k.keypad == sdlName; });
}

const Key* byWindows(int virtualKey, bool alt, bool ctrl, bool shift) {
    return byHostKey(alt, ctrl, shift, [&](const Key& k) {
        // A row with one key has 0 in its second slot, so a virtual key of 0 would match it if it
        // were not turned away first.
        return virtualKey != 0 && (k.windows[0] == virtualKey || k.windows[1] == virtualKey);
    });
}

// Names are compared with their case, which is why the undo and redo rows list both "z" and "Z".
// Tab, F8 and F11 have no browser name in the table and give nullptr.
const Key* byBrowser(std::string_view key, bool alt, bool ctrl, bool shift) {
    return byHostKey(alt, ctrl, shift, [&](const Key& k) { return holds(k.browser, key); });
}

// The row comes back at once even where it asks for a held button: "start" finds the letter Q with
// heldMs 1000, and timing the press is left to the caller.
const Key* byController(std::string_view button) {
    return find([&](const Key& k) { return !button.empty() && k.controller == button; });
}

// Only rows whose text is a NUL and a code letter are looked at, so 'R' yields INS and never the
// row of the letter R. Lower-case letters match none. When given, *as is written in either case,
// with nullptr where there is no such key.
bool doublesAsSpecialKey(char typed, const Key** as) {
    const Key* k = find([&](const Key& k) { return k.special() && k.logged() == typed; });
    if (as) *as = k;
    return k != nullptr;
}

std::string scriptWords(std::string_view loggedKeys) {
    std::string out;
    for (const char k : loggedKeys) {
        if (!out.empty()) out += ' ';
        const Key* key = nullptr;
        // Special keys are tried first, because a log holds only the last character of a key's
        // text: 'H' becomes "UP", and 'R' becomes "INS" even though the letter R has a row too.
        // The rest are looked up as one-character texts, which turns ' ' into "SPACE" and '#' into
        // "HASH".
        if (!doublesAsSpecialKey(k, &key)) key = byText(std::string_view(&k, 1));
        // A character with no row, or with a row that has no word, is written as itself. The log
        // "H1 " thus becomes "UP 1 SPACE".
        if (key && !key->token.empty()) out += key->token;
        else out += k;
    }
    return out;
}

}  // namespace keytable
