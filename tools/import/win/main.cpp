// KVPBUI01.EXE: the import program of the fax driver's user interface.
// Started by the module as "KVPBUI01.EXE EXCHANGEPATH|HELPNAME", it lets
// the user pick contacts from an address book file, writes them into the
// exchange file and tells the dialog that started it (a window of the
// parent process holding the control 1022).
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include "import_dialog.h"

namespace {

DWORD ParentProcessId() {
    DWORD self = GetCurrentProcessId(), parent = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    CloseHandle(snapshot);
    return parent;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    wchar_t own[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    static ImportLaunch launch;
    if (!ParseImportCommandLine(GetCommandLineW(), own, &launch)) {
        MessageBoxW(nullptr, L"這個程式由傳真驅動程式的受信方與電話簿對話方塊啟動，不能單獨執行。",
                    L"匯入傳真受信方", MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    DWORD parent = ParentProcessId();
    launch.target = parent ? FindImportTarget(parent, &launch.recipientList) : nullptr;
    return RunImportDialog(instance, nullptr, &launch) == IDOK ? 0 : 2;
}
