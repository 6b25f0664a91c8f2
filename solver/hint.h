// A hint from any position: a clear found at once by a fast search, then
// improved towards the proved fewest moves while the budget lasts.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "solver/position.h"

namespace solver {

enum class HintKind {
    Fewest,      // the fewest moves to a clear, proved
    Found,       // a clear, not proved fewest
    Unsolvable,  // proved: no clear exists from here
    None,        // nothing found within the budget
};

// "fewest", "found", "unsolvable" or "none".
const char* hintKindText(HintKind kind);

struct HintBudget {
    // Real time from the call. At 0 only what needs no search is answered:
    // a board the tables prove unsolvable, or one already cleared.
    int milliseconds = 1000;
    // Memory for the searches' tables and states, in megabytes of 2^20 bytes.
    int megabytes = 100;
    // Threads of the optimal search and of the pair tables; the fast search runs on one.
    int threads = 1;
};

struct Hint {
    HintKind kind = HintKind::None;
    // Fewest and Found: the moves of the clear in `keys`, and the fewest
    // moves any clear can have as far as proved (equal for Fewest).
    int moves = -1;
    int lowerBound = -1;
    // Fewest and Found: the clear as the game logs it (' ', '\r', 'H', 'P',
    // 'M', 'K'), starting with the selection keys from the selected piece.
    std::string keys;
    std::string reason;       // Unsolvable: why
    double seconds = 0;       // from the call until this answer was known
    bool fromCache = false;   // answered from the clear of an earlier hint
};

// Each better answer, on the hint's own thread: a shorter clear, a higher
// lower bound, or a proof. The search waits for it: keep it short (copy the
// answer, wake the game).
using HintCallback = std::function<void(const Hint&)>;

// The clears of the last few hints, position by position: a position on one
// of them (the player followed the hint) is answered at once with the rest
// of that clear and the same kind. Any thread may use it.
class HintCache {
public:
    explicit HintCache(std::size_t clears = 4);
    ~HintCache();
    HintCache(const HintCache&) = delete;
    HintCache& operator=(const HintCache&) = delete;
    // The answer for a position on a clear kept; false when there is none.
    bool find(const Position& position, Hint& hint) const;
    // Keeps the answer for the position: a clear (its every position) or a
    // proof that there is none; none is not kept. The newest answer is
    // found first; past the capacity the oldest goes.
    void remember(const Position& position, const Hint& hint);
    void clear();

private:
    struct Step;
    struct Clear;
    static bool answerFrom(const Clear& clear, const Position& position, Hint& hint);
    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::vector<Clear> clears_;  // the newest last
};

// A hint for the position within the budget: the best answer known when the
// budget ends, `cancel` is set (by any thread), or a proof is found; each
// better answer on the way goes to onBetter. With a cache, a position on a
// kept clear is answered from it at once (and a clear not proved fewest is
// improved on for the rest of the budget), and the answer is kept in it.
Hint hint(const Position& position, const HintBudget& budget = {}, const std::atomic<bool>* cancel = nullptr,
          const HintCallback& onBetter = {}, HintCache* cache = nullptr);

// The dead-end watch: the same search, looking only for a proof that no
// clear exists from the position, so it ends at the first clear it finds.
// Unsolvable: proved; Found or Fewest: a clear exists; None: not decided
// within the budget. With a cache, as hint() uses it.
Hint watch(const Position& position, const HintBudget& budget = {}, const std::atomic<bool>* cancel = nullptr,
           HintCache* cache = nullptr);

}  // namespace solver
