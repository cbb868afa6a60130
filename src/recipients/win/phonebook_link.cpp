#include "phonebook_link.h"

#include "job/win/import_start.h"
#include "recipients/win/recipient_import.h"

int UseCurrentPhonebook(HWND, FaxContext*) { return 0; }
bool PhonebookChooserAvailable() { return false; }
bool ImportAvailable() { return true; }

void StoreSelectedInPhonebook(HWND dialog, FaxContext*) {
    MessageBoxW(dialog, L"無法將選取的受信方新增至現在的傳真電話簿中。", L"新增至電話簿", MB_OK | MB_ICONERROR);
}

void StartRecipientImport(HWND, FaxContext* ctx) { StartImport(ctx); }
void ReadRecipientImport(HWND dialog, int commandId, FaxContext* ctx) { ReadImportIntoRecipients(dialog, commandId, ctx); }
