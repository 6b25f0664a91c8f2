// Numbers as the old machine writes them.
#include "rules/number_text.h"

#include <cmath>
#include <cstdio>

std::string decimalText(double n) {
    char buf[64];
    if (n == std::floor(n) && std::fabs(n) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", std::fabs(n));
    else std::snprintf(buf, sizeof buf, "%.15g", std::fabs(n));
    return std::string(n < 0 ? "-" : " ") + buf;
}
