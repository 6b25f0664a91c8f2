// What the solver's benches share (see bench_support.h).
#include "tools/solver/bench_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace bench {

// Accepts bare digits only, so a sign, a space or empty text gives no value. The limit of nine
// digits keeps the result at 999999999 or less, which fits a 32-bit long, so stol cannot throw and
// callers may narrow to int.
std::optional<long> wholeNumber(const std::string& n) {
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stol(n);
}

// Sorts its own copy. An even count yields the upper of the two middle values: {4, 1, 3, 2} gives
// 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Arguments::next() {
    if (++i_ >= argc_) return false;
    arg_ = argv_[i_];
    return true;
}

// Steps past the value so that next() does not take it for an option; arg_ still holds the option,
// which fail() names.
std::string Arguments::value() {
    if (i_ + 1 >= argc_) fail("needs a value");
    return argv_[++i_];
}

long Arguments::number(long least) {
    const auto n = wholeNumber(value());
    if (!n || *n < least) fail("needs a whole number, " + std::to_string(least) + " or more");
    return *n;
}

// An empty item between commas, as in "1,,2", ends the program, while "1,2," reads as 1 and 2.
std::vector<std::uint64_t> Arguments::seeds() {
    std::vector<std::uint64_t> out;
    std::stringstream list(value());
    for (std::string s; std::getline(list, s, ',');) {
        const auto n = wholeNumber(s);
        if (!n) fail("needs whole numbers separated by commas");
        out.push_back(static_cast<std::uint64_t>(*n));
    }
    return out;
}

void Arguments::fail(const std::string& what) const {
    std::cerr << program_ << ": " << arg_ << " " << what << "\n";
    std::exit(2);
}

void Arguments::unknown() const {
    std::cerr << program_ << ": unknown argument " << arg_ << " (try --help)\n";
    std::exit(2);
}

// On false nothing has been consumed, so the caller can still try the argument itself.
bool takeCommonOption(Arguments& args, CommonOptions& options) {
    const std::string& arg = args.arg();
    if (arg == "--stages") options.stageFile = args.value();
    else if (arg == "--seeds") options.seeds = args.seeds();
    else if (arg == "--boards") options.boards = static_cast<int>(args.number(0));
    else if (arg == "--budget") options.budget.milliseconds = static_cast<int>(args.number(1));
    else if (arg == "--memory") options.budget.megabytes = static_cast<int>(args.number(1));
    else if (arg == "--lines") options.lines = true;
    else return false;
    return true;
}

StageTable readStages(const char* program, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const StageFileRead read = readStageFile(bytes.str());
    // A file that did not open also leaves the bytes empty.
    if (bytes.str().empty() || !read.complete()) {
        std::cerr << program << ": " << file << ": cannot be read as a stage file\n";
        std::exit(2);
    }
    return read.table;
}

}  // namespace bench
