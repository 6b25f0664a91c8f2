// The sprite bank: seven 40 x 40 pictures from the sprite file, read once.
#include "rules/game_state.h"
#include "screen/screen.h"
#include "screen/texts.h"

namespace {
constexpr int SPRITE_BYTES = 800;
}

void loadSprites() {
    game.fileErrorFlag = 0;
    std::string bytes;
    const FileRead read = readDataFile("ZUBA.CHR", bytes, static_cast<std::size_t>(SPRITES) * SPRITE_BYTES);
    if (read.status == ReadStatus::Unreadable) {
        const std::string message = texts().cannotRead + "ZUBA.CHR (" + read.reason + ")";
        printText(message, true);
        endWithMessage(message);
    }
    if (read.status == ReadStatus::Missing) game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) {
        printText(texts().noSpriteData, true);
        endWithMessage(texts().noSpriteData);
    }
    for (int k = 0; k < SPRITES; ++k) {
        Bitmap& b = game.spriteBank[k];
        b.width = 40;
        b.height = 40;
        // A short file leaves the missing bytes 0; bytes past 5,600 are not read.
        b.data.assign(SPRITE_BYTES, 0);
        for (int i = 0; i < SPRITE_BYTES; ++i) {
            const std::size_t at = static_cast<std::size_t>(k) * SPRITE_BYTES + i;
            if (at < bytes.size()) b.data[i] = static_cast<std::uint8_t>(bytes[at]);
        }
    }
    for (int a = 8; a <= 14; ++a) setPalette(a, 0);
}
