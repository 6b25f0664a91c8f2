// Every fixed text of the game, once, as the Shift-JIS bytes the screen counts.
#pragma once
#include <array>
#include <string>

struct Texts {
    std::string bannerTitle;
    std::string bannerLine;
    std::string badDataSet;
    std::string noSpriteData;
    std::string noStageData;
    std::string scoreFileRefused;
    std::string deleteAndRunAgain;  // below a file the game refuses to take
    std::string noProcedureFile;
    std::string hitAnyKey;
    std::string cannotRead;     // followed by the file's name and the reason
    std::string cannotWrite;    // the same
    std::string dataSetInUse;
    std::string lockNotAFile;   // followed by the lock file's name and what it is
    std::string scoresNotKept;  // in a folder that takes no new file

    std::string title;
    std::string helpHint;
    std::string logCapacity;
    std::string goalsCaption;   // a printFormatted format with one text field
    std::string movesCaption;

    std::string frameTop;
    std::string frameJoin;
    std::string frameCells;
    std::string frameBottom;
    std::array<std::string, 17> clearBox;  // lines 1..16

    std::array<std::string, 12> help;      // rows 14..24 as help[1..11]

    std::string tableHeading;
    std::string tableRowFormat;
};

const Texts& texts();
