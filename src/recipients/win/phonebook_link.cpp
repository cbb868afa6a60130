#include "phonebook_link.h"

int UseCurrentPhonebook(HWND, FaxContext*) { return 0; }
bool PhonebookChooserAvailable() { return false; }
bool ImportAvailable() { return false; }
bool ImportRunning() { return false; }

void StoreSelectedInPhonebook(HWND dialog, FaxContext*) {
    MessageBoxW(dialog, L"無法將選取的受信方新增至現在的傳真電話簿中。", L"新增至電話簿", MB_OK | MB_ICONERROR);
}

void StartRecipientImport(HWND, FaxContext*) {}
void ReadRecipientImport(HWND, int, FaxContext*) {}
