// The one key table: every key of the old machine, what the game reads for it,
// its word in the headless runner's key script, and the keys of each host that
// give it (desktop, browser, Windows, game controller). The host-only keys
// (full screen, the 4:3 aspect, sound, the fill mode, the hint) stand here
// too, marked as never reaching the game.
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

namespace keytable {

// What a key does.
enum class Action {
    Text,        // hands its key text to the game's keyboard buffer
    Help,        // the trapped HELP key
    Stop,        // the trapped STOP key
    // Host keys: they never reach the game.
    FullScreen,  // full screen on and off
    Aspect,      // 4:3 aspect: each pixel 1.2 times taller
    Sound,       // sound on and off
    Fill,        // the sharp fill mode on and off
    Hint,        // a hint over the picture: the next move to the clear
};

struct Key {
    std::string_view name;      // the old machine's key (or the host's function)
    std::string_view text;      // Text: the key text the game reads ("\0H" for a special key)
    Action action = Action::Text;
    std::string_view token;     // its word in a key script; "" for none (a printable character is its own word)
    // Desktop: SDL key names (SDL_GetKeyName), and the keypad key standing
    // for it while Num Lock is off.
    std::array<std::string_view, 2> desktop{};
    std::string_view keypad;
    std::array<std::string_view, 2> browser{};   // KeyboardEvent.key values
    std::array<int, 2> windows{};                 // Windows virtual-key codes; 0 for none
    bool withAlt = false;       // the host keys of this row only with Alt held (Alt+Enter)
    // Game controller: an SDL game controller button name; held: pressed only
    // once the button has been held for this long (milliseconds).
    std::string_view controller;
    int heldMs = 0;

    bool reachesGame() const { return action == Action::Text || action == Action::Help || action == Action::Stop; }
    bool special() const { return text.size() == 2 && text[0] == '\0'; }
    // The character the game takes from the key text and logs in the move
    // log: the code letter of a special key, or the character itself.
    char logged() const { return text.empty() ? '\0' : text.back(); }
};

// Every row, in a fixed order.
std::span<const Key> keys();

// The row of a script word, a key text, a desktop key name (with Alt held or
// not), a browser key, a controller button; nullptr when there is none. A
// host key bound to a key only with Alt is found only with alt set, and with
// alt set a row without withAlt is found as well.
const Key* byToken(std::string_view token);
const Key* byText(std::string_view text);
const Key* byDesktop(std::string_view sdlName, bool alt);
const Key* byKeypad(std::string_view sdlName);
const Key* byController(std::string_view button);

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

// The game controller's buttons as the usage texts give them, from the rows
// of the table: "Game controllers: D-pad and left stick the cursor keys,
// B Return, A Space, ...", wrapped at 78 columns, ending in a line end.
std::string controllerHelp();

// The key mapping part of platform/hosts/host_browser.js, generated from this table:
// the text between the BEGIN and END marker lines, markers included.
std::string browserKeyBlock();
constexpr std::string_view BROWSER_BLOCK_BEGIN = "// ---- BEGIN key table:";
constexpr std::string_view BROWSER_BLOCK_END = "// ---- END key table";

}  // namespace keytable
