/*
 * Chooses, checks and lists the current phonebook of the phonebook dialogs, and remembers its path
 * under ctx->phonebookRegKey in HKEY_CURRENT_USER. ChooseCurrentDBFile tries the remembered path
 * and then the folder's default file, offering to convert older formats. Every choice goes through
 * SetCurrentDBFile, which copies the path, derives the temporary path and saves it to the
 * registry. ctx->noPhonebook is the shared state: InitPhonebookView and OpenDBFile set it from
 * choosing and checking, and RefreshPhonebookView reads it to list accounts, enable buttons and
 * set the title, setting it to 1 itself when listing fails.
 */
#include "phonebook_ui/win/current_phonebook.h"

#include <string.h>
#include <wchar.h>

#include "resource_ids.h"
#include "job/win/registry.h"
#include "phonebook_store/db_files.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "phonebook_ui/win/account_lists.h"
#include "platform/sysio.h"
#include "recipients/win/dialog_helpers.h"
#include "recipients/win/phonebook_link.h"
#include "recipients/win/recipient_list.h"

const wchar_t kCurrentDBValue[] = L"OFD.INI";

namespace {

const wchar_t kFileErrorCaption[] = L"資料庫檔案錯誤";
const wchar_t kTitle[] = L"傳真電話簿";

// Passes wchar_t buffers to the store functions that take FaxWChar; the cast converts no
// characters.
FaxWChar* F(wchar_t* text) { return reinterpret_cast<FaxWChar*>(text); }

// The two check results that name a phonebook OfferDBConversion can convert.
bool IsOlderFormat(int check) { return check == kDBOldestFormat || check == kDBOlderFormat; }

// The folder of the phonebooks, created when missing.
bool EnsureFolder(const wchar_t* folder) {
    DWORD attributes = GetFileAttributesW(folder);
    // An existing file that is not a folder counts as failure; nothing is created over it.
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return CreateDirectoryW(folder, nullptr) != 0;
}

// The remembered path; false when there is none that can be a path.
bool ReadRememberedPath(const FaxContext* ctx, wchar_t* out) {
    out[0] = L'\0';
    HKEY key;
    // A missing subkey means nothing is remembered; out is already empty.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ctx->phonebookRegKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // Read more than a path can hold, so that a longer value is refused
    // rather than taken cut short as the name of some other file.
    wchar_t value[kPhonebookPathCap + 8];
    bool read = ReadRegText(key, kCurrentDBValue, kRegString, value, kPhonebookPathCap + 8,
                            (kPhonebookPathCap + 8) * sizeof(wchar_t));
    RegCloseKey(key);
    // A failed read and a value longer than kDBPathChars both count as no remembered path.
    if (!read || wcslen(value) > kDBPathChars) return false;
    wcscpy(out, value);
    return true;
}

struct ListFill {
    HWND list;
    bool full;  // the list box refused an item
};

bool AddAccountItem(void* user, const FaxWChar* key, int type) {
    ListFill* fill = static_cast<ListFill*>(user);
    LRESULT index = SendMessageW(fill->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    // A negative index covers both LB_ERR and LB_ERRSPACE. The fill is marked full and false is
    // returned, and ListDBFile then shows the memory message even when the file was read.
    if (index < 0) {
        fill->full = true;
        return false;
    }
    SendMessageW(fill->list, LB_SETITEMDATA, static_cast<WPARAM>(index), type);
    return true;
}

}  // namespace

bool SameDBPath(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

void SaveCurrentDBPath(const wchar_t* path, const FaxContext* ctx) {
    // With no subkey configured nothing is remembered.
    if (ctx->phonebookRegKey[0] == L'\0') return;
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ctx->phonebookRegKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The byte count includes the terminator, as REG_SZ data needs.
    DWORD bytes = static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, kCurrentDBValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), bytes);
    RegCloseKey(key);
}

void SetCurrentDBFile(const wchar_t* path, FaxContext* ctx) {
    CopyWide(ctx->phonebookPath, kPhonebookPathCap, path);
    // The temporary path is derived again from each new path, so the two always belong together.
    MakeDBTempPath(F(ctx->phonebookPath), F(ctx->phonebookTempPath), kPhonebookPathCap);
    SaveCurrentDBPath(ctx->phonebookPath, ctx);
}

int ChooseCurrentDBFile(HWND dialog, FaxContext* ctx) {
    // Without a subkey or a folder no phonebook can be chosen; the caller then sets noPhonebook.
    if (ctx->phonebookRegKey[0] == L'\0' || ctx->phonebookFolder[0] == L'\0') return 0;

    wchar_t remembered[kPhonebookPathCap];
    int rememberedCheck = -1;
    if (ReadRememberedPath(ctx, remembered)) {
        // rememberedCheck stays -1 when nothing was remembered, so the older-format test below it
        // fails.
        rememberedCheck = CheckDBFile(F(remembered));
        if (rememberedCheck == kDBOk) {
            SetCurrentDBFile(remembered, ctx);
            return 1;
        }
        wchar_t converted[kPhonebookPathCap];
        // Conversion works on a copy because OfferDBConversion rewrites its path on success.
        // remembered keeps the old name for the comparison with the default path below.
        wcscpy(converted, remembered);
        if (IsOlderFormat(rememberedCheck) && OfferDBConversion(dialog, converted, rememberedCheck, ctx)) {
            SetCurrentDBFile(converted, ctx);
            return 1;
        }
    }

    // The default phonebook of the folder.
    if (!EnsureFolder(ctx->phonebookFolder)) return 0;
    wchar_t path[kPhonebookPathCap];
    if (!MakeDefaultDBPath(F(ctx->phonebookFolder), F(path), kPhonebookPathCap)) return 0;
    CopyWide(ctx->phonebookPath, kPhonebookPathCap, path);
    // An older default phonebook the user just declined is not offered twice.
    if (IsOlderFormat(rememberedCheck) && SameDBPath(remembered, path)) return 0;
    int check = PrepareDefaultDBFile(F(path));
    // Declining to convert the default file leaves no phonebook chosen (0).
    if (IsOlderFormat(check) && !OfferDBConversion(dialog, path, check, ctx)) return 0;
    SetCurrentDBFile(path, ctx);
    return 1;
}

int CheckCurrentDBFile(HWND dialog, FaxContext* ctx) {
    SysIO& io = DBStoreIO();
    SysFile* file = io.Open(F(ctx->phonebookPath), kOpenExisting);
    if (!file) {
        ShowDBFileError(dialog, ctx->phonebookPath, kFileErrorCaption, 4);
        return 0;
    }
    // code holds a store result that doubles as the message code: a failed size read means cannot
    // open, and an empty file or a failed header check means not a phonebook.
    int64_t size = io.Size(file);
    int code = 0;
    if (size < 0) code = kDBCannotOpen;
    else if (size == 0 || CheckDBFileHandle(file) != kDBOk) code = kDBNotPhonebook;
    // The file is closed before any message box, so it is not held open while the user reads.
    io.Close(file);
    if (code == 0) return 1;
    ShowDBFileError(dialog, ctx->phonebookPath, kFileErrorCaption, code);
    return 0;
}

int ListDBFile(HWND dialog, int listId, FaxContext* ctx) {
    ListFill fill = {GetDlgItem(dialog, listId), false};
    // One redraw at the end, and the item storage taken at once: an
    // account takes about 76 bytes of the file and 40 of the list.
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Files of 4 GB or more (high size part nonzero) get no reservation. Example: a 6400-byte file
    // gives 100 items with 4800 bytes reserved.
    if (GetFileAttributesExW(ctx->phonebookPath, GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0) {
        DWORD accounts = data.nFileSizeLow / 64;
        if (accounts > 0) SendMessageW(fill.list, LB_INITSTORAGE, accounts, accounts * 48);
    }
    SendMessageW(fill.list, WM_SETREDRAW, FALSE, 0);
    int result = ListDBAccounts(F(ctx->phonebookPath), AddAccountItem, &fill);
    SendMessageW(fill.list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint by itself, so the list is invalidated.
    InvalidateRect(fill.list, nullptr, TRUE);
    // Any result not handled below, and a full list after kDBOk, ends in the memory message.
    switch (result) {
    case kDBOk:
        if (!fill.full) return 1;
        break;
    case kDBCannotOpen:
        ShowDBFileError(dialog, ctx->phonebookPath, kFileErrorCaption, 4);
        return 0;
    case kDBNotPhonebook:
        ShowDBFileError(dialog, ctx->phonebookPath, kFileErrorCaption, 5);
        return 0;
    }
    MessageBoxW(dialog, L"記憶體不足，無法存取傳真電話簿資料檔案。", kFileErrorCaption, MB_OK | MB_ICONERROR);
    return 0;
}

int InitPhonebookView(HWND dialog, FaxContext* ctx) {
    // Only the dialog with the chosen list gets it filled, and only that case returns 1.
    bool chooser = GetDlgItem(dialog, IDC_PHONEBOOK_CHOSEN) != nullptr;
    if (chooser) ShowRecipientList(dialog, IDC_PHONEBOOK_CHOSEN, ctx->pickedCount, ctx->pickedRecipients, ctx);
    SendDlgItemMessageW(dialog, IDC_PHONEBOOK_FIND, EM_LIMITTEXT, 32, 0);
    // The check runs only when a file was chosen, so a failed choice shows no second message;
    // noPhonebook is 0 only when both succeed.
    ctx->noPhonebook = ChooseCurrentDBFile(dialog, ctx) && CheckCurrentDBFile(dialog, ctx) ? 0 : 1;
    return chooser ? 1 : 0;
}

void RefreshPhonebookView(HWND dialog, FaxContext* ctx) {
    HWND list = GetDlgItem(dialog, IDC_PHONEBOOK_ACCOUNTS);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // After a good listing the first item is selected. A listing failure also sets noPhonebook, so
    // the buttons below are disabled and the title is plain.
    if (!ctx->noPhonebook && ListDBFile(dialog, IDC_PHONEBOOK_ACCOUNTS, ctx)) SendMessageW(list, LB_SETSEL, TRUE, 0);
    else ctx->noPhonebook = 1;
    BOOL usable = ctx->noPhonebook ? FALSE : TRUE;
    if (GetDlgItem(dialog, IDC_PHONEBOOK_ADD_CHOSEN)) EnableDlgItem(dialog, IDC_PHONEBOOK_ADD_CHOSEN, usable);
    const int buttons[] = {IDC_PHONEBOOK_NEW, IDC_PHONEBOOK_DELETE, IDC_PHONEBOOK_PROPERTIES, IDC_PHONEBOOK_SAVE_AS};
    for (int id : buttons) EnableDlgItem(dialog, id, usable);
    // Import also needs ImportAvailable.
    EnableDlgItem(dialog, IDC_PHONEBOOK_IMPORT, usable && ImportAvailable());
    ShowPhonebookTitle(dialog, ctx);
    // A dialog that is still starting takes the focus once it is shown.
    if (usable && IsWindowVisible(dialog)) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
}

void ShowPhonebookTitle(HWND dialog, const FaxContext* ctx) {
    if (ctx->noPhonebook) {
        SetWindowTextW(dialog, kTitle);
        return;
    }
    wchar_t title[kPhonebookPathCap + 16];
    // _snwprintf leaves no terminator when the text fills the buffer, so the last unit is set; a
    // long path is cut.
    _snwprintf(title, kPhonebookPathCap + 16, L"%ls - %ls", kTitle, ctx->phonebookPath);
    title[kPhonebookPathCap + 15] = L'\0';
    SetWindowTextW(dialog, title);
}

void OpenDBFile(HWND dialog, const wchar_t* path, FaxContext* ctx) {
    SetCurrentDBFile(path, ctx);
    // The path is remembered by SetCurrentDBFile even when this check fails.
    ctx->noPhonebook = CheckCurrentDBFile(dialog, ctx) ? 0 : 1;
    RefreshPhonebookView(dialog, ctx);
}
