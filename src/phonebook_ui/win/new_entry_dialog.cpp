// The new-account dialog (resource 105): an individual or a group account.
#include <windows.h>

#include "account_dialogs.h"
#include "resource_ids.h"

// OK ends with the ID of the checked radio button, IDC_NEW_GROUP or IDC_NEW_INDIVIDUAL; cancel
// ends with IDCANCEL. Individual is checked at start, so OK without a change yields
// IDC_NEW_INDIVIDUAL.
extern "C" INT_PTR CALLBACK NewEntryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dialog, IDC_NEW_INDIVIDUAL, IDC_NEW_GROUP, IDC_NEW_INDIVIDUAL);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IsDlgButtonChecked(dialog, IDC_NEW_GROUP) == BST_CHECKED ? IDC_NEW_GROUP
                                                                                    : IDC_NEW_INDIVIDUAL);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
