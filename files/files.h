// The data files: sprite file, stage file, score file, procedure files.
#pragma once
#include <cstddef>
#include <string>

#include "files/data_set.h"
#include "platform/platform.h"
#include "rules/game_state.h"

constexpr int PROCEDURE_READ_LIMIT = 1999;

// A start-up loader's read of at most limit bytes: true when the file was
// read, false when it does not exist. A file that exists but cannot be read
// ends the program with a message naming it and the reason: it is never taken
// as missing, which would put defaults in place of the player's data.
bool readStartUpFile(const std::string& name, std::string& bytes, std::size_t limit);

void loadSprites();

void loadStageFile();
// The ten stages of a stage file's bytes, read item by item as the game reads
// them: an item that cannot be read leaves its entry as it was (false when
// any could not).
bool readStageTable(const std::string& bytes, StageTable& table);

void loadScoreFile();
// Every stage's best as with no score file: 1999 moves, no date.
void setDefaultBestScores();
void saveScoreFile();
// The check value of the best scores in memory.
double computeCheckValue();

void saveProcedureFile();
// Reads the procedure file of stageNumber into the move log (true), or says
// that there is none, waits for a key and takes the message away (false).
bool loadProcedureFile();
