// The data files as the game loads and saves them: the sprite file, the stage
// file, the score file and the procedure files. The formats themselves are
// files/formats/; these show the messages, keep the error-trap flag and end
// the program where a start-up file cannot be taken.
#pragma once
#include <cstddef>
#include <string>

#include "files/formats/data_set.h"
#include "files/formats/procedure_format.h"
#include "files/formats/score_format.h"
#include "files/formats/stage_format.h"
#include "platform/platform.h"
#include "rules/game_state.h"

// A start-up loader's read of at most limit bytes: found when the file was
// read, not when it does not exist; cut when it goes on past the limit. A
// file that exists but cannot be read ends the program with a message naming
// it and the reason: it is never taken as missing, which would put defaults
// in place of the player's data.
struct StartUpRead {
    bool found = false;
    bool cut = false;
    std::string reason;  // why a cut file is refused
};
StartUpRead readStartUpFile(const std::string& name, std::string& bytes, std::size_t limit);
// Ends the program with the message of a file that cannot be read: a cut file
// whose last item lies past the limit is never taken for a whole one.
[[noreturn]] void refuseStartUpFile(const std::string& name, const std::string& reason);
// Ends the program with the message of a data file it cannot start without
// that is not there (the host is told which).
[[noreturn]] void endForMissingFile(const std::string& name, const std::string& message);

void loadSprites();
void loadStageFile();

void loadScoreFile();
// Every stage's best as with no score file: 1999 moves, no date.
void setDefaultBestScores();
// Writes the score file: true when it was written. On failure the old file is
// kept; saveScoreFile then says why over the score table until a key, and the
// game goes on, so that a later Q can try again.
bool writeScoreFile();
bool saveScoreFile();

// The same for the procedure file of stageNumber, written at a new best.
bool writeProcedureFile();
bool saveProcedureFile();

// The last write that failed, said over the score table until a key.
void showWriteFailure();
// Reads the procedure file of stageNumber into the move log (true), or says
// that there is none, waits for a key and takes the message away (false).
bool loadProcedureFile();
