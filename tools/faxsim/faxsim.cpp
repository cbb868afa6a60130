// faxsim: stands in for the fax printer driver. Loads faxui.dll, calls a
// job entry point as the driver would, and prints what comes back.
//
//   faxsim [--ex] [--flags N] [--subkey KEY] [--printer NAME] [--cover]
//          [--help-file NAME] [--dll PATH] [--phonebook]
//          [--script FILE [--shots DIR]] [--make-printer]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "faxui.h"
#include "script.h"
#include "support/win/test_printer.h"
#include <winspool.h>

namespace {

// GetProcAddress gives no type, so each signature must match the module's real export, or calls
// through it pass the wrong arguments.
typedef int(WINAPI* StartDocFaxFn)(LPVOID, HWND, LPWSTR, DWORD);
typedef int(WINAPI* StartDocFaxExFn)(LPVOID, HWND, LPWSTR, DWORD, HANDLE, FaxCoverText*);
typedef int(WINAPI* UiPhonebookFn)(HWND, LPWSTR);
typedef int(WINAPI* SetHelpFaxFn)(LPCWSTR);
typedef int(WINAPI* FreeCoverFn)(FaxCoverText*);

// Writes the bytes straight to the standard output handle, so C runtime buffering and text-mode
// translation never touch them. The UTF-8 text and the hex dump arrive byte for byte.
void Out(const char* text, size_t n) {
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(n), &written, nullptr);
}
void Out(const char* text) { Out(text, strlen(text)); }

// Prints wide text as UTF-8.
void OutWide(const wchar_t* text, int length = -1) {
    // With length -1 the count n includes the terminator, so n - 1 bytes are written: L"ab" gives
    // n = 3 and prints 2 bytes. With an explicit length no terminator is converted, so all n bytes
    // are written. A failed or empty conversion prints nothing.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return;
    char* utf8 = static_cast<char*>(malloc(n));
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, n, nullptr, nullptr);
    Out(utf8, length < 0 ? n - 1 : n);
    free(utf8);
}

// Prints code-page 950 text as UTF-8.
void OutAnsi(const char* text) {
    // n counts the terminator, and the extra zeroed unit from calloc keeps the wide text
    // terminated even if the second conversion writes nothing.
    int n = MultiByteToWideChar(950, 0, text, -1, nullptr, 0);
    wchar_t* wide = static_cast<wchar_t*>(calloc(n + 1, sizeof(wchar_t)));
    MultiByteToWideChar(950, 0, text, -1, wide, n);
    OutWide(wide);
    free(wide);
}

// Sixteen bytes to a line, separated by blanks, with a newline after every sixteenth byte and
// after the last one: 18 bytes give a line of 16 and a line of 2. line holds two hex digits, one
// separator and the terminator.
void OutHex(const unsigned char* bytes, size_t n) {
    char line[8];
    for (size_t i = 0; i < n; ++i) {
        snprintf(line, sizeof line, "%02X%s", bytes[i], (i % 16 == 15 || i + 1 == n) ? "\n" : " ");
        Out(line);
    }
}

// Returns exit code 1, which wmain passes on for any argument it does not recognise.
int Usage() {
    Out("usage: faxsim [--ex] [--flags N] [--subkey KEY] [--printer NAME] [--cover]\n"
        "              [--help-file NAME] [--dll PATH] [--phonebook]\n"
        "              [--script FILE [--shots DIR]] [--make-printer]\n");
    return 1;
}

}  // namespace

// Exit codes are 0 after a run, 1 for a bad argument, 2 when the script, module, an export or the
// printer cannot be set up, and 3 when the scripted user recorded failures.
int wmain(int argc, wchar_t** argv) {
    bool ex = false, cover = false, phonebook = false, makePrinter = false;
    DWORD flags = 0;
    const wchar_t* subkey = L"";
    const wchar_t* printerName = nullptr;
    const wchar_t* helpFile = nullptr;
    const wchar_t* dll = L"faxui.dll";
    const wchar_t* script = nullptr;
    const wchar_t* shots = nullptr;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* a = argv[i];
        // hasValue guards the argv[++i] reads, so a value option given last falls through to
        // Usage. --flags is parsed with base 0: "0x10" gives 16 and "010" gives 8.
        bool hasValue = i + 1 < argc;
        if (!wcscmp(a, L"--ex")) ex = true;
        else if (!wcscmp(a, L"--cover")) cover = true;
        else if (!wcscmp(a, L"--phonebook")) phonebook = true;
        else if (!wcscmp(a, L"--flags") && hasValue) flags = wcstoul(argv[++i], nullptr, 0);
        else if (!wcscmp(a, L"--subkey") && hasValue) subkey = argv[++i];
        else if (!wcscmp(a, L"--printer") && hasValue) printerName = argv[++i];
        else if (!wcscmp(a, L"--help-file") && hasValue) helpFile = argv[++i];
        else if (!wcscmp(a, L"--dll") && hasValue) dll = argv[++i];
        else if (!wcscmp(a, L"--script") && hasValue) script = argv[++i];
        else if (!wcscmp(a, L"--shots") && hasValue) shots = argv[++i];
        else if (!wcscmp(a, L"--make-printer")) makePrinter = true;
        else return Usage();
    }

    // The script is read before the module is loaded, so a bad script ends the run before any
    // module code runs.
    if (script && !LoadUserScript(script, shots)) return 2;
    // With a full --dll path, LOAD_WITH_ALTERED_SEARCH_PATH makes that path's folder the place
    // searched for the module's own dependencies.
    HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        fprintf(stderr, "faxsim: cannot load the module (error %lu)\n", GetLastError());
        return 2;
    }
    // GetProcAddress returns a FARPROC; the cast through void* turns it into the typed pointer.
    auto startDocFax = reinterpret_cast<StartDocFaxFn>(reinterpret_cast<void*>(GetProcAddress(module, "StartDocFax")));
    auto startDocFaxEx = reinterpret_cast<StartDocFaxExFn>(reinterpret_cast<void*>(GetProcAddress(module, "StartDocFaxEx")));
    auto uiPhonebookFn = reinterpret_cast<UiPhonebookFn>(reinterpret_cast<void*>(GetProcAddress(module, "uiPhonebook")));
    auto setHelpFax = reinterpret_cast<SetHelpFaxFn>(reinterpret_cast<void*>(GetProcAddress(module, "SetHelpFax")));
    auto freeCover = reinterpret_cast<FreeCoverFn>(reinterpret_cast<void*>(GetProcAddress(module, "FreeAllocatedMemory_Fax")));
    // All five exports are required, although a single run uses only some of them.
    if (!startDocFax || !startDocFaxEx || !uiPhonebookFn || !setHelpFax || !freeCover) {
        fprintf(stderr, "faxsim: the module lacks an export\n");
        return 2;
    }
    if (helpFile) {
        int taken = setHelpFax(helpFile);
        Out(taken ? "help file: taken\n" : "help file: not found\n");
    }

    // The driver's buffer: the registry subkey in, the job text out.
    const size_t bufferUnits = kFaxJobTextMax;  // 2 bytes a unit: room to spare
    // calloc zeroes the whole buffer and wcsncpy copies at most bufferUnits - 1 units, so even an
    // overlong subkey stays terminated.
    wchar_t* buffer = static_cast<wchar_t*>(calloc(bufferUnits, sizeof(wchar_t)));
    wcsncpy(buffer, subkey, bufferUnits - 1);

    // Watching starts only now, after loading and the help-file call, just before the first call
    // that can show a dialog.
    if (script) StartUserScript();
    if (phonebook) {
        // The phonebook call ends the run here with exit code 0; the job call, the printer and the
        // script's failure summary are not reached on this path.
        int result = uiPhonebookFn(nullptr, buffer);
        char line[32];
        snprintf(line, sizeof line, "result: %d\n", result);
        Out(line);
        return 0;
    }

    HANDLE printer = nullptr;
    // --make-printer has an effect only together with --printer.
    if (printerName && makePrinter && !EnsureTestPrinter(printerName)) {
        fprintf(stderr, "faxsim: cannot create the printer\n");
        return 2;
    }
    // The handle goes only to StartDocFaxEx; without --printer it stays null.
    if (printerName && !OpenPrinterW(const_cast<wchar_t*>(printerName), &printer, nullptr)) {
        fprintf(stderr, "faxsim: cannot open the printer (error %lu)\n", GetLastError());
        return 2;
    }
    FaxCoverText coverText;
    memset(&coverText, 0xCD, sizeof coverText);  // the module must set every field it owns

    // --cover hands the Ex call the pre-filled structure, otherwise it gets null; the plain call
    // takes neither a cover nor a printer.
    int result = ex ? startDocFaxEx(nullptr, nullptr, buffer, flags, printer, cover ? &coverText : nullptr)
                    : startDocFax(nullptr, nullptr, buffer, flags);
    char line[64];
    snprintf(line, sizeof line, "result: %d\n", result);
    Out(line);
    // On result 1, the buffer that carried the wide subkey in is read back as a narrow code-page
    // 950 string. It is printed both as UTF-8 text and as raw bytes.
    if (result == 1) {
        const char* text = reinterpret_cast<const char*>(buffer);
        Out("job text:\n");
        OutAnsi(text);
        Out("job text (hex):\n");
        OutHex(reinterpret_cast<const unsigned char*>(text), strlen(text));
    }
    // Cover fields exist only when an Ex call was given the structure.
    if (ex && cover) {
        snprintf(line, sizeof line, "cover: print=%u paper=%u recipients=%u sender=%u\n",
                 coverText.printCover, coverText.paperSize, coverText.recipientDisplay, coverText.showSender);
        Out(line);
        struct {
            const char* label;
            FaxWChar* text;
        } blocks[] = {
            {"recipients", coverText.recipientsText}, {"custom recipients", coverText.customRecipientText},
            {"note", coverText.noteText},             {"sender name", coverText.senderNameText},
            {"sender company", coverText.senderCompanyText}, {"sender fax", coverText.senderFaxText},
            {"sender telephone", coverText.senderTelText},   {"sender e-mail", coverText.senderEmailText},
        };
        for (auto& b : blocks) {
            Out("cover ");
            Out(b.label);
            Out(": ");
            // A null pointer prints (none), so a field the module left out can be told apart from
            // an empty string.
            if (b.text) OutWide(b.text);
            else Out("(none)");
            Out("\n");
        }
        // The module releases what it put into coverText; none of the structure's pointers are
        // read after this.
        int freed = freeCover(&coverText);
        snprintf(line, sizeof line, "cover released: %d\n", freed);
        Out(line);
    }
    if (printer) ClosePrinter(printer);
    free(buffer);
    // Script failures turn an otherwise successful run into exit code 3; StopUserScript first adds
    // the unused dialog blocks to the count.
    if (script) {
        StopUserScript();
        if (UserScriptFailures()) {
            snprintf(line, sizeof line, "script: %d failure(s)\n", UserScriptFailures());
            Out(line);
            return 3;
        }
    }
    return 0;
}
