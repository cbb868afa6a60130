// Routines shared by the dialogs of the module.
#ifndef FAX_DIALOG_HELPERS_H
#define FAX_DIALOG_HELPERS_H

#include <windows.h>
#include "recipients/char_filter.h"

struct AccountDetails;
struct FaxContext;

// The call's context that a dialog keeps in its window data from
// WM_INITDIALOG on (null before that).
inline FaxContext* DialogContext(HWND dialog) {
    return reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// On WM_INITDIALOG: keeps the context given as the creation parameter in
// the window data, and returns it.
inline FaxContext* KeepDialogContext(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return reinterpret_cast<FaxContext*>(lParam);
}

// Checks the text just read from an edit field; on the first refused
// character beeps, removes it from the field (the caret stays where it was)
// and returns 0. The change notification then runs the filter again.
int FilterTypedChars(HWND dialog, int editId, wchar_t* text, wchar_t low, wchar_t high, int type,
                     const CharRange* table);
void EnableDlgItem(HWND dialog, int controlId, BOOL enable);
// The text of a code-page field of size bytes, terminated or filling the
// field, in out (at most outUnits units with the terminator).
void FieldToWide(const char* field, size_t size, wchar_t* out, size_t outUnits);
// Deletes the selected lines of a multi-selection list box and, when list
// is given (a 32-bit count followed by RecipientEntry records), the
// records behind them in list and details alike.
void DeleteSelectedItems(HWND dialog, int listId, int capacity, void* list, AccountDetails* details);
// 1 when path names a folder, else 0; the current directory is left alone.
int DirectoryExists(const wchar_t* path);

// Reads a control's text into a buffer of capChars units, terminated.
void GetItemText(HWND dialog, int id, wchar_t* out, int capChars);

#endif
