// Help: the compiled help file next to the module, its topics, and the
// file chosen by SetHelpFax for the next call.
#ifndef FAX_HELP_H
#define FAX_HELP_H

#include <windows.h>

struct FaxContext;

// Help topics of the dialogs.
enum HelpTopic {
    kHelpPhonebook = 16400,
    kHelpAccount = 16500,
    kHelpGroup = 16600,
    kHelpCommSettings = 16700,
    kHelpRecipients = 16800,
    kHelpConfirm = 16820,
    kHelpSender = 16200,
    kHelpCoverSetup = 16300,
};

// Clears the pending path (process attach).
void ClearPendingHelpPath();
// Moves the pending path into out (capChars units) and empties it.
void TakePendingHelpPath(wchar_t* out, size_t capChars);
// The module's path with its file name replaced by string 3060.
void DefaultHelpPath(wchar_t* out, size_t capChars);
void ShowHelpTopic(HWND dialog, FaxContext* ctx, int topic);
void CloseHelp(HWND dialog, FaxContext* ctx);

// The HtmlHelpW entry of hhctrl.ocx, loaded from its registered location
// or the system folder; null when it cannot be loaded.
typedef HWND(WINAPI* HtmlHelpFn)(HWND, LPCWSTR, UINT, DWORD_PTR);
HtmlHelpFn LoadHtmlHelp();
// The full path hhctrl.ocx is loaded from: the registered one when it is
// absolute, else the system folder's.
bool HtmlHelpControlPath(wchar_t* out, size_t capChars);
// Where the control was loaded from (empty before the first load).
const wchar_t* HtmlHelpLoadedFrom();

#endif
