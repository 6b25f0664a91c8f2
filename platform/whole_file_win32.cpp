// Whole files replaced with FlushFileBuffers and MoveFileExW, which, unlike
// the C library's rename on Windows, puts the new file over an existing one.
#include "platform/whole_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/system_win32.h"

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    const std::wstring temp = wideFromUtf8(path + ".tmp" + std::to_string(GetCurrentProcessId()));
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        reason = systemReason(GetLastError());
        return false;
    }
    DWORD failure = 0;  // the error of the first step that failed
    std::size_t done = 0;
    while (!failure && done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(h, bytes.data() + done, want, &wrote, nullptr)) failure = GetLastError();
        else if (wrote == 0) failure = ERROR_WRITE_FAULT;
        done += wrote;
    }
    if (!failure && !FlushFileBuffers(h)) failure = GetLastError();
    if (!CloseHandle(h) && !failure) failure = GetLastError();
    if (!failure && !MoveFileExW(temp.c_str(), wideFromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = GetLastError();
    if (failure) {
        reason = systemReason(failure);
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}
