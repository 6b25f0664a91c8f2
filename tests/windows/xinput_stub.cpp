// A stand-in for the system's xinput1_4.dll in the window test
// (tests/windows/window_test.sh): controller 0 is plugged in, and its state
// is read at every call from the file NEMOTAS_XINPUT_STATE names, one line
// "BUTTONS LX LY" (the button bits in hexadecimal, the left stick's axes, y
// upwards as XInput gives it). The other slots are empty. The packet number
// grows whenever the state read differs from the last.
#include <windows.h>
#include <xinput.h>

#include <cstdio>
#include <cstdlib>

namespace {

XINPUT_STATE last{};

}  // namespace

// Exported as XInputGetState (xinput_stub.def): the header declares that
// name as an import.
extern "C" DWORD WINAPI StubXInputGetState(DWORD user, XINPUT_STATE* state) {
    if (user != 0) return ERROR_DEVICE_NOT_CONNECTED;
    if (const char* path = std::getenv("NEMOTAS_XINPUT_STATE"))
        if (std::FILE* f = std::fopen(path, "r")) {
            unsigned buttons = 0;
            int x = 0, y = 0;
            if (std::fscanf(f, "%x %d %d", &buttons, &x, &y) == 3) {
                XINPUT_GAMEPAD pad{};
                pad.wButtons = static_cast<WORD>(buttons);
                pad.sThumbLX = static_cast<SHORT>(x);
                pad.sThumbLY = static_cast<SHORT>(y);
                if (pad.wButtons != last.Gamepad.wButtons || pad.sThumbLX != last.Gamepad.sThumbLX ||
                    pad.sThumbLY != last.Gamepad.sThumbLY) {
                    last.Gamepad = pad;
                    ++last.dwPacketNumber;
                }
            }
            std::fclose(f);
        }
    *state = last;
    return ERROR_SUCCESS;
}
