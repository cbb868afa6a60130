// The current phonebook of a dialog: chosen at its start and remembered in
// the registry value "OFD.INI" of the caller's subkey, checked, listed into
// list boxes; and the file commands of the phonebook dialog (new, open,
// save as) with the offer to convert an older phonebook.
#ifndef FAX_CURRENT_PHONEBOOK_H
#define FAX_CURRENT_PHONEBOOK_H

#include <windows.h>

#include "job/fax_context.h"

extern const wchar_t kCurrentDBValue[];  // "OFD.INI"

// Makes path the current phonebook (phonebookPath, phonebookTempPath) and
// remembers it.
void SetCurrentDBFile(const wchar_t* path, FaxContext* ctx);
// Writes path as "OFD.INI" under the caller's subkey; failures are ignored.
void SaveCurrentDBPath(const wchar_t* path, const FaxContext* ctx);
// At the start of a dialog: the remembered phonebook when it is usable
// (after offering to convert an older one), else the folder's default
// phonebook, created when missing. 1: phonebookPath names it; 0: none.
int ChooseCurrentDBFile(HWND dialog, FaxContext* ctx);
// 1 when phonebookPath opens and holds a current phonebook; else the file
// error box (caption "資料庫檔案錯誤") and 0.
int CheckCurrentDBFile(HWND dialog, FaxContext* ctx);
// Adds every account of the current phonebook to a list box (text = key,
// data = type). 1 when all were listed; 0 after a message.
int ListDBFile(HWND dialog, int listId, FaxContext* ctx);

// The phonebook dialog (106 or 600).
// Fills the chosen list (600 only), limits the type-ahead field and
// chooses the current phonebook. 1 when the dialog has the chosen list.
int InitPhonebookView(HWND dialog, FaxContext* ctx);
// Lists the current phonebook in 601 and sets the title and the buttons.
void RefreshPhonebookView(HWND dialog, FaxContext* ctx);
// The title: "傳真電話簿", and " - " and the path while a phonebook is open.
void ShowPhonebookTitle(HWND dialog, const FaxContext* ctx);
// Switches the dialog to another phonebook file.
void OpenDBFile(HWND dialog, const wchar_t* path, FaxContext* ctx);

// The file dialog of the phonebook files. kind: 0 new, 1 open, 2 save as,
// 3 save the converted file as. path (kPhonebookPathCap units) holds the
// initial name and receives the chosen path. 1 chosen, 0 cancelled.
enum { kPromptNew = 0, kPromptOpen = 1, kPromptSaveAs = 2, kPromptConvert = 3 };
int PromptDBFileName(HWND dialog, wchar_t* path, int kind, FaxContext* ctx);
// Asks to convert the older phonebook at path (check 6 or 7) into a new
// file; 1 when converted (path then names the new file), 0 not.
int OfferDBConversion(HWND dialog, wchar_t* path, int check, FaxContext* ctx);
// Buttons 1012, 1013 and 1014 of the phonebook dialog.
void NewPhonebookFile(HWND dialog, FaxContext* ctx);
void OpenPhonebookFile(HWND dialog, FaxContext* ctx);
void SavePhonebookFileAs(HWND dialog, FaxContext* ctx);

// Paths compared as the file system does, without regard to case.
bool SameDBPath(const wchar_t* a, const wchar_t* b);

#endif
