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

// A start-up loader's read of at most limit bytes: true when the file was
// read, false when it does not exist. A file that exists but cannot be read
// ends the program with a message naming it and the reason: it is never taken
// as missing, which would put defaults in place of the player's data.
bool readStartUpFile(const std::string& name, std::string& bytes, std::size_t limit);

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
