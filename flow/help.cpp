// The key list over the best-score table, at any moment of play.
#include "files/files.h"
#include "flow/flow.h"
#include "screen/texts.h"
#include "platform/platform.h"

void showHelp() {
    trapKey(KEY_HELP, showHelp, false);
    setTextColour(7);
    for (int row = 14; row <= 24; ++row) {
        locateText(row, 54);
        printText(texts().help[row - 13], false);
    }
    waitKey();
    drawBestScoreTable();
    trapKey(KEY_HELP, showHelp, true);
}
