// nemotas-page-glyphs SOURCE LATER [--utf8 FILE...] [--sjis FILE...]: splits the
// character generator for the page (see platform/hosts/host_browser_font.h).
// The two-byte characters of the --utf8 files (the game's sources) and the
// --sjis files (the shipped stage files), with the non-kanji rows 0x21..0x28
// whole, keep their glyphs in the program: SOURCE, a C++ source of the
// tables. The other glyphs go to LATER, gzip-compressed, in the order of
// PAGE_LATER_GLYPHS, for the page to fetch after the first frame.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/font_tables.h"
#include "platform/sjis.h"
#include "platform/whole_file.h"

namespace {

constexpr int WHOLE_ROWS_LAST = 0x28;  // the rows before the kanji: signs, digits, letters, kana, box lines

// The JIS X 0208 codes of the two-byte characters of Shift-JIS bytes.
void sjisCodes(const std::string& bytes, std::set<std::uint16_t>& codes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        if (!isSjisLead(lead)) continue;
        const std::uint16_t jis = sjisToJis(lead, static_cast<std::uint8_t>(bytes[i + 1]));
        if (jisIndex(jis) >= 0) codes.insert(jis);
        ++i;
    }
}

// The same of UTF-8 text: every character that has a two-byte Shift-JIS form.
void utf8Codes(const std::string& text, std::set<std::uint16_t>& codes) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (length > 1 && i + length <= text.size()) {
            try {
                sjisCodes(utf8ToSjis(text.substr(i, length)), codes);
            } catch (const std::invalid_argument&) {
                // No Shift-JIS form: no glyph to keep.
            }
        }
        i += length;
    }
}

std::string bytesOf(const std::uint8_t* data, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(data[i]);
    return out;
}

std::string gzipped(const std::string& bytes) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (done != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: nemotas-page-glyphs SOURCE LATER [--utf8 FILE...] [--sjis FILE...]\n", stderr);
        return 2;
    }
    std::set<std::uint16_t> kept;
    for (int row = 0x21; row <= WHOLE_ROWS_LAST; ++row)
        for (int cell = 0x21; cell <= 0x7E; ++cell) kept.insert(static_cast<std::uint16_t>(row << 8 | cell));
    bool utf8 = true;
    for (int a = 3; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--utf8" || arg == "--sjis") {
            utf8 = arg == "--utf8";
            continue;
        }
        std::string bytes, reason;
        if (readWholeFile(arg, bytes, 16 << 20, reason) != WholeRead::Read) {
            std::fprintf(stderr, "nemotas-page-glyphs: cannot read %s: %s\n", arg.c_str(), reason.c_str());
            return 1;
        }
        utf8 ? utf8Codes(bytes, kept) : sjisCodes(bytes, kept);
    }
    // The program's glyphs first (0 the blank one), then the later ones, each distinct glyph once.
    std::map<std::uint16_t, std::uint16_t> resident{{0, 0}}, later;  // old glyph number -> new
    for (const std::uint16_t jis : kept) {
        const std::uint16_t glyph = FULL_GLYPH_INDEX[jisIndex(jis)];
        if (!resident.count(glyph)) resident.emplace(glyph, static_cast<std::uint16_t>(resident.size()));
    }
    std::vector<std::uint16_t> index(JIS_ROWS * JIS_CELLS);
    std::string laterBytes;
    for (int i = 0; i < JIS_ROWS * JIS_CELLS; ++i) {
        const std::uint16_t glyph = FULL_GLYPH_INDEX[i];
        if (auto r = resident.find(glyph); r != resident.end()) {
            index[i] = r->second;
            continue;
        }
        auto l = later.find(glyph);
        if (l == later.end()) {
            l = later.emplace(glyph, static_cast<std::uint16_t>(later.size())).first;
            laterBytes.append(reinterpret_cast<const char*>(FULL_GLYPHS[glyph]), FULL_GLYPH_BYTES);
        }
        index[i] = static_cast<std::uint16_t>(resident.size() + l->second);
    }
    std::vector<const std::uint8_t*> residentGlyphs(resident.size());
    for (const auto& [old, now] : resident) residentGlyphs[now] = FULL_GLYPHS[old];

    std::string out =
        "// Made by nemotas-page-glyphs (tools/web/page_glyphs.cpp) from the game's glyph tables.\n"
        "#include \"platform/hosts/host_browser_font.h\"\n\n"
        "const std::uint16_t PAGE_GLYPH_INDEX[JIS_ROWS * JIS_CELLS] = {\n";
    for (int i = 0; i < JIS_ROWS * JIS_CELLS; ++i) out += std::to_string(index[i]) + (i % 32 == 31 ? ",\n" : ",");
    out += "};\n\nconst std::uint8_t PAGE_RESIDENT_GLYPHS[][FULL_GLYPH_BYTES] = {\n";
    for (const std::uint8_t* g : residentGlyphs) out += "{" + bytesOf(g, FULL_GLYPH_BYTES) + "},\n";
    out += "};\nconst std::size_t PAGE_RESIDENT_COUNT = " + std::to_string(resident.size()) + ";\n\n";
    out += "std::uint8_t PAGE_LATER_GLYPHS[" + std::to_string(std::max<std::size_t>(later.size(), 1)) +
           "][FULL_GLYPH_BYTES];\nconst std::size_t PAGE_LATER_COUNT = " + std::to_string(later.size()) + ";\n";
    std::string reason;
    if (!writeWholeFile(argv[1], out, reason) || !writeWholeFile(argv[2], gzipped(laterBytes), reason)) {
        std::fprintf(stderr, "nemotas-page-glyphs: cannot write: %s\n", reason.c_str());
        return 1;
    }
    std::printf("nemotas-page-glyphs: %zu glyphs in the program, %zu later\n", resident.size(), later.size());
    return 0;
}
