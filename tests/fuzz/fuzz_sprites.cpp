// Fuzz target: any bytes as ZUBA.CHR. The seven pictures are 40 x 40 and hold
// the file's first 5,600 bytes (0 past a short file's end); each is put on
// the screen in every mode, half off its edge too.
#include "platform/machine.h"
#include "files/files.h"
#include "rules/game_state.h"
#include "screen/sprites.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratchDirectory();
    fuzz::freshGame();
    fuzz::writeFile("ZUBA.CHR", std::string(reinterpret_cast<const char*>(data), size));
    try {
        loadSprites();
    } catch (const ProgramEnd&) {
        FUZZ_CHECK(false, "a sprite file that exists is always taken");
    }
    for (int k = 0; k < SPRITES; ++k) {
        const Bitmap& b = spriteBank[k];
        FUZZ_CHECK(b.width == 40 && b.height == 40 && b.data.size() == 800, "40 x 40 pictures of 800 bytes");
        for (std::size_t i = 0; i < 800; ++i) {
            const std::size_t at = static_cast<std::size_t>(k) * 800 + i;
            FUZZ_CHECK(b.data[i] == (at < size ? data[at] : 0), "the picture holds the file's bytes");
        }
        for (PutMode mode : {PUT_OR, PUT_PSET, PUT_XOR}) {
            putBitmap(48 * k + 10, 10, b, mode);
            putBitmap(620, 390, b, mode);
            putBitmap(-20, -20, b, mode);
        }
    }
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        for (int y = 0; y < SCREEN_HEIGHT; y += 7)
            FUZZ_CHECK(pixelAttribute(x, y) >= 0 && pixelAttribute(x, y) <= 15, "attributes 0..15");
    return 0;
}
