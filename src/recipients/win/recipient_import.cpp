/*
 * Handles the import program's completion by reading its exchange file into the picked recipients
 * and building fresh account details for each one. When at least one recipient was read, they
 * become the dialog's recipients, and the list box, selection and buttons are refreshed from them.
 */
#include "recipients/win/recipient_import.h"

#include <string.h>

#include "job/win/import_start.h"
#include "phonebook_store/exchange_file.h"
#include "recipients/win/dialog_helpers.h"
#include "recipients/win/recipient_list.h"
#include "resource_ids.h"

void ReadImportIntoRecipients(HWND dialog, int commandId, FaxContext* ctx) {
    SetImportRunning(false);
    const FaxWChar* path = ctx->importFilePath;
    // The running flag is cleared first, so an empty path still ends the import.
    if (!path[0]) return;
    int recordSize = commandId == IDC_RECIPIENT_IMPORT_DONE_FULL ? kExchangeEntryRecord : kExchangeNameRecord;
    int n = ReadExchangeFile(path, recordSize, &ctx->defaultEntry, ctx->pickedRecipients);
    // The file is deleted before the result is checked, so a failed read removes it too.
    DeleteFileW(reinterpret_cast<const wchar_t*>(path));
    if (n < 0) return;
    ctx->pickedCount = n;
    for (int i = 0; i < n; ++i) {
        AccountDetails& account = ctx->recipientAccounts[i];
        // Zeroing clears each account's flag, so an imported line never counts as taken from the
        // phonebook.
        memset(&account, 0, sizeof account);
        const RecipientEntry& e = ctx->pickedRecipients[i];
        FieldToWide(e.name, sizeof e.name, account.name, 31);
        FieldToWide(e.faxNumber, sizeof e.faxNumber, account.faxNumber, 31);
    }
    if (n > 0) {
        ctx->recipientCount = n;
        // When nothing was read, the previous recipients stay and are only redrawn.
        memcpy(ctx->recipients, ctx->pickedRecipients, sizeof ctx->recipients);
    }
    ShowRecipientList(dialog, IDC_RECIPIENT_LIST, ctx->recipientCount, ctx->recipients, ctx);
    HWND list = GetDlgItem(dialog, IDC_RECIPIENT_LIST);
    // Index -1 clears every selection; the first line is then selected alone.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    if (ctx->recipientCount > 0) SendMessageW(list, LB_SETSEL, TRUE, 0);
    UpdateRecipientButtons(dialog, ctx);
    SetFocus(list);
}
