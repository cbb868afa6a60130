// The import program's dialog: a file of contacts is read, its rows shown
// with check boxes, and the chosen ones written to the exchange file named
// on the command line; then the dialog of the module that started the
// program is told with the completion command.
#ifndef KVPBUI_IMPORT_DIALOG_H
#define KVPBUI_IMPORT_DIALOG_H

#include <windows.h>

enum {
    kImportExchangeChars = 1024,
    kImportDoneShort = 1022,  // 62-byte records: name and fax number
    kImportDoneFull = 1028,   // 236-byte records: with transmission settings
    kImportRecipientListLimit = 50,
    // WM_COPYDATA with this dwData and a UTF-16 path (terminator included)
    // reads that file into the list, as Browse does after the file dialog;
    // it works from another process too.
    kImportLoadFileData = 0x4B56,
};

struct ImportLaunch {
    wchar_t exchangePath[kImportExchangeChars];
    wchar_t helpName[MAX_PATH];
    HWND target;         // the dialog to tell, or null
    bool recipientList;  // the target is the recipient dialog: at most 50
};

// The command line "PROGRAM EXCHANGEPATH|HELPNAME" (the program path
// quoted or not). False when there is no exchange path.
bool ParseImportCommandLine(const wchar_t* commandLine, const wchar_t* ownPath, ImportLaunch* out);

// A window of that process holding a control 1022, the enabled one first
// (the dialog whose import button was pressed); recipientList tells
// whether it is the recipient dialog (it holds the recipient list 1008).
HWND FindImportTarget(DWORD processId, bool* recipientList);

// Runs the dialog. OK writes the chosen rows and sends 1022 or 1028;
// Cancel (and closing the window) writes an exchange file of 0 records and
// sends 1022, so that the module's import button is free again.
INT_PTR RunImportDialog(HINSTANCE instance, HWND owner, ImportLaunch* launch);

#endif
