// Dialog 101, the recipients of a fax job: typed recipients (fax or
// speed-dial numbers), the list with its transmission settings, and the
// cover sheet choice.
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "resource_ids.h"
#include "account_fields/field_messages.h"
#include "job/win/help.h"
#include "job/win/module.h"
#include "phonebook_ui/account_details.h"
#include "phonebook_ui/win/account_messages.h"
#include "phonebook_ui/win/text_guards.h"
#include "platform/sysio.h"
#include "recipients/speed_dial.h"
#include "dialog_helpers.h"
#include "faxui.h"
#include "phonebook_link.h"
#include "recipient_dialog.h"
#include "recipient_list.h"

// DeleteSelectedItems takes the count and the records behind it as one list.
static_assert(offsetof(FaxContext, recipients) == offsetof(FaxContext, recipientCount) + sizeof(int32_t),
              "recipientCount directly precedes recipients");

namespace {

// Caption of every message box on the add path.
const wchar_t kAddCaption[] = L"新增受信方至清單";
// Shown instead of the path while noPhonebook is set.
const wchar_t kNoPhonebookText[] = L"--無--";
// kNameBudget is the length given to FitAnsiLength for the name; kSingleByteNames is the
// callerFlags bit that adds the single-byte filter.
enum { kNameBudget = 30, kSingleByteNames = 0x10 };

// Only reinterprets the pointer for the platform and list routines; the text is not converted.
FaxWChar* F(wchar_t* text) { return reinterpret_cast<FaxWChar*>(text); }

int RecipientLines(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_RECIPIENT_LIST, LB_GETCOUNT, 0, 0));
}

int SelectedLineCount(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_RECIPIENT_LIST, LB_GETSELCOUNT, 0, 0));
}

int FirstSelectedLine(HWND dialog) {
    int index = -1;
    // With room for one index this gives the lowest selected line; index stays -1 when the call
    // fills nothing.
    SendDlgItemMessageW(dialog, IDC_RECIPIENT_LIST, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&index));
    return index;
}

void ShowPhonebookPath(HWND dialog, const FaxContext* ctx) {
    SetDlgItemTextW(dialog, IDC_RECIPIENT_PHONEBOOK_PATH,
                    ctx->noPhonebook ? kNoPhonebookText : ctx->phonebookPath);
}

// Exactly one of the four labels is visible afterwards.
void ShowNumberLabel(HWND dialog, int visibleId) {
    const int labels[] = {IDC_RECIPIENT_NUMBER_LABEL, IDC_RECIPIENT_SPEED_LABEL_500,
                          IDC_RECIPIENT_SPEED_LABEL_200, IDC_RECIPIENT_SPEED_LABEL_999};
    for (int id : labels) ShowWindow(GetDlgItem(dialog, id), id == visibleId ? SW_SHOW : SW_HIDE);
}

// ---- Start -----------------------------------------------------------------

}  // namespace

int InitRecipientDialog(HWND dialog, FaxContext* ctx) {
    SendDlgItemMessageW(dialog, IDC_RECIPIENT_NAME, EM_LIMITTEXT, kRecipientFieldChars, 0);
    SendDlgItemMessageW(dialog, IDC_RECIPIENT_NUMBER, EM_LIMITTEXT, kRecipientFieldChars, 0);
    SetDlgItemTextW(dialog, IDC_RECIPIENT_NAME, L"");
    SetDlgItemTextW(dialog, IDC_RECIPIENT_NUMBER, L"");
    ShowNumberLabel(dialog, IDC_RECIPIENT_NUMBER_LABEL);
    CheckDlgButton(dialog, IDC_RECIPIENT_SPEED_DIAL, BST_UNCHECKED);
    ctx->speedDialInput = 0;

    if (!(ctx->allowedOptions & 0x1)) ctx->commModeIdsRecipient[2] = -1;  // no G4
    // Bit 1 of allowedOptions raises the speed-dial range from 500 to 999. speedDialMax later
    // picks the label shown in speed-dial mode.
    ctx->speedDialMax = (ctx->allowedOptions & 0x2) ? 999 : 500;
    ctx->recipientCount = 0;
    ctx->pickedCount = 0;

    // When the current phonebook cannot be chosen or fails its check, noPhonebook is set, so the
    // path field shows the placeholder instead.
    if (ctx->noPhonebook) {
        EnableDlgItem(dialog, IDC_RECIPIENT_PHONEBOOK, FALSE);
    } else {
        EnableDlgItem(dialog, IDC_RECIPIENT_PHONEBOOK, PhonebookChooserAvailable());
        if (!UseCurrentPhonebook(dialog, ctx)) ctx->noPhonebook = 1;
    }
    ShowPhonebookPath(dialog, ctx);
    EnableDlgItem(dialog, IDC_RECIPIENT_IMPORT, ImportAvailable());

    // These buttons need a selection. They stay disabled until list notifications or
    // UpdateRecipientButtons enable them.
    EnableDlgItem(dialog, IDC_RECIPIENT_DATA, FALSE);
    EnableDlgItem(dialog, IDC_RECIPIENT_DELETE, FALSE);
    EnableDlgItem(dialog, IDC_RECIPIENT_COMM, FALSE);
    EnableDlgItem(dialog, IDC_RECIPIENT_TO_PHONEBOOK, FALSE);
    EnableDlgItem(dialog, IDC_RECIPIENT_ADD, TRUE);

    CheckDlgButton(dialog, IDC_COVER_NO, BST_CHECKED);
    CheckDlgButton(dialog, IDC_COVER_YES, BST_UNCHECKED);
    // "No cover" starts checked. Both choices are usable only when printCoverSheet is set, and the
    // settings button only while "yes" is checked.
    BOOL offered = ctx->printCoverSheet ? TRUE : FALSE;
    EnableDlgItem(dialog, IDC_COVER_NO, offered);
    EnableDlgItem(dialog, IDC_COVER_YES, offered);
    EnableDlgItem(dialog, IDC_COVER_GROUP, offered);
    EnableDlgItem(dialog, IDC_COVER_SETTINGS, FALSE);
    // Without cover text, the cover controls are hidden and disabled.
    if (!ctx->coverText) {
        const int cover[] = {IDC_COVER_NO, IDC_COVER_YES, IDC_COVER_SETTINGS, IDC_COVER_GROUP};
        for (int id : cover) {
            EnableDlgItem(dialog, id, FALSE);
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        }
    }

    SetFocus(GetDlgItem(dialog, IDC_RECIPIENT_NAME));
    return 1;
}

namespace {

// ---- Typed fields ----------------------------------------------------------

void OnNameChanged(HWND dialog, FaxContext* ctx) {
    wchar_t name[kRecipientFieldChars + 1];
    // One unit beyond the field limit, so a full field fits with its terminator.
    GetItemText(dialog, IDC_RECIPIENT_NAME, name, kRecipientFieldChars + 1);
    // Each guard that corrects the field starts a new change notification,
    // which runs all guards again on the corrected text; this run stops.
    if (!FitAnsiLength(dialog, IDC_RECIPIENT_NAME, name, kNameBudget)) return;
    if (!FilterTypedChars(dialog, IDC_RECIPIENT_NAME, name, L'[', L']', kFilterExceptTwo, nullptr)) return;
    // The single-byte check runs last, so a correction it makes needs no early return.
    if (ctx->callerFlags & kSingleByteNames)
        FilterTypedChars(dialog, IDC_RECIPIENT_NAME, name, 0, 0, kFilterTable, SingleByteTextRanges);
}

void OnNumberChanged(HWND dialog, FaxContext* ctx) {
    wchar_t number[kRecipientFieldChars + 1];
    GetItemText(dialog, IDC_RECIPIENT_NUMBER, number, kRecipientFieldChars + 1);
    // In speed-dial mode only digits pass, under kFilterRangeStar. Otherwise the dial-character
    // filter decides.
    if (ctx->speedDialInput)
        FilterTypedChars(dialog, IDC_RECIPIENT_NUMBER, number, L'0', L'9', kFilterRangeStar, nullptr);
    else
        FilterDialChars(dialog, IDC_RECIPIENT_NUMBER, number);
}

void OnSpeedDialToggled(HWND dialog, FaxContext* ctx) {
    uint32_t checked = IsDlgButtonChecked(dialog, IDC_RECIPIENT_SPEED_DIAL) == BST_CHECKED ? 1 : 0;
    // A click that leaves the state unchanged does nothing. A real change clears the number,
    // because text typed for one mode does not suit the other.
    if (checked == ctx->speedDialInput) return;
    SetDlgItemTextW(dialog, IDC_RECIPIENT_NUMBER, L"");
    ctx->speedDialInput = checked;
    if (checked) {
        ShowNumberLabel(dialog, ctx->speedDialMax == 999 ? IDC_RECIPIENT_SPEED_LABEL_999
                                                         : IDC_RECIPIENT_SPEED_LABEL_500);
        // Three characters cover speed-dial numbers up to 999.
        SendDlgItemMessageW(dialog, IDC_RECIPIENT_NUMBER, EM_LIMITTEXT, 3, 0);
    } else {
        ShowNumberLabel(dialog, IDC_RECIPIENT_NUMBER_LABEL);
        SendDlgItemMessageW(dialog, IDC_RECIPIENT_NUMBER, EM_LIMITTEXT, kRecipientFieldChars, 0);
    }
}

// ---- Add -------------------------------------------------------------------

void AddTypedRecipient(HWND dialog, FaxContext* ctx) {
    wchar_t number[kRecipientFieldChars + 1];
    GetItemText(dialog, IDC_RECIPIENT_NUMBER, number, kRecipientFieldChars + 1);
    if (number[0] == L'\0') {
        MessageBoxW(dialog, kTextFaxMissing, kAddCaption, MB_OK | MB_ICONWARNING);
        // WM_NEXTDLGCTL with TRUE takes a control handle and moves the focus to the number field.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_RECIPIENT_NUMBER)), TRUE);
        return;
    }
    // The limit is checked before any conversion or list change.
    if (ctx->recipientCount >= kMaxRecipients) {
        MessageBoxW(dialog, L"清單中的受信方數量已經達到極限50個帳戶。\n無法新增帳戶。", kAddCaption,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    bool speedDial = ctx->speedDialInput != 0;
    if (speedDial) {
        int check = CheckSpeedDialNumber(F(number), ctx);
        if (check == kSpeedDialBadWildcard) {
            MessageBoxW(dialog, L"短縮號碼無效。\n萬用字元(*)僅可用於dd*或***格式。", kAddCaption,
                        MB_OK | MB_ICONWARNING);
            return;
        }
        // Any result other than kSpeedDialValid, apart from the wildcard case, is reported as out
        // of range.
        if (check != kSpeedDialValid) {
            MessageBoxW(dialog, L"輸入的短縮號碼超出範圍。", kAddCaption, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    wchar_t name[kRecipientFieldChars + 1];
    GetItemText(dialog, IDC_RECIPIENT_NAME, name, kRecipientFieldChars + 1);
    // Only the name is trimmed; the number is kept as typed.
    TrimBlanks(F(name));

    wchar_t line[kRecipientLineCap];
    FormatRecipientLine(F(name), F(number), speedDial, F(line), kRecipientLineCap);
    HWND list = GetDlgItem(dialog, IDC_RECIPIENT_LIST);
    // An exact duplicate line is added only after the user answers Yes.
    if (SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line)) != LB_ERR &&
        AccountMessageBox(dialog, name, number, L"\n\n清單中已經存在此受信方。\n是否仍要新增？", kAddCaption,
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    int n = ctx->recipientCount;
    int index = static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line)));
    // The line goes into the list box before the record is filled. If the list box refuses it, the
    // context is left unchanged.
    if (index < 0) return;  // the list box is out of memory: nothing added

    RecipientEntry* entry = &ctx->recipients[n];
    *entry = ctx->defaultEntry;
    SysIO& io = SystemIO();
    io.ToAnsi(F(name), wcslen(name), entry->name, sizeof entry->name);
    io.ToAnsi(F(number), wcslen(number), entry->faxNumber, sizeof entry->faxNumber);
    entry->speedDial = ctx->speedDialInput;
    AccountDetails* account = ClearAccountDetails(&ctx->recipientAccounts[n]);
    wcsncpy(account->name, name, 30);
    wcsncpy(account->faxNumber, number, 30);
    // The count rises only once the record and its details are complete.
    ctx->recipientCount = n + 1;

    // Index -1 clears the whole selection before the new line is selected.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, index);
    SendMessageW(list, LB_SETCARETINDEX, index, FALSE);
    // The buttons follow the new selection: the new recipient alone.
    UpdateRecipientButtons(dialog, ctx);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
    SetDlgItemTextW(dialog, IDC_RECIPIENT_NAME, L"");
    SetDlgItemTextW(dialog, IDC_RECIPIENT_NUMBER, L"");
}

// ---- The list and its buttons ----------------------------------------------

void ShowRecipientData(HWND dialog, FaxContext* ctx) {
    // Only a selection taken from the phonebook has data to show. The first selected recipient's
    // details are copied into workingAccount before the account dialog runs on ctx.
    if (!IsSelectedFromPhonebook(dialog, IDC_RECIPIENT_LIST, ctx)) return;
    int i = FirstSelectedLine(dialog);
    CopyAccountDetails(&ctx->workingAccount, &ctx->recipientAccounts[i]);
    RunDialog(IDD_ACCOUNT, dialog, ShowDBInfoDlgProc, ctx);
}

void OnListNotification(HWND dialog, int code, FaxContext* ctx) {
    // Every list notification refreshes both buttons, so they always follow the current selection.
    EnableDlgItem(dialog, IDC_RECIPIENT_DATA, IsSelectedFromPhonebook(dialog, IDC_RECIPIENT_LIST, ctx));
    EnableDlgItem(dialog, IDC_RECIPIENT_COMM, IsSelectedDirectEntry(dialog, IDC_RECIPIENT_LIST, ctx));
    if (code == LBN_DBLCLK && RecipientLines(dialog) > 0) ShowRecipientData(dialog, ctx);
}

// The Delete key in the list, or the delete button. true: deleted.
bool DeleteSelectedRecipients(HWND dialog, FaxContext* ctx) {
    // With nothing selected, false lets the Delete key keep the list's own action.
    if (SelectedLineCount(dialog) <= 0) return false;
    if (MessageBoxW(dialog, L"您是否要從清單中刪除選取的傳真受信方？", L"從清單中刪除受信方",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // &recipientCount is passed as the list: the count directly followed by the records, as the
    // static_assert above requires. recipientAccounts is moved in step with the records.
    DeleteSelectedItems(dialog, IDC_RECIPIENT_LIST, kMaxRecipients, &ctx->recipientCount, ctx->recipientAccounts);
    UpdateRecipientButtons(dialog, ctx);
    return true;
}

void EditTransmissionSettings(HWND dialog, FaxContext* ctx) {
    if (RecipientLines(dialog) <= 0) return;
    // Settings are edited for exactly one selected line that has a record. Several selected lines,
    // or none, give the error box.
    int i = SelectedLineCount(dialog) == 1 ? FirstSelectedLine(dialog) : -1;
    if (i < 0 || i >= ctx->recipientCount) {
        MessageBoxW(dialog,
                    L"無法顯示通信設定對話方塊。\n若要顯示通信設定對話方塊，必須從清單選擇受信方。",
                    L"通信設定", MB_OK | MB_ICONERROR);
        return;
    }
    // The dialog edits a copy, which is written back only on IDOK; a cancel leaves the record as
    // it was.
    ctx->workingEntry = ctx->recipients[i];
    if (RunDialog(IDD_COMM_SETTINGS, dialog, CommDlgProc, ctx) == IDOK) ctx->recipients[i] = ctx->workingEntry;
}

void ChooseFromPhonebook(HWND dialog, FaxContext* ctx) {
    // The chooser gets copies of the current list in pickedRecipients and picked. Only on IDOK are
    // they copied back, with the count clamped to 0 to kMaxRecipients; otherwise the list stays as
    // it was.
    AccountDetails* picked = static_cast<AccountDetails*>(calloc(kMaxRecipients, sizeof(AccountDetails)));
    if (!picked) return;  // the chooser is not opened
    ctx->pickedCount = ctx->recipientCount;
    memcpy(ctx->pickedRecipients, ctx->recipients, sizeof ctx->recipients);
    for (int i = 0; i < ctx->recipientCount; ++i) CopyAccountDetails(&picked[i], &ctx->recipientAccounts[i]);
    ctx->pickedAccounts = picked;

    if (RunDialog(IDD_PHONEBOOK_CHOOSER, dialog, PhonebookDlgProc, ctx) == IDOK) {
        int count = ctx->pickedCount;
        if (count < 0) count = 0;
        if (count > kMaxRecipients) count = kMaxRecipients;
        ctx->recipientCount = count;
        memcpy(ctx->recipients, ctx->pickedRecipients, sizeof ctx->recipients);
        for (int i = 0; i < count; ++i) CopyAccountDetails(&ctx->recipientAccounts[i], &picked[i]);
        ShowRecipientList(dialog, IDC_RECIPIENT_LIST, ctx->recipientCount, ctx->recipients, ctx);
    }
    // The phonebook may have changed in the chooser even after a cancel, so the path and the
    // button are refreshed either way.
    ShowPhonebookPath(dialog, ctx);
    EnableDlgItem(dialog, IDC_RECIPIENT_TO_PHONEBOOK, !ctx->noPhonebook && RecipientLines(dialog) > 0);
    // The pointer is cleared before the buffer is freed, so ctx does not keep it.
    ctx->pickedAccounts = nullptr;
    free(picked);
}

void AddSelectedToPhonebook(HWND dialog, FaxContext* ctx) {
    SendDlgItemMessageW(dialog, IDC_RECIPIENT_SCRATCH_LIST, LB_RESETCONTENT, 0, 0);
    if (SelectedLineCount(dialog) <= 0)
        MessageBoxW(dialog, L"請從清單選擇至少一個受信方，新增至現在的傳真電話簿。", L"新增至電話簿",
                    MB_OK | MB_ICONWARNING);
    else
        StoreSelectedInPhonebook(dialog, ctx);
    // Emptied again afterwards, so no phonebook keys are left in the scratch list.
    SendDlgItemMessageW(dialog, IDC_RECIPIENT_SCRATCH_LIST, LB_RESETCONTENT, 0, 0);
    EnableDlgItem(dialog, IDC_RECIPIENT_DATA, IsSelectedFromPhonebook(dialog, IDC_RECIPIENT_LIST, ctx));
}

void ImportRecipients(HWND dialog, FaxContext* ctx) {
    const wchar_t caption[] = L"匯入傳真受信方";
    // A second import is refused while one is running. A non-empty list is replaced only after the
    // user answers OK.
    if (ImportRunning()) {
        MessageBoxW(dialog, L"匯入模組正在使用中。\n請關閉匯入設定的對話方塊後再試一次。", caption,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    if (RecipientLines(dialog) > 0 &&
        MessageBoxW(dialog, L"匯入帳戶將取代清單中目前列出的所有受信方。\n是否仍要繼續？", caption,
                    MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    StartRecipientImport(dialog, ctx);
}

// ---- OK --------------------------------------------------------------------

// Confidential send and F-codes are switched off by the device when a job
// has several recipients: the user is told which settings are affected.
bool ConfirmSettingsForSeveral(HWND dialog, const FaxContext* ctx) {
    bool mailbox = false, fCode = false, password = false;
    // The scan stops early once all three settings have been found.
    for (int i = 0; i < ctx->recipientCount && !(mailbox && fCode && password); ++i) {
        const RecipientEntry& e = ctx->recipients[i];
        mailbox = mailbox || e.specialMode == '4';
        fCode = fCode || e.fCode[0] != '\0';
        password = password || e.fCodePassword[0] != '\0';
    }
    // When no recipient uses any of the three settings, the send goes on without a box.
    if (!mailbox && !fCode && !password) return true;
    wchar_t text[512];
    wcscpy(text, L"將設定下列的資訊為受信方資訊。\n");
    if (mailbox) wcscat(text, L"\n通信設定對話方塊：機密送信");
    if (fCode) wcscat(text, L"\n通信設定對話方塊：F代碼");
    if (password) wcscat(text, L"\n通信設定對話方塊：密碼");
    wcscat(text, L"\n\n若受信方清單中指定一個以上的受信方，將會關閉上述的設定。");
    wcscat(text, L"\n您是否要中斷上述的設定後再傳送？");
    // OK means the user accepts sending with these settings turned off.
    return MessageBoxW(dialog, text, L"警告", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

void OnOk(HWND dialog, FaxContext* ctx) {
    // The dialog stays open when there are no recipients.
    if (ctx->recipientCount <= 0) {
        MessageBoxW(dialog, L"未輸入傳真號碼。\n無法傳送傳真工作。", L"傳真工作", MB_OK | MB_ICONERROR);
        return;
    }
    if (ctx->recipientCount > 1 && !ConfirmSettingsForSeveral(dialog, ctx)) return;
    // The cover choice is read only on a successful OK and is also copied into coverText when
    // there is one.
    ctx->printCoverSheet = IsDlgButtonChecked(dialog, IDC_COVER_YES) == BST_CHECKED ? 1 : 0;
    if (ctx->coverText) ctx->coverText->printCover = ctx->printCoverSheet;
    // Help is closed before the dialog ends with 1.
    CloseHelp(dialog, ctx);
    EndDialog(dialog, 1);
}

void OnCommand(HWND dialog, int id, int code, FaxContext* ctx) {
    switch (id) {
    case IDC_RECIPIENT_NAME:
        if (code == EN_CHANGE) OnNameChanged(dialog, ctx);
        break;
    case IDC_RECIPIENT_NUMBER:
        if (code == EN_CHANGE) OnNumberChanged(dialog, ctx);
        break;
    case IDC_RECIPIENT_SPEED_DIAL:
        if (code == BN_CLICKED) OnSpeedDialToggled(dialog, ctx);
        break;
    case IDC_RECIPIENT_ADD:
        if (code == BN_CLICKED) AddTypedRecipient(dialog, ctx);
        break;
    case IDC_RECIPIENT_LIST:
        OnListNotification(dialog, code, ctx);
        break;
    case IDC_RECIPIENT_DATA:
        if (code == BN_CLICKED) ShowRecipientData(dialog, ctx);
        break;
    case IDC_RECIPIENT_COMM:
        if (code == BN_CLICKED) EditTransmissionSettings(dialog, ctx);
        break;
    case IDC_RECIPIENT_DELETE:
        if (code == BN_CLICKED) {
            // The same message the list sends for its Delete key.
            HWND list = GetDlgItem(dialog, IDC_RECIPIENT_LIST);
            WPARAM caret = static_cast<WPARAM>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
            // Posting makes the deletion run after this command, through the same WM_VKEYTOITEM
            // path as the key. The caret index goes in the high word.
            PostMessageW(dialog, WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, caret), reinterpret_cast<LPARAM>(list));
        }
        break;
    case IDC_RECIPIENT_PHONEBOOK:
        if (code == BN_CLICKED) ChooseFromPhonebook(dialog, ctx);
        break;
    case IDC_RECIPIENT_TO_PHONEBOOK:
        if (code == BN_CLICKED) AddSelectedToPhonebook(dialog, ctx);
        break;
    case IDC_RECIPIENT_IMPORT:
        if (code == BN_CLICKED) ImportRecipients(dialog, ctx);
        break;
    case IDC_RECIPIENT_IMPORT_DONE:
    case IDC_RECIPIENT_IMPORT_DONE_FULL:
        // Both completion commands reach the reader, which receives the id to tell them apart.
        ReadRecipientImport(dialog, id, ctx);
        break;
    case IDC_COVER_NO:
    case IDC_COVER_YES:
        // Either radio button updates the settings button from the state of "yes".
        EnableDlgItem(dialog, IDC_COVER_SETTINGS, IsDlgButtonChecked(dialog, IDC_COVER_YES) == BST_CHECKED);
        break;
    case IDC_COVER_SETTINGS:
        if (code == BN_CLICKED) RunDialog(IDD_COVER_SETUP, dialog, CoverSetupDlgProc, ctx);
        break;
    }
}

}  // namespace

extern "C" INT_PTR CALLBACK RecipientDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // At creation the dialog is shown and brought to the front before it is initialised.
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetForegroundWindow(dialog);
        if (FaxContext* ctx = KeepDialogContext(dialog, lParam)) InitRecipientDialog(dialog, ctx);
        return FALSE;  // the focus is set
    }
    FaxContext* ctx = DialogContext(dialog);
    // Messages that arrive before WM_INITDIALOG has stored the context get the default answers: -1
    // (the list's own action) for WM_VKEYTOITEM and 0 for all others.
    if (!ctx) return message == WM_VKEYTOITEM ? -1 : 0;
    switch (message) {
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            OnOk(dialog, ctx);
        } else if (id == IDCANCEL) {
            // Cancel ends with 0 after closing help, without checking the list.
            CloseHelp(dialog, ctx);
            EndDialog(dialog, 0);
        } else if (id == IDC_RECIPIENT_HELP) {
            ShowHelpTopic(dialog, ctx, kHelpRecipients);
        } else {
            OnCommand(dialog, id, code, ctx);
        }
        return TRUE;
    }
    case WM_VKEYTOITEM:
        // The list's keys: Delete deletes (-2, handled); every other key,
        // or a delete the user declined, keeps the list's own action (-1).
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_RECIPIENT_LIST) &&
            LOWORD(wParam) == VK_DELETE && DeleteSelectedRecipients(dialog, ctx))
            return -2;
        return -1;
    }
    // Other messages are left to the dialog manager.
    return 0;
}
