// What the recipient dialog asks of the phonebook and of the import
// program. The import reader joins the module later; until then the
// dialog keeps its import controls disabled.
#ifndef FAX_PHONEBOOK_LINK_H
#define FAX_PHONEBOOK_LINK_H

#include <windows.h>

struct FaxContext;

// Chooses the current phonebook file and checks it; 1 when it is usable
// (phonebookPath then names it).
int UseCurrentPhonebook(HWND dialog, FaxContext* ctx);
// Whether the phonebook chooser (dialog 600) and the import program can be
// offered at all.
bool PhonebookChooserAvailable();
bool ImportAvailable();
// An import program started earlier has not reported back yet (job/win/import_start.cpp).
bool ImportRunning();
// "新增至電話簿" for the selected recipients (selection already checked;
// the scratch list 1023 is empty).
void StoreSelectedInPhonebook(HWND dialog, FaxContext* ctx);
// The import program: start it, and read its result on its completion
// command (1022 or 1028).
void StartRecipientImport(HWND dialog, FaxContext* ctx);
void ReadRecipientImport(HWND dialog, int commandId, FaxContext* ctx);

#endif
