// The key list over the best-score table, at any moment of play.
#include "flow/flow.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/texts.h"

void showHelp() {
    const GameBusy busy(BUSY_KEY_LIST);
    trapKey(KEY_HELP, showHelp, false);
    setTextColour(7);
    for (int row = 14; row <= 24; ++row) {
        locateText(row, 54);
        printText(texts().help[row - 13], false);
    }
    tellHost(GameNews::Kind::HelpShown);
    waitKey();
    drawBestScoreTable();
    tellHost(GameNews::Kind::HelpGone);
    trapKey(KEY_HELP, showHelp, true);
}
