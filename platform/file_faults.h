// A way for the tests to make one file operation of the next write fail, or
// stop a write halfway for a test that kills the program there.
#pragma once
#include <string>

enum class FileFaultStep { None, Create, Write, Flush, Rename };

// The write fails as the system would when it reaches this step, after the
// step has passed `passes` times (a Write fault after ten good writeFile calls).
void injectFileFault(FileFaultStep step, int passes = 0);

// The write of the file of this name stops when it reaches this step and
// waits there for a signal: at Create the moment the temporary file has been
// made, empty, before anything else (a kill there is the one that would find
// a file of ours that no note names, were the note to come after the file),
// at Write halfway through the bytes of its first writeFile, at Flush with
// every byte written and none flushed, at Rename with the temporary file
// flushed and closed but not renamed. First it says on standard error
// "nemotas: write of NAME paused at STEP".
void pauseFileWrite(const std::string& name, FileFaultStep step);

// ---- for the file layer ----

// Whether the write is to fail at this step now.
bool fileFaultAt(FileFaultStep step);
// Whether the write of this file is to pause at this step; and the pause,
// which stops here for good.
bool writeWillPauseAt(FileFaultStep step, const std::string& name);
void pauseWriteIfAt(FileFaultStep step, const std::string& name);
void resetFileFaults();
