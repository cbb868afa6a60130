// Keyboard checks of the dialog tests: the Tab order and the mnemonics of
// a dialog as it stands.
#ifndef FAX_TESTS_KEYBOARD_CHECKS_H
#define FAX_TESTS_KEYBOARD_CHECKS_H

#include <windows.h>

#include "support/win/dialog_driver.h"

#include <wctype.h>

#include <map>
#include <vector>

// TabOrder and Mnemonics: support/win/dialog_driver.h.

#endif
