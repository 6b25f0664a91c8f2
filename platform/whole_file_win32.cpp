// Whole files replaced with FlushFileBuffers and MoveFileExW, which, unlike
// the C library's rename on Windows, puts the new file over an existing one.
#include "platform/whole_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/system_win32.h"

namespace {

std::string failure(const std::string& file) { return file + ": " + systemReason(GetLastError()); }

}  // namespace

bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::string temp = path + ".tmp" + std::to_string(GetCurrentProcessId());
    const HANDLE h = CreateFileW(wideFromUtf8(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = failure(temp);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD wrote = 0;
        ok = WriteFile(h, bytes.data() + done, static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30)),
                       &wrote, nullptr) &&
             wrote > 0;
        done += wrote;
    }
    ok = ok && FlushFileBuffers(h);
    if (!ok) error = failure(temp);
    CloseHandle(h);
    if (ok && !MoveFileExW(wideFromUtf8(temp).c_str(), wideFromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = failure(path);
        ok = false;
    }
    if (!ok) DeleteFileW(wideFromUtf8(temp).c_str());
    return ok;
}
