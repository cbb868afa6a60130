// Dialog 101 (RecipientDlgProc, exported) and its start-up.
#ifndef FAX_RECIPIENT_DIALOG_H
#define FAX_RECIPIENT_DIALOG_H

#include <windows.h>

struct FaxContext;

// The start of dialog 101: empty fields in number mode, the options of the
// caller, no recipients, the phonebook and cover sheet controls. Returns 1.
int InitRecipientDialog(HWND dialog, FaxContext* ctx);

#endif
