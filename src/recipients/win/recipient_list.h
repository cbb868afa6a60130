// Recipient lists: the lines of list boxes that show recipients, and the
// selection tests of the recipient dialog.
#ifndef FAX_RECIPIENT_LIST_H
#define FAX_RECIPIENT_LIST_H

#include <windows.h>

#include "job/fax_context.h"
#include "recipients/recipient_text.h"

// The list line of one entry: name and number converted from the code
// page (at most 30 characters each).
void RecipientLine(const RecipientEntry* entry, wchar_t* out, size_t cap);
// Refills a list box with count entries (clamped to 0..50). For the
// recipient dialog's list also sets its buttons from the list.
void ShowRecipientList(HWND dialog, int listId, int32_t count, const RecipientEntry* entries,
                       FaxContext* ctx);
// Exactly one line selected, and its recipient was taken from the current
// phonebook / is not a speed-dial entry. Both look at ctx->recipients.
int IsSelectedFromPhonebook(HWND dialog, int listId, const FaxContext* ctx);
int IsSelectedDirectEntry(HWND dialog, int listId, const FaxContext* ctx);
// The buttons of the recipient dialog that follow the list.
void UpdateRecipientButtons(HWND dialog, const FaxContext* ctx);

#endif
