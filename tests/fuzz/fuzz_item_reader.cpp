// Fuzz target: the item reader over any bytes, in any order of item kinds.
// Every read either fails at the end of the file or uses up at least one
// byte; a failed read leaves its target as it was.
#include "files/formats/item_reader.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the kinds of the reads, two bits a read, in turn.
    const std::uint8_t kinds = data[0];
    ItemSource s;
    s.bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (int n = 0; !s.atEnd(); ++n) {
        const std::size_t before = s.pos;
        const int kind = kinds >> (2 * (n % 4)) & 3;
        bool ok = false;
        if (kind == 0) {
            std::string text = "unchanged";
            ok = readTextItem(s, text);
            FUZZ_CHECK(ok || text == "unchanged", "a failed text read leaves the target");
            FUZZ_CHECK(!ok || text.size() <= s.pos - before, "a text no longer than what was used up");
        } else if (kind == 1 || kind == 3) {
            double value = 12345;
            ok = readNumberItem(s, value);
            FUZZ_CHECK(ok || value == 12345, "a failed number read leaves the target");
            FUZZ_CHECK(!std::isnan(value), "a number is never NaN");
        } else {
            short value = 777;
            ok = readNumberItem16(s, value);
            FUZZ_CHECK(ok || value == 777, "a failed 16-bit read leaves the target");
        }
        FUZZ_CHECK(s.pos <= s.bytes.size(), "the read position stays inside the file");
        if (ok) FUZZ_CHECK(s.pos > before, "a successful read uses up a byte at least");
        else FUZZ_CHECK(s.atEnd() || s.pos > before, "a read fails only at the end or after using up its item");
    }
    return 0;
}
