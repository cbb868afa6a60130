/*
 * Turns recipient entries into list-box lines and sets the recipient dialog's buttons from the
 * list box and the selection. ShowRecipientList refills a box through RecipientLine, which
 * converts each field through ToWideField. The selection tests read only a single selected line,
 * and only when its index is below ctx->recipientCount. UpdateRecipientButtons combines these
 * tests with the box's line count.
 */
#include "recipient_list.h"

#include <string.h>

#include "resource_ids.h"
#include "platform/sysio.h"
#include "dialog_helpers.h"

namespace {

void ToWideField(const char* text, size_t cap, wchar_t* out) {
    FaxWChar* w = reinterpret_cast<FaxWChar*>(out);
    // The output holds kRecipientFieldChars + 1 units, so a field keeps at most 30 characters plus
    // the terminator.
    if (SystemIO().ToWide(text, strnlen(text, cap), w, kRecipientFieldChars + 1) < 0) {
        // Longer than a field: the whole characters that fit.
        size_t n = 0;
        while (n < kRecipientFieldChars && w[n] != 0) ++n;
        // The terminator goes at the first NUL or at unit 30, whichever comes first.
        w[n] = 0;
    }
}

// The single selected line, or -1 when none or several are selected.
int SingleSelection(HWND dialog, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    if (SendMessageW(list, LB_GETSELCOUNT, 0, 0) != 1) return -1;
    int index = -1;
    // Asks for one index into the single int; any other return counts as no selection.
    if (SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&index)) != 1) return -1;
    return index;
}

}  // namespace

void RecipientLine(const RecipientEntry* entry, wchar_t* out, size_t cap) {
    wchar_t name[kRecipientFieldChars + 1];
    wchar_t number[kRecipientFieldChars + 1];
    ToWideField(entry->name, sizeof entry->name, name);
    ToWideField(entry->faxNumber, sizeof entry->faxNumber, number);
    // Only a speedDial value of exactly 1 is shown as a speed-dial line.
    FormatRecipientLine(reinterpret_cast<FaxWChar*>(name), reinterpret_cast<FaxWChar*>(number),
                        entry->speedDial == 1, reinterpret_cast<FaxWChar*>(out), cap);
}

void ShowRecipientList(HWND dialog, int listId, int32_t count, const RecipientEntry* entries,
                       FaxContext* ctx) {
    HWND list = GetDlgItem(dialog, listId);
    if (count < 0) count = 0;
    if (count > kMaxRecipients) count = kMaxRecipients;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        wchar_t line[kRecipientLineCap];
        RecipientLine(&entries[i], line, kRecipientLineCap);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    // Other list boxes share this code but have no buttons to update.
    if (listId == IDC_RECIPIENT_LIST) UpdateRecipientButtons(dialog, ctx);
}

int IsSelectedFromPhonebook(HWND dialog, int listId, const FaxContext* ctx) {
    int i = SingleSelection(dialog, listId);
    // The index is checked against recipientCount, so a box with more lines than recipients never
    // reads past the data.
    return i >= 0 && i < ctx->recipientCount && ctx->recipientAccounts[i].flag != 0;
}

int IsSelectedDirectEntry(HWND dialog, int listId, const FaxContext* ctx) {
    int i = SingleSelection(dialog, listId);
    return i >= 0 && i < ctx->recipientCount && ctx->recipients[i].speedDial == 0;
}

void UpdateRecipientButtons(HWND dialog, const FaxContext* ctx) {
    // The count comes from the list box, so the box must be filled before this runs.
    int count = static_cast<int>(SendDlgItemMessageW(dialog, IDC_RECIPIENT_LIST, LB_GETCOUNT, 0, 0));
    EnableDlgItem(dialog, IDC_RECIPIENT_ADD, count < kMaxRecipients);
    EnableDlgItem(dialog, IDC_RECIPIENT_DATA, IsSelectedFromPhonebook(dialog, IDC_RECIPIENT_LIST, ctx));
    EnableDlgItem(dialog, IDC_RECIPIENT_DELETE, count > 0);
    // Adding to the phonebook needs a phonebook and at least one line.
    EnableDlgItem(dialog, IDC_RECIPIENT_TO_PHONEBOOK, !ctx->noPhonebook && count > 0);
    // Communication details are offered only for a single selected line that is not a speed-dial
    // entry.
    EnableDlgItem(dialog, IDC_RECIPIENT_COMM, IsSelectedDirectEntry(dialog, IDC_RECIPIENT_LIST, ctx));
}
