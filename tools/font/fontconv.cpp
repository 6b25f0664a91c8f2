// fontconv: turns the Shinonome PCF bitmap fonts into the C++ glyph tables of
// platform/font_tables.h, so the game carries its character generator inside.
//
//   fontconv <half-width.pcf[.gz]> <full-width.pcf[.gz]> <output.cpp>
//
// The half-width font must be encoded in JIS X 0201 and at most 8 dots wide, the
// full-width one in JIS X 0208 and at most 16 dots wide; both at most 16 dots high.
// Each glyph is placed in its cell the way the X server would draw it on a text
// line: the font's baseline sits FONT_ASCENT rows below the top of the cell (the
// font's ascent + descent rows are centred when they are fewer than 16), and the
// glyph's own ascent and left bearing position its bitmap against that baseline
// and the cell's left edge. Pixels that would fall outside the cell are an error,
// not silently cut: a font that does not fit is the wrong font.
#include "tools/font/generated_output.h"
#include <zlib.h>

#include "platform/font_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int CELL_HEIGHT = 16;

// PCF table types and format bits (X11 PCF file format).
constexpr std::uint32_t PCF_PROPERTIES = 1u << 0;
constexpr std::uint32_t PCF_ACCELERATORS = 1u << 1;
constexpr std::uint32_t PCF_METRICS = 1u << 2;
constexpr std::uint32_t PCF_BITMAPS = 1u << 3;
constexpr std::uint32_t PCF_BDF_ENCODINGS = 1u << 5;
constexpr std::uint32_t PCF_BDF_ACCELERATORS = 1u << 8;

constexpr std::uint32_t PCF_FORMAT_MASK = 0xFFFFFF00u;
constexpr std::uint32_t PCF_DEFAULT_FORMAT = 0x00000000u;
constexpr std::uint32_t PCF_ACCEL_W_INKBOUNDS = 0x00000100u;
constexpr std::uint32_t PCF_COMPRESSED_METRICS = 0x00000100u;
constexpr std::uint32_t PCF_GLYPH_PAD_MASK = 3u;
constexpr std::uint32_t PCF_BYTE_MASK = 1u << 2;  // set: most significant byte first
constexpr std::uint32_t PCF_BIT_MASK = 1u << 3;   // set: most significant bit first
constexpr std::uint32_t PCF_SCAN_UNIT_SHIFT = 4;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// The whole file, decompressed when it is gzip'ed (gzread passes plain files through).
std::vector<std::uint8_t> readFile(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) fail("cannot open " + path);
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 65536> buffer{};
    for (;;) {
        int n = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            int code = 0;
            std::string message = gzerror(file, &code);
            gzclose(file);
            fail("cannot read " + path + ": " + message);
        }
        if (n == 0) break;
        data.insert(data.end(), buffer.begin(), buffer.begin() + n);
    }
    gzclose(file);
    return data;
}

// Bounds-checked reader of one table; the byte order is the table's own.
class TableReader {
public:
    TableReader(const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t size,
                const std::string& name)
        : file_(file), begin_(offset), end_(offset), pos_(offset), name_(name) {
        if (offset > file.size()) fail(name + ": table beyond end of file");
        // Writers round the recorded size of the last table up; reads stay bounded by the file.
        end_ = offset + std::min(size, file.size() - offset);
        format_ = u32(false);
        bigEndian_ = (format_ & PCF_BYTE_MASK) != 0;
    }
    std::uint32_t format() const { return format_; }
    std::size_t pos() const { return pos_; }
    void seek(std::size_t relative) {
        if (relative > end_ - begin_) fail(name_ + ": offset beyond table");
        pos_ = begin_ + relative;
    }
    std::uint8_t u8() {
        need(1);
        return file_[pos_++];
    }
    std::uint16_t u16() {
        need(2);
        std::uint16_t a = file_[pos_], b = file_[pos_ + 1];
        pos_ += 2;
        return static_cast<std::uint16_t>(bigEndian_ ? (a << 8 | b) : (b << 8 | a));
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() { return u32(bigEndian_); }
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    const std::uint8_t* bytes(std::size_t n) {
        need(n);
        const std::uint8_t* p = file_.data() + pos_;
        pos_ += n;
        return p;
    }

private:
    void need(std::size_t n) const {
        if (n > end_ - pos_) fail(name_ + ": table truncated");
    }
    std::uint32_t u32(bool bigEndian) {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t byte = file_[pos_ + static_cast<std::size_t>(i)];
            v |= bigEndian ? byte << (8 * (3 - i)) : byte << (8 * i);
        }
        pos_ += 4;
        return v;
    }
    const std::vector<std::uint8_t>& file_;
    std::size_t begin_, end_, pos_;
    std::string name_;
    std::uint32_t format_ = 0;
    bool bigEndian_ = false;
};

struct Metrics {
    int leftBearing = 0, rightBearing = 0, width = 0, ascent = 0, descent = 0;
};

struct PcfFont {
    std::string path;
    std::map<std::string, std::string> stringProperties;
    std::map<std::string, std::int32_t> numberProperties;
    std::optional<int> fontAscent, fontDescent;
    std::vector<Metrics> metrics;
    // Per glyph: rows top to bottom, each row's pixels leftmost first.
    std::vector<std::vector<std::vector<bool>>> bitmaps;
    std::map<std::uint16_t, std::size_t> glyphOfCode;  // byte1 << 8 | byte2 -> glyph
};

struct TableEntry {
    std::uint32_t type, format, size, offset;
};

void readProperties(PcfFont& font, const std::vector<std::uint8_t>& file, const TableEntry& t) {
    TableReader r(file, t.offset, t.size, font.path + " properties");
    if ((r.format() & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT) fail(font.path + ": unknown properties format");
    std::int32_t count = r.s32();
    if (count < 0 || count > 100000) fail(font.path + ": bad property count");
    struct Raw {
        std::int32_t name;
        bool isString;
        std::int32_t value;
    };
    std::vector<Raw> raw;
    for (std::int32_t i = 0; i < count; ++i) {
        Raw p{};
        p.name = r.s32();
        p.isString = r.u8() != 0;
        p.value = r.s32();
        raw.push_back(p);
    }
    if (count & 3) r.bytes(static_cast<std::size_t>(4 - (count & 3)));
    std::int32_t stringSize = r.s32();
    if (stringSize < 0) fail(font.path + ": bad property strings");
    const std::uint8_t* strings = r.bytes(static_cast<std::size_t>(stringSize));
    auto stringAt = [&](std::int32_t offset) {
        if (offset < 0 || offset >= stringSize) fail(font.path + ": property string beyond table");
        std::string s;
        for (std::int32_t i = offset; i < stringSize && strings[i]; ++i) s += static_cast<char>(strings[i]);
        return s;
    };
    for (const Raw& p : raw) {
        std::string name = stringAt(p.name);
        if (p.isString)
            font.stringProperties[name] = stringAt(p.value);
        else
            font.numberProperties[name] = p.value;
    }
}

void readAccelerators(PcfFont& font, const std::vector<std::uint8_t>& file, const TableEntry& t) {
    TableReader r(file, t.offset, t.size, font.path + " accelerators");
    std::uint32_t kind = r.format() & PCF_FORMAT_MASK;
    if (kind != PCF_DEFAULT_FORMAT && kind != PCF_ACCEL_W_INKBOUNDS) return;
    r.bytes(8);  // noOverlap, constantMetrics, terminalFont, constantWidth, inkInside, inkMetrics, drawDirection, padding
    font.fontAscent = r.s32();
    font.fontDescent = r.s32();
}

void readMetrics(PcfFont& font, const std::vector<std::uint8_t>& file, const TableEntry& t) {
    TableReader r(file, t.offset, t.size, font.path + " metrics");
    std::uint32_t kind = r.format() & PCF_FORMAT_MASK;
    if (kind == PCF_COMPRESSED_METRICS) {
        int count = r.u16();
        for (int i = 0; i < count; ++i) {
            Metrics m;
            m.leftBearing = r.u8() - 0x80;
            m.rightBearing = r.u8() - 0x80;
            m.width = r.u8() - 0x80;
            m.ascent = r.u8() - 0x80;
            m.descent = r.u8() - 0x80;
            font.metrics.push_back(m);
        }
    } else if (kind == PCF_DEFAULT_FORMAT) {
        std::int32_t count = r.s32();
        if (count < 0) fail(font.path + ": bad metrics count");
        for (std::int32_t i = 0; i < count; ++i) {
            Metrics m;
            m.leftBearing = r.s16();
            m.rightBearing = r.s16();
            m.width = r.s16();
            m.ascent = r.s16();
            m.descent = r.s16();
            r.u16();  // attributes
            font.metrics.push_back(m);
        }
    } else {
        fail(font.path + ": unknown metrics format");
    }
}

void readBitmaps(PcfFont& font, const std::vector<std::uint8_t>& file, const TableEntry& t) {
    TableReader r(file, t.offset, t.size, font.path + " bitmaps");
    std::uint32_t format = r.format();
    if ((format & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT) fail(font.path + ": unknown bitmaps format");
    std::int32_t count = r.s32();
    if (count < 0 || static_cast<std::size_t>(count) != font.metrics.size())
        fail(font.path + ": bitmap count differs from metrics count");
    std::vector<std::uint32_t> offsets;
    for (std::int32_t i = 0; i < count; ++i) offsets.push_back(r.u32());
    std::array<std::uint32_t, 4> sizes{};
    for (auto& s : sizes) s = r.u32();
    const std::size_t rowPad = std::size_t{1} << (format & PCF_GLYPH_PAD_MASK);
    const std::size_t scanUnit = std::size_t{1} << ((format >> PCF_SCAN_UNIT_SHIFT) & 3);
    const bool msbFirstBytes = (format & PCF_BYTE_MASK) != 0;
    const bool msbFirstBits = (format & PCF_BIT_MASK) != 0;
    const std::size_t dataSize = sizes[format & PCF_GLYPH_PAD_MASK];
    const std::size_t dataStart = r.pos() - t.offset;
    r.bytes(dataSize);  // bounds check of the whole bitmap area
    for (std::int32_t i = 0; i < count; ++i) {
        const Metrics& m = font.metrics[static_cast<std::size_t>(i)];
        int width = m.rightBearing - m.leftBearing;
        int height = m.ascent + m.descent;
        if (width < 0 || height < 0) fail(font.path + ": negative glyph size");
        std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
        stride = (stride + rowPad - 1) / rowPad * rowPad;
        if (offsets[static_cast<std::size_t>(i)] > dataSize ||
            stride * static_cast<std::size_t>(height) > dataSize - offsets[static_cast<std::size_t>(i)])
            fail(font.path + ": glyph bitmap beyond table");
        r.seek(dataStart + offsets[static_cast<std::size_t>(i)]);
        std::vector<std::vector<bool>> rows;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = r.bytes(stride);
            std::vector<bool> pixels(static_cast<std::size_t>(width));
            for (int x = 0; x < width; ++x) {
                std::size_t byteIndex = static_cast<std::size_t>(x) / 8;
                // Bytes stored least significant first are swapped within each scan unit.
                if (msbFirstBytes != msbFirstBits && scanUnit > 1) {
                    std::size_t unitStart = byteIndex / scanUnit * scanUnit;
                    byteIndex = unitStart + (scanUnit - 1 - (byteIndex - unitStart));
                }
                int bit = x % 8;
                std::uint8_t byte = row[byteIndex];
                pixels[static_cast<std::size_t>(x)] = msbFirstBits ? (byte >> (7 - bit)) & 1 : (byte >> bit) & 1;
            }
            rows.push_back(std::move(pixels));
        }
        font.bitmaps.push_back(std::move(rows));
    }
}

void readEncodings(PcfFont& font, const std::vector<std::uint8_t>& file, const TableEntry& t) {
    TableReader r(file, t.offset, t.size, font.path + " encodings");
    if ((r.format() & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT) fail(font.path + ": unknown encodings format");
    int minByte2 = r.s16(), maxByte2 = r.s16(), minByte1 = r.s16(), maxByte1 = r.s16();
    r.s16();  // default character: the game shows a blank instead
    if (minByte2 < 0 || maxByte2 > 255 || minByte1 < 0 || maxByte1 > 255 || minByte2 > maxByte2 ||
        minByte1 > maxByte1)
        fail(font.path + ": bad encoding range");
    for (int b1 = minByte1; b1 <= maxByte1; ++b1) {
        for (int b2 = minByte2; b2 <= maxByte2; ++b2) {
            std::uint16_t glyph = r.u16();
            if (glyph == 0xFFFF) continue;
            if (glyph >= font.bitmaps.size()) fail(font.path + ": encoding names a missing glyph");
            font.glyphOfCode[static_cast<std::uint16_t>(b1 << 8 | b2)] = glyph;
        }
    }
}

PcfFont readPcf(const std::string& path) {
    std::vector<std::uint8_t> file = readFile(path);
    PcfFont font;
    font.path = path;
    if (file.size() < 8 || file[0] != 1 || file[1] != 'f' || file[2] != 'c' || file[3] != 'p')
        fail(path + ": not a PCF font");
    auto le32 = [&](std::size_t at) {
        if (at + 4 > file.size()) fail(path + ": table directory truncated");
        return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
               static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
    };
    std::uint32_t tableCount = le32(4);
    std::map<std::uint32_t, TableEntry> tables;
    for (std::uint32_t i = 0; i < tableCount; ++i) {
        std::size_t at = 8 + 16 * static_cast<std::size_t>(i);
        TableEntry e{le32(at), le32(at + 4), le32(at + 8), le32(at + 12)};
        tables[e.type] = e;
    }
    auto table = [&](std::uint32_t type, const char* name) -> const TableEntry& {
        auto it = tables.find(type);
        if (it == tables.end()) fail(path + ": no " + name + " table");
        return it->second;
    };
    readProperties(font, file, table(PCF_PROPERTIES, "properties"));
    if (tables.count(PCF_BDF_ACCELERATORS))
        readAccelerators(font, file, tables[PCF_BDF_ACCELERATORS]);
    else if (tables.count(PCF_ACCELERATORS))
        readAccelerators(font, file, tables[PCF_ACCELERATORS]);
    readMetrics(font, file, table(PCF_METRICS, "metrics"));
    readBitmaps(font, file, table(PCF_BITMAPS, "bitmaps"));
    readEncodings(font, file, table(PCF_BDF_ENCODINGS, "encodings"));
    if (auto it = font.numberProperties.find("FONT_ASCENT"); it != font.numberProperties.end())
        font.fontAscent = it->second;
    if (auto it = font.numberProperties.find("FONT_DESCENT"); it != font.numberProperties.end())
        font.fontDescent = it->second;
    if (!font.fontAscent || !font.fontDescent) fail(path + ": no font ascent and descent");
    return font;
}

std::string charset(const PcfFont& font) {
    auto get = [&](const char* name) {
        auto it = font.stringProperties.find(name);
        return it == font.stringProperties.end() ? std::string() : it->second;
    };
    return get("CHARSET_REGISTRY") + "-" + get("CHARSET_ENCODING");
}

void requireCharset(const PcfFont& font, const std::string& registryPrefix) {
    std::string name = charset(font);
    std::string upper;
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper.rfind(registryPrefix, 0) != 0)
        fail(font.path + ": encoded as " + name + ", expected " + registryPrefix + "*");
}

// A glyph cell `cellWidth` dots wide and 16 high, of a fixed size, so that
// comparing and copying cells never depends on a length found at run time.
template <int cellWidth>
using GlyphCell = std::array<std::uint8_t, static_cast<std::size_t>(cellWidth / 8 * CELL_HEIGHT)>;
static_assert(GlyphCell<8>{}.size() == HALF_GLYPH_BYTES);
static_assert(GlyphCell<16>{}.size() == FULL_GLYPH_BYTES);

// The glyph of `code` drawn into its cell, rows top to bottom, each row's bits
// leftmost in the high bit of the first byte.
template <int cellWidth>
GlyphCell<cellWidth> placeGlyph(const PcfFont& font, std::uint16_t code) {
    constexpr int rowBytes = cellWidth / 8;
    GlyphCell<cellWidth> cell{};
    auto it = font.glyphOfCode.find(code);
    if (it == font.glyphOfCode.end()) return cell;
    const Metrics& m = font.metrics[it->second];
    const auto& rows = font.bitmaps[it->second];
    const int lineHeight = *font.fontAscent + *font.fontDescent;
    const int baseline = (CELL_HEIGHT - lineHeight) / 2 + *font.fontAscent;
    const int top = baseline - m.ascent;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            if (!rows[y][x]) continue;
            int cx = m.leftBearing + static_cast<int>(x);
            int cy = top + static_cast<int>(y);
            if (cx < 0 || cx >= cellWidth || cy < 0 || cy >= CELL_HEIGHT) {
                char buf[96];
                std::snprintf(buf, sizeof buf, ": glyph 0x%04X does not fit a %dx%d cell", code, cellWidth,
                              CELL_HEIGHT);
                fail(font.path + buf);
            }
            cell[static_cast<std::size_t>(cy * rowBytes + cx / 8)] |= static_cast<std::uint8_t>(0x80 >> (cx % 8));
        }
    }
    return cell;
}

template <std::size_t size>
void writeBytes(std::ostream& out, const std::array<std::uint8_t, size>& bytes) {
    out << "{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s0x%02X", i ? "," : "", bytes[i]);
        out << buf;
    }
    out << "}";
}

void run(const std::string& halfPath, const std::string& fullPath, const std::string& outPath) {
    PcfFont half = readPcf(halfPath);
    PcfFont full = readPcf(fullPath);
    requireCharset(half, "JISX0201");
    requireCharset(full, "JISX0208");

    std::ostringstream out;
    out << "// Generated by tools/font/fontconv from the Shinonome fonts " << charset(half) << " and "
        << charset(full) << ".\n// Do not edit; rebuild instead.\n"
        << "#include \"platform/font_tables.h\"\n\n";

    out << "const std::uint8_t HALF_GLYPHS[256][HALF_GLYPH_BYTES] = {\n";
    int halfCount = 0;
    for (int code = 0; code < 256; ++code) {
        if (half.glyphOfCode.count(static_cast<std::uint16_t>(code))) ++halfCount;
        writeBytes(out, placeGlyph<8>(half, static_cast<std::uint16_t>(code)));
        out << ",\n";
    }
    out << "};\n\n";

    // Distinct glyphs once each; entry 0 is the blank glyph of every code without one.
    std::vector<GlyphCell<16>> glyphs{GlyphCell<16>{}};
    std::map<GlyphCell<16>, std::size_t> glyphIndex{{glyphs[0], 0}};
    std::vector<std::size_t> index(JIS_ROWS * JIS_CELLS, 0);
    int fullCount = 0;
    for (int row = 0; row < 94; ++row) {
        for (int cellNo = 0; cellNo < 94; ++cellNo) {
            auto code = static_cast<std::uint16_t>((row + 0x21) << 8 | (cellNo + 0x21));
            if (!full.glyphOfCode.count(code)) continue;
            ++fullCount;
            const GlyphCell<16> glyph = placeGlyph<16>(full, code);
            auto [it, added] = glyphIndex.try_emplace(glyph, glyphs.size());
            if (added) glyphs.push_back(glyph);
            index[static_cast<std::size_t>(row * 94 + cellNo)] = it->second;
        }
    }
    if (glyphs.size() > 0xFFFF) fail(fullPath + ": too many glyphs");
    for (const auto& [code, glyph] : full.glyphOfCode) {
        int row = code >> 8, cellNo = code & 0xFF;
        if (row < 0x21 || row > 0x7E || cellNo < 0x21 || cellNo > 0x7E) {
            char buf[80];
            std::snprintf(buf, sizeof buf, ": glyph for 0x%04X outside JIS X 0208 ignored\n", code);
            std::cerr << fullPath << buf;
        }
    }

    out << "const std::uint8_t FULL_GLYPHS[][FULL_GLYPH_BYTES] = {\n";
    for (const auto& g : glyphs) {
        writeBytes(out, g);
        out << ",\n";
    }
    out << "};\n\nconst std::size_t FULL_GLYPH_COUNT = " << glyphs.size() << ";\n\n";

    out << "const std::uint16_t FULL_GLYPH_INDEX[JIS_ROWS * JIS_CELLS] = {\n";
    for (std::size_t i = 0; i < index.size(); ++i) {
        out << index[i] << (i + 1 == index.size() ? "\n" : (i % 94 == 93 ? ",\n" : ","));
    }
    out << "};\n";

    if (halfCount < 0x5F || fullCount < 6000)
        fail("suspiciously few glyphs: " + std::to_string(halfCount) + " half-width, " +
             std::to_string(fullCount) + " full-width");

    writeGeneratedFile(outPath, out.str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: fontconv <half-width.pcf[.gz]> <full-width.pcf[.gz]> <output.cpp>\n";
        return 2;
    }
    try {
        run(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "fontconv: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
