// What the solver's benches share: reading their command lines (an option's
// value, whole numbers, a list of seeds), the stage file, and the median.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/formats/stage_format.h"
#include "solver/hint.h"

namespace bench {

// A whole number of at most nine digits, nothing else.
std::optional<long> wholeNumber(const std::string& n);

double median(std::vector<double> v);

// The arguments one by one; a bad value ends the program with status 2 and
// a message that names the program and the option.
class Arguments {
public:
    Arguments(const char* program, int argc, char** argv) : program_(program), argc_(argc), argv_(argv) {}
    // The next argument, false after the last.
    bool next();
    const std::string& arg() const { return arg_; }
    std::string value();
    long number(long least);
    // S,S,...
    std::vector<std::uint64_t> seeds();
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void unknown() const;

private:
    const char* program_;
    int argc_;
    char** argv_;
    int i_ = 0;
    std::string arg_;
};

// What both benches take: the stage file, the random boards' seeds and count,
// the hint's time and memory, and whether to print a line for each position.
struct CommonOptions {
    std::string stageFile;
    std::vector<std::uint64_t> seeds{1, 4242};
    int boards = 100;
    solver::HintBudget budget;
    bool lines = false;
};

// Takes the argument in hand when it is one of the common options (--stages,
// --seeds, --boards, --budget, --memory, --lines): true when it was.
bool takeCommonOption(Arguments& args, CommonOptions& options);

// The stages of a stage file; the program ends with status 2 when the file
// cannot be read as one.
StageTable readStages(const char* program, const std::string& file);

}  // namespace bench
