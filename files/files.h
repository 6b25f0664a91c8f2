// The data files: stage file, score file and best-score table, procedure files.
#pragma once
#include <string>
#include <vector>

constexpr int PROCEDURE_READ_LIMIT = 1999;

// "ZUBA" + data-set suffix + middle + extension.
std::string dataFileName(const std::string& middle, const std::string& extension);
// The lock file of the data set, held while a game runs on it.
std::string lockFileName();
// The data files the game writes: the score file and the ten procedure files.
std::vector<std::string> writtenDataFileNames();

void loadStageFile();

void loadScoreFile();
// Every stage's best as with no score file: 1999 moves, no date.
void setDefaultBestScores();
void saveScoreFile();
double computeCheckValue();
void drawBestScoreTable();

void saveProcedureFile();
void loadProcedureFile();
// True while loadProcedureFile is replaying its keys.
bool replayInProgress();
