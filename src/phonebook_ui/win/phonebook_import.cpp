#include "phonebook_ui/win/phonebook_import.h"

#include <string.h>

#include <string>
#include <unordered_set>

#include "job/win/import_start.h"
#include "phonebook_store/db_store.h"
#include "phonebook_store/exchange_file.h"
#include "phonebook_ui/account_details.h"
#include "phonebook_ui/account_keys.h"
#include "phonebook_ui/win/account_lists.h"
#include "phonebook_ui/win/account_messages.h"
#include "phonebook_ui/win/current_phonebook.h"
#include "recipients/win/dialog_helpers.h"
#include "resource_ids.h"

namespace {

const wchar_t kCaption[] = L"匯入傳真受信方";
const wchar_t kAlreadyThere[] = L"\n\n該受信方已經存在於現在的傳真電話簿中。\n您是否要取代？";

// The account list's keys, folded so that two keys the list's own search
// (LB_FINDSTRINGEXACT) takes as equal fold alike: the list's locale and a
// sort key that leaves out letter case, and also width, kana type and
// accents. A record whose key folds like none of them is not in the list;
// one that does is looked up in the list itself. Without this a record
// costs a search of the whole list. When folding fails the list is
// searched for every record.
class ListKeyIndex {
public:
    explicit ListKeyIndex(HWND list) : locale_(static_cast<LCID>(SendMessageW(list, LB_GETLOCALE, 0, 0))) {
        int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        if (count < 0) count = 0;
        keys_.reserve(static_cast<size_t>(count) * 2);
        std::wstring text;
        for (int i = 0; i < count && usable_; ++i) {
            LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
            if (length < 0) {
                usable_ = false;
                break;
            }
            text.assign(static_cast<size_t>(length) + 1, L'\0');
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
            Add(text.c_str());
        }
    }

    // False only when the list's own search would find no item for key.
    bool MayHold(const wchar_t* key) const {
        if (!usable_) return true;
        std::string folded;
        return !Fold(key, &folded) || keys_.count(folded) != 0;
    }

    void Add(const wchar_t* key) {
        std::string folded;
        if (!Fold(key, &folded)) {
            usable_ = false;
            return;
        }
        keys_.insert(folded);
    }

private:
    bool Fold(const wchar_t* key, std::string* out) const {
        const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE |
                            NORM_IGNORENONSPACE;
        int bytes = LCMapStringW(locale_, flags, key, -1, nullptr, 0);
        if (bytes <= 0) return false;
        out->assign(static_cast<size_t>(bytes), '\0');
        return LCMapStringW(locale_, flags, key, -1, reinterpret_cast<wchar_t*>(&(*out)[0]), bytes) == bytes;
    }

    LCID locale_;
    bool usable_ = true;
    std::unordered_set<std::string> keys_;
};

struct ImportRun {
    HWND dialog;
    HWND list;
    FaxContext* ctx;
    ListKeyIndex* keys;
    bool changed;
};

// The list is drawn once at the end, and whenever a message box is up so
// that it shows what has been taken so far.
void SetListRedraw(HWND list, bool on) {
    SendMessageW(list, WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on) InvalidateRect(list, nullptr, TRUE);
}

FaxWChar* F(wchar_t* text) { return reinterpret_cast<FaxWChar*>(text); }
wchar_t* W(FaxWChar* text) { return reinterpret_cast<wchar_t*>(text); }

void ShowImportFailure(HWND dialog, const FaxContext* ctx, int result) {
    if (result == kDBCannotOpen || result == kDBNotPhonebook) {
        ShowDBFileError(dialog, reinterpret_cast<const wchar_t*>(ctx->phonebookPath), kCaption, result);
    } else if (result == kDBNoMemory) {
        MessageBoxW(dialog, L"記憶體不足，無法繼續。", kCaption, MB_OK | MB_ICONERROR);
    } else if (result == kDBWriteFailed) {
        MessageBoxW(dialog, L"磁碟空間不足，無法繼續。", kCaption, MB_OK | MB_ICONERROR);
    }
}

// One record of the exchange file; false ends the import.
bool TakeRecord(void* user, const RecipientEntry* entry) {
    ImportRun* run = static_cast<ImportRun*>(user);
    FaxContext* ctx = run->ctx;
    ctx->workingEntry = *entry;  // the reader started it from defaultEntry
    AccountDetails* account = ClearAccountDetails(&ctx->workingAccount);
    FieldToWide(entry->name, kAccountPartCap, W(account->name), kAccountPartCap);
    FieldToWide(entry->faxNumber, kAccountPartCap, W(account->faxNumber), kAccountPartCap);
    wchar_t key[kListKeyCap];
    FormatIndividualKey(account->name, account->faxNumber, F(key));

    DBWriteMode mode = kDBModeNew;
    if (run->keys->MayHold(key) && FindListKey(run->dialog, IDC_PHONEBOOK_ACCOUNTS, key) != LB_ERR) {
        SetListRedraw(run->list, true);
        int answer = AccountMessageBox(run->dialog, W(account->name), W(account->faxNumber), kAlreadyThere, kCaption,
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
        SetListRedraw(run->list, false);
        if (answer == IDNO) return true;
        if (answer != IDYES) return false;
        mode = kDBModeSameKey;
    }
    int result = WriteDBInfo(ctx->phonebookPath, ctx->phonebookTempPath, F(key), &ctx->workingEntry, account, mode);
    if (result != kDBOk) {
        SetListRedraw(run->list, true);
        ShowImportFailure(run->dialog, ctx, result);
        return false;
    }
    run->changed = true;
    if (mode == kDBModeNew) {
        LRESULT index = SendMessageW(run->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
        if (index >= 0) {
            SendMessageW(run->list, LB_SETITEMDATA, index, kListIndividual);
            run->keys->Add(key);
        }
    }
    return true;
}

}  // namespace

void ReadImportIntoPhonebook(HWND dialog, int commandId, FaxContext* ctx) {
    SetImportRunning(false);
    const FaxWChar* path = ctx->importFilePath;
    if (!path[0]) return;
    int recordSize = commandId == IDC_PHONEBOOK_IMPORT_DONE_FULL ? kExchangeEntryRecord : kExchangeNameRecord;
    HWND list = GetDlgItem(dialog, IDC_PHONEBOOK_ACCOUNTS);
    ListKeyIndex keys(list);
    ImportRun run = {dialog, list, ctx, &keys, false};
    SetListRedraw(list, false);
    ReadExchangeRecords(path, recordSize, &ctx->defaultEntry, TakeRecord, &run);
    SetListRedraw(list, true);
    DeleteFileW(reinterpret_cast<const wchar_t*>(path));
    // A replaced account may now be spelt in another letter case.
    if (run.changed) RefreshPhonebookView(dialog, ctx);
}
