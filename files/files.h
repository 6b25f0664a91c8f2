// The data files: sprite file, stage file, score file, procedure files.
#pragma once
#include <string>

#include "files/data_set.h"
#include "platform/platform.h"
#include "rules/game_state.h"

constexpr int PROCEDURE_READ_LIMIT = 1999;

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

void saveProcedureFile();
// Reads the procedure file of stageNumber into the move log (true), or says
// that there is none, waits for a key and takes the message away (false).
bool loadProcedureFile();
