// Texts of a recipient as the lists show them.
#ifndef FAX_RECIPIENT_TEXT_H
#define FAX_RECIPIENT_TEXT_H

#include <stddef.h>
#include "account_fields/text_rules.h"  // TrimBlanks, WideLength
#include "fax_records.h"

enum {
    kRecipientFieldChars = 30,  // name and number fields of the dialogs
    // name, blank, "<'", number, "'>", terminator
    kRecipientLineCap = kRecipientFieldChars * 2 + 6,
};

// "name <number>", or "name <'code'>" for a speed-dial entry. The line is
// cut to cap - 1 units when it does not fit; cap 0 writes nothing.
void FormatRecipientLine(const FaxWChar* name, const FaxWChar* number, bool speedDial, FaxWChar* out,
                         size_t cap);

#endif
