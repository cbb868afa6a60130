// The import program's result taken into the recipient list of dialog 101.
#ifndef FAX_RECIPIENT_IMPORT_H
#define FAX_RECIPIENT_IMPORT_H

#include <windows.h>

#include "job/fax_context.h"

// On the completion command 1022 (62-byte records) or 1028 (236-byte
// records): clears importRunning, reads at most 50 whole records of the
// exchange file into the picked list, deletes the file, and lets the
// imported recipients replace the list when there is at least one.
void ReadImportIntoRecipients(HWND dialog, int commandId, FaxContext* ctx);

#endif
