// faxui.dll: the user-interface module of the fax printer driver.
// This is the interface as the driver sees it.
#ifndef FAXUI_H
#define FAXUI_H

#include <windows.h>
#include "fax_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef FAXUI_BUILDING
#define FAXUI_API __declspec(dllexport)
#else
#define FAXUI_API __declspec(dllimport)
#endif

// Flags of StartDocFax and StartDocFaxEx.
enum {
    kFaxFlagAllowG4 = 0x01,         // "G4 - 自動" may be chosen
    kFaxFlagSpeedDial999 = 0x02,    // speed-dial codes 1..999 instead of 1..500
    kFaxFlagOfferCover = 0x04,      // cover sheet choice offered; Ex needs a FaxCoverText
    kFaxFlagLetterPaper = 0x08,     // cover sheet starts as 8.5 x 11 inch
    kFaxFlagPostScript = 0x10,      // PostScript driver: sender key and single-byte text
};

// buffer: in, a registry subkey of HKEY_CURRENT_USER whose default value is
// the phonebook folder; out (result 1), the 8-bit job-attribute text.
FAXUI_API int WINAPI uiPhonebook(HWND owner, LPWSTR buffer);
FAXUI_API int WINAPI StartDocFax(LPVOID reserved, HWND owner, LPWSTR buffer, DWORD flags);
FAXUI_API int WINAPI SetHelpFax(LPCWSTR helpFileName);
FAXUI_API int WINAPI StartDocFaxEx(LPVOID reserved, HWND owner, LPWSTR buffer, DWORD flags,
                                   HANDLE printer, FaxCoverText* cover);
FAXUI_API int WINAPI FreeAllocatedMemory_Fax(FaxCoverText* cover);

// Dialog and window procedures, exported for the driver's use.
FAXUI_API INT_PTR CALLBACK CommDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK CoverSetupDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK EditDBGrpDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK EditDBInfoDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK FaxPromptDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK NewEntryDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK PhonebookDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK RecipientDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK SenderInfoDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK ShowDBGrpDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API INT_PTR CALLBACK ShowDBInfoDlgProc(HWND, UINT, WPARAM, LPARAM);
FAXUI_API LRESULT CALLBACK uiCoverDrawProc(HWND, UINT, WPARAM, LPARAM);

// Longest job text the module writes (50 recipients at every limit, the
// delay line and the NUL); the driver's buffer must hold this many bytes.
enum { kFaxJobTextMax = 10396 };

#ifdef __cplusplus
}
#endif

#endif  // FAXUI_H
