// Local times of day for the hosts' clocks. The wall clock itself is read by
// platform/local_clock_posix.cpp or platform/local_clock_win32.cpp.
#include "platform/local_time.h"

#include <cstdio>

// Years are counted from March, so a leap day falls at the end of its year and January and
// February belong to the year before. 1970-01-01 becomes year 1969, day 306, which sums to 719468
// and gives 0.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool parseClock(const std::string& s, std::int64_t& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char t = 0;
    // The length test refuses trailing text, which sscanf would silently ignore.
    if (s.size() != 19 || std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &t, &h, &mi, &se) != 7 ||
        t != 'T')
        return false;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) return false;
    out = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
    return true;
}
