// The import program's result taken into the current phonebook (dialogs
// 106 and 600).
#ifndef FAX_PHONEBOOK_IMPORT_H
#define FAX_PHONEBOOK_IMPORT_H

#include <windows.h>

#include "job/fax_context.h"

// On the completion command 1022 (62-byte records) or 1028 (236-byte
// records): clears importRunning and stores every whole record of the
// exchange file as an individual account. A key that the account list
// 601 already holds (in any letter case) is asked about first: Yes
// replaces it, No skips the record, Cancel ends the import. The first
// store failure is shown and ends the import. The exchange file is
// deleted in every case, and the account list shows the phonebook again.
void ReadImportIntoPhonebook(HWND dialog, int commandId, FaxContext* ctx);

#endif
