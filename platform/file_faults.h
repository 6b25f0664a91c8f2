// A way for the tests to make one file operation of the next write fail.
#pragma once

enum class FileFaultStep { None, Create, Write, Flush, Rename };

// The next time the write reaches this step it fails as the system would.
void injectFileFault(FileFaultStep step);
