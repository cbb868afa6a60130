// The typed-text guards of name and number fields, without the window:
// the byte budget of a name in the ANSI code page, and the characters a
// dial number admits.
#ifndef FAX_TEXT_GUARDS_H
#define FAX_TEXT_GUARDS_H

#include <stddef.h>
#include "fax_records.h"

class SysIO;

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

#endif
