// The rules of the individual account fields, as the account dialogs keep
// them: byte budgets in the code page, the dial alphabet, no brackets in
// names. Portable; texts are UTF-16.
#ifndef FAX_ACCOUNT_RULES_H
#define FAX_ACCOUNT_RULES_H

#include <stddef.h>

#include "fax_records.h"
#include "recipients/recipient_text.h"  // TrimBlanks

enum AccountRuleError {
    kAccountOk = 0,
    kAccountTooLong,        // over the field's byte budget or length
    kAccountBracket,        // '[' or ']' in a name
    kAccountControlChar,    // a control character
    kAccountNotInCodePage,  // a character the code page cannot hold
    kAccountDialChar,       // outside the dial alphabet
    kAccountFaxMissing,     // an empty fax number
};

const char* AccountRuleMessage(int error);  // UTF-8


// A text field with a byte budget in the code page (name 30, company and
// e-mail 59, memo 254). Names refuse '[' and ']'; line breaks are allowed
// in the memo only.
enum TextFieldKind { kFieldName, kFieldPlain, kFieldMemo };
int CheckTextField(const FaxWChar* text, size_t budget, TextFieldKind kind);

// The dial alphabet: ASCII 33 to 122 except ',', '[' and ']'; lower-case
// letters are made upper case in place. At most maxChars characters.
int NormalizeDialText(FaxWChar* text, size_t maxChars);

#endif
