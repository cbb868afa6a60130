// Messages about one account, shown by the phonebook and recipient lists.
#ifndef FAX_ACCOUNT_MESSAGES_H
#define FAX_ACCOUNT_MESSAGES_H

#include <windows.h>

// "名稱：  " name "\n傳真號碼：" number, then tail (at most 871
// characters in all); returns the button pressed.
int AccountMessageBox(HWND dialog, const wchar_t* name, const wchar_t* number, const wchar_t* tail,
                      const wchar_t* caption, UINT type);

#endif
