/*
 * Connects the recipient dialog to the phonebook store and the import reader. The main work is
 * writing the selected recipients into the current phonebook. The phonebook's keys are first
 * listed into the scratch list, which is then searched to tell a new entry from an existing one.
 * The other functions pass their calls through, and both availability answers are fixed at true.
 */
#include "recipients/win/phonebook_link.h"

#include <stdlib.h>

#include "resource_ids.h"
#include "job/fax_context.h"
#include "job/win/import_start.h"
#include "phonebook_store/db_store.h"
#include "phonebook_ui/win/account_lists.h"
#include "phonebook_ui/win/current_phonebook.h"
#include "recipients/win/recipient_import.h"
#include "recipients/win/recipient_list.h"

int UseCurrentPhonebook(HWND dialog, FaxContext* ctx) {
    // The check runs only when a file was chosen.
    return ChooseCurrentDBFile(dialog, ctx) && CheckCurrentDBFile(dialog, ctx);
}

bool PhonebookChooserAvailable() { return true; }
bool ImportAvailable() { return true; }

void StoreSelectedInPhonebook(HWND dialog, FaxContext* ctx) {
    const wchar_t caption[] = L"新增至電話簿";
    // The scratch list is filled with the keys already in the phonebook; if that fails, nothing is
    // written.
    if (!ListDBFile(dialog, IDC_RECIPIENT_SCRATCH_LIST, ctx)) {
        MessageBoxW(dialog, L"無法將選取的受信方新增至現在的傳真電話簿中。", caption, MB_OK | MB_ICONERROR);
        return;
    }
    HWND list = GetDlgItem(dialog, IDC_RECIPIENT_LIST);
    int count = static_cast<int>(SendMessageW(list, LB_GETSELCOUNT, 0, 0));
    if (count <= 0) return;
    int* selected = static_cast<int*>(calloc(static_cast<size_t>(count), sizeof(int)));
    if (!selected) return;
    // The second call may report fewer lines than the count it was given; the loop uses what it
    // reports.
    count = static_cast<int>(SendMessageW(list, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(selected)));
    bool speedDialShown = false;
    for (int k = 0; k < count; ++k) {
        int i = selected[k];
        // Lines with no record behind them are skipped.
        if (i < 0 || i >= ctx->recipientCount) continue;
        if (ctx->recipients[i].speedDial) {
            if (!speedDialShown) {
                speedDialShown = true;
                // Only one box is shown, however many speed-dial lines are selected. The wording
                // depends on whether the selection holds just that one line.
                if (count == 1)
                    MessageBoxW(dialog, L"無法將短縮撥號帳戶新增至傳真電話簿中。", caption, MB_OK | MB_ICONERROR);
                else
                    MessageBoxW(dialog, L"您的選擇包括一個或多個短縮撥號。\n這些短縮撥號無法新增至傳真電話簿。",
                                caption, MB_OK | MB_ICONINFORMATION);
            }
            continue;
        }
        wchar_t key[kRecipientLineCap];
        RecipientLine(&ctx->recipients[i], key, kRecipientLineCap);
        DBWriteMode mode = kDBModeNew;
        // An existing key asks before replacing. No skips this recipient, Cancel stops the whole
        // run, and Yes writes in kDBModeSameKey.
        if (FindListKey(dialog, IDC_RECIPIENT_SCRATCH_LIST, key) != LB_ERR) {
            wchar_t name[kAccountPartCap], fax[kAccountPartCap];
            SplitListText(reinterpret_cast<FaxWChar*>(key), reinterpret_cast<FaxWChar*>(name),
                          reinterpret_cast<FaxWChar*>(fax));
            int answer = AccountMessageBox(dialog, name, fax,
                                           L"\n\n該受信方已經存在於現在的傳真電話簿中。\n您是否要取代？", caption,
                                           MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDNO) continue;
            if (answer != IDYES) break;
            mode = kDBModeSameKey;
        }
        int result = WriteDBInfo(ctx->phonebookPath, ctx->phonebookTempPath, reinterpret_cast<FaxWChar*>(key),
                                 &ctx->recipients[i], &ctx->recipientAccounts[i], mode);
        if (result == kDBOk) {
            // The written account is marked in its flag field.
            ctx->recipientAccounts[i].flag = 1;
            continue;
        }
        // Any failed write ends the run after its message. Result codes without a message end it
        // silently.
        if (result == kDBCannotOpen || result == kDBNotPhonebook)
            ShowDBFileError(dialog, ctx->phonebookPath, caption, result);
        else if (result == kDBNoMemory)
            MessageBoxW(dialog, L"記憶體不足，無法繼續。", caption, MB_OK | MB_ICONERROR);
        else if (result == kDBWriteFailed)
            MessageBoxW(dialog, L"磁碟空間不足，無法繼續。", caption, MB_OK | MB_ICONERROR);
        break;
    }
    free(selected);
}

void StartRecipientImport(HWND, FaxContext* ctx) { StartImport(ctx); }
void ReadRecipientImport(HWND dialog, int commandId, FaxContext* ctx) { ReadImportIntoRecipients(dialog, commandId, ctx); }
