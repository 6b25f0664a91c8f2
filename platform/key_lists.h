// The key lists that people read, made from the one key table: the programs'
// --help, the manual pages, the page's Keys table, the Windows README.txt and
// the README. A document holds a list between two marker lines naming what
// it shows; refreshKeyLists writes every such block anew from the table (the
// tool nemotas-keys does it to the files, a unit test checks them).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_table.h"

namespace keylists {

// Who reads the list: a player of the desktop window, of the Windows window,
// of the page; or a writer of key scripts for the headless runner.
enum class Audience { Desktop, Windows, Page, Runner };
// The game's own keys, or the host's features (which never reach the game).
enum class Part { Game, Host };

struct Line {
    std::string oldKey;  // the group: what the old machine called the key, or the feature's name
    std::string keys;    // what this audience presses for it
    std::string does;
    std::vector<const keytable::Key*> rows;
};

// Whether the audience has the row (it has a key of that host, it is typed, or
// it has a script word).
bool offers(const keytable::Key& key, Audience audience);
// The lines of a part for an audience, in the table's order.
std::vector<Line> lines(Audience audience, Part part);
// The first of a row's keys as the audience presses it ("Ctrl+Z", "F2",
// "Page Up"); empty where it has none.
std::string pressedAs(const keytable::Key& key, Audience audience);

// "Game controllers: D-pad and left stick the cursor keys, A Space, ..." as
// one paragraph wrapped at `width` columns, ending in a line end.
std::string controllerText(int width = 78);
// The key script's words of the table, blank-separated.
std::string scriptWords();
// A JavaScript string literal of the text: quotes and backslashes escaped,
// bytes outside printable ASCII as \xNN.
std::string jsString(std::string_view s);

// A list in one of the documents' forms:
//   text      two columns of plain text, wrapped at 78 (--help, README.txt)
//   man       .TP entries of a manual page
//   markdown  rows of a Markdown table (the README)
//   html      rows of an HTML table (the page)
// Part and audience as above; "controllers" as the part gives the controller
// paragraph in the form, "words" the runner's script words.
std::string render(std::string_view form, Audience audience, std::string_view part);

// Every block of the text between a line holding "BEGIN key list: FORM
// AUDIENCE PART" and the next line holding "END key list" written anew; the
// marker lines stay. `error` names a marker it cannot read (the text is then
// returned as it was).
std::string refreshKeyLists(std::string_view text, std::string& error);
constexpr std::string_view BLOCK_BEGIN = "BEGIN key list:";
constexpr std::string_view BLOCK_END = "END key list";

}  // namespace keylists
