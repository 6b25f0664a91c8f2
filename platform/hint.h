// A hint for the position in play, as the platform carries it: the game
// works it out (it knows the board and the solver), a host asks for it on a
// key of its own, works it out where the game never waits for it, and shows
// it over the picture, never in the old machine's planes: no game state,
// tone or file changes for it.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class HintKind {
    Fewest,      // the fewest moves to the clear, proved
    Found,       // a clear, not proved fewest
    Unsolvable,  // proved that no clear exists from here
    Nothing,     // nothing found within the budget ("none")
};
const char* hintKindName(HintKind kind);  // "fewest", "found", "unsolvable", "none"

// The solver's answer for a position.
struct HintAnswer {
    HintKind kind = HintKind::Nothing;
    int moves = -1;        // to the clear, fewest or found
    int lowerBound = -1;   // the fewest are at least this many
    std::string keys;      // the whole continuation as the game logs its keys
};

// What the picture shows of an answer: the piece to take next and the way it
// goes, and a short line.
struct HintView {
    bool piece = false;          // a piece to point at
    int boxX = 0, boxY = 0;      // its box on the 640 x 400 screen: corner and size
    int boxW = 0, boxH = 0;
    std::string presses;         // the presses that take it: "Space x2", "Return, Space"; empty when taken
    int direction = 0;           // its move: 1 up, 2 right, 3 down, 4 left; 0 none
    std::string line;            // "Hint: 23 moves to go (fewest)"
    std::string script;          // the continuation in the key script's words
};

// What the game hands the platform: its position now as text; a solver of
// such a text, which may run on any thread, ends soon after `cancel` is set,
// tells `better` of each better answer before the last one and returns the
// last (none in a program whose host works hints out elsewhere, as the page
// does in a worker); and the view of an answer for a position.
struct HintProvider {
    std::string (*position)() = nullptr;
    HintAnswer (*solve)(const std::string& position, int budgetMs, const std::atomic<bool>& cancel,
                        const std::function<void(const HintAnswer&)>& better) = nullptr;
    HintView (*view)(const std::string& position, const HintAnswer& answer) = nullptr;
};
void setHintProvider(const HintProvider& provider);
// Whether the game gave one (its position and view).
bool hintsAvailable();
const HintProvider& hintProvider();

// The view of a hint that is still being worked out.
HintView thinkingView();

// Paints a view over a frame of 640 x 400 pixels of 0xRRGGBB.
void drawHint(std::vector<std::uint32_t>& frame, const HintView& view);
