// The local wall clock of Windows, with the time zone and summer time the
// system is set to.
#include <windows.h>

#include "platform/local_time.h"

std::int64_t localEpochSeconds() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return daysFromCivil(local.wYear, local.wMonth, local.wDay) * 86400 + local.wHour * 3600 +
           local.wMinute * 60 + local.wSecond;
}
