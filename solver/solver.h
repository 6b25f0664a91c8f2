// The stage solver: fewest moves to clear a stage, and the keys the game would log.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/stage_layout.h"

namespace solver {

// The lower bound that guides the search.
enum class Bound {
    Colours,  // per colour: the fewest moves of that colour alone
    Pairs,    // per pair of colours, the best of the 15 ways to split six colours into three pairs
    Automatic,  // the colour tables first; the pair tables when that search runs long
};

struct Options {
    // Distinct states kept before the search gives up: an 8-byte slot of a
    // table and an entry of an open list. The table doubles when it passes
    // its fill (7/8 once it is large), but not when the cap fits in it: the
    // default fills 2^26 slots to 7/8 and never doubles them. The last
    // doubling, at about 29 million states, needs most memory, about 1 GB.
    std::uint64_t maxStates = 58'000'000;
    // A table for this many states from the start (0: a small one that
    // grows): a search that will be long is spared the rounds of growing,
    // and the memory of the table it would grow from.
    std::uint64_t firstStates = 0;
    // Seconds of search before it gives up; 0 for no limit.
    double secondsLimit = 0;
    Bound bound = Bound::Automatic;
    // With the automatic bound: states expanded under the colour tables before
    // the search starts again under the pair tables.
    std::uint64_t pairsAfter = 300'000;
    // States expanded before the search gives up (0: no limit); with the
    // automatic bound, under the pair tables.
    std::uint64_t maxExpanded = 0;
    // Threads of the search (0: one for each of the machine's cores). The
    // automatic bound's first search, under the colour tables, runs on one.
    int threads = 0;
    // Set by another thread to stop the search: it gives up, "cancelled".
    const std::atomic<bool>* cancel = nullptr;
    // A clear of this many moves is known (0: none): the search looks only
    // for fewer moves, and Unsolvable then says that there are none fewer.
    int shorterThan = 0;
    // Called on a searching thread each time the search's bound rises: no
    // clear has fewer moves than that.
    std::function<void(int)> onBound;
};

enum class Outcome { Solved, Unsolvable, GaveUp };

struct Result {
    Outcome outcome = Outcome::GaveUp;
    std::string reason;            // why a stage cannot be cleared, or why the search stopped
    bool searched = false;         // false when the verdict needed no search
    int moves = -1;                // fewest moves, when solved
    int startBound = -1;           // the distance tables' lower bound at the start
    int lowerBound = -1;           // proved: no clear has fewer moves (the search's last bound)
    std::string keys;              // one optimal clear as the game logs it: ' ', '\r', 'H', 'P', 'M', 'K'
    std::uint64_t statesStored = 0;    // distinct states generated
    std::uint64_t statesExpanded = 0;  // states whose moves were tried
    bool pairTables = false;           // the pair tables were built and guided the final search
    double tableSeconds = 0;           // of seconds: building the distance tables
    double seconds = 0;
};

// A* over the positions of all twelve pieces (the two pieces of a colour are
// interchangeable), guided by a per-colour distance table that is exact for
// a colour moving on its own among walls and obstacles while any other piece
// may or may not hold its partner back; the tables never overestimate, so the
// first clear found is optimal.
Result solve(const StageCodes& codes, const Options& options = {});

// The same from any position: a board with its goals and pieces (pieces keep
// their index, as in the game) and the piece the character stands on. The
// keys start with the selection keys from that piece.
Result solve(const StageLayout& layout, Selection selected, const Options& options = {});

// A position made ready for more than one search: its moves and colour
// tables are worked out once, the pair tables when asked for. One thread
// at a time uses it; the searches it starts may run on more.
class Prepared {
public:
    Prepared(const StageLayout& layout, Selection selected);
    ~Prepared();
    Prepared(Prepared&&) noexcept;
    Prepared& operator=(Prepared&&) noexcept;

    // Why no clear exists, found by the tables without a search; empty when
    // a clear may exist.
    const std::string& fault() const;
    // The lower bound of the best tables built at the start (-1 with a fault).
    int startBound() const;
    // The pair tables (pairTableBytes(), about 15 to 30 MB), built on
    // `threads` threads; they may find a fault the colour tables did not.
    // False when `cancel` was set or `secondsLimit` passed (0: no limit)
    // before they were done: none are kept.
    bool addPairTables(int threads, const std::atomic<bool>* cancel = nullptr, double secondsLimit = 0);
    std::uint64_t pairTableBytes() const;
    bool hasPairTables() const;

    // A* as solve() below does it, over the tables already built: with the
    // automatic bound, the pair tables are used at once when built.
    Result solve(const Options& options);

    // A fast clear, not proved fewest: a beam search that keeps the `width`
    // states of each depth that the best tables built put nearest a clear.
    // It ends with no clear when it comes to nothing but dead ends, when
    // its lowest bound has not fallen for 30 depths (it has lost its way; a
    // wider beam may not), past `maxStates` states kept, and, stopped, at
    // `cancel` or after `secondsLimit` (0: no limit). With `fewerThan` it
    // keeps only the states from which the tables allow a clear of fewer
    // moves than that, and so finds none longer.
    struct Beam {
        int moves = -1;    // -1: no clear found
        std::string keys;  // as Result::keys
        bool stopped = false;  // cancelled or out of time before an end
        std::uint64_t statesKept = 0;
    };
    Beam beam(int width, const std::atomic<bool>* cancel = nullptr, double secondsLimit = 0,
              std::uint64_t maxStates = 20'000'000, int fewerThan = 0) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// The most states a search may keep, by Options::maxStates with
// Options::firstStates the same, when its table and its lists of open states
// have `bytes` of memory; 0 when not even a small table fits.
std::uint64_t statesWithin(std::uint64_t bytes);

// The colours with goals that cannot reach them while every other piece
// stays on its start cell: the stage forces them to wait for the others.
std::vector<int> interlockedColours(const StageCodes& codes);

// "solved", "unsolvable" or "gave up".
const char* outcomeText(Outcome outcome);

}  // namespace solver
