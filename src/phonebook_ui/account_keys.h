// Account keys: the texts of the items of every account list, which the
// store also takes to name an account. An individual is "name <fax>", a
// group "[name]". Portable.
#ifndef FAX_ACCOUNT_KEYS_H
#define FAX_ACCOUNT_KEYS_H

#include <stddef.h>
#include "fax_records.h"

enum {
    kAccountFieldChars = 30,                         // name, fax number, group name
    kAccountPartCap = kAccountFieldChars + 1,        // one of them with its terminator
    kListKeyCap = kAccountFieldChars * 2 + 4,        // "name <fax>" with its terminator
};

// List item data of an account list filled from a phonebook.
enum { kListIndividual = 1, kListGroup = 2 };

// "name <fax>" and "[name]" into out (kListKeyCap units; longer texts are
// cut at the end).
void FormatIndividualKey(const FaxWChar* name, const FaxWChar* fax, FaxWChar* out);
void FormatGroupKey(const FaxWChar* name, FaxWChar* out);

// Splits a list text. With fax (individual form): the name is the text
// before the last blank, the number runs from two characters after it to
// the last character, not included. Without fax (group form): the text
// after the first character up to the first ']'. Outputs hold
// kAccountPartCap units and are cut to fit.
void SplitListText(const FaxWChar* text, FaxWChar* name, FaxWChar* fax);

#endif
