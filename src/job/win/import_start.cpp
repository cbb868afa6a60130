/*
 * Launches the import program that sits beside the module, giving it an exchange file path and the
 * help file's name on its command line. StartImport first picks the exchange folder. It then
 * builds the program path from the module path and string IDS_IMPORT_PROGRAM, and names an
 * exchange file after the local time. It probes that this file can be created, and stores the path
 * with ".TMP" appended in importFilePath. Last it builds the command line and starts the process.
 * A module-wide flag records a successful start; ImportRunning and SetImportRunning read and set
 * it.
 */
#include "job/win/import_start.h"

#include <stdio.h>
#include <wchar.h>

#include "job/win/help.h"
#include "job/win/module.h"
#include "resource_ids.h"

namespace {

// Set to true only by a successful StartImport; only SetImportRunning clears it.
bool g_importRunning;

const size_t kPathCap = 273;  // importFilePath and the program path

bool IsFolder(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    // A missing path yields INVALID_FILE_ATTRIBUTES, whose bits include the directory bit, so it
    // is tested first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool ImportRunning() { return g_importRunning; }
void SetImportRunning(bool running) { g_importRunning = running; }

bool ImportExchangeFolder(const FaxContext* ctx, wchar_t* out, size_t capChars) {
    // An empty phonebook folder falls through to the user's temporary folder.
    const wchar_t* folder = reinterpret_cast<const wchar_t*>(ctx->phonebookFolder);
    if (folder[0]) {
        if (!IsFolder(folder) && !CreateDirectoryW(folder, nullptr)) return false;
        // swprintf returns a negative value when the text and its terminator do not fit capChars,
        // so a folder that is too long fails instead of being cut.
        return swprintf(out, capChars, L"%ls\\", folder) > 0;
    }
    // Not the root of the Windows drive: a standard user cannot create
    // files there, and a folder shared by all users lets another plant the
    // exchange file.
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW returns the length without its terminator, or the size it needs when the buffer
    // is too small; a result over MAX_PATH is refused for that reason.
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH || n + 1 > capChars) return false;
    wcscpy(out, temp);
    if (out[n - 1] != L'\\') wcscat(out, L"\\");
    return true;
}

bool BuildImportCommandLine(const wchar_t* program, const wchar_t* exchangePath, const wchar_t* helpName,
                            wchar_t* out, size_t capChars) {
    // Example: program C:\App\imp.exe, exchange C:\T\DB140509.TMP and help fax.chm give
    // "\"C:\App\imp.exe\" C:\T\DB140509.TMP|fax.chm".
    int n = swprintf(out, capChars, L"\"%ls\" %ls|%ls", program, exchangePath, helpName);
    return n > 0 && static_cast<size_t>(n) < capChars;
}

bool StartImportProgram(const wchar_t* program, wchar_t* commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    // Because program is passed as the application name, exactly that file runs. commandLine must
    // be writable because CreateProcessW may change it.
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once, so the process is never waited for here.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void StartImport(FaxContext* ctx) {
    wchar_t folder[kPathCap];
    if (!ImportExchangeFolder(ctx, folder, kPathCap)) return;

    wchar_t program[kPathCap], name[20];
    // GetModuleFileNameW returns kPathCap when it cuts the path, so only a shorter length is
    // accepted.
    DWORD length = GetModuleFileNameW(ModuleInstance(), program, kPathCap);
    wchar_t* slash = length > 0 && length < kPathCap ? wcsrchr(program, L'\\') : nullptr;
    if (!slash || LoadStringW(ModuleInstance(), IDS_IMPORT_PROGRAM, name, 20) <= 0) return;
    // Example: a slash at index 10 and a 12-unit name need 11 + 12 + 1 = 24 units.
    if (static_cast<size_t>(slash + 1 - program) + wcslen(name) + 1 > kPathCap) return;
    wcscpy(slash + 1, name);

    // The exchange path: DB and the time as hhmmss; it must be creatable.
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t exchange[kPathCap];
    int n = swprintf(exchange, kPathCap, L"%lsDB%02u%02u%02u", folder, now.wHour, now.wMinute, now.wSecond);
    // Five units are held back for ".TMP" and the terminator.
    if (n <= 0 || static_cast<size_t>(n) + 5 > kPathCap) return;
    // CREATE_ALWAYS with no sharing proves that the folder is writable. The probe is deleted, and
    // only the ".TMP" name is kept.
    HANDLE probe = CreateFileW(exchange, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (probe == INVALID_HANDLE_VALUE) return;
    CloseHandle(probe);
    DeleteFileW(exchange);
    wcscat(exchange, L".TMP");
    wcscpy(reinterpret_cast<wchar_t*>(ctx->importFilePath), exchange);

    wchar_t* help = reinterpret_cast<wchar_t*>(ctx->helpPath);
    // An empty help path gets the default, and the default stays in the context.
    if (!help[0]) DefaultHelpPath(help, kHelpPathCap);
    const wchar_t* helpName = wcsrchr(help, L'\\');
    helpName = helpName ? helpName + 1 : help;

    wchar_t commandLine[2 * kPathCap + kHelpPathCap + 8];
    if (!BuildImportCommandLine(program, exchange, helpName, commandLine, sizeof commandLine / sizeof commandLine[0]))
        return;
    // Any earlier return leaves the flag unchanged, even after importFilePath has been written.
    if (StartImportProgram(program, commandLine)) g_importRunning = true;
}
