// Times of day as the hosts hand them to the machine: seconds since 1970 of
// the local time, without a time zone.
#pragma once
#include <cstdint>
#include <string>

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t year, int month, int day);

// The local time now.
std::int64_t localEpochSeconds();

// YYYY-MM-DDTHH:MM:SS; false for anything else.
bool parseClock(const std::string& text, std::int64_t& out);
