#include "phonebook_ui/win/phonebook_import.h"

#include <string.h>

#include "job/win/import_start.h"
#include "phonebook_store/db_store.h"
#include "phonebook_store/exchange_file.h"
#include "phonebook_ui/account_details.h"
#include "phonebook_ui/account_keys.h"
#include "phonebook_ui/win/account_lists.h"
#include "phonebook_ui/win/account_messages.h"
#include "phonebook_ui/win/current_phonebook.h"
#include "platform/sysio.h"
#include "resource_ids.h"

namespace {

const wchar_t kCaption[] = L"匯入傳真受信方";
const wchar_t kAlreadyThere[] = L"\n\n該受信方已經存在於現在的傳真電話簿中。\n您是否要取代？";

struct ImportRun {
    HWND dialog;
    FaxContext* ctx;
    bool changed;
};

FaxWChar* F(wchar_t* text) { return reinterpret_cast<FaxWChar*>(text); }
wchar_t* W(FaxWChar* text) { return reinterpret_cast<wchar_t*>(text); }

void ToWideField(const char* text, FaxWChar* out) {
    out[0] = 0;
    SystemIO().ToWide(text, strnlen(text, kAccountPartCap), out, kAccountPartCap);
}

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
    ToWideField(entry->name, account->name);
    ToWideField(entry->faxNumber, account->faxNumber);
    wchar_t key[kListKeyCap];
    FormatIndividualKey(account->name, account->faxNumber, F(key));

    DBWriteMode mode = kDBModeNew;
    if (FindListKey(run->dialog, IDC_PHONEBOOK_ACCOUNTS, key) != LB_ERR) {
        int answer = AccountMessageBox(run->dialog, W(account->name), W(account->faxNumber), kAlreadyThere, kCaption,
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDNO) return true;
        if (answer != IDYES) return false;
        mode = kDBModeSameKey;
    }
    int result = WriteDBInfo(ctx->phonebookPath, ctx->phonebookTempPath, F(key), &ctx->workingEntry, account, mode);
    if (result != kDBOk) {
        ShowImportFailure(run->dialog, ctx, result);
        return false;
    }
    run->changed = true;
    if (mode == kDBModeNew) {
        LRESULT index = SendDlgItemMessageW(run->dialog, IDC_PHONEBOOK_ACCOUNTS, LB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(key));
        if (index >= 0)
            SendDlgItemMessageW(run->dialog, IDC_PHONEBOOK_ACCOUNTS, LB_SETITEMDATA, index, kListIndividual);
    }
    return true;
}

}  // namespace

void ReadImportIntoPhonebook(HWND dialog, int commandId, FaxContext* ctx) {
    SetImportRunning(false);
    const FaxWChar* path = ctx->importFilePath;
    if (!path[0]) return;
    int recordSize = commandId == IDC_PHONEBOOK_IMPORT_DONE_FULL ? kExchangeEntryRecord : kExchangeNameRecord;
    ImportRun run = {dialog, ctx, false};
    ReadExchangeRecords(path, recordSize, &ctx->defaultEntry, TakeRecord, &run);
    DeleteFileW(reinterpret_cast<const wchar_t*>(path));
    // A replaced account may now be spelt in another letter case.
    if (run.changed) RefreshPhonebookView(dialog, ctx);
}
