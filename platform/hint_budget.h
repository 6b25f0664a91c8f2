// The hint's budget as a command line gives it: one rule for the runner's
// --hint-budget and nemotas-solve's --hint-budget and --hint-memory.
#pragma once
#include <optional>
#include <string>

namespace hintbudget {

// What an option takes: a whole number of `unit` from `least` to `most`.
struct Range {
    const char* option;
    const char* unit;
    long long least;
    long long most;
};

// Real time of a hint: a millisecond at least (a hint of no time could only
// ever say "none"), an hour at most.
inline constexpr Range MILLISECONDS{"--hint-budget", "milliseconds", 1, 3'600'000};
// Memory of a hint's searches: a megabyte at least, 16 GB at most.
inline constexpr Range MEGABYTES{"--hint-memory", "megabytes", 1, 16'384};

// The number `value` holds, when it is one within the range; else nothing,
// with a message in `refusal` that names the option and the range.
std::optional<int> parse(const std::string& value, const Range& range, std::string& refusal);

}  // namespace hintbudget
