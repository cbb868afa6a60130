// The file commands of the phonebook dialog (new, open, save as), their
// file dialog, and the offer to convert a phonebook of an older format.
#include <windows.h>
#include <commdlg.h>
#include <wchar.h>

#include "resource_ids.h"
#include "job/win/module.h"
#include "job/win/registry.h"
#include "phonebook_store/db_convert.h"
#include "phonebook_store/db_files.h"
#include "phonebook_store/db_store.h"
#include "phonebook_ui/win/account_lists.h"
#include "phonebook_ui/win/current_phonebook.h"

namespace {

// Only reinterprets the pointer for the store functions; the text is neither copied nor converted.
FaxWChar* F(wchar_t* text) { return reinterpret_cast<FaxWChar*>(text); }

// True for any existing path, folders included.
bool FileExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool FolderExists(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "<path>\n檔案已經存在。您是否要取代？", No as the default answer.
bool ConfirmReplace(HWND dialog, const wchar_t* path, const wchar_t* caption, UINT extra) {
    wchar_t text[kPhonebookPathCap + 32];
    // The buffer holds the path plus the question. The next line terminates it, because _snwprintf
    // leaves no terminator when output fills the buffer.
    _snwprintf(text, kPhonebookPathCap + 32, L"%ls\n檔案已經存在。您是否要取代？", path);
    text[kPhonebookPathCap + 31] = L'\0';
    return MessageBoxW(dialog, text, caption, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | extra) == IDYES;
}

// The name with ".OFD" added when it lacks it (a name too long for that
// stays as it is and is refused later as not a phonebook).
void WithExtension(wchar_t* path) { AppendDBExtension(F(path), kPhonebookPathCap); }

}  // namespace

// path works both ways: it supplies the initial name and receives the choice only on OK (result
// 1). A kind outside kPromptNew..kPromptConvert returns 0 without a dialog, since it indexes
// kTitles.
int PromptDBFileName(HWND dialog, wchar_t* path, int kind, FaxContext* ctx) {
    static const wchar_t* const kTitles[] = {L"新增", L"開啟舊檔", L"另存新檔", L"轉換存為"};
    if (kind < kPromptNew || kind > kPromptConvert) return 0;

    // The folder of the current phonebook, else the phonebook folder.
    wchar_t folder[kPhonebookPathCap + 1] = L"";
    // Cutting after the last backslash keeps the trailing separator. A path with no backslash
    // gives no initial folder. The phonebook folder is used only when adding a backslash still
    // fits the buffer.
    if (ctx->phonebookPath[0] != L'\0') {
        CopyWide(folder, kPhonebookPathCap + 1, ctx->phonebookPath);
        wchar_t* slash = wcsrchr(folder, L'\\');
        if (slash) slash[1] = L'\0';
        else folder[0] = L'\0';
    } else if (wcslen(ctx->phonebookFolder) < kPhonebookPathCap - 1) {
        _snwprintf(folder, kPhonebookPathCap + 1, L"%ls\\", ctx->phonebookFolder);
    }
    bool haveFolder = folder[0] != L'\0' && FolderExists(folder);

    // String 1040: its last character separates description and pattern.
    wchar_t filter[80] = {};
    // At most 78 characters go into an 80-character zeroed buffer, so the double terminator that
    // OPENFILENAME needs is always there. Example: "Desc|*.OFD|" becomes "Desc", "*.OFD", and then
    // the end of the list.
    int n = LoadStringW(ModuleInstance(), IDS_OFD_FILTER, filter, 78);
    if (n > 0) {
        wchar_t separator = filter[n - 1];
        for (int i = 0; i < n; ++i)
            if (filter[i] == separator) filter[i] = L'\0';
    }

    wchar_t name[kPhonebookPathCap];
    CopyWide(name, kPhonebookPathCap, path);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.hInstance = ModuleInstance();
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = kPhonebookPathCap;
    ofn.lpstrInitialDir = haveFolder ? folder : nullptr;
    ofn.lpstrTitle = kTitles[kind];
    ofn.lpstrDefExt = L".OFD";
    // The dialogs run inside the driver's caller: they must not move its
    // current folder.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_NONETWORKBUTTON | OFN_LONGNAMES | OFN_NOCHANGEDIR;
    BOOL chosen;
    // Only the open dialog requires an existing file. New, save as and convert use the save
    // dialog.
    if (kind == kPromptOpen) {
        ofn.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        chosen = GetOpenFileNameW(&ofn);
    } else {
        chosen = GetSaveFileNameW(&ofn);
    }
    if (!chosen) return 0;
    CopyWide(path, kPhonebookPathCap, name);
    return 1;
}

int OfferDBConversion(HWND dialog, wchar_t* path, int check, FaxContext* ctx) {
    const wchar_t caption[] = L"轉換存為";
    wchar_t question[kPhonebookPathCap + 128];
    _snwprintf(question, kPhonebookPathCap + 128,
               L"%ls\n檔案格式為舊版驅動程式所建立。\n您是否要轉換？"
               L"\n\n備註：\n享有相同名稱和傳真號碼的帳戶將被視為複本。只會轉換第一個複本。",
               path);
    question[kPhonebookPathCap + 127] = L'\0';
    // The question box is system modal, like the later replace and error boxes of the conversion.
    if (MessageBoxW(dialog, question, L"檔案轉換", MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL) != IDYES) return 0;

    wchar_t name[kPhonebookPathCap] = L"";
    if (!PromptDBFileName(dialog, name, kPromptConvert, ctx)) return 0;
    // When replacing is declined, the prompt comes back with an empty name. Cancelling it returns
    // 0 without converting.
    for (;;) {
        WithExtension(name);
        if (!FileExists(name) || ConfirmReplace(dialog, name, caption, MB_SYSTEMMODAL)) break;
        name[0] = L'\0';
        if (!PromptDBFileName(dialog, name, kPromptConvert, ctx)) return 0;
    }

    // The scratch list is cleared before and after the conversion.
    SendDlgItemMessageW(dialog, IDC_PHONEBOOK_SCRATCH_LIST, LB_RESETCONTENT, 0, 0);
    int result = ConvertDBFile(F(path), F(name), check);
    SendDlgItemMessageW(dialog, IDC_PHONEBOOK_SCRATCH_LIST, LB_RESETCONTENT, 0, 0);
    if (result != kDBOk) {
        // kDBNoMemory gets the memory text; every other failure gets the disk text.
        const wchar_t* text = result == kDBNoMemory ? L"記憶體不足，無法執行另存新檔作業。"
                                                    : L"磁碟空間不足，無法執行另存新檔作業。";
        MessageBoxW(dialog, text, caption, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
        return 0;
    }
    // On success path now names the converted file, so the caller opens that one instead of the
    // old file.
    CopyWide(path, kPhonebookPathCap, name);
    return 1;
}

void NewPhonebookFile(HWND dialog, FaxContext* ctx) {
    wchar_t name[kPhonebookPathCap] = L"";
    // The prompt repeats until the name is new or replacing is confirmed. Cancelling ends the
    // command without creating anything.
    for (;;) {
        if (!PromptDBFileName(dialog, name, kPromptNew, ctx)) return;
        WithExtension(name);
        if (FileExists(name) && !ConfirmReplace(dialog, name, L"新增", 0)) {
            name[0] = L'\0';
            continue;
        }
        CreateDBFile(F(name));
        OpenDBFile(dialog, name, ctx);
        return;
    }
}

void OpenPhonebookFile(HWND dialog, FaxContext* ctx) {
    wchar_t name[kPhonebookPathCap] = L"";
    if (!PromptDBFileName(dialog, name, kPromptOpen, ctx)) return;
    // A name typed without the extension is replaced by the name with it, but only if that file
    // exists.
    if (!HasDBExtension(F(name))) {
        wchar_t withExtension[kPhonebookPathCap];
        CopyWide(withExtension, kPhonebookPathCap, name);
        if (AppendDBExtension(F(withExtension), kPhonebookPathCap) && FileExists(withExtension))
            CopyWide(name, kPhonebookPathCap, withExtension);
    }
    // Choosing the phonebook already open does nothing.
    if (!ctx->noPhonebook && SameDBPath(name, ctx->phonebookPath)) return;
    int check = CheckDBFile(F(name));
    if (check == kDBOk) {
        OpenDBFile(dialog, name, ctx);
    } else if (check == kDBOldestFormat || check == kDBOlderFormat) {
        if (OfferDBConversion(dialog, name, check, ctx)) OpenDBFile(dialog, name, ctx);
    } else {
        ShowDBFileError(dialog, name, L"開啟舊檔", kDBNotPhonebook);
    }
}

void SavePhonebookFileAs(HWND dialog, FaxContext* ctx) {
    const wchar_t caption[] = L"另存新檔";
    wchar_t name[kPhonebookPathCap] = L"";
    for (;;) {
        if (!PromptDBFileName(dialog, name, kPromptSaveAs, ctx)) return;
        WithExtension(name);
        // Saving onto the phonebook that is open ends the command silently.
        if (!ctx->noPhonebook && SameDBPath(name, ctx->phonebookPath)) return;
        if (FileExists(name) && !ConfirmReplace(dialog, name, caption, 0)) {
            name[0] = L'\0';
            continue;
        }
        break;
    }
    // FALSE allows overwriting, which the user has already confirmed. Only after a successful copy
    // does the copy become the current phonebook and the title change.
    if (!CopyFileW(ctx->phonebookPath, name, FALSE)) {
        MessageBoxW(dialog, L"檔案複製錯誤！\n無法執行另存新檔作業。", caption, MB_OK | MB_ICONERROR);
        return;
    }
    SetCurrentDBFile(name, ctx);
    ShowPhonebookTitle(dialog, ctx);
}
