// Guards of the name and number fields, run on every change of the text.
#ifndef FAX_TEXT_GUARDS_WIN_H
#define FAX_TEXT_GUARDS_WIN_H

#include <windows.h>

// Keeps the field within budget bytes of the ANSI code page. 1: the text
// fits (the character limit then admits exactly what still fits). 0: the
// text was cut at a character boundary, with a beep; the field's new
// change notification then runs the caller's guards on the cut text.
int FitAnsiLength(HWND dialog, int editId, const wchar_t* text, int budget);
// Upper-cases the first lower-case letter, or removes (with a beep) the
// first character a dial number does not admit. 1 unless a character was
// removed.
int FilterDialChars(HWND dialog, int editId, wchar_t* text);

#endif
