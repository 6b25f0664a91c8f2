// The one key table: every key of the old machine, what the game reads for it,
// its word in the headless runner's key script, the keys of each host that
// give it (desktop, browser, Windows, game controller), and what the key lists
// for people say of it. The host features (full screen, the 4:3 aspect,
// sound, the fill mode, the hint, the colour marks, the dead-end watch) stand here too, marked as never reaching the
// game: each is a row, and every host finds it by its own key names.
//
// The old machine gave an ordinary key as one character and a special key as
// the character 0 followed by a code letter. The game reads only the last
// character of a key's text, so the letters H, P, K, M, G, R, S, I and Q typed
// on the keyboard (with Shift) act as the special keys whose code letters they
// are: H as the cursor key up, K as left, R as INS, Q as ROLL DOWN. That is
// how the old program behaved and it stays so; doublesAsSpecialKey says it.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keytable {

// What a key does.
enum class Action {
    Text,        // hands its key text to the game's keyboard buffer
    Help,        // the trapped HELP key
    Stop,        // the trapped STOP key
    // Host features: they never reach the game.
    FullScreen,  // full screen on and off
    Aspect,      // 4:3 aspect: each pixel 1.2 times taller
    Sound,       // sound on and off
    Fill,        // the sharp fill mode on and off
    Hint,        // a hint over the picture: the next move to the clear
    Marks,       // a shape on each piece by its colour, on and off
    Watch,       // the dead-end watch on and off: says when no clear is left
    Undo,        // the last move taken back (the game sets the board up again and replays the rest)
    Redo,        // the move taken back put back
    Share,       // the board's code shown and copied
};

struct Key {
    std::string_view name{};      // the row's own name: the old machine's key, or the host's feature
    std::string_view text{};      // Text: the key text the game reads ("\0H" for a special key)
    Action action = Action::Text;
    std::string_view token{};     // its word in a key script; "" for none (a printable character is its own word)
    // Desktop: SDL key names (SDL_GetKeyName), and the keypad key standing
    // for it while Num Lock is off.
    std::array<std::string_view, 2> desktop{};
    std::string_view keypad{};
    std::array<std::string_view, 2> browser{};   // KeyboardEvent.key values
    std::array<int, 2> windows{};                 // Windows virtual-key codes; 0 for none
    bool withAlt = false;       // the keys of this row only with Alt held (Alt+Enter)
    bool withCtrl = false;      // only with Ctrl held (Ctrl+Z), and Ctrl without Alt
    bool withShift = false;     // only with Shift held as well (Ctrl+Shift+Z)
    // Game controller: an SDL game controller button name; held: pressed only
    // once the button has been held for this long (milliseconds).
    std::string_view controller{};
    int heldMs = 0;
    // The key lists for people (--help, the manual pages, the page's Keys
    // table, README.txt, the README): rows of one group are one line; the
    // group is what the old machine's keyboard called it (or the feature's
    // name), and `does` says once, on the group's first row, what it does.
    // A row without a group is in no list but the runner's words.
    std::string_view group{};
    std::string_view does{};
    // The page: a host feature gets an on-screen key of this label.
    std::string_view pad{};

    bool reachesGame() const { return action == Action::Text || action == Action::Help || action == Action::Stop; }
    bool special() const { return text.size() == 2 && text[0] == '\0'; }
    // A key typed as a character (a letter, a digit, a sign), which the hosts
    // take from their text input: it names no key of its own.
    bool typed() const { return action == Action::Text && text.size() == 1 && text[0] > ' ' && text[0] < 0x7F; }
    // The character the game takes from the key text and logs in the move
    // log: the code letter of a special key, or the character itself.
    char logged() const { return text.empty() ? '\0' : text.back(); }
};

// An action's name as the page's scripts and the key lists know it:
// "text", "HELP", "STOP", or the host feature's ("fullscreen", "hint" ...).
const char* actionName(Action action);

// Every row, in a fixed order.
std::span<const Key> keys();
// A row's place in keys() (the page names rows by it).
int indexOf(const Key& key);

// The row of each host's names for a key; nullptr when there is none. A row
// bound to a key only with a modifier (Alt, Ctrl, Ctrl and Shift) is found
// only with those held, and a row with more of the held ones comes first;
// with a modifier held a row without any is found as well.
const Key* byToken(std::string_view token);                 // a key script's word
const Key* byText(std::string_view text);                   // a key text of the game
// SDL's key names
const Key* byDesktop(std::string_view sdlName, bool alt, bool ctrl = false, bool shift = false);
const Key* byKeypad(std::string_view sdlScancodeName);      // the keypad with Num Lock off
// Windows' virtual-key codes
const Key* byWindows(int virtualKey, bool alt, bool ctrl = false, bool shift = false);
// KeyboardEvent.key
const Key* byBrowser(std::string_view key, bool alt, bool ctrl = false, bool shift = false);
const Key* byController(std::string_view button);           // SDL's game controller buttons

// A controller's left stick as the cursor keys: a push past STICK_PRESS (of
// 32767) in one direction gives that cursor key once; the stick must come back
// inside STICK_RELEASE before the next push counts.
constexpr int STICK_PRESS = 20000;
constexpr int STICK_RELEASE = 12000;

// The logged code letters of the cursor keys, as the dispatcher and the
// solver's key printing use them.
constexpr char CODE_UP = 'H';
constexpr char CODE_DOWN = 'P';
constexpr char CODE_RIGHT = 'M';
constexpr char CODE_LEFT = 'K';

// The key text of a special key with this code letter.
inline std::string specialText(char code) { return std::string{'\0', code}; }

// Whether a typed character acts as a special key because it is that key's
// code letter (H, P, K, M, G, R, S, I, Q); *as names the special key.
bool doublesAsSpecialKey(char typed, const Key** as = nullptr);

// Logged keys (' ', '\r', 'H', 'P', 'M', 'K' ...) in the key script's words,
// blank-separated: a cursor key's code letter stands for the cursor key itself.
std::string scriptWords(std::string_view loggedKeys);

}  // namespace keytable
