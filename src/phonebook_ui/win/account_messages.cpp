/*
 * Builds one message box text from an account's name, fax number and a tail, cut to 871
 * characters, and shows it.
 */
#include "account_messages.h"

#include <wchar.h>

int AccountMessageBox(HWND dialog, const wchar_t* name, const wchar_t* number, const wchar_t* tail,
                      const wchar_t* caption, UINT type) {
    wchar_t text[872];
    _snwprintf(text, 872, L"名稱：  %ls\n傳真號碼：%ls%ls", name, number, tail);
    text[871] = L'\0';
    return MessageBoxW(dialog, text, caption, type);
}
