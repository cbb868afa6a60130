// Transmission settings of one recipient (dialog 104): communication mode,
// F-code and password, and one special transmission at a time,
// confidential send to a mailbox or relay broadcast to a destination list.
// The dialog edits the context's workingEntry as the user types; Cancel
// puts the entry back as it was when the dialog opened.
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "resource_ids.h"
#include "account_fields/field_messages.h"
#include "job/win/help.h"
#include "job/win/module.h"
#include "platform/sysio.h"
#include "recipients/comm_rules.h"
#include "dialog_helpers.h"
#include "faxui.h"

namespace {

// The end marker is -1, and ModeCount never reads beyond these four slots even when the marker is
// missing.
const int kModeListCap = 4;         // commModeIds*: up to three modes and the end marker
// Covers the longest field limit set in InitCommDialog, the 20-character F-codes.
const int kFieldReadChars = 20;     // longest text read from a field on a change
// More than the 2 characters the destination field allows, so NormalizeDestination can still see
// and refuse anything longer.
const int kDestReadChars = 6;

// Name of the window property that holds the CommDialogState between WM_INITDIALOG and WM_DESTROY.
const wchar_t kStateProperty[] = L"FaxCommSettingsState";
const wchar_t kTitle[] = L"通信設定";
// Caption of the message boxes that refuse mailbox fields.
const wchar_t kMailboxCaption[] = L"機密傳真設定無效";
// Caption of the message boxes that refuse relay fields and destinations.
const wchar_t kRelayCaption[] = L"中繼傳真設定無效";

// What the dialog keeps besides the context: the entry as it came in, and
// whether the controls are being filled (their change notifications then
// store nothing).
struct CommDialogState {
    // A copy taken before LoadTransmissionSettings repairs the working entry, so Cancel restores
    // the record exactly as it came in.
    RecipientEntry original;
    // Set while InitCommDialog fills the controls. HandleCommand ignores every notification then,
    // because setting text and checks raises change notifications of their own.
    bool loading;
};

FaxContext* Context(HWND dialog) {
    // Null until WM_INITDIALOG stores the context, so CommDlgProc ignores commands that arrive
    // earlier.
    return reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// Null when the state could not be allocated; each caller then does without it.
CommDialogState* State(HWND dialog) { return static_cast<CommDialogState*>(GetPropW(dialog, kStateProperty)); }

bool OwnedByRecipientDialog(HWND dialog) {
    // The owner decides both the mode list and the title.
    HWND owner = GetWindow(dialog, GW_OWNER);
    // An owner with a recipient list is the recipient dialog; any other
    // owner is a phonebook dialog.
    return owner && GetDlgItem(owner, IDC_RECIPIENT_LIST);
}

// ---- 8-bit fields and the controls -----------------------------------------

void ShowField(HWND dialog, int id, const char* field, size_t size) {
    wchar_t text[64];
    // The field may lack a terminator; FieldToWide is given its size.
    FieldToWide(field, size, text, 64);
    SetDlgItemTextW(dialog, id, text);
}

// Stores text into a field of size bytes; a text too long keeps its whole
// characters that fit, so the field is never overrun and stays terminated.
void StoreField(char* field, size_t size, const wchar_t* text) {
    // The ToAnsi result code is ignored. A text too long for the field keeps only whole
    // characters, and the field stays terminated.
    SystemIO().ToAnsi(reinterpret_cast<const FaxWChar*>(text), wcslen(text), field, size);
}

void FocusField(HWND dialog, int id, bool selectAll) {
    HWND item = GetDlgItem(dialog, id);
    // With lParam TRUE, wParam is the control to focus, which also updates the dialog's
    // default-button state.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    // Selecting everything lets the user retype a refused value at once.
    if (selectAll) SendMessageW(item, EM_SETSEL, 0, -1);
}

void FocusOk(HWND dialog) { SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), TRUE); }

void ShowDlgItem(HWND dialog, int id, bool on) {
    // Hidden controls are disabled as well, so they cannot be reached with Tab.
    EnableDlgItem(dialog, id, on ? TRUE : FALSE);
    ShowWindow(GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE);
}

int DestinationCount(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_COMM_DEST_LIST, LB_GETCOUNT, 0, 0));
}

void ShowRefusal(HWND dialog, const wchar_t* text, const wchar_t* caption, int focusId) {
    MessageBoxW(dialog, text, caption, MB_OK | MB_ICONERROR);
    FocusField(dialog, focusId, true);
}

// ---- Shown control sets ------------------------------------------------------

void ShowDestinationLabel(HWND dialog, int mode) {
    // Mode 0 hides both labels.
    if (mode == 0) {
        ShowDlgItem(dialog, IDC_COMM_DEST_LABEL, false);
        ShowDlgItem(dialog, IDC_COMM_GROUP_DEST_LABEL, false);
        return;
    }
    bool group = IsDlgButtonChecked(dialog, IDC_COMM_GROUP_SEND) == BST_CHECKED;
    ShowDlgItem(dialog, IDC_COMM_DEST_LABEL, !group);
    ShowDlgItem(dialog, IDC_COMM_GROUP_DEST_LABEL, group);
    // The limit follows the label: one digit for a group, two characters otherwise. A
    // two-character text typed before group send was checked still passes NormalizeDestination
    // when it has a leading zero.
    SendDlgItemMessageW(dialog, IDC_COMM_DEST, EM_LIMITTEXT, group ? 1 : 2, 0);
}

void ShowMailboxControls(HWND dialog, int on) {
    static const int ids[] = {IDC_COMM_MAILBOX_ID_LABEL, IDC_COMM_MAILBOX_ID, IDC_COMM_MAILBOX_PASSWORD_LABEL,
                              IDC_COMM_MAILBOX_PASSWORD};
    for (int id : ids) ShowDlgItem(dialog, id, on != 0);
}

void ShowRelayControls(HWND dialog, int on) {
    static const int ids[] = {IDC_COMM_RELAY_STATION_LABEL, IDC_COMM_RELAY_STATION, IDC_COMM_RELAY_PRINT,
                              IDC_COMM_DEST, IDC_COMM_GROUP_SEND, IDC_COMM_DEST_LIST_LABEL,
                              IDC_COMM_DEST_LIST, IDC_COMM_DEST_ADD, IDC_COMM_DEST_REMOVE};
    for (int id : ids) ShowDlgItem(dialog, id, on != 0);
    // Passing on through to ShowDestinationLabel also hides the labels when relay is off.
    ShowDestinationLabel(dialog, on);
}

// The list buttons follow the list: add below 20 destinations, remove with one.
void UpdateDestinationButtons(HWND dialog) {
    int count = DestinationCount(dialog);
    // The add button stays off at kMaxRelayDests items and the remove button at none, so the list
    // never holds more codes than relayDests.
    EnableDlgItem(dialog, IDC_COMM_DEST_ADD, count < kMaxRelayDests);
    EnableDlgItem(dialog, IDC_COMM_DEST_REMOVE, count > 0);
}

// direction 1: the first count list items into dests (3 bytes each);
// direction 0: count codes of dests appended to the list.
void CopyDestinationList(HWND dialog, int listId, char* dests, int count, int direction) {
    HWND list = GetDlgItem(dialog, listId);
    // Capping at kMaxRelayDests keeps every code index within relayDests, whatever count the
    // caller passes.
    if (count > kMaxRelayDests) count = kMaxRelayDests;
    for (int i = 0; i < count; ++i) {
        char* code = dests + i * kRelayDestLength;
        if (direction == 0) {
            wchar_t text[kRelayDestLength * 2 + 1];
            FieldToWide(code, kRelayDestLength, text, kRelayDestLength * 2 + 1);
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            continue;
        }
        wchar_t text[16] = L"";
        // An item of 16 or more characters is read as empty, so text cannot overrun the buffer.
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 16) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        char bytes[16];
        StoreField(bytes, sizeof bytes, text);
        memset(code, 0, kRelayDestLength);
        // At most three bytes are copied and the rest zeroed, so a short item is stored as a
        // zero-padded code.
        memcpy(code, bytes, strnlen(bytes, kRelayDestLength));
    }
}

// ---- Start -------------------------------------------------------------------

const int32_t* ModeList(HWND dialog, FaxContext* ctx) {
    // Recipient-dialog and phonebook owners each have their own list of mode string ids.
    return OwnedByRecipientDialog(dialog) ? ctx->commModeIdsRecipient : ctx->commModeIdsPhonebook;
}

int ModeCount(const int32_t* ids) {
    int n = 0;
    while (n < kModeListCap && ids[n] != -1) ++n;
    return n;
}

void SetTitle(HWND dialog, const RecipientEntry& entry) {
    if (!OwnedByRecipientDialog(dialog)) {
        SetWindowTextW(dialog, kTitle);
        return;
    }
    // Name and number are read into 32-unit buffers, and swprintf keeps the title within 96 units.
    // The speed-dial form puts quotes inside the angle brackets, as FormatRecipientLine does.
    wchar_t name[32], number[32], title[96];
    FieldToWide(entry.name, sizeof entry.name, name, 32);
    FieldToWide(entry.faxNumber, sizeof entry.faxNumber, number, 32);
    if (entry.speedDial == 1)
        swprintf(title, 96, L"%ls - %ls %lc%lc%ls%lc%lc", kTitle, name, L'<', L'\'', number, L'\'', L'>');
    else
        swprintf(title, 96, L"%ls - %ls %lc%ls%lc", kTitle, name, L'<', number, L'>');
    SetWindowTextW(dialog, title);
}

void FillModeList(HWND dialog, const int32_t* ids) {
    HWND combo = GetDlgItem(dialog, IDC_COMM_MODE);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < ModeCount(ids); ++i) {
        wchar_t text[64] = L"";
        // A failed load leaves the empty text, so an item is still added. Position i then matches
        // ids[i], which matters because commMode is stored as the list index.
        LoadStringW(ModuleInstance(), static_cast<UINT>(ids[i]), text, 64);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

void LoadTransmissionSettings(HWND dialog, RecipientEntry* entry, FaxContext* ctx) {
    // A damaged record is shown, and kept, within the range the dialog knows.
    BringEntryIntoRange(entry);
    int modes = ModeCount(ModeList(dialog, ctx));
    // An index beyond the current list falls back to the default entry's mode, and then to 0. With
    // 3 modes, a stored 5 and a default of 1, the mode becomes 1.
    if (entry->commMode < 0 || entry->commMode >= modes) entry->commMode = ctx->defaultEntry.commMode;
    if (entry->commMode < 0 || entry->commMode >= modes) entry->commMode = 0;
    SendDlgItemMessageW(dialog, IDC_COMM_MODE, CB_SETCURSEL, entry->commMode, 0);

    ShowField(dialog, IDC_COMM_FCODE, entry->fCode, sizeof entry->fCode);
    ShowField(dialog, IDC_COMM_FCODE_PASSWORD, entry->fCodePassword, sizeof entry->fCodePassword);

    bool mailbox = entry->specialMode == kSpecialMailbox;
    bool relay = entry->specialMode == kSpecialRelay;
    CheckDlgButton(dialog, IDC_COMM_MAILBOX_SEND, mailbox ? BST_CHECKED : BST_UNCHECKED);
    ShowMailboxControls(dialog, mailbox);
    ShowField(dialog, IDC_COMM_MAILBOX_ID, entry->mailboxId, sizeof entry->mailboxId);
    ShowField(dialog, IDC_COMM_MAILBOX_PASSWORD, entry->mailboxPassword, sizeof entry->mailboxPassword);

    CheckDlgButton(dialog, IDC_COMM_RELAY_SEND, relay ? BST_CHECKED : BST_UNCHECKED);
    ShowRelayControls(dialog, relay);
    ShowField(dialog, IDC_COMM_RELAY_STATION, entry->relayStationId, sizeof entry->relayStationId);
    CheckDlgButton(dialog, IDC_COMM_RELAY_PRINT, entry->relayPrint == '1' ? BST_CHECKED : BST_UNCHECKED);

    SetDlgItemTextW(dialog, IDC_COMM_DEST, L"");
    SendDlgItemMessageW(dialog, IDC_COMM_DEST_LIST, LB_RESETCONTENT, 0, 0);
    // The codes are listed even when relay is off, so turning relay on later shows them.
    CopyDestinationList(dialog, IDC_COMM_DEST_LIST, entry->relayDests, entry->relayDestCount, 0);
    // With relay off the buttons are hidden; OnRelaySend updates them when relay is turned on.
    if (relay) UpdateDestinationButtons(dialog);
}

BOOL InitCommDialog(HWND dialog, FaxContext* ctx) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
    // calloc hands the state to the window property until WM_DESTROY frees it. If it fails, the
    // dialog runs without a Cancel copy and without the loading guard.
    auto* state = static_cast<CommDialogState*>(calloc(1, sizeof(CommDialogState)));
    if (state) {
        // The copy is taken before any repair or edit, from the entry as handed in.
        state->original = ctx->workingEntry;
        state->loading = true;
        SetPropW(dialog, kStateProperty, state);
    }
    SetTitle(dialog, ctx->workingEntry);

    // The limits match the checks: three digits for a mailbox id up to 200, four for the password,
    // two for a station up to 99.
    SendDlgItemMessageW(dialog, IDC_COMM_MAILBOX_ID, EM_LIMITTEXT, 3, 0);
    SendDlgItemMessageW(dialog, IDC_COMM_MAILBOX_PASSWORD, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageW(dialog, IDC_COMM_RELAY_STATION, EM_LIMITTEXT, 2, 0);
    SendDlgItemMessageW(dialog, IDC_COMM_FCODE, EM_LIMITTEXT, 20, 0);
    SendDlgItemMessageW(dialog, IDC_COMM_FCODE_PASSWORD, EM_LIMITTEXT, 20, 0);
    FillModeList(dialog, ModeList(dialog, ctx));

    // Loading ends only after every control is filled, so the notifications it raised stored
    // nothing.
    LoadTransmissionSettings(dialog, &ctx->workingEntry, ctx);
    if (state) state->loading = false;
    FocusOk(dialog);
    // Returning FALSE keeps the system from moving the focus away from OK.
    return FALSE;  // the focus is set
}

// ---- Commands ----------------------------------------------------------------

void OnMailboxSend(HWND dialog, RecipientEntry* entry) {
    bool checked = IsDlgButtonChecked(dialog, IDC_COMM_MAILBOX_SEND) == BST_CHECKED;
    // Nothing to do when the check already matches the entry, for example when the other box
    // unchecked this one.
    if (checked == (entry->specialMode == kSpecialMailbox)) return;
    // Mailbox and relay exclude each other: turning mailbox on hides and unchecks relay. The mode
    // itself is overwritten below.
    if (checked && entry->specialMode == kSpecialRelay) {
        CheckDlgButton(dialog, IDC_COMM_RELAY_SEND, BST_UNCHECKED);
        ShowRelayControls(dialog, 0);
    }
    ShowMailboxControls(dialog, checked);
    // Unchecking turns every special mode off; the relay fields keep their values.
    entry->specialMode = checked ? kSpecialMailbox : kSpecialNone;
}

void OnRelaySend(HWND dialog, RecipientEntry* entry) {
    bool checked = IsDlgButtonChecked(dialog, IDC_COMM_RELAY_SEND) == BST_CHECKED;
    // Same exclusion as OnMailboxSend, from the relay side.
    if (checked == (entry->specialMode == kSpecialRelay)) return;
    if (checked && entry->specialMode == kSpecialMailbox) {
        CheckDlgButton(dialog, IDC_COMM_MAILBOX_SEND, BST_UNCHECKED);
        ShowMailboxControls(dialog, 0);
    }
    ShowRelayControls(dialog, checked);
    // The buttons are updated only when relay turns on, since hidden buttons need no state.
    if (checked) UpdateDestinationButtons(dialog);
    entry->specialMode = checked ? kSpecialRelay : kSpecialNone;
}

// A filtered field changed: its text goes into the entry once it passes.
void OnFieldChange(HWND dialog, int id, RecipientEntry* entry) {
    wchar_t text[kFieldReadChars + 1];
    GetItemText(dialog, id, text, kFieldReadChars + 1);
    // The mailbox and relay-station fields take digits only. The F-code fields use the dial types,
    // which also admit '*', '#' and a blank.
    int type = kFilterRange;
    if (id == IDC_COMM_FCODE) type = kFilterDial;
    if (id == IDC_COMM_FCODE_PASSWORD) type = kFilterDialToo;
    // A text that FilterTypedChars does not pass leaves the entry unchanged.
    if (!FilterTypedChars(dialog, id, text, L'0', L'9', type, nullptr)) return;
    switch (id) {
    // Every field is stored through StoreField, which keeps the byte field terminated even when
    // the text is longer than it.
    case IDC_COMM_MAILBOX_ID: StoreField(entry->mailboxId, sizeof entry->mailboxId, text); break;
    case IDC_COMM_MAILBOX_PASSWORD: StoreField(entry->mailboxPassword, sizeof entry->mailboxPassword, text); break;
    case IDC_COMM_RELAY_STATION: StoreField(entry->relayStationId, sizeof entry->relayStationId, text); break;
    case IDC_COMM_FCODE: StoreField(entry->fCode, sizeof entry->fCode, text); break;
    case IDC_COMM_FCODE_PASSWORD: StoreField(entry->fCodePassword, sizeof entry->fCodePassword, text); break;
    }
}

bool GroupSendOn(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_COMM_GROUP_SEND) == BST_CHECKED; }

// Digits always; '*' (a speed-dial destination) only without group send.
void OnDestinationChange(HWND dialog) {
    wchar_t text[kDestReadChars + 1];
    GetItemText(dialog, IDC_COMM_DEST, text, kDestReadChars + 1);
    // The text is only filtered here; it reaches the entry when Add is pressed.
    FilterTypedChars(dialog, IDC_COMM_DEST, text, L'0', L'9', GroupSendOn(dialog) ? kFilterRange : kFilterRangeStar,
                     nullptr);
}

void OnAddDestination(HWND dialog, RecipientEntry* entry) {
    HWND list = GetDlgItem(dialog, IDC_COMM_DEST_LIST);
    int count = DestinationCount(dialog);
    // A full list only moves the focus, even though the Add button is normally disabled then.
    if (count >= kMaxRelayDests) {
        FocusOk(dialog);
        return;
    }
    wchar_t typed[kDestReadChars + 1];
    GetItemText(dialog, IDC_COMM_DEST, typed, kDestReadChars + 1);
    char code[kRelayDestLength + 1];
    switch (NormalizeDestination(reinterpret_cast<const FaxWChar*>(typed), GroupSendOn(dialog), code)) {
    case kDestOk: break;
    case kDestEmpty: FocusField(dialog, IDC_COMM_DEST, false); return;
    case kDestBadGroup:
        ShowRefusal(dialog, kTextBadGroupDest, kRelayCaption, IDC_COMM_DEST);
        return;
    case kDestBadSpeedDial:
        ShowRefusal(dialog, kTextBadSpeedDialDest, kRelayCaption,
                    IDC_COMM_DEST);
        return;
    case kDestBadNumber:
        ShowRefusal(dialog, kTextBadDest, kRelayCaption, IDC_COMM_DEST);
        return;
    }
    wchar_t text[kRelayDestLength + 1];
    // Codes are ASCII, so each byte widens to one unit; the loop copies the NUL too.
    for (int i = 0; i <= kRelayDestLength; ++i) text[i] = static_cast<wchar_t>(code[i]);
    // Searching from -1 covers the whole list, so a code already listed is not added again, and
    // the typed text is left as it was.
    if (SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) == LB_ERR) {
        // LB_ADDSTRING returns the position the item took. The whole list is copied back, so
        // relayDests follows the list order wherever the new item landed.
        int index = static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
        entry->relayDestCount = DestinationCount(dialog);
        CopyDestinationList(dialog, IDC_COMM_DEST_LIST, entry->relayDests, entry->relayDestCount, 1);
        // Index -1 deselects every item before only the new one is selected.
        SendMessageW(list, LB_SETSEL, FALSE, -1);
        SendMessageW(list, LB_SETSEL, TRUE, index);
        SetDlgItemTextW(dialog, IDC_COMM_DEST, L"");
        UpdateDestinationButtons(dialog);
    }
    FocusOk(dialog);
}

void OnRemoveDestinations(HWND dialog, RecipientEntry* entry) {
    if (DestinationCount(dialog) == 0) return;
    // When none are left, only the count changes; the code bytes stay as they were.
    DeleteSelectedItems(dialog, IDC_COMM_DEST_LIST, kMaxRelayDests, nullptr, nullptr);
    entry->relayDestCount = DestinationCount(dialog);
    if (entry->relayDestCount > 0)
        CopyDestinationList(dialog, IDC_COMM_DEST_LIST, entry->relayDests, entry->relayDestCount, 1);
    UpdateDestinationButtons(dialog);
    FocusOk(dialog);
}

// ---- OK and Cancel -------------------------------------------------------------

int CheckTransmissionSettings(HWND dialog, const RecipientEntry* entry) {
    // On a refusal the message names the problem and the focus goes to the field to correct; only
    // kCommOk lets OK close the dialog.
    switch (CheckTransmissionEntry(*entry)) {
    case kCommOk: return 1;
    case kCommBadMailboxId:
        ShowRefusal(dialog, kTextBadMailboxId, kMailboxCaption, IDC_COMM_MAILBOX_ID);
        return 0;
    case kCommBadMailboxPassword:
        ShowRefusal(dialog, kTextBadMailboxPassword, kMailboxCaption, IDC_COMM_MAILBOX_PASSWORD);
        return 0;
    case kCommBadRelayStation:
        ShowRefusal(dialog, kTextBadRelayStation, kRelayCaption, IDC_COMM_RELAY_STATION);
        return 0;
    case kCommNoRelayDests:
        ShowRefusal(dialog, kTextNoRelayDests, kRelayCaption, IDC_COMM_DEST);
        return 0;
    }
    return 0;
}

void OnCancel(HWND dialog, FaxContext* ctx) {
    // The whole entry is restored, including the repairs LoadTransmissionSettings made. Without a
    // state the working entry keeps its edits.
    if (CommDialogState* state = State(dialog)) ctx->workingEntry = state->original;
    EndDialog(dialog, IDCANCEL);
}

void HandleCommand(HWND dialog, FaxContext* ctx, int id, int code) {
    RecipientEntry* entry = &ctx->workingEntry;
    CommDialogState* state = State(dialog);
    // Notifications raised while the controls are being filled are dropped here.
    if (state && state->loading) return;
    switch (id) {
    case IDOK:
        if (CheckTransmissionSettings(dialog, entry)) EndDialog(dialog, IDOK);
        break;
    case IDCANCEL: OnCancel(dialog, ctx); break;
    case IDC_COMM_HELP: ShowHelpTopic(dialog, ctx, kHelpCommSettings); break;
    case IDC_COMM_MODE: {
        LRESULT index = SendDlgItemMessageW(dialog, IDC_COMM_MODE, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when nothing is selected; the mode is then kept.
        if (index >= 0) entry->commMode = static_cast<int32_t>(index);
        break;
    }
    case IDC_COMM_MAILBOX_SEND: OnMailboxSend(dialog, entry); break;
    case IDC_COMM_RELAY_SEND: OnRelaySend(dialog, entry); break;
    case IDC_COMM_MAILBOX_ID:
    case IDC_COMM_MAILBOX_PASSWORD:
    case IDC_COMM_RELAY_STATION:
    case IDC_COMM_FCODE:
    case IDC_COMM_FCODE_PASSWORD:
        if (code == EN_CHANGE) OnFieldChange(dialog, id, entry);
        break;
    case IDC_COMM_RELAY_PRINT:
        entry->relayPrint = IsDlgButtonChecked(dialog, IDC_COMM_RELAY_PRINT) == BST_CHECKED ? '1' : '0';
        break;
    // The label and the length limit follow the group box; text already typed is not filtered
    // again.
    case IDC_COMM_GROUP_SEND: ShowDestinationLabel(dialog, 1); break;
    case IDC_COMM_DEST:
        if (code == EN_CHANGE) OnDestinationChange(dialog);
        break;
    case IDC_COMM_DEST_ADD:
        if (code == BN_CLICKED) OnAddDestination(dialog, entry);
        else FocusOk(dialog);
        break;
    case IDC_COMM_DEST_REMOVE:
        if (code == BN_CLICKED) OnRemoveDestinations(dialog, entry);
        break;
    }
}

}  // namespace

extern "C" INT_PTR CALLBACK CommDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The context comes in as the dialog's creation parameter.
    case WM_INITDIALOG: return InitCommDialog(dialog, reinterpret_cast<FaxContext*>(lParam));
    case WM_COMMAND:
        if (FaxContext* ctx = Context(dialog)) HandleCommand(dialog, ctx, LOWORD(wParam), HIWORD(wParam));
        // Every command counts as handled, including those arriving before the context is set.
        return TRUE;
    case WM_DESTROY:
        // RemovePropW returns the state pointer, or null when none was set, and free accepts
        // either.
        free(RemovePropW(dialog, kStateProperty));
        return FALSE;
    }
    return FALSE;
}
