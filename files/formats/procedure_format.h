// The procedure file as bytes and as the move log: the keys of a stage's best
// clear, one byte a key.
#pragma once
#include <string>
#include <string_view>

#include "rules/puzzle.h"

// The most keys a load takes from a procedure file (1999, not 2000).
constexpr int PROCEDURE_READ_LIMIT = 1999;

// The log's entries from entry 1 up to the first empty one, each its
// character, with nothing between them: an empty log gives an empty file.
std::string procedureFileBytes(const MoveLog& log);

// The keys of a procedure file into the log's entries from 1 on: each byte
// unchanged, blanks, CR and LF included, at most PROCEDURE_READ_LIMIT of them;
// the entries after the last one read keep what they held. The number of
// keys taken.
int readProcedureFile(std::string_view bytes, MoveLog& log);
