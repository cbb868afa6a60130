/*
 * Shared helpers for the module's dialogs: a character filter that corrects an edit field in
 * place, text reads that always end terminated, conversion of fixed-size code-page fields,
 * deletion of list-box lines together with the records behind them, and a folder test. None of
 * them keeps state between calls.
 */
#include "dialog_helpers.h"

#include <stdlib.h>
#include <string.h>

#include "job/fax_context.h"
#include "platform/sysio.h"

int FilterTypedChars(HWND dialog, int editId, wchar_t* text, wchar_t low, wchar_t high, int type,
                     const CharRange* table) {
    ptrdiff_t i = FindRefusedChar(text, low, high, type, table);
    if (i < 0) return 1;
    MessageBeep(0xFFFFFFFF);
    HWND edit = GetDlgItem(dialog, editId);
    // Cutting text at the refused character and putting it over the first i+1 characters drops
    // just that character: for "12a3" with i = 2, "12a" becomes "12", the field reads "123" and
    // the caret ends at 2.
    text[i] = L'\0';
    SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(i + 1));
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    return 0;
}

void FieldToWide(const char* field, size_t size, wchar_t* out, size_t outUnits) {
    out[0] = L'\0';
    SystemIO().ToWide(field, strnlen(field, size), reinterpret_cast<FaxWChar*>(out), outUnits);
}

void EnableDlgItem(HWND dialog, int controlId, BOOL enable) {
    if (HWND item = GetDlgItem(dialog, controlId)) EnableWindow(item, enable);
}

void GetItemText(HWND dialog, int id, wchar_t* out, int capChars) {
    if (capChars <= 0) return;
    out[0] = L'\0';
    GetDlgItemTextW(dialog, id, out, capChars);
    // A truncated read still ends in a terminator; with capChars zero or less, out is not touched.
    out[capChars - 1] = L'\0';
}

void DeleteSelectedItems(HWND dialog, int listId, int capacity, void* list, AccountDetails* details) {
    if (capacity <= 0) return;
    HWND box = GetDlgItem(dialog, listId);
    int* selected = static_cast<int*>(calloc(static_cast<size_t>(capacity), sizeof(int)));
    if (!selected) return;  // nothing is deleted
    int n = static_cast<int>(SendMessageW(box, LB_GETSELITEMS, capacity, reinterpret_cast<LPARAM>(selected)));
    if (n < 0) n = 0;
    int32_t* count = static_cast<int32_t*>(list);
    RecipientEntry* records = list ? reinterpret_cast<RecipientEntry*>(count + 1) : nullptr;
    for (int k = n - 1; k >= 0; --k) {
        int index = selected[k];
        SendMessageW(box, LB_DELETESTRING, index, 0);
        if (!list) continue;
        if (*count > 0) --*count;
        if (index < *count) {
            size_t later = static_cast<size_t>(*count - index);
            memmove(&records[index], &records[index + 1], later * sizeof(RecipientEntry));
            if (details) memmove(&details[index], &details[index + 1], later * sizeof(AccountDetails));
        }
    }
    int remaining = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
    if (remaining > 0 && n > 0) {
        int target = selected[0] < remaining ? selected[0] : remaining - 1;
        SendMessageW(box, LB_SETSEL, TRUE, target);
    }
    free(selected);
}

int DirectoryExists(const wchar_t* path) {
    // An attribute query: the folder is not entered (the module runs inside
    // the printing program, whose current directory is not ours to move),
    // and a folder that another program holds open still counts.
    DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}
