// The hint's budget on a command line: a whole number within its range.
#include "platform/hint_budget.h"

#include "platform/key_script.h"

namespace hintbudget {

std::optional<int> parse(const std::string& value, const Range& range, std::string& refusal) {
    long long n = 0;
    if (keyscript::parseCount(value, n) && n >= range.least && n <= range.most) return static_cast<int>(n);
    refusal = std::string(range.option) + " needs a number of " + range.unit + " from " + std::to_string(range.least) +
              " to " + std::to_string(range.most) + ", not '" + value + "'";
    return std::nullopt;
}

}  // namespace hintbudget
