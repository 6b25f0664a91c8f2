// A small PNG writer of our own: 8-bit RGB (or RGBA), deflate with fixed Huffman codes.
//
// The pictures we write (screens, sprite sheets) are large flat areas of a few
// colours, so plain LZ77 matching with the fixed codes of deflate already packs them
// well; dynamic Huffman tables would gain little for their size in code.
#include "platform/png.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/whole_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Built on the first call and shared afterwards. Each entry is what eight one-bit steps of the
// reflected polynomial make of that byte, so crc32 can take a whole byte per step.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The register starts as all ones and is inverted at the end, so no input at all gives 0, while
// leading zero bytes still change the result.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    const auto& table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Both sums are reduced only between runs, to save divisions. The low sum starts at 1: the single
// byte 0x61 gives a = b = 98, so 0x00620062, and empty data gives 1.
std::uint32_t adler32(const Bytes& data) {
    constexpr std::uint32_t MOD = 65521;
    std::uint32_t a = 1, b = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        // 5552 bytes is the longest run whose sums cannot overflow 32 bits.
        const std::size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= MOD;
        b %= MOD;
    }
    return (b << 16) | a;
}

// Most significant byte first, as PNG fields and the zlib checksum require, whatever the host's
// byte order.
void putU32(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length field counts the data alone, but the checksum covers the type and the data. The start
// is kept as an index because the inserts may move the buffer.
void putChunk(Bytes& out, const char type[4], const Bytes& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, crc32(out.data() + start, out.size() - start));
}

// Deflate's bit order: fields go in from the least significant bit up; Huffman
// codes go in from their most significant bit, so they are reversed first.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}

    // The value must have no bits set at or above count, or they would spill into the next field.
    // Fewer than 8 bits stay behind after a call, so the 64-bit accumulator has ample room. The
    // two block header fields, 1 in one bit and 1 in two bits, leave 3 with three bits filled.
    void bits(std::uint32_t value, int count) {
        acc_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            filled_ -= 8;
        }
    }

    // For example, distance code 1 in five bits, 00001, goes to bits() as 10000.
    void code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }

    // Pads the last byte with zero bits. It has to come after the last symbol, since the checksum
    // that follows the stream starts on a byte boundary.
    void flush() {
        if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        filled_ = 0;
    }

private:
    Bytes& out_;
    std::uint64_t acc_ = 0;
    int filled_ = 0;
};

// Fixed literal/length code of deflate for symbol 0..287.
void putSymbol(BitWriter& w, int symbol) {
    const auto s = static_cast<std::uint32_t>(symbol);
    // The code lengths differ by range: literal 143 is 0xBF in 8 bits, literal 144 is 0x190 in 9,
    // and the end-of-block symbol 256 is seven zero bits.
    if (symbol < 144) w.code(0x30 + s, 8);
    else if (symbol < 256) w.code(0x190 + (s - 144), 9);
    else if (symbol < 280) w.code(s - 256, 7);
    else w.code(0xC0 + (s - 280), 8);
}

// Entry i is the shortest length of symbol 257 + i; the entry of the same index in kLengthExtra
// says how many bits then carry the remainder.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                             15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,
                                           17,   25,   33,   49,   65,   97,    129,   193,
                                           257,  385,  513,  769,  1025, 1537,  2049,  3073,
                                           4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768; below the first base the searches would
// run off the tables. Length 20 takes base 19, so symbol 269 and remainder 1 in 2 bits; distance
// 100 takes base 97, so code 13 and remainder 3 in 5 bits.
void putMatch(BitWriter& w, int length, int distance) {
    // Searching from the top gives length 258 its own symbol without extra bits.
    int lc = 28;
    while (kLengthBase[static_cast<std::size_t>(lc)] > length) --lc;
    putSymbol(w, 257 + lc);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(lc)]),
           kLengthExtra[static_cast<std::size_t>(lc)]);
    int dc = 29;
    while (kDistBase[static_cast<std::size_t>(dc)] > distance) --dc;
    w.code(static_cast<std::uint32_t>(dc), 5);
    w.bits(static_cast<std::uint32_t>(distance - kDistBase[static_cast<std::size_t>(dc)]),
           kDistExtra[static_cast<std::size_t>(dc)]);
}

// One final fixed-code block holding all of data, matches found through hash chains.
void deflateFixed(const Bytes& data, Bytes& out) {
    constexpr int WINDOW = 32768;
    constexpr int MIN_MATCH = 3;
    constexpr int MAX_MATCH = 258;
    constexpr int MAX_CHAIN = 48;
    constexpr int HASH_BITS = 15;

    BitWriter w(out);
    w.bits(1, 1);  // final block
    w.bits(1, 2);  // fixed Huffman codes

    const int n = static_cast<int>(data.size());
    std::vector<int> head(1u << HASH_BITS, -1);
    // A ring indexed by position modulo WINDOW: each slot links to the previous position with the
    // same hash, until a position WINDOW further on overwrites it.
    std::vector<int> prev(WINDOW, -1);
    // Reads three bytes, so callers first check that i + MIN_MATCH does not pass the end.
    // Different triples may share a hash; the byte comparison in the search settles that.
    auto hashAt = [&data](int i) {
        const std::uint32_t v = static_cast<std::uint32_t>(data[static_cast<std::size_t>(i)]) << 16 |
                                static_cast<std::uint32_t>(data[static_cast<std::size_t>(i) + 1]) << 8 |
                                data[static_cast<std::size_t>(i) + 2];
        return static_cast<int>((v * 2654435761u) >> (32 - HASH_BITS));
    };
    auto insert = [&](int i) {
        if (i + MIN_MATCH > n) return;
        const int h = hashAt(i);
        prev[static_cast<std::size_t>(i % WINDOW)] = head[static_cast<std::size_t>(h)];
        head[static_cast<std::size_t>(h)] = i;
    };

    int i = 0;
    while (i < n) {
        int bestLength = 0, bestDistance = 0;
        if (i + MIN_MATCH <= n) {
            const int limit = std::min(MAX_MATCH, n - i);
            int candidate = head[static_cast<std::size_t>(hashAt(i))];
            // The chain runs from the newest position to older ones. MAX_CHAIN bounds the time
            // spent on flat areas, where very many positions share one hash.
            for (int chain = 0; candidate >= 0 && i - candidate <= WINDOW && chain < MAX_CHAIN;
                 ++chain) {
                int length = 0;
                // The match may run past i into the bytes it is itself producing: after one
                // literal zero, a run of zeros becomes matches at distance 1.
                while (length < limit &&
                       data[static_cast<std::size_t>(candidate + length)] ==
                           data[static_cast<std::size_t>(i + length)]) {
                    ++length;
                }
                // Only a strictly longer match replaces the best one, so among equals the nearest
                // wins, which never needs more distance bits.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - candidate;
                    if (length == limit) break;
                }
                const int next = prev[static_cast<std::size_t>(candidate % WINDOW)];
                if (next >= candidate) break;  // the slot was reused by a newer position
                candidate = next;
            }
        }
        if (bestLength >= MIN_MATCH) {
            putMatch(w, bestLength, bestDistance);
            // Positions inside the match are entered too, so later matches can start there.
            // Entering them before the search would let a position match itself at distance 0.
            for (int k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            putSymbol(w, data[static_cast<std::size_t>(i)]);
            insert(i);
            ++i;
        }
    }
    putSymbol(w, 256);  // end of block
    w.flush();
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb, int channels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return {};
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(channels);
    const std::uint64_t rawBytes = (rowBytes + 1) * static_cast<std::uint64_t>(height);
    // The upper limit keeps the raw size within the int positions deflateFixed uses. An empty
    // result means refusal, as a finished picture holds at least the signature.
    if (rawBytes > 0x7FFFFFFFu || rgb.size() != rowBytes * static_cast<std::uint64_t>(height)) {
        return {};
    }

    // Scanlines, each with filter type 0 (none) in front.
    Bytes raw;
    raw.reserve(static_cast<std::size_t>(rawBytes));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto begin = rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::uint64_t>(y));
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }

    Bytes zlib = {0x78, 0x01};  // deflate, 32 KiB window; header check value fits
    deflateFixed(raw, zlib);
    // The checksum is taken over the scanlines before compression, filter bytes included.
    putU32(zlib, adler32(raw));

    Bytes header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    header.push_back(8);  // bits per sample
    header.push_back(channels == 4 ? 6 : 2);  // colour type: RGBA or RGB
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filter method 0
    header.push_back(0);  // no interlace

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlib);
    putChunk(png, "IEND", {});
    return png;
}

// An encoding failure returns before the path is touched. The message is stored only if error is
// not null.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgb, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    const Bytes png = encodePng(width, height, rgb);
    if (png.empty()) {
        return fail(path + ": picture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels does not match its " +
                    std::to_string(rgb.size()) + " bytes of RGB");
    }
    std::string reason;
    if (!writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), reason))
        return fail(path + ": " + reason);
    return true;
}
