// The key lists for people, from the key table (see key_lists.h).
#include "platform/key_lists.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace keylists {

namespace {

using keytable::Action;
using keytable::Key;

// A key's name as a player reads it on the keyboard (SDL's names, and the
// browser's, are terse).
std::string humanName(std::string_view name) {
    static const struct {
        std::string_view from, to;
    } names[] = {{"PageUp", "Page Up"},   {"PageDown", "Page Down"}, {"Pause", "Pause/Break"},
                 {"Keypad Enter", "keypad Enter"}, {"ArrowUp", "Up"},        {"ArrowDown", "Down"},
                 {"ArrowLeft", "Left"},   {"ArrowRight", "Right"},   {" ", "Space"}};
    for (const auto& n : names)
        if (n.from == name) return std::string(n.to);
    return std::string(name);
}

// The modifiers a row's key is held with, as players write them: "Ctrl+Shift+".
std::string modifierNames(const Key& k) {
    return std::string(k.withCtrl ? "Ctrl+" : "") + (k.withAlt ? "Alt+" : "") + (k.withShift ? "Shift+" : "");
}

// The names a row has on the audience's keyboard (Windows's keys are the
// desktop's, by the same names).
std::vector<std::string> hostNames(const Key& k, Audience audience) {
    std::vector<std::string> out;
    const auto& names = audience == Audience::Page ? k.browser : k.desktop;
    // With a modifier, the key as players name the chord: Alt+Enter, Ctrl+Z.
    if (k.withAlt || k.withCtrl) {
        if (names[0].empty()) return out;
        std::string key(names[0] == "Return" ? "Enter" : names[0]);
        if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
        out.push_back(modifierNames(k) + key);
        return out;
    }
    for (const std::string_view n : names)
        if (!n.empty()) out.push_back(humanName(n));
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += parts.size() == 2 ? " or " : ", ";
        out += parts[i];
    }
    return out;
}

// What the audience presses for a group of rows.
std::string keysOf(const std::vector<const Key*>& rows, Audience audience) {
    // Typed keys are typed as the old machine's keyboard showed them, and the
    // special keys whose code letter they are stand in for them.
    if (std::all_of(rows.begin(), rows.end(), [](const Key* k) { return k->typed(); })) {
        std::string out(rows.front()->group);
        const Key* as = nullptr;
        if (audience != Audience::Runner && rows.size() == 1 &&
            keytable::doublesAsSpecialKey(rows.front()->logged(), &as) && offers(*as, audience)) {
            const std::vector<std::string> names = hostNames(*as, audience);
            if (!names.empty()) out += " (or " + names.front() + ")";
        }
        return out;
    }
    if (audience == Audience::Runner) {
        std::vector<std::string> words;
        for (const Key* k : rows) words.emplace_back(k->token);
        return joined(words);
    }
    std::vector<std::string> names;
    bool keypad = true;
    for (const Key* k : rows) {
        if (!offers(*k, audience)) continue;
        for (std::string& n : hostNames(*k, audience)) names.push_back(std::move(n));
        keypad = keypad && !k->keypad.empty();
    }
    if (names == std::vector<std::string>{"Up", "Down", "Left", "Right"}) return keypad ? "arrow keys (also the keypad's)" : "arrow keys";
    return joined(names);
}

bool isHostPart(const Key& k) { return !k.reachesGame(); }

// A group that is the list of its keys' names ("ESC, BS, TAB") names for an
// audience only the keys it has (the page has no TAB).
std::string groupLabel(const Line& l, Audience audience) {
    std::vector<std::string> all, offered;
    for (const Key& k : keytable::keys()) {
        if (k.group != l.oldKey) continue;
        all.emplace_back(k.name);
        if (offers(k, audience)) offered.emplace_back(k.name);
    }
    const auto list = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
        return out;
    };
    return list(all) == l.oldKey ? list(offered) : l.oldKey;
}

// The controller's buttons as printed on it (SDL's names are lower case).
std::string buttonName(std::string_view b) {
    if (b == "rightshoulder") return "Right shoulder";
    if (b == "leftshoulder") return "Left shoulder";
    std::string name(b);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// Words laid out in lines of at most `width` columns, each line after the
// first starting with `indent`.
std::string wrapped(const std::string& text, int width, const std::string& indent, std::size_t firstColumn = 0) {
    std::istringstream words(text);
    std::string out, word;
    std::size_t column = firstColumn;
    bool lineEmpty = true;
    while (words >> word) {
        if (!lineEmpty && column + 1 + word.size() > static_cast<std::size_t>(width)) {
            out += "\n" + indent;
            column = indent.size();
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out;
}

// The forms' own characters.
std::string plain(std::string s) {
    for (std::size_t at = s.find("…"); at != std::string::npos; at = s.find("…")) s.replace(at, std::string("…").size(), "...");
    return s;
}
std::string manText(std::string s) {
    s = plain(std::move(s));
    std::string out;
    for (const char c : s) {
        if (c == '-') out += "\\-";
        else if (c == '\\') out += "\\e";
        else out += c;
    }
    return out;
}
std::string htmlText(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}
std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

std::string renderLines(std::string_view form, const std::vector<Line>& ls, Part part) {
    std::string out;
    if (form == "markdown")
        out += std::string(part == Part::Game ? "| Key on the old machine" : "| Feature") +
               " | Your keyboard | What it does |\n|---|---|---|\n";
    for (const Line& l : ls) {
        if (form == "text") {
            std::string keys = "  " + plain(l.keys);
            if (keys.size() < 24) keys.resize(24, ' ');
            else keys += "\n" + std::string(24, ' ');
            out += keys + wrapped(plain(l.does), 78, std::string(24, ' '), 24) + "\n";
        } else if (form == "man") {
            out += ".TP\n.B " + manText(l.keys) + "\n" + manText(capitalised(l.does)) + ".\n";
        } else if (form == "markdown") {
            out += "| " + l.oldKey + " | " + l.keys + " | " + l.does + " |\n";
        } else if (form == "html") {
            out += "<tr><td>" + htmlText(l.oldKey) + "</td><td>" + htmlText(l.keys) + "</td><td>" + htmlText(l.does) +
                   "</td></tr>\n";
        }
    }
    return out;
}


// The page's copy of the table: `keyTable: [...]`, each row by its place in
// the table (the page hands the game a row's number), with its browser keys,
// its controller button (and how long it is held before it acts), what it
// does, the key text and, for the browser tests, the script word and the
// logged letter; and `controllerStick`, the left stick's thresholds of a push
// (of full, the axis's end).
std::string jsTable() {
    std::string out = "    keyTable: [\n";
    for (const Key& k : keytable::keys()) {
        out += "      {name: " + jsString(k.name) + ", action: " + jsString(keytable::actionName(k.action));
        if (k.action == Action::Text) out += ", text: " + jsString(k.text);
        if (!k.token.empty()) out += ", token: " + jsString(k.token);
        if (k.action == Action::Text) out += ", logged: " + jsString(std::string(1, k.logged()));
        out += ", browser: [";
        for (const std::string_view b : k.browser)
            if (!b.empty()) out += (out.back() == '[' ? "" : ", ") + jsString(b);
        out += "]";
        if (k.withAlt) out += ", alt: true";
        if (k.withCtrl) out += ", ctrl: true";
        if (k.withShift) out += ", shift: true";
        if (!k.controller.empty()) out += ", controller: " + jsString(k.controller);
        if (k.heldMs > 0) out += ", heldMs: " + std::to_string(k.heldMs);
        if (!k.pad.empty()) out += ", pad: " + jsString(k.pad) + ", does: " + jsString(k.does);
        out += "},\n";
    }
    out += "    ],\n";
    out += "    controllerStick: {press: " + std::to_string(keytable::STICK_PRESS) +
           ", release: " + std::to_string(keytable::STICK_RELEASE) + ", full: 32767},\n";
    return out;
}

bool audienceNamed(std::string_view name, Audience& a) {
    static const struct {
        std::string_view name;
        Audience audience;
    } all[] = {{"desktop", Audience::Desktop}, {"windows", Audience::Windows}, {"page", Audience::Page},
               {"runner", Audience::Runner}};
    for (const auto& x : all)
        if (x.name == name) {
            a = x.audience;
            return true;
        }
    return false;
}

}  // namespace

bool offers(const Key& k, Audience audience) {
    switch (audience) {
    case Audience::Desktop: return k.typed() || !k.desktop[0].empty();
    case Audience::Windows: return k.typed() || k.windows[0] != 0;
    case Audience::Page: return k.typed() || !k.browser[0].empty() || !k.pad.empty();
    case Audience::Runner: return k.typed() || !k.token.empty();
    }
    return false;
}

std::string pressedAs(const Key& key, Audience audience) {
    const std::vector<std::string> names = hostNames(key, audience);
    return names.empty() ? std::string() : names.front();
}

std::vector<Line> lines(Audience audience, Part part) {
    std::vector<Line> out;
    for (const Key& k : keytable::keys()) {
        if (k.group.empty() || isHostPart(k) != (part == Part::Host) || !offers(k, audience)) continue;
        auto same = std::find_if(out.begin(), out.end(), [&](const Line& l) { return l.oldKey == k.group; });
        if (same == out.end()) {
            // What the group does is said on its first row, which this
            // audience may not have (the page has no F11 of its own).
            const auto first = std::find_if(keytable::keys().begin(), keytable::keys().end(),
                                            [&](const Key& g) { return g.group == k.group; });
            out.push_back(Line{std::string(k.group), "", std::string(first->does), {}});
            same = out.end() - 1;
        }
        same->rows.push_back(&k);
    }
    for (Line& l : out) {
        l.keys = keysOf(l.rows, audience);
        l.oldKey = groupLabel(l, audience);
    }
    return out;
}

std::string controllerText(int width) {
    std::vector<std::string> parts{"D-pad and left stick the cursor keys"};
    for (const Key& k : keytable::keys()) {
        if (k.controller.empty() || k.controller.rfind("dp", 0) == 0) continue;
        std::string part = buttonName(k.controller);
        if (k.heldMs > 0) part += k.heldMs == 1000 ? " held one second" : " held " + std::to_string(k.heldMs) + " ms";
        const std::string_view what = k.typed() || k.reachesGame() ? k.group : k.name;
        parts.push_back(part + " " + std::string(what));
    }
    std::string text = "Game controllers:";
    for (std::size_t i = 0; i < parts.size(); ++i) text += " " + parts[i] + (i + 1 < parts.size() ? "," : ".");
    return wrapped(text, width, "") + "\n";
}

std::string scriptWords() {
    std::string out;
    for (const Key& k : keytable::keys())
        if (!k.token.empty()) out += (out.empty() ? "" : " ") + std::string(k.token);
    return out;
}

std::string render(std::string_view form, Audience audience, std::string_view part) {
    if (form == "js") return jsTable();
    if (part == "words") return scriptWords() + "\n";
    if (part == "controllers") {
        const std::string text = controllerText();
        if (form == "man") return manText(text);
        if (form == "html") return "<p id=\"pads\">" + htmlText(text.substr(0, text.size() - 1)) + "</p>\n";
        return text;
    }
    const Part p = part == "host" ? Part::Host : Part::Game;
    return renderLines(form, lines(audience, p), p);
}

std::string refreshKeyLists(std::string_view text, std::string& error) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, lineEnd - at);
        const std::size_t next = std::min(lineEnd + 1, text.size());
        out += text.substr(at, next - at);
        at = next;
        const std::size_t marker = line.find(BLOCK_BEGIN);
        if (marker == std::string_view::npos) continue;
        std::istringstream words{std::string(line.substr(marker + BLOCK_BEGIN.size()))};
        std::string form, audienceName, part;
        words >> form >> audienceName >> part;
        Audience audience{};
        static const std::string_view forms[] = {"text", "man", "markdown", "html", "js"};
        static const std::string_view parts[] = {"game", "host", "controllers", "words", "table"};
        if (!audienceNamed(audienceName, audience) || std::find(std::begin(forms), std::end(forms), form) == std::end(forms) ||
            std::find(std::begin(parts), std::end(parts), part) == std::end(parts)) {
            error = "a key list marker that names no list: " + std::string(line);
            return std::string(text);
        }
        // The old block up to its end marker goes; the list comes in its place.
        std::size_t end = at;
        while (end < text.size() && text.substr(end, text.find('\n', end) - end).find(BLOCK_END) == std::string_view::npos) {
            const std::size_t nl = text.find('\n', end);
            end = nl == std::string_view::npos ? text.size() : nl + 1;
        }
        if (end >= text.size()) {
            error = "a key list without its end marker: " + std::string(line);
            return std::string(text);
        }
        out += render(form, audience, part);
        at = end;
    }
    return out;
}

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

}  // namespace keylists
