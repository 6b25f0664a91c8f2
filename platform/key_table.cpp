// The one key table (see key_table.h), and the browser's copy of it.
#include "platform/key_table.h"

#include <cstdio>
#include <string>
#include <vector>

namespace keytable {

namespace {

using namespace std::literals;

// Windows virtual-key codes, as the Win32 documentation numbers them.
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B,
              VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
              VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70,
              VK_F2 = 0x71, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B;

// Rows with the columns they use; the others stay empty.
constexpr Key row(std::string_view name, std::string_view text, Action action, std::string_view token,
                  std::array<std::string_view, 2> desktop = {}, std::string_view keypad = {},
                  std::array<std::string_view, 2> browser = {}, std::array<int, 2> windows = {},
                  bool withAlt = false, std::string_view controller = {}, int heldMs = 0) {
    return Key{name, text, action, token, desktop, keypad, browser, windows, withAlt, controller, heldMs};
}

// Letters, digits and signs come as typed (the hosts' text input, which
// honours Shift and the keyboard layout); they have rows here only where a
// host gives them from elsewhere (a controller button) or where the key
// script needs a word for them ('#' starts a comment there).
constexpr Key TABLE[] = {
    // name            text     action           token       desktop                       keypad       browser                    windows
    row("cursor up",      "\0H"sv, Action::Text, "UP",       {"Up"},                       "Keypad 8", {"ArrowUp"},              {VK_UP},      false, "dpup"),
    row("cursor down",    "\0P"sv, Action::Text, "DOWN",     {"Down"},                     "Keypad 2", {"ArrowDown"},            {VK_DOWN},    false, "dpdown"),
    row("cursor left",    "\0K"sv, Action::Text, "LEFT",     {"Left"},                     "Keypad 4", {"ArrowLeft"},            {VK_LEFT},    false, "dpleft"),
    row("cursor right",   "\0M"sv, Action::Text, "RIGHT",    {"Right"},                    "Keypad 6", {"ArrowRight"},           {VK_RIGHT},   false, "dpright"),
    row("HOME CLR",       "\0G"sv, Action::Text, "HOME",     {"Home"},                     "Keypad 7", {"Home"},                 {VK_HOME}),
    row("INS",            "\0R"sv, Action::Text, "INS",      {"Insert"},                   "Keypad 0", {"Insert"},               {VK_INSERT}),
    row("DEL",            "\0S"sv, Action::Text, "DEL",      {"Delete"},                   "Keypad .", {"Delete"},               {VK_DELETE}),
    row("ROLL UP",        "\0I"sv, Action::Text, "ROLLUP",   {"PageUp"},                   "Keypad 9", {"PageUp"},               {VK_PRIOR}),
    row("ROLL DOWN",      "\0Q"sv, Action::Text, "ROLLDOWN", {"PageDown"},                 "Keypad 3", {"PageDown"},             {VK_NEXT}),
    row("Return",         "\r",    Action::Text, "RETURN",   {"Return", "Keypad Enter"},   "",         {"Enter"},                {VK_RETURN},  false, "b"),
    row("Space",          " ",     Action::Text, "SPACE",    {"Space"},                    "",         {" "},                    {VK_SPACE},   false, "a"),
    row("ESC",            "\x1b",  Action::Text, "ESC",      {"Escape"},                   "",         {"Escape"},               {VK_ESCAPE}),
    row("BS",             "\b",    Action::Text, "BS",       {"Backspace"},                "",         {"Backspace"},            {VK_BACK}),
    row("TAB",            "\t",    Action::Text, "TAB",      {"Tab"},                      "",         {"Tab"},                  {VK_TAB}),
    row("number sign",    "#",     Action::Text, "HASH"),
    row("letter R",       "R",     Action::Text, "",         {},                           "",         {},                       {},           false, "y"),
    row("letter L",       "L",     Action::Text, "",         {},                           "",         {},                       {},           false, "x"),
    row("letter Q",       "Q",     Action::Text, "",         {},                           "",         {},                       {},           false, "start", 1000),
    row("HELP",           "",      Action::Help, "HELP",     {"F1", "End"},                "Keypad 1", {"F1", "End"},            {VK_F1, VK_END}, false, "back"),
    row("STOP",           "",      Action::Stop, "STOP",     {"Pause", "F12"},             "",         {"Pause", "F12"},         {VK_PAUSE, VK_F12}),
    // Host keys. In the browser F11 is the browser's own full screen, and sound
    // and the fill mode are the page's; Windows gives Alt+Enter as a system key.
    row("full screen",    "",      Action::FullScreen, "",   {"F11"},                      "",         {},                       {VK_F11}),
    row("full screen (Alt+Enter)", "", Action::FullScreen, "", {"Return", "Keypad Enter"}, "",         {"Enter"},                {VK_RETURN},  true),
    row("4:3 aspect",     "",      Action::Aspect, "",       {"F10"},                      "",         {"F10"},                  {VK_F10}),
    row("sound on/off",   "",      Action::Sound, "",        {"F9"},                       "",         {},                       {VK_F9}),
    row("sharp fill",     "",      Action::Fill, "",         {"F8"},                       "",         {},                       {VK_F8}),
    row("hint",           "",      Action::Hint, "",         {"F2"},                       "",         {"F2"},                   {VK_F2},      false, "rightshoulder"),
};

template <class Match>
const Key* find(Match match) {
    for (const Key& k : TABLE)
        if (match(k)) return &k;
    return nullptr;
}

bool holds(const std::array<std::string_view, 2>& names, std::string_view name) {
    return !name.empty() && (names[0] == name || names[1] == name);
}

// A JavaScript string literal of plain ASCII.
std::string jsString(std::string_view s) {
    std::string out = "'";
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "'";
}

const char* actionName(Action a) {
    switch (a) {
    case Action::Text: return "text";
    case Action::Help: return "HELP";
    case Action::Stop: return "STOP";
    case Action::FullScreen: return "fullscreen";
    case Action::Aspect: return "aspect";
    case Action::Sound: return "sound";
    case Action::Fill: return "fill";
    case Action::Hint: return "HINT";  // as HELP and STOP: an event of the page's own for the host
    }
    return "";
}

}  // namespace

std::span<const Key> keys() { return TABLE; }

const Key* byToken(std::string_view token) {
    return find([&](const Key& k) { return !token.empty() && k.token == token; });
}

const Key* byText(std::string_view text) {
    return find([&](const Key& k) { return k.action == Action::Text && k.text == text; });
}

const Key* byDesktop(std::string_view sdlName, bool alt) {
    if (alt)
        if (const Key* k = find([&](const Key& k) { return k.withAlt && holds(k.desktop, sdlName); })) return k;
    return find([&](const Key& k) { return !k.withAlt && holds(k.desktop, sdlName); });
}

const Key* byKeypad(std::string_view sdlName) {
    return find([&](const Key& k) { return !sdlName.empty() && k.keypad == sdlName; });
}

const Key* byController(std::string_view button) {
    return find([&](const Key& k) { return !button.empty() && k.controller == button; });
}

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
        if (!doublesAsSpecialKey(k, &key)) key = byText(std::string_view(&k, 1));
        if (key && !key->token.empty()) out += key->token;
        else out += k;
    }
    return out;
}

std::string controllerHelp() {
    // A button's name as printed on the controller (SDL's names are lower case).
    auto buttonName = [](std::string_view b) {
        if (b == "rightshoulder") return std::string("Right shoulder");
        if (b == "leftshoulder") return std::string("Left shoulder");
        std::string name(b);
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        return name;
    };
    // What a row gives: the old machine's key, a letter as itself.
    auto keyName = [](const Key& k) {
        const std::string_view name = k.name;
        return std::string(name.rfind("letter ", 0) == 0 ? name.substr(7) : name);
    };
    std::vector<std::string> parts{"D-pad and left stick the cursor keys"};
    for (const Key& k : TABLE) {
        if (k.controller.empty() || k.controller.rfind("dp", 0) == 0) continue;
        std::string part = buttonName(k.controller);
        if (k.heldMs > 0) part += k.heldMs == 1000 ? " held one second" : " held " + std::to_string(k.heldMs) + " ms";
        parts.push_back(part + " " + keyName(k));
    }
    std::string out = "Game controllers:";
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string word = parts[i] + (i + 1 < parts.size() ? "," : ".");
        if (out.size() - lineStart + 1 + word.size() > 78) {
            out += "\n";
            lineStart = out.size();
        } else {
            out += " ";
        }
        out += word;
    }
    return out + "\n";
}

// The rows the page needs, as object literals of the NemotasWeb library
// object: `keyTable: [...]`, each row its browser keys, its controller button
// (and how long it is held before it acts), what it does and the key text;
// plus the script words and the logged letters for the browser tests, which
// read this block from the file; and `controllerStick`, the left stick's
// thresholds of a push (of full, the axis's end).
std::string browserKeyBlock() {
    std::string out;
    out += "    ";
    out += BROWSER_BLOCK_BEGIN;
    out += " generated from platform/key_table.cpp; the unit test KeyTable.BrowserBlockAgrees\n"
           "    // checks it and, when it differs, writes the block as it should be.\n"
           "    keyTable: [\n";
    for (const Key& k : TABLE) {
        out += "      {name: " + jsString(k.name) + ", action: " + jsString(actionName(k.action));
        if (k.reachesGame() && k.action == Action::Text) out += ", text: " + jsString(k.text);
        if (!k.token.empty()) out += ", token: " + jsString(k.token);
        if (k.action == Action::Text) out += ", logged: " + jsString(std::string(1, k.logged()));
        out += ", browser: [";
        for (const std::string_view b : k.browser)
            if (!b.empty()) out += (out.back() == '[' ? "" : ", ") + jsString(b);
        out += "]";
        if (k.withAlt) out += ", alt: true";
        if (!k.controller.empty()) out += ", controller: " + jsString(k.controller);
        if (k.heldMs > 0) out += ", heldMs: " + std::to_string(k.heldMs);
        out += "},\n";
    }
    out += "    ],\n";
    out += "    controllerStick: {press: " + std::to_string(STICK_PRESS) +
           ", release: " + std::to_string(STICK_RELEASE) + ", full: 32767},\n    ";
    out += BROWSER_BLOCK_END;
    out += "\n";
    return out;
}

}  // namespace keytable
