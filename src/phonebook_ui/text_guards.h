// The typed-text guards of name and number fields, without the window:
// the byte budget of a name in the ANSI code page, and the characters a
// dial number admits. They are the shared text rules.
#ifndef FAX_TEXT_GUARDS_H
#define FAX_TEXT_GUARDS_H

#include "account_fields/text_rules.h"

#endif
