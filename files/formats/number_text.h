// Numbers as the old machine writes them, on the screen and in its files.
#pragma once
#include <string>

// The decimal text of a number: a blank in place of a plus sign, whole
// numbers without a point, fifteen significant digits.
std::string decimalText(double n);
