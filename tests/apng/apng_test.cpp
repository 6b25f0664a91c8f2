// nemotas-apng: the frames come back as they went in, shown as long as asked.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/png.h"
#include "tests/support/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the nemotas-apng tool on small PNG files and checks what it writes. Pictures are built in
// memory as Rgb, saved by putPng and passed to runTool with a time after each name. decodeApng
// then replays the output chunk by chunk into full canvases, which are compared with the source
// pixels. A second test feeds the tool bad arguments and expects a failure code, a message and no
// output file. Tool and tests exchange files by relative names, so both depend on the same current
// directory.
constexpr int W = 40, H = 24;

struct Rgb {
    Bytes pixels = Bytes(W * H * 3, 0);
    // Takes the colour as 0xRRGGBB; bits above the low 24 are dropped by the casts.
    void set(int x, int y, std::uint32_t c) {
        std::uint8_t* p = &pixels[(y * W + x) * 3];
        p[0] = static_cast<std::uint8_t>(c >> 16);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c);
    }
};

// PNG stores its numbers with the high byte first, whatever the order of the machine.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// What a viewer shows: every frame composed on the canvas, and its delay in ms.
struct Shown {
    std::vector<Bytes> frames;
    std::vector<double> ms;
    std::uint32_t declaredFrames = 0;
};

// A decoder of its own for what an APNG viewer needs: chunks with their check
// values, the frame controls in sequence, palette or RGB rows of filter 0.
Shown decodeApng(const std::string& bytes) {
    const Bytes b(bytes.begin(), bytes.end());
    Shown shown;
    EXPECT_GE(b.size(), 8u);
    Bytes palette;
    int colourType = -1;
    // Kept from frame to frame, because a later frame may bring only a changed rectangle.
    Bytes canvas(W * H * 3, 0);
    std::uint32_t nextSequence = 0;
    struct Control {
        std::uint32_t w, h, x, y;
        double ms;
    } control{};
    Bytes data;
    // Turns the collected pixel data into one shown frame, using the control read before it. A
    // failed ASSERT leaves only this lambda, and then no frame is added.
    auto flush = [&] {
        if (data.empty()) return;
        const std::size_t channels = colourType == 3 ? 1 : 3;
        // Each row has one filter byte ahead of its pixels: a full palette row of 40 pixels takes
        // 41 bytes, an RGB row 121.
        Bytes raw(control.h * (control.w * channels + 1));
        uLongf size = static_cast<uLongf>(raw.size());
        ASSERT_EQ(uncompress(raw.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
        ASSERT_EQ(size, raw.size());
        for (std::uint32_t y = 0; y < control.h; ++y) {
            const std::uint8_t* row = &raw[y * (control.w * channels + 1)];
            ASSERT_EQ(row[0], 0) << "row filter";
            for (std::uint32_t x = 0; x < control.w; ++x) {
                std::uint8_t* out = &canvas[((control.y + y) * W + control.x + x) * 3];
                // A palette index is multiplied by 3 to reach its colour; at() throws if the index
                // lies past the palette.
                const std::uint8_t* in = channels == 1 ? &palette.at(row[1 + x] * 3u) : &row[1 + x * 3];
                out[0] = in[0], out[1] = in[1], out[2] = in[2];
            }
        }
        shown.frames.push_back(canvas);
        shown.ms.push_back(control.ms);
        data.clear();
    };
    // Starts after the 8-byte signature. The 12 bytes around each body are its length, its type
    // and its check value.
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t size = u32(b, at);
        const std::string type(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8);
        const Bytes body(b.begin() + static_cast<long>(at) + 8, b.begin() + static_cast<long>(at + 8 + size));
        // The check value covers type and body but not the length, hence 4 + size bytes from at +
        // 4.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &b[at + 4], 4 + size);
        EXPECT_EQ(u32(b, at + 8 + size), crc) << type << " check value";
        if (type == "IHDR") {
            EXPECT_EQ(u32(body, 0), static_cast<std::uint32_t>(W));
            EXPECT_EQ(u32(body, 4), static_cast<std::uint32_t>(H));
            colourType = body[9];
        } else if (type == "acTL") {
            shown.declaredFrames = u32(body, 0);
        } else if (type == "PLTE") {
            palette = body;
        } else if (type == "fcTL") {
            // A new control ends the previous frame, so that frame must be drawn before control is
            // overwritten. At the first control there is no data yet and nothing happens.
            flush();
            EXPECT_EQ(u32(body, 0), nextSequence++) << "sequence";
            // The delay is a fraction of a second in two 16-bit numbers: 3 over 2 would give 1500
            // ms.
            control = {u32(body, 4), u32(body, 8), u32(body, 12), u32(body, 16),
                       1000.0 * (body[20] << 8 | body[21]) / (body[22] << 8 | body[23])};
            EXPECT_LE(control.x + control.w, static_cast<std::uint32_t>(W));
            EXPECT_LE(control.y + control.h, static_cast<std::uint32_t>(H));
            // With dispose 0 and blend 0 the canvas stays as it is and the new rectangle replaces
            // its pixels, which is all that flush does.
            EXPECT_EQ(body[24], 0) << "dispose";
            EXPECT_EQ(body[25], 0) << "blend";
        } else if (type == "IDAT") {
            EXPECT_GT(shown.declaredFrames, 0u) << "a viewer needs acTL before the pixels";
            // One frame's compressed stream may be split over several chunks, so the parts are
            // joined before they are unpacked.
            data.insert(data.end(), body.begin(), body.end());
        } else if (type == "fdAT") {
            EXPECT_EQ(u32(body, 0), nextSequence++) << "sequence";
            // The first four bytes are the sequence number, which shares one count with the frame
            // controls; the pixel data follows.
            data.insert(data.end(), body.begin() + 4, body.end());
        } else if (type == "IEND") {
            // No control comes after the last frame, so it is drawn here.
            flush();
        }
        at += 12 + size;
    }
    return shown;
}

int runTool(const std::vector<std::string>& args) {
    std::string command = NEMOTAS_APNG;
    for (const auto& a : args) command += " '" + a + "'";
    // The tool's messages go to a file so that the tests can read them after the run.
    command += " 2> tool-stderr.txt";
    return std::system(command.c_str());
}

void putPng(const std::string& name, const Rgb& picture) {
    ASSERT_TRUE(writePng(name, W, H, picture.pixels));
}

TEST(Apng, FramesComeBackAsTheyWentInWithTheirTimes) {
    // Few colours (a palette), then more than 256 (RGB pixels).
    for (bool manyColours : {false, true}) {
        ScratchDirectory dir("nemotas-apng-test");
        Rgb a;
        // Few colours means stripes of two greys, 8 pixels wide. The other case gives 960
        // different colours, since multiplying by an odd number never repeats within 24 bits.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                a.set(x, y, manyColours ? static_cast<std::uint32_t>(y * W + x) * 0x010203u : (x / 8 % 2) * 0xC0C0C0u);
        Rgb b = a;  // a change in one corner
        // These two pixels span only 3 x 2 of the 40 x 24 picture; the two changed for c span 21 x
        // 13.
        b.set(W - 1, H - 1, 0xFF0000);
        b.set(W - 3, H - 2, 0x00FF00);
        Rgb c = b;  // a change at the other corner and in the middle
        c.set(0, 0, 0x0000FF);
        c.set(W / 2, H / 2, 0xFFFF00);
        putPng("a.png", a);
        putPng("b.png", b);
        putPng("c.png", c);
        // b twice: one frame shown for both times.
        ASSERT_EQ(runTool({"out.png", "a.png:1500", "b.png:200", "b.png:300", "c.png:70000"}), 0)
            << fileContents("tool-stderr.txt");
        const Shown shown = decodeApng(fileContents("out.png"));
        ASSERT_EQ(shown.frames.size(), 3u);
        EXPECT_EQ(shown.declaredFrames, 3u);
        EXPECT_TRUE(shown.frames[0] == a.pixels) << "first frame, many colours " << manyColours;
        EXPECT_TRUE(shown.frames[1] == b.pixels) << "second frame, many colours " << manyColours;
        EXPECT_TRUE(shown.frames[2] == c.pixels) << "third frame, many colours " << manyColours;
        // The two times of b add up to 500. 70000 is above 65535, so it does not fit a 16-bit
        // count of milliseconds and needs a coarser unit.
        EXPECT_EQ(shown.ms, (std::vector<double>{1500, 500, 70000}));
        EXPECT_LT(fileContents("out.png").size(), 3u * fileContents("a.png").size() + 400)
            << "later frames hold only what changed";
    }
}

TEST(Apng, BadFramesAreRefusedAndNothingIsWritten) {
    ScratchDirectory dir("nemotas-apng-test");
    Rgb a;
    putPng("a.png", a);
    Bytes small(4 * 4 * 3, 0);
    ASSERT_TRUE(writePng("small.png", 4, 4, small));
    // Sixty bytes keep the signature and the whole header chunk, 33 bytes together, so the damage
    // shows only further into the file.
    putFile("broken.png", fileContents("a.png").substr(0, 60));
    const std::vector<std::vector<std::string>> cases = {
        {"out.png", "a.png:100", "small.png:100"},  // another size
        {"out.png", "a.png:100", "broken.png:100"}, // cut short
        {"out.png", "a.png:100", "missing.png:100"},
        {"out.png", "a.png"},                       // no time
        {"out.png", "a.png:0"},
        {"out.png", "a.png:12x"},
    };
    // All cases share one directory, so a file left by one run would also fail the cases after it.
    for (const auto& args : cases) {
        EXPECT_NE(runTool(args), 0) << args.back();
        EXPECT_NE(fileContents("tool-stderr.txt").find("nemotas-apng: "), std::string::npos) << args.back();
        EXPECT_FALSE(std::filesystem::exists("out.png")) << args.back();
        // The temporary name is checked too, so a refusal may not leave a half-written file
        // behind.
        EXPECT_FALSE(std::filesystem::exists("out.png.tmp")) << args.back();
    }
}

}  // namespace
