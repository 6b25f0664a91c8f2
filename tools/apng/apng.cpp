// nemotas-apng: one animated PNG from PNG pictures of one size, such as the
// screens that nemotas-headless writes with screen:FILE.
//
//   nemotas-apng OUT.png FRAME.png:MS [FRAME.png:MS ...]
//
// Each FRAME is shown for MS milliseconds, and the animation repeats for
// ever. A frame equal to the one before only lengthens that one; every other
// frame after the first holds only the rectangle that changed. Up to 256
// colours the picture keeps a palette, otherwise its pixels are RGB. OUT is
// written to a temporary file and renamed over, so a failed run leaves no
// half-written picture.
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The rest of the tool relies on rgb holding exactly width * height * 3 bytes. readPng sizes it
// that way, and pixel() indexes it without a bounds check.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgb;  // 3 bytes a pixel, rows from the top

    // Packs a pixel as 0xRRGGBB, so bytes 12 34 56 (hex) give 0x123456. encodeAnimation builds its
    // palette keys in the same form, which lets rows() look up a pixel's value directly.
    std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
};

// ms can be the sum of several arguments, since run() adds the time of an equal picture to the
// frame before it.
struct Frame {
    Picture picture;
    std::uint32_t ms = 0;
};

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// PNG stores its numbers most significant byte first. The caller must make sure that four bytes
// are there.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The check value covers the four type letters and the data, but not the length field.
std::uint32_t chunkCrc(const char* type, const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type), 4);
    // With no data the pointer may be null, and zlib answers a null buffer with its starting
    // value. That would lose the type letters already counted, as for the empty IEND chunk.
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    return static_cast<std::uint32_t>(crc);
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c; ties go to a,
// then b. For 10, 20, 15 the estimate is 15 and the distances are 5, 5 and 0, so c wins. The order
// of the ties is part of the PNG format: another order would decode wrong pixels.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// An 8-bit RGB, RGBA or palette PNG without interlace, as RGB pixels.
Picture readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path + ": " + std::strerror(errno));
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), SIGNATURE, 8) != 0) fail(path + ": not a PNG file");

    Picture pic;
    int colourType = -1;
    Bytes palette, compressed;
    bool ended = false;
    // Each chunk needs 12 bytes besides its data: length, type and check value. `at` stays within
    // the file, so the subtractions cannot wrap, and comparing size with what is left avoids
    // overflowing a sum. Only IEND ends the loop; a file without it runs out of bytes and fails as
    // cut short.
    for (std::size_t at = 8; !ended;) {
        if (file.size() - at < 12) fail(path + ": cut short");
        const std::uint32_t size = readU32(&file[at]);
        if (size > file.size() - at - 12) fail(path + ": cut short");
        const char* type = reinterpret_cast<const char*>(&file[at + 4]);
        const std::uint8_t* data = &file[at + 8];
        if (readU32(data + size) != chunkCrc(type, data, size)) fail(path + ": a chunk's check value is wrong");
        const std::string name(type, 4);
        // Chunks of other names are skipped once their check value has passed, so transparency
        // given in a tRNS chunk has no effect.
        if (name == "IHDR") {
            if (size != 13) fail(path + ": bad header");
            pic.width = readU32(data);
            pic.height = readU32(data + 4);
            colourType = data[9];
            if (data[8] != 8 || (colourType != 2 && colourType != 3 && colourType != 6) || data[12] != 0)
                fail(path + ": only 8-bit RGB, RGBA or palette pictures without interlace are read");
            // The limit also keeps the unpacked size within zlib's 32-bit lengths where uLong is
            // that small: 16384 rows of 16384 * 4 + 1 bytes are 1,073,758,208 bytes.
            if (pic.width == 0 || pic.height == 0 || pic.width > 16384 || pic.height > 16384)
                fail(path + ": bad size");
        } else if (name == "PLTE") {
            palette.assign(data, data + size);
        } else if (name == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so the pieces are joined in
            // file order before unpacking.
            compressed.insert(compressed.end(), data, data + size);
        } else if (name == "IEND") {
            ended = true;
        }
        at += 12 + static_cast<std::size_t>(size);
    }
    if (colourType < 0) fail(path + ": no header");
    const std::size_t channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
    const std::size_t stride = pic.width * channels;
    // Every row has one filter byte ahead of its pixels: an RGB picture 320 wide has a stride of
    // 960 and takes 961 bytes a row.
    Bytes raw(pic.height * (stride + 1));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // Too much data makes uncompress fail, while too little can succeed with a smaller rawSize,
    // hence the second test.
    if (uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
        rawSize != raw.size())
        fail(path + ": the pixel data does not unpack to the picture's size");

    // Undo each row's filter in place.
    Bytes previous(stride, 0);
    // A filter refers to bytes already restored, so rows go top to bottom and bytes left to right.
    // Neighbours outside the picture count as 0, which is why `previous` starts as zeros.
    for (std::size_t y = 0; y < pic.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        std::uint8_t* row = &raw[y * (stride + 1) + 1];
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= channels ? row[i - channels] : 0;
            const int b = previous[i];
            const int c = i >= channels ? previous[i - channels] : 0;
            int add = 0;
            switch (filter) {
            case 0: break;
            case 1: add = a; break;
            case 2: add = b; break;
            // The sum is taken in int: 200 and 100 average to 150, where a byte sum would have
            // wrapped first.
            case 3: add = (a + b) / 2; break;
            case 4: add = paeth(a, b, c); break;
            default: fail(path + ": bad row filter");
            }
            // The addition wraps modulo 256 as the format asks: 250 + 10 gives 4.
            row[i] = static_cast<std::uint8_t>(row[i] + add);
        }
        previous.assign(row, row + stride);
    }

    pic.rgb.resize(static_cast<std::size_t>(pic.width) * pic.height * 3);
    for (std::size_t y = 0; y < pic.height; ++y) {
        const std::uint8_t* row = &raw[y * (stride + 1) + 1];
        for (std::size_t x = 0; x < pic.width; ++x) {
            std::uint8_t* out = &pic.rgb[(y * pic.width + x) * 3];
            if (channels == 1) {
                const std::size_t entry = row[x] * std::size_t{3};
                // This also catches a palette picture without any PLTE chunk, as its palette is
                // then empty.
                if (entry + 3 > palette.size()) fail(path + ": a pixel names a colour the palette lacks");
                std::memcpy(out, &palette[entry], 3);
            } else {
                std::memcpy(out, &row[x * channels], 3);  // an alpha channel is dropped
            }
        }
    }
    return pic;
}

void putU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, chunkCrc(type, data.data(), data.size()));
}

// size goes in as the room available, the worst case by compressBound, and comes back as the
// length used, to which the buffer is then cut.
Bytes deflate(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        fail("zlib could not pack a frame");
    out.resize(size);
    return out;
}

struct Rect {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel where the two pictures differ;
// empty (width 0) when they are equal.
Rect changedRect(const Picture& before, const Picture& after) {
    // The bounds start inside out, so the first differing pixel sets all four. Differences at
    // (3,5) and (7,4) give left 3, right 7, top 4, bottom 5, and so the rectangle {3, 4, 5, 2}.
    // Both pictures must have the same size, which run() checks.
    std::uint32_t left = after.width, right = 0, top = after.height, bottom = 0;
    for (std::uint32_t y = 0; y < after.height; ++y)
        for (std::uint32_t x = 0; x < after.width; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
    // left stays above right only if no pixel differed. run() merges equal neighbours beforehand,
    // so encodeAnimation does not meet this empty rectangle, which would not be a valid frame.
    if (left > right) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The rows of one rectangle of the picture, each with filter 0 (none).
Bytes rows(const Picture& pic, const Rect& r, const std::map<std::uint32_t, std::uint8_t>* palette) {
    // A null palette selects three bytes a pixel; otherwise each pixel is one index, and at()
    // throws for a colour the palette lacks.
    Bytes raw;
    raw.reserve(static_cast<std::size_t>(r.height) * (r.width * 3 + 1));
    for (std::uint32_t y = r.y; y < r.y + r.height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = r.x; x < r.x + r.width; ++x) {
            const std::uint32_t c = pic.pixel(x, y);
            if (palette) {
                raw.push_back(palette->at(c));
            } else {
                raw.push_back(static_cast<std::uint8_t>(c >> 16));
                raw.push_back(static_cast<std::uint8_t>(c >> 8));
                raw.push_back(static_cast<std::uint8_t>(c));
            }
        }
    }
    return raw;
}

// Needs at least one frame, all of one size, with no two neighbours equal; run() sees to this. The
// colours of all frames are counted first, because the whole animation shares one header and one
// palette.
Bytes encodeAnimation(const std::vector<Frame>& frames) {
    const Picture& first = frames.front().picture;
    std::map<std::uint32_t, std::uint8_t> palette;
    bool indexed = true;
    for (const Frame& f : frames) {
        for (std::size_t i = 0; indexed && i < f.picture.rgb.size(); i += 3) {
            const std::uint32_t c = static_cast<std::uint32_t>(f.picture.rgb[i]) << 16 |
                                    static_cast<std::uint32_t>(f.picture.rgb[i + 1]) << 8 | f.picture.rgb[i + 2];
            if (palette.count(c)) continue;
            // Tested before adding, so the indices stay within 0 to 255. The 257th distinct colour
            // switches every frame to RGB and ends the counting.
            if (palette.size() == 256) indexed = false;
            else palette.emplace(c, static_cast<std::uint8_t>(palette.size()));
        }
    }

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putU32(ihdr, first.width);
    putU32(ihdr, first.height);
    ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(indexed ? 3 : 2), 0, 0, 0});
    putChunk(out, "IHDR", ihdr);
    Bytes actl;
    putU32(actl, static_cast<std::uint32_t>(frames.size()));
    putU32(actl, 0);  // plays for ever
    putChunk(out, "acTL", actl);
    if (indexed) {
        Bytes plte(palette.size() * 3);
        // The map is ordered by colour, not by index, so each entry is put at its index: index 2
        // fills bytes 6 to 8.
        for (const auto& [colour, index] : palette) {
            plte[index * 3u] = static_cast<std::uint8_t>(colour >> 16);
            plte[index * 3u + 1] = static_cast<std::uint8_t>(colour >> 8);
            plte[index * 3u + 2] = static_cast<std::uint8_t>(colour);
        }
        putChunk(out, "PLTE", plte);
    }

    // fcTL and fdAT chunks share this one count, without gaps. IDAT carries no number, so frame 0
    // uses 0, frame 1 uses 1 and 2, and frame 2 uses 3 and 4.
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The first frame must cover the whole picture: it goes into IDAT, which viewers without
        // animation support show as a plain PNG.
        const Rect r = i == 0 ? Rect{0, 0, first.width, first.height}
                              : changedRect(frames[i - 1].picture, frames[i].picture);
        Bytes fctl;
        putU32(fctl, sequence++);
        putU32(fctl, r.width);
        putU32(fctl, r.height);
        putU32(fctl, r.x);
        putU32(fctl, r.y);
        // The delay as a fraction of a second: milliseconds while they fit 16 bits.
        const std::uint32_t ms = frames[i].ms;
        const bool inMs = ms <= 0xFFFF;
        // Above 65535 ms the unit becomes a hundredth of a second and the last digit is dropped:
        // 70009 ms is stored as 7000/100. The largest time run() lets through, 655350 ms, gives
        // exactly 65535.
        putU16(fctl, static_cast<std::uint16_t>(inMs ? ms : ms / 10));
        putU16(fctl, inMs ? 1000 : 100);
        // This and the next byte make partial rectangles work: each one is measured against the
        // frame before, so that frame has to be still on the canvas.
        fctl.push_back(0);  // dispose: leave the frame in place
        fctl.push_back(0);  // blend: replace the rectangle
        putChunk(out, "fcTL", fctl);
        const Bytes packed = deflate(rows(frames[i].picture, r, indexed ? &palette : nullptr));
        if (i == 0) {
            putChunk(out, "IDAT", packed);
        } else {
            Bytes fdat;
            putU32(fdat, sequence++);
            fdat.insert(fdat.end(), packed.begin(), packed.end());
            putChunk(out, "fdAT", fdat);
        }
    }
    putChunk(out, "IEND", {});
    return out;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the rename. A failed open is not tested here,
        // as it leaves the stream in a failed state that the test after flush() catches.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            fail("cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is taken before remove(), which may change errno.
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        fail("cannot rename " + temporary + " to " + path + ": " + reason);
    }
}

int run(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: nemotas-apng OUT.png FRAME.png:MS [FRAME.png:MS ...]\n";
        return argc < 3 ? 2 : 0;
    }
    std::vector<Frame> frames;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The last colon separates the time, so a path such as C:\a.png:100 still splits
        // correctly.
        const std::size_t colon = arg.rfind(':');
        const std::string ms = colon == std::string::npos ? "" : arg.substr(colon + 1);
        // Only one to six digits reach stoul, so it can neither throw nor overflow.
        if (ms.empty() || ms.size() > 6 || ms.find_first_not_of("0123456789") != std::string::npos)
            fail("bad frame " + arg + " (FILE:MILLISECONDS, at most 999999)");
        Frame f{readPng(arg.substr(0, colon)), static_cast<std::uint32_t>(std::stoul(ms))};
        if (!frames.empty() && (f.picture.width != frames[0].picture.width ||
                                f.picture.height != frames[0].picture.height))
            fail(arg.substr(0, colon) + " is not of the first frame's size");
        // Compared with the last frame kept: A:100 A:50 B:100 becomes A for 150 ms and B for 100
        // ms.
        if (!frames.empty() && f.picture.rgb == frames.back().picture.rgb) {
            frames.back().ms += f.ms;  // the same picture: shown longer
            continue;
        }
        frames.push_back(std::move(f));
    }
    // Checked after merging, since only the summed time counts: a 0 ms frame is accepted if it
    // equals a neighbour that has time of its own.
    for (const Frame& f : frames)
        if (f.ms == 0 || f.ms > 655350) fail("a frame is shown for 0 ms or for more than 655350 ms");
    // The animation is complete in memory before any file is opened, so a bad frame leaves an
    // existing OUT untouched.
    writeFile(argv[1], encodeAnimation(frames));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every fail() ends up here, as do exceptions from the standard library such as running out of
    // memory. They give status 1, while too few arguments give 2.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "nemotas-apng: " << e.what() << "\n";
        return 1;
    }
}
