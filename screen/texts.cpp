// The game's fixed texts, written here as UTF-8 and converted once.
#include "screen/texts.h"

#include "platform/sjis.h"

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Widths are counted in Shift-JIS bytes, one per column: two for a kanji or a frame line, one for
// a half-width kana.
Texts build() {
    Texts t;
    auto j = [](const char* utf8) { return utf8ToSjis(utf8); };
    t.bannerTitle = j("ネモタス  --  ネモちゃんと鏡の駒のパズル");
    t.bannerLine = j("駒はふたつずつ、鏡のように動きます");
    t.badDataSet = j("データセットの指定は英字か数字の一文字です");
    t.noSpriteData = j("キャラクタデータがありません");
    t.noStageData = j("ステージデータがありません");
    t.scoreFileRefused = j("スコアファイルが認識できまへん");
    t.deleteAndRunAgain = j("削除の後、再実行して下さい");
    t.noProcedureFile = j("手順ファイルがありません");
    t.hitAnyKey = "      Hit Any Key";
    t.cannotRead = j("ファイルを読めません: ");
    t.cannotWrite = j("ファイルに書き込めません: ");
    t.dataSetInUse = j("このデータセットのゲームは既に動いています");
    t.lockNotAFile = j("ロックファイルが普通のファイルではありません: ");
    t.scoresNotKept = "Read-only: scores not kept";

    t.title = j("ネモタス");
    t.helpHint = j("HELPで操作説明");
    t.logCapacity = "1/2000";
    t.goalsCaption = j("未ｺﾞｰﾙ数         &  &");
    // The ０ lands in columns 73 and 74, where showMoveCount later puts its last digit.
    t.movesCaption = j("今の手数           ０");

    // Each frame line is 50 bytes: 2 for the left edge and 6 for each of the eight cells.
    t.frameTop = j("┌") + repeat(j("──┬"), 7) + j("──┐");
    t.frameJoin = j("├") + repeat(j("──┼"), 7) + j("──┤");
    t.frameCells = j("│") + repeat("    " + j("│"), 8);
    t.frameBottom = j("└") + repeat(j("──┴"), 7) + j("──┘");

    const std::string inside(28, ' ');
    t.clearBox[1] = j("┼──┴──┴──┴──┴──┼");
    for (int k : {2, 3, 5, 6, 8, 9, 11, 12}) t.clearBox[k] = j("│") + inside + j("│");
    for (int k : {4, 7, 10, 13}) t.clearBox[k] = j("┤") + inside + j("├");
    t.clearBox[14] = j("│") + "  " + j("クリアです！よくやったね　│");
    t.clearBox[15] = j("│") + std::string(6, ' ') + "- Hit Any Key -" + std::string(7, ' ') + j("│");
    t.clearBox[16] = j("┼──┬──┬──┬──┬──┼");

    const std::string blanks(23, ' ');
    // Every help line is padded to 23 bytes, the blank ones too, so each covers the same columns.
    t.help[1] = "**** Key Operation ****";
    t.help[2] = j("ｶｰｿﾙ :ネモちゃん移動   ");
    t.help[3] = j("ｽﾍﾟｰｽ:次の色にチェンジ ");
    t.help[4] = j("ﾘﾀｰﾝ :同色にチェンジ   ");
    t.help[5] = blanks;
    t.help[6] = j("0-9,R:ステージを選択   ");
    t.help[7] = j("    0=10･R=乱数ステージ");
    t.help[8] = blanks;
    t.help[9] = j(" L,l :手順ﾌｧｲﾙ Load&Run");
    t.help[10] = j(" Q,q :終了             ");
    t.help[11] = blanks;

    t.tableHeading = "Your Best Scores & Date";
    // Each field, from one & to the next, is eight wide, matching the eight bytes
    // drawBestScoreTable cuts for the moves and the date.
    t.tableRowFormat = ":&      &:&      &";
    return t;
}

}  // namespace

const Texts& texts() {
    // Built at the first call; the reference stays valid for the rest of the run.
    static const Texts t = build();
    return t;
}
