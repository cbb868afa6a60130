// A stand-in planted beside a test program under the name of the system's
// ieframe.dll: it claims protected mode, so a module that loads it by a
// bare name would stop storing the sender information.
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI IEIsProtectedModeProcess(BOOL* result) {
    if (result) *result = TRUE;
    return S_OK;
}
