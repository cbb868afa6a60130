// The account dialogs: new account (105), individual account (103, edit and
// read-only forms), group (107) and group view (700), with the routines
// that run them and store what they return.
#ifndef FAX_ACCOUNT_DIALOGS_H
#define FAX_ACCOUNT_DIALOGS_H

#include <windows.h>

#include "job/fax_context.h"

// The dialog procedures, exported (faxui.h):
//   NewEntryDlgProc    105: ends with 500 (individual), 501 (group) or 2.
//   EditDBInfoDlgProc  103, edit form: ends with 1 after writing workingEntry
//                      and workingAccount (the store mode in its flag), or 2.
//   ShowDBInfoDlgProc  103, read-only form of workingAccount: ends with 2.
//   EditDBGrpDlgProc   107: ends with 1 after encoding the group into
//                      groupRecord, or 2.
//   ShowDBGrpDlgProc   700: the members of the group selected in the owner's
//                      list 601; ends with 2.
#include "faxui.h"

// Runs the edit form of 103 on workingEntry / workingAccount (filled by the
// caller; defaultEntry and an emptied record for a new account), stores the
// account and updates the owner's list listId. 0 when done or cancelled,
// else the result of the store, which the caller reports.
int EditDBInfo(HWND owner, int listId, const wchar_t* oldKey, FaxContext* ctx);
// Reads the account of key and edits it; reports every failure itself.
void OpenDBInfo(HWND owner, int listId, const wchar_t* key, FaxContext* ctx);
// Runs 107 for groupRecord.name (empty: a new group), stores the group and
// updates the owner's list listId. 0 when done or cancelled, else the
// result of the store.
int EditDBGroup(HWND owner, int listId, const wchar_t* oldKey, FaxContext* ctx);

#endif
