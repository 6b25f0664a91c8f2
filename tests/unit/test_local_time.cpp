// The hosts' clock texts: --clock and the page's ?clock= take the same form.
#include <gtest/gtest.h>

#include "platform/local_time.h"

namespace {

TEST(LocalTime, ParseClockReadsOnlyTheFullForm) {
    // The seconds count from 1970 with the written time taken as it stands, without a time zone:
    // the start of 2000 is 946684800 on every machine. The refused texts have a blank for the T, a
    // month 13, an hour 24, no seconds, or nothing at all.
    struct Case {
        const char* text;
        bool ok;
        std::int64_t seconds;
    } cases[] = {
        {"2000-01-01T00:00:00", true, 946684800},
        {"1970-01-01T00:00:01", true, 1},
        {"2024-02-29T23:59:59", true, 1709251199},
        {"2026-12-20T10:00:00", true, 1797760800},
        {"2026-12-20 10:00:00", false, 0},
        {"2026-13-01T00:00:00", false, 0},
        {"2026-12-20T24:00:00", false, 0},
        {"2026-12-20T10:00", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t out = -1;
        EXPECT_EQ(parseClock(c.text, out), c.ok) << c.text;
        // After a refusal only the returned flag is checked; what out then holds is left open.
        if (c.ok) {
            EXPECT_EQ(out, c.seconds) << c.text;
        }
    }
}

}  // namespace
