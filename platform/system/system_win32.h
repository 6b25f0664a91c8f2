// Small helpers of the Windows sources: names between UTF-8 and the system's
// UTF-16, and the reason of a failed system call in the words the message shows.
#pragma once
#include <string>

std::wstring wideFromUtf8(const std::string& utf8);
std::string utf8FromWide(const std::wstring& wide);

// The same words as the C library of the other systems uses for the same
// failure ("Permission denied", "No space left on device"), so that a message
// reads alike on every system; "Windows error N" for the rest.
std::string systemReason(unsigned long error);
