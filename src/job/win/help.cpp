/*
 * Finds the help file and shows it through the HTML Help control. The exported SetHelpFax checks a
 * file in the module's folder and keeps it in a process-wide pending path, which the next context
 * set-up takes and clears. When a context has no path, the file named by the help string resource
 * in the module's folder serves. The control is loaded once, from its registered full path or the
 * system folder, and ShowHelpTopic and CloseHelp pass their commands to it.
 */
#include "help.h"

#include <string.h>

#include "resource_ids.h"
#include "faxui.h"
#include "module.h"
#include "registry.h"

namespace {

wchar_t g_pendingHelpPath[kHelpPathCap];

const wchar_t kHtmlHelpClsidKey[] =
    L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

HMODULE g_htmlHelpModule;
HtmlHelpFn g_htmlHelp;
// Set on the first load attempt, so a failed load is not retried.
bool g_htmlHelpTried;
wchar_t g_htmlHelpPath[MAX_PATH];

// The module's full path in out; returns the index after its last
// backslash (0 when there is none).
size_t ModulePath(wchar_t* out, size_t capChars) {
    DWORD n = GetModuleFileNameW(ModuleInstance(), out, static_cast<DWORD>(capChars));
    // n equal to capChars means the path was cut, which counts as failure. For "C:\x\a.dll" the
    // function returns 5.
    if (n == 0 || n >= capChars) {
        out[0] = L'\0';
        return 0;
    }
    const wchar_t* slash = wcsrchr(out, L'\\');
    return slash ? static_cast<size_t>(slash - out) + 1 : 0;
}

// Joins the module's folder and a file name; false when it does not fit.
bool ModuleFolderFile(const wchar_t* fileName, wchar_t* out, size_t capChars) {
    wchar_t path[kHelpPathCap + 1];
    size_t dir = ModulePath(path, kHelpPathCap + 1);
    if (path[0] == L'\0') return false;
    size_t nameLen = wcslen(fileName);
    // The + 1 is for the file name's NUL.
    if (dir + nameLen + 1 > capChars) return false;
    memcpy(out, path, dir * sizeof(wchar_t));
    memcpy(out + dir, fileName, (nameLen + 1) * sizeof(wchar_t));
    return true;
}

bool IsAbsolutePath(const wchar_t* p) {
    // A drive path such as "C:\..." or a UNC path starting with two backslashes.
    return (p[0] && p[1] == L':' && p[2] == L'\\') || (p[0] == L'\\' && p[1] == L'\\');
}

HMODULE LoadByFullPath(const wchar_t* path) {
    // With a full path, this flag makes the library's own folder be searched for its dependencies.
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void ClearPendingHelpPath() { g_pendingHelpPath[0] = L'\0'; }

void TakePendingHelpPath(wchar_t* out, size_t capChars) {
    if (g_pendingHelpPath[0] != L'\0') CopyWide(out, capChars, g_pendingHelpPath);
    // Cleared even when empty, so each pending path serves one set-up; an empty one leaves out
    // untouched.
    g_pendingHelpPath[0] = L'\0';
}

extern "C" int WINAPI SetHelpFax(LPCWSTR helpFileName) {
    if (!helpFileName) return 0;
    if (!ModuleFolderFile(helpFileName, g_pendingHelpPath, kHelpPathCap)) {
        g_pendingHelpPath[0] = L'\0';  // too long to keep: the default file serves
        return 0;
    }
    // Opened without sharing only to see whether the file is there.
    HANDLE file = CreateFileW(g_pendingHelpPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_INVALID_NAME) {
            g_pendingHelpPath[0] = L'\0';
            return 0;
        }
        // Any other error, such as a sharing violation, still counts as the file being present,
        // and the path is kept.
        return 1;  // in use or locked: it exists
    }
    CloseHandle(file);
    return 1;
}

void DefaultHelpPath(wchar_t* out, size_t capChars) {
    wchar_t name[20];
    if (LoadStringW(ModuleInstance(), IDS_HELP_FILE, name, 20) <= 0) name[0] = L'\0';
    if (!ModuleFolderFile(name, out, capChars)) out[0] = L'\0';
}

bool HtmlHelpControlPath(wchar_t* out, size_t capChars) {
    out[0] = L'\0';
    HKEY key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kHtmlHelpClsidKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        wchar_t raw[MAX_PATH];
        DWORD type = 0;
        // This first query only learns the value's type, so that a REG_EXPAND_SZ path gets
        // expanded.
        RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, nullptr);
        if (ReadRegText(key, nullptr, kRegString, raw, MAX_PATH, sizeof raw)) {
            if (type == REG_EXPAND_SZ) {
                DWORD n = ExpandEnvironmentStringsW(raw, out, static_cast<DWORD>(capChars));
                // The returned count includes the NUL; more than capChars means the text did not
                // fit.
                if (n == 0 || n > capChars) out[0] = L'\0';
            } else {
                CopyWide(out, capChars, raw);
            }
        }
        RegCloseKey(key);
    }
    // Only a full path is taken from the registry: a bare or relative name
    // would be looked for in the host program's folder first.
    if (out[0] && IsAbsolutePath(out)) return true;
    UINT n = GetSystemDirectoryW(out, static_cast<UINT>(capChars));
    // n + 12 must stay under capChars, leaving room for the 11 characters of "\hhctrl.ocx" and the
    // terminator.
    if (n == 0 || n + 12 >= capChars) {
        out[0] = L'\0';
        return false;
    }
    wcscat(out, L"\\hhctrl.ocx");
    return true;
}

HtmlHelpFn LoadHtmlHelp() {
    if (g_htmlHelpTried) return g_htmlHelp;
    g_htmlHelpTried = true;
    wchar_t path[MAX_PATH];
    if (HtmlHelpControlPath(path, MAX_PATH)) g_htmlHelpModule = LoadByFullPath(path);
    if (!g_htmlHelpModule) {  // the registered file is missing: the system's own
        UINT n = GetSystemDirectoryW(path, MAX_PATH);
        if (n > 0 && n + 12 < MAX_PATH) {
            wcscat(path, L"\\hhctrl.ocx");
            g_htmlHelpModule = LoadByFullPath(path);
        }
    }
    if (g_htmlHelpModule) {
        g_htmlHelp = reinterpret_cast<HtmlHelpFn>(
            reinterpret_cast<void*>(GetProcAddress(g_htmlHelpModule, "HtmlHelpW")));
        // The path of the file actually loaded is kept for HtmlHelpLoadedFrom.
        GetModuleFileNameW(g_htmlHelpModule, g_htmlHelpPath, MAX_PATH);
    }
    return g_htmlHelp;
}

const wchar_t* HtmlHelpLoadedFrom() { return g_htmlHelpPath; }

void ShowHelpTopic(HWND dialog, FaxContext* ctx, int topic) {
    // The default path is written into the context, so later calls reuse it.
    if (ctx->helpPath[0] == L'\0') DefaultHelpPath(ctx->helpPath, kHelpPathCap);
    if (HtmlHelpFn help = LoadHtmlHelp())
        help(dialog, ctx->helpPath, 15 /* HH_HELP_CONTEXT */, static_cast<DWORD_PTR>(topic));
}

void CloseHelp(HWND dialog, FaxContext* ctx) {
    if (ctx->helpPath[0] == L'\0') DefaultHelpPath(ctx->helpPath, kHelpPathCap);
    // Without a help path, the control is not loaded just to close it.
    if (ctx->helpPath[0] == L'\0') return;
    if (HtmlHelpFn help = LoadHtmlHelp()) help(dialog, ctx->helpPath, 18 /* HH_CLOSE_ALL */, 0);
}
