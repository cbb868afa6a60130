// Dialogs 106 and 600, the phonebook: its accounts with new, properties and
// delete, the file commands, and in 600 the chooser of the recipient
// dialog, which moves accounts into the chosen list (pickedRecipients).
#include <windows.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "resource_ids.h"
#include "faxui.h"
#include "job/win/help.h"
#include "job/win/import_start.h"
#include "job/win/module.h"
#include "phonebook_store/db_store.h"
#include "phonebook_ui/account_details.h"
#include "phonebook_ui/win/account_dialogs.h"
#include "phonebook_ui/win/account_lists.h"
#include "phonebook_ui/win/current_phonebook.h"
#include "phonebook_ui/win/phonebook_import.h"
#include "platform/sysio.h"
#include "recipients/win/dialog_helpers.h"

// DeleteSelectedItems takes the count and the records behind it as one list.
static_assert(offsetof(FaxContext, pickedRecipients) == offsetof(FaxContext, pickedCount) + sizeof(int32_t),
              "pickedCount directly precedes pickedRecipients");

namespace {

const wchar_t kAddCaption[] = L"新增受信方至清單";
const wchar_t kLimitReached[] = L"清單中的受信方數量已經達到極限50個帳戶。\n無法新增帳戶。";
const wchar_t kLimitMet[] = L"清單中的受信方數量已經達到極限50個帳戶。\n某些帳戶無法新增。";
const wchar_t kAlreadyChosen[] = L"\n\n清單中已經存在此受信方。\n是否仍要新增？";

// Only reinterprets the pointer for the store functions; the text is neither copied nor converted.
FaxWChar* F(wchar_t* text) { return reinterpret_cast<FaxWChar*>(text); }

HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }

int SelectedCount(HWND dialog, int listId) {
    return static_cast<int>(SendDlgItemMessageW(dialog, listId, LB_GETSELCOUNT, 0, 0));
}

// The selected indexes in ascending order (at most cap).
int SelectedItems(HWND dialog, int listId, int* out, int cap) {
    // A negative result (LB_ERR) becomes 0, so callers simply loop over no items.
    LRESULT n = SendDlgItemMessageW(dialog, listId, LB_GETSELITEMS, cap, reinterpret_cast<LPARAM>(out));
    return n < 0 ? 0 : static_cast<int>(n);
}

// out must hold kListKeyCap characters. A bad index, or a text of kListKeyCap characters or more,
// leaves out empty instead of overflowing it.
void ItemText(HWND dialog, int listId, int index, wchar_t* out) {
    out[0] = L'\0';
    LRESULT length = SendDlgItemMessageW(dialog, listId, LB_GETTEXTLEN, index, 0);
    if (length < 0 || length >= kListKeyCap) return;
    SendDlgItemMessageW(dialog, listId, LB_GETTEXT, index, reinterpret_cast<LPARAM>(out));
}

// The item data holds the account type; callers compare it with kDBGroup.
int ItemType(HWND dialog, int listId, int index) {
    return static_cast<int>(SendDlgItemMessageW(dialog, listId, LB_GETITEMDATA, index, 0));
}

bool IsPlaceholder(const FaxContext* ctx, int i) {
    // A slot counts as a placeholder only while its account flag is 1 and its fax number is still
    // empty. With no chosen list lent (pickedAccounts null), nothing is a placeholder.
    return ctx->pickedAccounts && ctx->pickedAccounts[i].flag == 1 && ctx->pickedRecipients[i].faxNumber[0] == '\0';
}

// The Delete key of a list, as the list box sends it.
void PostDeleteKey(HWND dialog, int listId) {
    // The Delete buttons go through the same WM_VKEYTOITEM path as the key, so confirmation and
    // deletion are handled only in DeleteAccounts and RemoveChosen. Posting it lets the button
    // notification return first.
    HWND list = List(dialog, listId);
    WPARAM caret = static_cast<WPARAM>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
    PostMessageW(dialog, WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, caret), reinterpret_cast<LPARAM>(list));
}

// A failed store operation: the file error box for 1 and 5, the action's own
// texts for 2 (memory) and 3 (disk); nothing for other results.
void ShowStoreFailure(HWND dialog, int result, const wchar_t* caption, const wchar_t* memoryText,
                      const wchar_t* diskText) {
    if (result == kDBCannotOpen || result == kDBNotPhonebook) {
        ShowDBFileError(dialog, DialogContext(dialog)->phonebookPath, caption, result);
    } else if (result == kDBNoMemory) {
        MessageBoxW(dialog, memoryText, caption, MB_OK | MB_ICONERROR);
    } else if (result == kDBWriteFailed) {
        MessageBoxW(dialog, diskText, caption, MB_OK | MB_ICONERROR);
    }
}

// ---- Start and painting ------------------------------------------------

// Returns what WM_INITDIALOG answers: FALSE when the focus is set.
BOOL OnInit(HWND dialog, FaxContext* ctx) {
    InitPhonebookView(dialog, ctx);
    RefreshPhonebookView(dialog, ctx);
    // Shown once it is filled, so that it is activated with its content.
    ShowWindow(dialog, SW_SHOWNORMAL);
    // Returning TRUE lets the dialog manager place the focus. Otherwise WM_NEXTDLGCTL (lParam
    // TRUE: wParam is a handle) moves it to the account list, and the dialog returns FALSE.
    if (ctx->noPhonebook) return TRUE;
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_PHONEBOOK_ACCOUNTS)), TRUE);
    return FALSE;
}

// The etched line above the bottom row: bitmap 101 stretched across the
// client area, 5 pixels high, at 8/9 of its height.
void PaintSeparator(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    RECT client;
    GetClientRect(dialog, &client);
    // The bitmap is loaded and freed on each paint. If loading fails, only BeginPaint/EndPaint
    // run, which still validates the area.
    HBITMAP bitmap = LoadBitmapW(ModuleInstance(), MAKEINTRESOURCEW(IDB_SEPARATOR));
    if (bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BITMAP info;
        GetObjectW(bitmap, sizeof info, &info);
        // Example: a client area 450 pixels high puts the line at y = 450 * 8 / 9 = 400, and the
        // whole bitmap is squeezed into client.right by 5 pixels.
        StretchBlt(dc, 0, client.bottom * 8 / 9, client.right, 5, memory, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
        // The old object is selected back before DeleteDC, so the bitmap is no longer selected
        // into a DC when DeleteObject frees it.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    EndPaint(dialog, &paint);
}

// ---- Accounts ------------------------------------------------------------

void ShowProperties(HWND dialog, FaxContext* ctx) {
    int index = -1;
    // Both checks must pass: exactly one item selected, and its index actually read.
    if (SelectedCount(dialog, IDC_PHONEBOOK_ACCOUNTS) != 1 ||
        SelectedItems(dialog, IDC_PHONEBOOK_ACCOUNTS, &index, 1) != 1) {
        MessageBoxW(dialog, L"無法顯示個別內容對話方塊。\n若要顯示此方塊，您必須從清單選擇一個別帳戶。",
                    L"編輯個別內容", MB_OK | MB_ICONERROR);
        return;
    }
    wchar_t key[kListKeyCap];
    ItemText(dialog, IDC_PHONEBOOK_ACCOUNTS, index, key);
    if (ItemType(dialog, IDC_PHONEBOOK_ACCOUNTS, index) == kDBGroup) {
        // EditDBGroup works on ctx->groupRecord.name, so the group name from the list text must be
        // stored there before the call.
        SplitListText(F(key), F(ctx->groupRecord.name), nullptr);
        int result = EditDBGroup(dialog, IDC_PHONEBOOK_ACCOUNTS, key, ctx);
        ShowStoreFailure(dialog, result, L"編輯群組內容", L"記憶體不足，無法存取傳真電話簿資料檔案。\n無法編輯群組內容。",
                         L"磁碟空間不足，無法繼續。\n無法編輯群組內容。");
        return;
    }
    OpenDBInfo(dialog, IDC_PHONEBOOK_ACCOUNTS, key, ctx);
}

void NewAccount(HWND dialog, FaxContext* ctx) {
    // Only results 500 and 501 create anything; any other result of the new-account dialog does
    // nothing.
    INT_PTR kind = RunDialog(IDD_NEW_ACCOUNT, dialog, NewEntryDlgProc, nullptr);
    if (kind == 500) {
        // The working entry starts from the defaults with cleared details, and the null key marks
        // a new account, so the edit dialog opens empty.
        ctx->workingEntry = ctx->defaultEntry;
        ClearAccountDetails(&ctx->workingAccount);
        int result = EditDBInfo(dialog, IDC_PHONEBOOK_ACCOUNTS, nullptr, ctx);
        ShowStoreFailure(dialog, result, L"新增個別帳戶", L"記憶體不足，無法存取傳真電話簿資料檔案。\n無法建立個別帳戶。",
                         L"磁碟空間不足，無法繼續。\n無法建立個別帳戶。");
    } else if (kind == 501) {
        // An empty group name together with the null key starts a new group.
        ctx->groupRecord.name[0] = 0;
        int result = EditDBGroup(dialog, IDC_PHONEBOOK_ACCOUNTS, nullptr, ctx);
        ShowStoreFailure(dialog, result, L"新增群組帳戶", L"記憶體不足，無法存取傳真電話簿資料檔案。\n無法建立群組帳戶。",
                         L"磁碟空間不足，無法繼續。\n無法建立群組帳戶。");
    }
}

// The Delete key in 601 (or button 609). true: handled.
bool DeleteAccounts(HWND dialog, FaxContext* ctx) {
    const wchar_t caption[] = L"從電話簿刪除帳戶";
    HWND list = List(dialog, IDC_PHONEBOOK_ACCOUNTS);
    int count = static_cast<int>(SendMessageW(list, LB_GETSELCOUNT, 0, 0));
    // Returning false (nothing selected, or No) makes WM_VKEYTOITEM answer -1, so the list handles
    // the key itself. A failed allocation still counts as handled, with nothing deleted.
    if (count <= 0) return false;
    if (MessageBoxW(dialog, L"您是否要從現在的傳真電話簿刪除選取的帳戶？", caption, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return false;
    int* selected = static_cast<int*>(calloc(static_cast<size_t>(count), sizeof(int)));
    if (!selected) return true;
    count = SelectedItems(dialog, IDC_PHONEBOOK_ACCOUNTS, selected, count);
    // The walk goes from the highest selected index down, so each LB_DELETESTRING shifts only rows
    // already handled. Example with {2, 5}: removing 5 first leaves row 2 in place; going upward
    // would move row 5 to 4 before it was reached.
    for (int k = count - 1; k >= 0; --k) {
        wchar_t key[kListKeyCap];
        ItemText(dialog, IDC_PHONEBOOK_ACCOUNTS, selected[k], key);
        // Any item data other than kDBGroup is deleted as an individual account.
        DBAccountType type = ItemType(dialog, IDC_PHONEBOOK_ACCOUNTS, selected[k]) == kDBGroup ? kDBGroup : kDBIndividual;
        int result = DeleteDBEntry(ctx->phonebookPath, ctx->phonebookTempPath, F(key), type);
        if (result != kDBOk) {
            ShowStoreFailure(dialog, result, caption, L"記憶體不足，無法存取傳真電話簿。\n並未成功刪除所有選取的帳戶。",
                             L"磁碟空間不足，無法繼續。\n並未成功刪除所有選取的帳戶。");
            // The first store failure stops the walk. Accounts removed before it stay deleted from
            // both the file and the list.
            break;
        }
        SendMessageW(list, LB_DELETESTRING, selected[k], 0);
    }
    free(selected);
    return true;
}

// ---- The chosen list (600) -----------------------------------------------

// Appends a placeholder for key: the account's data are read on OK.
void AppendPlaceholder(HWND dialog, const wchar_t* key, FaxContext* ctx) {
    // The caller makes sure pickedCount is below kMaxRecipients. The slot is filled and the count
    // raised only after LB_ADDSTRING succeeds, so the list and the count change together.
    int i = ctx->pickedCount;
    LRESULT index = SendDlgItemMessageW(dialog, IDC_PHONEBOOK_CHOSEN, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    if (index < 0) return;
    ctx->pickedRecipients[i] = ctx->defaultEntry;
    ClearAccountDetails(&ctx->pickedAccounts[i])->flag = 1;
    ctx->pickedCount = i + 1;
}

void AddToChosen(HWND dialog, FaxContext* ctx) {
    if (!ctx->pickedAccounts) return;  // no chosen list was lent to this dialog
    if (ctx->pickedCount >= kMaxRecipients) {
        MessageBoxW(dialog, kLimitReached, kAddCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    int count = SelectedCount(dialog, IDC_PHONEBOOK_ACCOUNTS);
    if (count <= 0) return;
    int* selected = static_cast<int*>(calloc(static_cast<size_t>(count), sizeof(int)));
    if (!selected) return;
    count = SelectedItems(dialog, IDC_PHONEBOOK_ACCOUNTS, selected, count);
    // The walk goes from the last selection to the first and stops as soon as the chosen list is
    // full. A selected group adds its members through ListDBGroupMembers, and a failure there ends
    // the walk.
    for (int k = count - 1; k >= 0 && ctx->pickedCount < kMaxRecipients; --k) {
        wchar_t key[kListKeyCap];
        ItemText(dialog, IDC_PHONEBOOK_ACCOUNTS, selected[k], key);
        if (ItemType(dialog, IDC_PHONEBOOK_ACCOUNTS, selected[k]) == kDBGroup) {
            wchar_t group[kAccountPartCap];
            SplitListText(F(key), F(group), nullptr);
            if (!ListDBGroupMembers(dialog, IDC_PHONEBOOK_CHOSEN, group, kGroupListPicked, ctx)) break;
            continue;
        }
        // A key already in the chosen list is added again only after Yes; No skips just that
        // account.
        if (FindListKey(dialog, IDC_PHONEBOOK_CHOSEN, key) != LB_ERR) {
            wchar_t name[kAccountPartCap], fax[kAccountPartCap];
            SplitListText(F(key), F(name), F(fax));
            if (AccountMessageBox(dialog, name, fax, kAlreadyChosen, kAddCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
                continue;
        }
        AppendPlaceholder(dialog, key, ctx);
        // Example: with one free slot and three selected, the first processed item (k = 2) fills
        // the list. Because k > 0, the warning says that some accounts were not added.
        if (ctx->pickedCount >= kMaxRecipients && k > 0) {
            MessageBoxW(dialog, kLimitMet, kAddCaption, MB_OK | MB_ICONWARNING);
            break;
        }
    }
    free(selected);
}

// The Delete key in 605 (or button 1024). true: handled.
bool RemoveChosen(HWND dialog, FaxContext* ctx) {
    // As in DeleteAccounts, false (nothing selected, or No) leaves the key to the list's default
    // handling.
    if (SelectedCount(dialog, IDC_PHONEBOOK_CHOSEN) <= 0) return false;
    if (MessageBoxW(dialog, L"您是否要從清單中刪除選取的傳真受信方？", L"從清單中刪除受信方",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // DeleteSelectedItems receives the count's address together with the records, and relies on
    // the field layout asserted above.
    DeleteSelectedItems(dialog, IDC_PHONEBOOK_CHOSEN, kMaxRecipients, &ctx->pickedCount, ctx->pickedAccounts);
    return true;
}

// A double click on a chosen recipient: a placeholder of this run opens
// its account.
void ShowChosenProperties(HWND dialog, FaxContext* ctx) {
    int index = -1;
    // Any failing check ignores the double click without a message: not exactly one selection, an
    // index past pickedCount, a slot that is not a placeholder, or a key no longer in the account
    // list.
    if (SelectedCount(dialog, IDC_PHONEBOOK_CHOSEN) != 1 ||
        SelectedItems(dialog, IDC_PHONEBOOK_CHOSEN, &index, 1) != 1 || index >= ctx->pickedCount ||
        !IsPlaceholder(ctx, index))
        return;
    wchar_t key[kListKeyCap];
    ItemText(dialog, IDC_PHONEBOOK_CHOSEN, index, key);
    if (FindListKey(dialog, IDC_PHONEBOOK_ACCOUNTS, key) == LB_ERR) return;
    OpenDBInfo(dialog, IDC_PHONEBOOK_CHOSEN, key, ctx);
}

// OK of 600: every placeholder gets its account's data, or its name and
// number with the default settings when the account cannot be read.
void ResolvePlaceholders(HWND dialog, FaxContext* ctx) {
    // The loop is bounded by both pickedCount and kMaxRecipients. It also relies on row i of the
    // chosen list matching slot i.
    for (int i = 0; i < ctx->pickedCount && i < kMaxRecipients; ++i) {
        if (!IsPlaceholder(ctx, i)) continue;
        wchar_t key[kListKeyCap];
        ItemText(dialog, IDC_PHONEBOOK_CHOSEN, i, key);
        if (ReadDBInfo(ctx->phonebookPath, F(key), &ctx->workingEntry, &ctx->workingAccount) == kDBOk) {
            ctx->pickedRecipients[i] = ctx->workingEntry;
            // A speed dial value from the stored entry is not carried into the recipient.
            ctx->pickedRecipients[i].speedDial = 0;
            CopyAccountDetails(&ctx->pickedAccounts[i], &ctx->workingAccount);
            ctx->pickedAccounts[i].flag = 1;
            continue;
        }
        AccountDetails* account = &ctx->pickedAccounts[i];
        // When the read fails, name and number come from the list text, split and converted into
        // the entry's fixed ANSI fields. The other fields keep the defaults set by
        // AppendPlaceholder. Each failed account shows its own message box.
        SplitListText(F(key), F(account->name), F(account->faxNumber));
        RecipientEntry* entry = &ctx->pickedRecipients[i];
        SysIO& io = SystemIO();
        io.ToAnsi(F(account->name), wcslen(account->name), entry->name, sizeof entry->name);
        io.ToAnsi(F(account->faxNumber), wcslen(account->faxNumber), entry->faxNumber, sizeof entry->faxNumber);
        AccountMessageBox(dialog, account->name, account->faxNumber, L"\n\n資料庫錯誤。\n無法擷取受信方內容。",
                          L"讀取受信方內容", MB_OK);
    }
}

// ---- Import ------------------------------------------------------------

void StartPhonebookImport(HWND dialog, FaxContext* ctx) {
    // Only one import may run; a second request is refused with a warning.
    if (ImportRunning()) {
        MessageBoxW(dialog, L"匯入模組正在使用中。\n請關閉匯入設定的對話方塊後再試一次。", L"匯入傳真受信方",
                    MB_OK | MB_ICONWARNING);
        return;
    }
    StartImport(ctx);
}

// ---- Commands ------------------------------------------------------------

void OnCommand(HWND dialog, int id, int code, FaxContext* ctx) {
    switch (id) {
    case IDC_PHONEBOOK_FIND:
        TypeAheadSelect(dialog, IDC_PHONEBOOK_ACCOUNTS);
        break;
    case IDC_PHONEBOOK_ACCOUNTS:
        if (code != LBN_DBLCLK) break;
        // In recipient mode 1 a double click adds the account to the chosen list. Otherwise it
        // opens the account's properties.
        if (ctx->recipientMode == 1) AddToChosen(dialog, ctx);
        else ShowProperties(dialog, ctx);
        break;
    case IDC_PHONEBOOK_CHOSEN:
        if (code == LBN_DBLCLK) ShowChosenProperties(dialog, ctx);
        break;
    case IDC_PHONEBOOK_PROPERTIES:
        if (code == BN_CLICKED) ShowProperties(dialog, ctx);
        break;
    case IDC_PHONEBOOK_NEW:
        if (code == BN_CLICKED) NewAccount(dialog, ctx);
        break;
    case IDC_PHONEBOOK_DELETE:
        if (code == BN_CLICKED) PostDeleteKey(dialog, IDC_PHONEBOOK_ACCOUNTS);
        break;
    case IDC_PHONEBOOK_ADD_CHOSEN:
        if (code == BN_CLICKED && ctx->recipientMode == 1) AddToChosen(dialog, ctx);
        break;
    case IDC_PHONEBOOK_REMOVE_CHOSEN:
        // Removal is offered only in mode 1 and only when the chosen list holds at least one
        // recipient.
        if (code == BN_CLICKED && ctx->recipientMode == 1 && ctx->pickedCount >= 1)
            PostDeleteKey(dialog, IDC_PHONEBOOK_CHOSEN);
        break;
    case IDC_PHONEBOOK_NEW_FILE:
        if (code == BN_CLICKED) NewPhonebookFile(dialog, ctx);
        break;
    case IDC_PHONEBOOK_OPEN_FILE:
        if (code == BN_CLICKED) OpenPhonebookFile(dialog, ctx);
        break;
    case IDC_PHONEBOOK_SAVE_AS:
        if (code == BN_CLICKED) SavePhonebookFileAs(dialog, ctx);
        break;
    case IDC_PHONEBOOK_HELP:
        if (code == BN_CLICKED) ShowHelpTopic(dialog, ctx, kHelpPhonebook);
        break;
    case IDC_PHONEBOOK_IMPORT:
        if (code == BN_CLICKED) StartPhonebookImport(dialog, ctx);
        break;
    case IDC_PHONEBOOK_IMPORT_DONE:  // sent by the import program: any notification code
    case IDC_PHONEBOOK_IMPORT_DONE_FULL:
        ReadImportIntoPhonebook(dialog, id, ctx);
        break;
    }
}

void OnClose(HWND dialog, int id, FaxContext* ctx) {
    // OK resolves placeholders only in mode 1. The result is IDOK for OK, and also for cancel in
    // mode 0. Cancel in mode 1 gives 0.
    if (id == IDOK && ctx->recipientMode == 1) ResolvePlaceholders(dialog, ctx);
    EndDialog(dialog, (id == IDOK || ctx->recipientMode == 0) ? IDOK : 0);
}

}  // namespace

extern "C" INT_PTR CALLBACK PhonebookDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FaxContext* ctx = KeepDialogContext(dialog, lParam);
        if (!ctx) {
            // Without a context the dialog ends at once with -1.
            EndDialog(dialog, -1);
            return TRUE;
        }
        return OnInit(dialog, ctx);
    }
    FaxContext* ctx = DialogContext(dialog);
    // For WM_VKEYTOITEM, -1 asks the list for its default handling and -2 means the key was
    // handled. That is why this message does not return FALSE.
    if (!ctx) return message == WM_VKEYTOITEM ? -1 : FALSE;
    switch (message) {
    case WM_PAINT:
        PaintSeparator(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) OnClose(dialog, id, ctx);
        else OnCommand(dialog, id, HIWORD(wParam), ctx);
        return TRUE;
    }
    case WM_VKEYTOITEM: {
        HWND list = reinterpret_cast<HWND>(lParam);
        // Any key other than Delete gets the default handling.
        if (LOWORD(wParam) != VK_DELETE) return -1;
        if (list == GetDlgItem(dialog, IDC_PHONEBOOK_ACCOUNTS)) return DeleteAccounts(dialog, ctx) ? -2 : -1;
        if (list == GetDlgItem(dialog, IDC_PHONEBOOK_CHOSEN) && ctx->recipientMode == 1)
            return RemoveChosen(dialog, ctx) ? -2 : -1;
        return -1;
    }
    }
    return FALSE;
}
