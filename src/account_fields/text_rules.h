// The rules of the account and recipient text fields, shared by the
// dialogs, the phonebook store and the phonebook tool: blanks, byte budgets
// in the code page, the dial alphabet, no brackets in names. Portable;
// texts are UTF-16.
#ifndef FAX_TEXT_RULES_H
#define FAX_TEXT_RULES_H

#include <stddef.h>

#include "fax_records.h"

class SysIO;

// Removes leading and trailing blanks (U+0020 only), in place.
void TrimBlanks(FaxWChar* text);
size_t WideLength(const FaxWChar* text);

struct AnsiBudgetFit {
    bool fits;
    size_t keptChars;  // UTF-16 units of the longest prefix within the budget (all when it fits)
    size_t keptBytes;  // its length in the code page
    size_t charLimit;  // the edit's new character limit: keptChars + (budget - keptBytes)
};

// Measures text (length units) in the ANSI code page against a budget of
// bytes; a double-byte character (or a surrogate pair) is never split.
AnsiBudgetFit FitAnsiBudget(SysIO& io, const FaxWChar* text, size_t length, size_t budget);

enum DialCharFix {
    kDialTextAdmitted = 0,  // every character admitted
    kDialUpperCased = 1,    // a lower-case letter at *index
    kDialRefused = 2,       // a refused character at *index
};

// Dial numbers admit '!'..'z' except ',', '[' and ']'; lower-case letters
// are admitted as their upper-case form. Finds the first character to fix.
DialCharFix FindDialCharFix(const FaxWChar* text, size_t* index);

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
// in the memo only. Conversions go through io.
enum TextFieldKind { kFieldName, kFieldPlain, kFieldMemo };
int CheckTextField(SysIO& io, const FaxWChar* text, size_t budget, TextFieldKind kind);

// The dial alphabet: ASCII 33 to 122 except ',', '[' and ']'; lower-case
// letters are made upper case in place. At most maxChars characters.
int NormalizeDialText(FaxWChar* text, size_t maxChars);

#endif
