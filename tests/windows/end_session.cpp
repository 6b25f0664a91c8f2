// end_session.exe: ends the player's session for the nemotas window as
// Windows does at a log-off: WM_QUERYENDSESSION, then WM_ENDSESSION (ending),
// and once that returns the program is ended, whatever it was doing. Status 0
// when the window agreed and the program was ended; 1 when there is no
// nemotas window; 2 when it refused to let the session end.
#include <windows.h>

#include <cstdio>

int main() {
    const HWND window = FindWindowW(L"nemotas", nullptr);
    if (!window) {
        std::fputs("end_session: no nemotas window\n", stderr);
        return 1;
    }
    DWORD_PTR agreed = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &agreed);
    if (!agreed) {
        std::fputs("end_session: the window refused the end of the session\n", stderr);
        return 2;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &ignored);
    // The session is over: the system ends what still runs.
    if (process) {
        TerminateProcess(process, 0);
        CloseHandle(process);
    }
    return 0;
}
