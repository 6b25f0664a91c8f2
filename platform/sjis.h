// Shift-JIS: the game's text encoding, and the one converter from the UTF-8 of the sources.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// True for a byte that opens a two-byte character (0x81..0x9F, 0xE0..0xFC).
bool isSjisLead(std::uint8_t byte);

// Two-byte Shift-JIS character to its JIS X 0208 code (row << 8 | cell) and back.
std::uint16_t sjisToJis(std::uint8_t lead, std::uint8_t trail);
std::uint16_t jisToSjis(std::uint16_t jis);  // high byte lead, low byte trail
// True for a code of JIS X 0208's rows and cells, 0x21..0x7E each.
bool isJisX0208(std::uint16_t jis);

// UTF-8 text of the sources to Shift-JIS bytes. ASCII passes unchanged,
// U+FF61..U+FF9F become the half-width katakana bytes 0xA1..0xDF, everything
// else goes through the JIS X 0208 table. Throws std::invalid_argument for a
// character that has no Shift-JIS form or for malformed UTF-8.
std::string utf8ToSjis(std::string_view utf8);

// Shift-JIS bytes to UTF-8, for the runner's text output and for messages on
// standard error. Bytes that are not valid Shift-JIS become U+FFFD.
std::string sjisToUtf8(std::string_view sjis);

// Every half-width character (ASCII 32..126, half-width katakana) becomes its
// two-byte full-width form: blank -> "　", digits -> "０".."９", "-" -> "－",
// "." -> "．"; two-byte characters pass unchanged.
std::string toFullWidth(std::string_view sjis);
