// The host of an executable, chosen at link time: one definition per host file.
#pragma once
#include <string>

#include "platform/host.h"

// Parses the executable's own arguments, opens what the host needs and returns
// the host; commandLine receives the game's command line. Returns nullptr when
// the program should end at once with exitStatus (bad option, --help).
Host* makeHost(int argc, char** argv, std::string& commandLine, int& exitStatus);
