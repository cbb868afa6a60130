// The individual account dialog (resource 103): the edit form that creates
// or changes an account, and the read-only form that shows a recipient's
// contact data. EditDBInfo and OpenDBInfo run the edit form and store it.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <initializer_list>

#include "account_dialogs.h"
#include "account_lists.h"
#include "job/win/help.h"
#include "job/win/module.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "phonebook_ui/win/text_guards.h"
#include "platform/sysio.h"
#include "recipients/recipient_text.h"
#include "recipients/win/dialog_helpers.h"
#include "resource_ids.h"

namespace {

const wchar_t kNewTitle[] = L"新增個別帳戶";
const wchar_t kEditTitle[] = L"編輯個別內容";
const wchar_t kViewTitle[] = L"受信方資料";

enum {
    // Limits are in UTF-16 units for EM_LIMITTEXT; name and fax equal kAccountFieldChars, so they
    // fit the account's 31-unit parts.
    kNameChars = 30,
    kCompanyChars = 59,
    kFaxChars = 30,
    kTelephoneChars = 46,
    kEmailChars = 59,
    kMemoChars = 254,
    kPhonebookList = 601,  // the phonebook dialog's account list
    kGroupDialogMark = 701,  // a control that only the group dialogs have
};

// While the edit form is open: the list it was opened from and its title,
// which is also the caption of its messages.
int g_sourceList = 0;
// Titles are copied in through Copy, which cuts them to 15 units.
wchar_t g_title[16] = L"";

// The owner is the dialog that ran this one, whose list holds the account keys.
HWND Owner(HWND dialog) { return GetWindow(dialog, GW_OWNER); }

void ToWide(const char* ansi, wchar_t* out) {
    // out must hold kAccountPartCap units.
    SystemIO().ToWide(ansi, strlen(ansi), reinterpret_cast<FaxWChar*>(out), kAccountPartCap);
}

void ToAnsi(const wchar_t* text, char* out) {
    // out must hold kAccountPartCap bytes.
    SystemIO().ToAnsi(reinterpret_cast<const FaxWChar*>(text), wcslen(text), out, kAccountPartCap);
}

void Copy(wchar_t* out, size_t cap, const wchar_t* text) {
    // wcsncpy leaves no terminator when the text is long, so the last unit is always set.
    wcsncpy(out, text, cap - 1);
    out[cap - 1] = L'\0';
}

// faxId picks the editable or the read-only fax control.
void FillFields(HWND dialog, const AccountDetails* details, int faxId) {
    SetDlgItemTextW(dialog, IDC_ACCOUNT_NAME, details->name);
    SetDlgItemTextW(dialog, faxId, details->faxNumber);
    SetDlgItemTextW(dialog, IDC_ACCOUNT_COMPANY, details->company);
    SetDlgItemTextW(dialog, IDC_ACCOUNT_TELEPHONE, details->telephone);
    SetDlgItemTextW(dialog, IDC_ACCOUNT_EMAIL, details->email);
    SetDlgItemTextW(dialog, IDC_ACCOUNT_MEMO, details->memo);
}

void SetReadOnly(HWND dialog, int id, bool readOnly) {
    SendDlgItemMessageW(dialog, id, EM_SETREADONLY, readOnly, 0);
}

void ShowItem(HWND dialog, int id, bool show) {
    // Hidden controls are also disabled so they cannot take the focus.
    HWND item = GetDlgItem(dialog, id);
    EnableWindow(item, show);
    ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// ---- Edit form -------------------------------------------------------------

BOOL InitEditForm(HWND dialog, FaxContext* ctx) {
    ShowItem(dialog, IDC_ACCOUNT_FAX, true);
    ShowItem(dialog, IDC_ACCOUNT_COMM, true);
    ShowItem(dialog, IDOK, true);
    ShowItem(dialog, IDC_ACCOUNT_HELP, true);
    ShowItem(dialog, IDC_ACCOUNT_FAX_VIEW, false);
    SetDlgItemTextW(dialog, IDCANCEL, L"取消");

    // An entry with no fax number is a new account; any other is being edited.
    Copy(g_title, 16, ctx->workingEntry.faxNumber[0] == '\0' ? kNewTitle : kEditTitle);
    SetWindowTextW(dialog, g_title);
    // EditDBInfo passes the source list id in flag; it is kept here because OnEditOk overwrites
    // flag with the write mode.
    g_sourceList = static_cast<int>(ctx->workingAccount.flag);

    static const struct { int id; int chars; } kLimits[] = {
        {IDC_ACCOUNT_NAME, kNameChars},         {IDC_ACCOUNT_COMPANY, kCompanyChars},
        {IDC_ACCOUNT_FAX, kFaxChars},           {IDC_ACCOUNT_TELEPHONE, kTelephoneChars},
        {IDC_ACCOUNT_EMAIL, kEmailChars},       {IDC_ACCOUNT_MEMO, kMemoChars},
    };
    // Every field starts editable; the key fields may be made read-only again below.
    for (const auto& limit : kLimits) {
        SetReadOnly(dialog, limit.id, false);
        SendDlgItemMessageW(dialog, limit.id, EM_LIMITTEXT, limit.chars, 0);
    }
    FillFields(dialog, &ctx->workingAccount, IDC_ACCOUNT_FAX);

    // Name and number (the account's key) change only from the phonebook
    // dialog's own list.
    if (GetDlgItem(Owner(dialog), kGroupDialogMark) || g_sourceList != kPhonebookList) {
        SetReadOnly(dialog, IDC_ACCOUNT_NAME, true);
        SetReadOnly(dialog, IDC_ACCOUNT_FAX, true);
    }
    SetFocus(GetDlgItem(dialog, IDC_ACCOUNT_NAME));
    // FALSE because the focus was set here.
    return FALSE;
}

void OnFieldChange(HWND dialog, int id) {
    // Sized for the longest field, the memo.
    wchar_t text[kMemoChars + 1];
    switch (id) {
    case IDC_ACCOUNT_NAME:
        GetItemText(dialog, id, text, kNameChars + 1);
        // The name goes on to FilterTypedChars with '[' and ']', the brackets of a group key, only
        // when FitAnsiLength returns true.
        if (FitAnsiLength(dialog, id, text, kNameChars))
            FilterTypedChars(dialog, id, text, L'[', L']', kFilterExceptTwo, nullptr);
        break;
    case IDC_ACCOUNT_COMPANY:
    // Email shares the company limit; both are 59.
    case IDC_ACCOUNT_EMAIL:
        GetItemText(dialog, id, text, kCompanyChars + 1);
        FitAnsiLength(dialog, id, text, kCompanyChars);
        break;
    case IDC_ACCOUNT_MEMO:
        GetItemText(dialog, id, text, kMemoChars + 1);
        FitAnsiLength(dialog, id, text, kMemoChars);
        break;
    case IDC_ACCOUNT_FAX:
        // Fax and telephone use the dial-character filter instead of the ANSI byte budget.
        GetItemText(dialog, id, text, kFaxChars + 1);
        FilterDialChars(dialog, id, text);
        break;
    case IDC_ACCOUNT_TELEPHONE:
        GetItemText(dialog, id, text, kTelephoneChars + 1);
        FilterDialChars(dialog, id, text);
        break;
    }
}

bool SameIgnoringCase(const wchar_t* a, const wchar_t* b) {
    return SameKeyIgnoringCase(reinterpret_cast<const FaxWChar*>(a), reinterpret_cast<const FaxWChar*>(b));
}

void OnEditOk(HWND dialog, FaxContext* ctx) {
    AccountDetails* account = &ctx->workingAccount;
    wchar_t fax[kFaxChars + 1];
    GetItemText(dialog, IDC_ACCOUNT_FAX, fax, kFaxChars + 1);
    // An empty fax number keeps the dialog open.
    if (fax[0] == L'\0') {
        MessageBoxW(dialog, L"請輸入一個傳真號碼。", g_title, MB_OK | MB_ICONWARNING);
        return;
    }
    Copy(account->faxNumber, kAccountPartCap, fax);
    wchar_t name[kNameChars + 1];
    GetItemText(dialog, IDC_ACCOUNT_NAME, name, kNameChars + 1);
    // The name is trimmed; the fax number is stored as typed.
    TrimBlanks(reinterpret_cast<FaxWChar*>(name));
    Copy(account->name, kAccountPartCap, name);

    wchar_t oldName[kAccountPartCap], oldFax[kAccountPartCap];
    // The old key is the stored ANSI name and number, converted back to wide text.
    ToWide(ctx->workingEntry.name, oldName);
    ToWide(ctx->workingEntry.faxNumber, oldFax);

    HWND owner = Owner(dialog);
    int mode;
    // A key that changes in more than letter case must not clash with another item of the source
    // list.
    if (!SameIgnoringCase(name, oldName) || !SameIgnoringCase(fax, oldFax)) {
        wchar_t key[kListKeyCap];
        FormatIndividualKey(name, fax, key);
        // The new key is already listed: warn and keep the dialog open.
        if (FindListKey(owner, g_sourceList, key) != LB_ERR) {
            MessageBoxW(dialog, L"此帳戶已經存在於現在的傳真電話簿中。\n請輸入不同的名稱。", g_title,
                        MB_OK | MB_ICONWARNING);
            return;
        }
        FormatIndividualKey(oldName, oldFax, key);
        // When the old key is in the list the account is renamed; otherwise it is stored as new.
        mode = FindListKey(owner, g_sourceList, key) != LB_ERR ? kDBModeChangedKey : kDBModeNew;
    } else {
        // A change only in letter case still counts as a changed key so the stored text is
        // rewritten; no change at all is the same key.
        mode = wcscmp(name, oldName) == 0 && wcscmp(fax, oldFax) == 0 ? kDBModeSameKey : kDBModeChangedKey;
    }
    // flag now carries the write mode back to EditDBInfo.
    account->flag = static_cast<uint32_t>(mode);
    ToAnsi(name, ctx->workingEntry.name);
    ToAnsi(fax, ctx->workingEntry.faxNumber);

    // The telephone is stored untrimmed; company, email and memo are trimmed.
    GetItemText(dialog, IDC_ACCOUNT_TELEPHONE, account->telephone, kTelephoneChars + 1);
    GetItemText(dialog, IDC_ACCOUNT_COMPANY, account->company, kCompanyChars + 1);
    TrimBlanks(reinterpret_cast<FaxWChar*>(account->company));
    GetItemText(dialog, IDC_ACCOUNT_EMAIL, account->email, kEmailChars + 1);
    TrimBlanks(reinterpret_cast<FaxWChar*>(account->email));
    GetItemText(dialog, IDC_ACCOUNT_MEMO, account->memo, kMemoChars + 1);
    TrimBlanks(reinterpret_cast<FaxWChar*>(account->memo));
    EndDialog(dialog, IDOK);
}

void OnCommSettings(HWND dialog, FaxContext* ctx) {
    // The comm settings dialog edits workingEntry directly, so the snapshot is restored on
    // anything but OK.
    RecipientEntry before = ctx->workingEntry;
    if (RunDialog(IDD_COMM_SETTINGS, dialog, CommDlgProc, ctx) != IDOK) ctx->workingEntry = before;
}

// ---- Read-only form ----------------------------------------------------------

BOOL InitViewForm(HWND dialog, FaxContext* ctx) {
    // The view form hides the fax edit, comm, OK and help buttons and shows the read-only fax
    // control in their place.
    ShowItem(dialog, IDC_ACCOUNT_FAX, false);
    ShowItem(dialog, IDC_ACCOUNT_COMM, false);
    ShowItem(dialog, IDOK, false);
    ShowItem(dialog, IDC_ACCOUNT_HELP, false);
    ShowItem(dialog, IDC_ACCOUNT_FAX_VIEW, true);
    SetDlgItemTextW(dialog, IDCANCEL, L"關閉(&C)");
    SetWindowTextW(dialog, kViewTitle);
    FillFields(dialog, &ctx->workingAccount, IDC_ACCOUNT_FAX_VIEW);
    for (int id : {IDC_ACCOUNT_NAME, IDC_ACCOUNT_FAX_VIEW, IDC_ACCOUNT_COMPANY, IDC_ACCOUNT_TELEPHONE,
                   IDC_ACCOUNT_EMAIL, IDC_ACCOUNT_MEMO})
        SetReadOnly(dialog, id, true);
    // Close is the button Enter presses now that OK is gone.
    SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
    // BM_SETSTYLE redraws Close as the default button.
    SendDlgItemMessageW(dialog, IDCANCEL, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // TRUE lets the dialog manager set the first focus.
    return TRUE;
}

// ---- Storing -------------------------------------------------------------------

void ShowOpenFailure(HWND owner, int code, const wchar_t* key, FaxContext* ctx) {
    // Codes without a case here show nothing.
    switch (code) {
    case kDBCannotOpen:
    case kDBNotPhonebook:
        ShowDBFileError(owner, ctx->phonebookPath, kEditTitle, code);
        break;
    case kDBNoMemory:
        MessageBoxW(owner, L"記憶體不足，無法存取傳真電話簿資料檔案。\n無法編輯個別內容。", kEditTitle,
                    MB_OK | MB_ICONERROR);
        break;
    case kDBWriteFailed:
        MessageBoxW(owner, L"磁碟空間不足，無法繼續。\n無法編輯個別內容。", kEditTitle, MB_OK | MB_ICONERROR);
        break;
    case kDBNotFound: {
        wchar_t name[kAccountPartCap], fax[kAccountPartCap];
        // The key is split in its individual form, name and fax.
        SplitListText(key, name, fax);
        wchar_t tail[64 + kPhonebookPathCap];
        _snwprintf(tail, sizeof tail / sizeof tail[0], L"\n\n資料庫錯誤。\n傳真電話簿資料檔案中找不到個別帳戶 - %ls",
                   ctx->phonebookPath);
        // _snwprintf may leave no terminator when the text is cut, so the last unit is set.
        tail[sizeof tail / sizeof tail[0] - 1] = L'\0';
        AccountMessageBox(owner, name, fax, tail, kEditTitle, MB_OK | MB_ICONERROR);
        break;
    }
    default:
        break;
    }
}

}  // namespace

// The context comes from lParam at WM_INITDIALOG and is kept with the dialog; without it every
// later message goes to the default handling.
extern "C" INT_PTR CALLBACK EditDBInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FaxContext* ctx = KeepDialogContext(dialog, lParam);
        return ctx ? InitEditForm(dialog, ctx) : TRUE;
    }
    FaxContext* ctx = DialogContext(dialog);
    if (message != WM_COMMAND || !ctx) return FALSE;
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
    case IDOK: OnEditOk(dialog, ctx); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_ACCOUNT_HELP: ShowHelpTopic(dialog, ctx, kHelpAccount); return TRUE;
    case IDC_ACCOUNT_COMM:
        // The comm button reacts only to clicks.
        if (code == BN_CLICKED) OnCommSettings(dialog, ctx);
        return TRUE;
    case IDC_ACCOUNT_NAME:
    case IDC_ACCOUNT_COMPANY:
    case IDC_ACCOUNT_FAX:
    case IDC_ACCOUNT_TELEPHONE:
    case IDC_ACCOUNT_EMAIL:
    case IDC_ACCOUNT_MEMO:
        // Only EN_CHANGE runs the field guards; other notifications of these fields are taken
        // without action.
        if (code == EN_CHANGE) OnFieldChange(dialog, id);
        return TRUE;
    }
    return FALSE;
}

extern "C" INT_PTR CALLBACK ShowDBInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FaxContext* ctx = KeepDialogContext(dialog, lParam);
        return ctx ? InitViewForm(dialog, ctx) : TRUE;
    }
    // OK and Cancel both close the view form with IDCANCEL.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// flag is borrowed to carry listId into the dialog and the write mode back, and is restored on
// every path. Returns 0 when the dialog is cancelled, else the WriteDBInfo result.
int EditDBInfo(HWND owner, int listId, const wchar_t* oldKey, FaxContext* ctx) {
    const uint32_t savedFlag = ctx->workingAccount.flag;
    ctx->workingAccount.flag = static_cast<uint32_t>(listId);
    if (RunDialog(IDD_ACCOUNT, owner, EditDBInfoDlgProc, ctx) != IDOK) {
        ctx->workingAccount.flag = savedFlag;
        return 0;
    }
    const int mode = static_cast<int>(ctx->workingAccount.flag);
    int result = WriteDBInfo(ctx->phonebookPath, ctx->phonebookTempPath, oldKey, &ctx->workingEntry,
                             &ctx->workingAccount, static_cast<DBWriteMode>(mode));
    // The list changes only after a successful write of a new or changed key.
    if (result == kDBOk && mode != kDBModeSameKey) {
        // The old item is removed only for a changed key and when an old key was given.
        if (mode == kDBModeChangedKey && oldKey) DeleteListKey(owner, listId, oldKey);
        wchar_t name[kAccountPartCap], fax[kAccountPartCap], key[kListKeyCap];
        // The new item is built from the stored ANSI texts converted back, so the list text
        // matches what the store holds.
        ToWide(ctx->workingEntry.name, name);
        ToWide(ctx->workingEntry.faxNumber, fax);
        FormatIndividualKey(name, fax, key);
        AddListKeySelected(owner, listId, key, kListIndividual);
    }
    ctx->workingAccount.flag = savedFlag;
    return result;
}

void OpenDBInfo(HWND owner, int listId, const wchar_t* key, FaxContext* ctx) {
    // Either a read failure or the edit result goes to ShowOpenFailure; a cancelled edit gives 0.
    int result = ReadDBInfo(ctx->phonebookPath, key, &ctx->workingEntry, &ctx->workingAccount);
    if (result == kDBOk) result = EditDBInfo(owner, listId, key, ctx);
    ShowOpenFailure(owner, result, key, ctx);
}
