// The JIS X 0208 <-> Unicode tables behind sjis.h, generated at build time by
// tools/font/sjistable from the C library's character set converters.
#pragma once
#include <cstddef>
#include <cstdint>

// Unicode of every JIS X 0208 code, ((row - 0x21) * 94 + cell - 0x21); 0 where
// the code has no character. Where Unicode has two forms of one JIS character
// the full-width form is given (U+FF0D for 0x215D, U+FF5E for 0x2141, ...).
extern const char32_t JIS_TO_UNICODE[94 * 94];

// Every Unicode character with a JIS X 0208 form, sorted by Unicode. Both
// forms of a doubly-coded character are present and name the same JIS code.
struct UnicodeJis {
    char32_t unicode;
    std::uint16_t jis;
};
extern const UnicodeJis UNICODE_TO_JIS[];
extern const std::size_t UNICODE_TO_JIS_COUNT;
