// Dialog 1078: the sender's name, company, fax, telephone and e-mail,
// kept per user and printer in the registry.
#include <windows.h>

#include "cover/win/cover_sheet.h"
#include "faxui.h"
#include "job/fax_context.h"
#include "job/win/help.h"
#include "job/win/module.h"
#include "job/win/registry.h"
#include "recipients/win/dialog_helpers.h"
#include "resource_ids.h"

namespace {

const unsigned kSingleByteSender = 0x10;
const int kTypedTextCap = 2561;


// The fields in the order of their values in the registry.
struct Field {
    int id;
    const wchar_t* valueName;
    size_t offset;  // of the context field
    // units sets both the edit's limit (units - 1, leaving room for the terminator) and the
    // capacity GetItemText gets on OK, so it must match the context array's size.
    int units;      // of the context field, terminator included
};

const Field kFields[] = {
    {IDC_SENDER_NAME, L"Name", offsetof(FaxContext, senderName), 31},
    {IDC_SENDER_FAX, L"Fax Number", offsetof(FaxContext, senderFax), 31},
    {IDC_SENDER_TEL, L"Tel Number", offsetof(FaxContext, senderTel), 47},
    {IDC_SENDER_COMPANY, L"Company", offsetof(FaxContext, senderCompany), 60},
    {IDC_SENDER_EMAIL, L"E-mail", offsetof(FaxContext, senderEmail), 60},
};

// Reaches the context's wchar_t array at f.offset; valid only for kFields entries, whose offsets
// come from offsetof.
wchar_t* FieldOf(FaxContext* ctx, const Field& f) {
    return reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(ctx) + f.offset);
}

FaxContext* ContextOf(HWND dialog) {
    return reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// Skipped when no key path can be built for the printer or when the process runs in protected
// mode. Otherwise it opens the per-user key or creates it, then writes all five values.
void StoreSenderInfo(FaxContext* ctx) {
    wchar_t path[kSenderKeyPathCap];
    if (!BuildSenderKeyPath(ctx, path) || IsProtectedModeProcess()) return;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS &&
        RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return;
    for (const Field& f : kFields) WriteRegBinaryText(key, f.valueName, FieldOf(ctx, f));
    RegCloseKey(key);
}

// Only OK copies the edits back into the context; Cancel leaves it as it was.
void OnOk(HWND dialog, FaxContext* ctx) {
    for (const Field& f : kFields) GetItemText(dialog, f.id, FieldOf(ctx, f), f.units);
    StoreSenderInfo(ctx);
    EndDialog(dialog, IDOK);
}

}  // namespace

// The result is cached in a static that holds -1 until the first call, so VerifyVersionInfoW runs
// once per process.
int IsSystemVersionAtLeast6() {
    static int answer = -1;
    if (answer < 0) {
        OSVERSIONINFOEXW want = {};
        want.dwOSVersionInfoSize = sizeof want;
        want.dwMajorVersion = 6;
        want.dwMinorVersion = 0;
        DWORDLONG condition = 0;
        VER_SET_CONDITION(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
        VER_SET_CONDITION(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
        answer = VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION, condition) ? 1 : 0;
    }
    return answer;
}

int IsProtectedModeProcess() {
    // Below major version 6 the answer is 0 and no library is loaded.
    if (!IsSystemVersionAtLeast6()) return 0;
    // Only the system's copy: a bare name would search the program's folder first.
    HMODULE library = LoadLibraryExW(L"ieframe.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) {
        // If that load fails, a full path is built instead. n < MAX_PATH leaves room in MAX_PATH +
        // 16 for the 12 characters of the file name and the terminator.
        wchar_t path[MAX_PATH + 16];
        UINT n = GetSystemDirectoryW(path, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return 0;
        lstrcatW(path, L"\\ieframe.dll");
        library = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library) return 0;
    }
    typedef HRESULT(WINAPI * IsProtectedFn)(BOOL*);
    BOOL isProtected = FALSE;
    auto query = reinterpret_cast<IsProtectedFn>(GetProcAddress(library, "IEIsProtectedModeProcess"));
    // A missing export leaves isProtected FALSE, giving 0.
    if (query) query(&isProtected);
    FreeLibrary(library);
    return isProtected ? 1 : 0;
}

extern "C" INT_PTR CALLBACK SenderInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The context arrives as the init parameter and is kept in GWLP_USERDATA for later messages.
    // Each edit is limited to its field's units minus the terminator and filled from the context.
    if (message == WM_INITDIALOG) {
        FaxContext* ctx = reinterpret_cast<FaxContext*>(lParam);
        SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
        for (const Field& f : kFields) {
            SendDlgItemMessageW(dialog, f.id, EM_LIMITTEXT, f.units - 1, 0);
            SetDlgItemTextW(dialog, f.id, FieldOf(ctx, f));
        }
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    FaxContext* ctx = ContextOf(dialog);
    // Commands that arrive before WM_INITDIALOG has stored a context are not handled.
    if (!ctx) return FALSE;
    const int id = LOWORD(wParam);
    switch (id) {
    case IDOK: OnOk(dialog, ctx); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_SENDER_HELP: ShowHelpTopic(dialog, ctx, kHelpSender); return TRUE;
    case IDC_SENDER_NAME:
    case IDC_SENDER_COMPANY:
    case IDC_SENDER_FAX:
    case IDC_SENDER_TEL:
    case IDC_SENDER_EMAIL:
        // With caller flag 0x10, each change to a sender edit is read back and passed through the
        // single-byte filter.
        if (HIWORD(wParam) == EN_CHANGE && (ctx->callerFlags & kSingleByteSender)) {
            wchar_t text[kTypedTextCap];
            GetItemText(dialog, id, text, kTypedTextCap);
            FilterTypedChars(dialog, id, text, 0, 0, kFilterTable, SingleByteTextRanges);
        }
        return TRUE;
    }
    return FALSE;
}
