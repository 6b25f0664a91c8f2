// Numbers as the old machine writes them, on the screen and in its files: one
// rule for the game that prints them and the score file that stores them.
#pragma once
#include <string>

// The decimal text of a number: a blank in place of a plus sign, whole
// numbers without a point, fifteen significant digits.
std::string decimalText(double n);
