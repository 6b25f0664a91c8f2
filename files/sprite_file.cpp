// The sprite file: the seven pictures of the sprite bank, read once.
#include "files/files.h"
#include "rules/game_state.h"
#include "screen/sprites.h"
#include "screen/texts.h"

namespace {
constexpr int SPRITE_BYTES = 800;
}

void loadSprites() {
    game.fileErrorFlag = 0;
    std::string bytes;
    // Bytes past the seven pictures are never read.
    if (!readStartUpFile(SPRITE_FILE_NAME, bytes, static_cast<std::size_t>(SPRITES) * SPRITE_BYTES).found)
        game.fileErrorFlag = 1;
    if (game.fileErrorFlag == 1) endForMissingFile(SPRITE_FILE_NAME, texts().noSpriteData);
    for (int k = 0; k < SPRITES; ++k) {
        Bitmap& b = spriteBank[k];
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
