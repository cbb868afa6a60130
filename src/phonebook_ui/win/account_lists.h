// The account lists of the phonebook, group and recipient dialogs: key
// texts (account_keys.h), type-ahead, a group's members, and the messages
// about accounts and phonebook files.
#ifndef FAX_ACCOUNT_LISTS_H
#define FAX_ACCOUNT_LISTS_H

#include <windows.h>

#include "job/fax_context.h"
#include "phonebook_ui/account_details.h"     // ClearAccountDetails
#include "phonebook_ui/account_keys.h"        // SplitListText, FormatIndividualKey, FormatGroupKey
#include "phonebook_ui/win/account_messages.h"  // AccountMessageBox

// Type-ahead of edit 606 over a list box: from the first selected item
// (tried first) or the top, wrapping around, the first item beginning with
// the typed text (any letter case) is selected alone and scrolled to the
// top. No match: nothing changes.
void TypeAheadSelect(HWND dialog, int listId);

enum GroupListMode {
    kGroupListPlain = 0,   // add the members not yet in the list, silently
    kGroupListPicked = 1,  // ask about those already there; also fill the chosen recipients
};

// Adds the members of the group of that name in the phonebook
// (ctx->phonebookPath) to a list box as individual keys. In kGroupListPicked
// mode every added member also gets ctx->defaultEntry in pickedRecipients,
// an emptied pickedAccounts record with flag 1, and counts in pickedCount,
// up to kMaxRecipients. 1: the file was read through (a missing group adds
// nothing). 0: nothing more can be added, or a failure already reported
// with the caption "資料庫檔案錯誤".
int ListDBGroupMembers(HWND dialog, int listId, const wchar_t* groupName, int mode, FaxContext* ctx);

// The phonebook file error: a prefix by code (1 cannot access, 4 not
// found, 5 not a current phonebook, none for other codes), then the path;
// error icon, OK.
void ShowDBFileError(HWND dialog, const wchar_t* path, const wchar_t* caption, int code);

// The index of the item whose whole text equals key, ignoring letter case,
// or LB_ERR.
int FindListKey(HWND dialog, int listId, const wchar_t* key);
// Adds key with its item data (kListIndividual / kListGroup) and makes it
// the list's only selection; returns its index or LB_ERR.
int AddListKeySelected(HWND dialog, int listId, const wchar_t* key, int itemData);
// Deletes the item whose text equals key (as FindListKey); false when none.
bool DeleteListKey(HWND dialog, int listId, const wchar_t* key);

#endif
