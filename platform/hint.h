// A hint for the position in play, as the platform carries it: the game
// works it out (it knows the board and the solver), a host asks for it on a
// key of its own, works it out where the game never waits for it, and shows
// it over the picture, never in the old machine's planes: no game state,
// tone or file changes for it.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A rectangle of the 640 x 400 screen: corner and size.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool meets(const ScreenRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool onScreen() const;
};

// The strip of the screen where the host writes its lines over the picture
// (the hint's, and any other feature's): a free place of the game's screen,
// which the game names at its start; by default the right-hand panel's gap
// between the move count and the score table.
void setHostLineArea(const ScreenRect& area);
const ScreenRect& hostLineArea();

// What an answer says of the position's future: nothing yet, a clear
// exists (one was found), or none exists (proved).
enum class Outlook { Open, Clear, DeadEnd };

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
    Outlook outlook = Outlook::Open;
};

// A hint for one position, as the game hands it to a host that asks: the
// position is taken then, as a value, and everything of the hint is about
// it. A host works it out where the game never waits for it (a thread, the
// page's worker) and shows what the task says of each answer. Answers travel
// as the game's hint text, between threads and from the page's worker.
class HintTask {
public:
    virtual ~HintTask() = default;
    // The position as text, for a worker of another program (the page's).
    virtual std::string position() const = 0;
    // Whether this program works hints out itself.
    virtual bool solvesHere() const = 0;
    // Works the hint out, on any thread: each better answer to `better`
    // before the last, which it returns; it ends soon after `cancel` is set.
    virtual std::string solve(int budgetMs, const std::atomic<bool>& cancel,
                              const std::function<void(const std::string&)>& better) const = 0;
    // The dead-end watch, on any thread: the same search looking only for a
    // proof that no clear exists, which ends at the first clear it finds, a
    // proof, the budget or `cancel`; its answer as solve's.
    virtual std::string watch(int budgetMs, const std::atomic<bool>& cancel) const = 0;
    // What the picture shows of an answer over this position (on the game's
    // thread, answer after answer).
    virtual HintView view(const std::string& answer) = 0;
    // The answer as the runner's hint:FILE holds it.
    virtual std::string report(const std::string& answer) = 0;
};
// The game hands over how it makes a task for the position now; none until then.
using HintTaskMaker = std::unique_ptr<HintTask> (*)();
void setHintTasks(HintTaskMaker make);
// A task for the position now, or nullptr where the game gave none.
std::unique_ptr<HintTask> makeHintTask();
bool hintsGiven();

// The view of a hint that is still being worked out.
HintView thinkingView();

// Where each part of a view goes: the frame around the piece, the arrow of
// its move, the label of the presses that take it (w 0: none) and the
// rows of the line (in the host's line area). They never meet, and all stay
// on the screen, for a move a piece can make.
struct HintLayout {
    ScreenRect frame, arrow, label;
    std::vector<ScreenRect> lineRows;
    std::vector<std::string> lineTexts;
};
HintLayout layOutHint(const HintView& view);

// Paints a view over a frame of 640 x 400 pixels of 0xRRGGBB.
void drawHint(std::vector<std::uint32_t>& frame, const HintView& view);
// A line of the game or a host for the player (what an undo did, the
// board's code) in the hint's letters, in the rows of the host's line area,
// cut at blanks; a word longer than a row goes on in the next, and rows the
// area has no room for go on below it: the whole line shows.
std::vector<ScreenRect> noteRows(const std::string& line, std::vector<std::string>* texts = nullptr);
void drawNote(std::vector<std::uint32_t>& frame, const std::string& line);
