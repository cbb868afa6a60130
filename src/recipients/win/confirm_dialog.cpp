// Dialog 108, the job confirmation: the recipients once more, and the
// optional send time (hours and minutes with an up-down control that moves
// between the two fields with the focus). Ends with 1 (send) or 0 (abort);
// Escape does nothing.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <wchar.h>

#include "resource_ids.h"
#include "job/fax_context.h"
#include "job/win/help.h"
#include "recipients/recipient_text.h"
#include "dialog_helpers.h"
#include "faxui.h"
#include "recipient_list.h"

namespace {

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void ApplyDelayedSendState(HWND dialog, bool on) {
    const int shown[] = {IDC_CONFIRM_TIME_FRAME, IDC_CONFIRM_HOUR, IDC_CONFIRM_MINUTE};
    const int enabled[] = {IDC_CONFIRM_SEPARATOR, IDC_CONFIRM_SPIN, IDC_CONFIRM_TIME_LABEL};
    for (int id : shown) ShowWindow(Item(dialog, id), on ? SW_SHOW : SW_HIDE);
    for (int id : enabled) EnableDlgItem(dialog, id, on);
}

void ShowTwoDigits(HWND dialog, int id, int value) {
    wchar_t text[8];
    swprintf(text, 8, L"%02d", value);
    SetDlgItemTextW(dialog, id, text);
}

// Moves the up-down control to a time field. Setting its position rewrites
// the field as a plain number; the field keeps its two digits instead.
void AttachSpin(HWND dialog, int buddyId, int upper, int position) {
    HWND spin = Item(dialog, IDC_CONFIRM_SPIN);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(dialog, buddyId)), 0);
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(upper, 0));
    SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(position, 0));
    ShowTwoDigits(dialog, buddyId, position);
}

// The up-down control's position. It reads its buddy's text first; an
// emptied field leaves the position it had (the control alone would read
// the empty text as 0).
int SpinPosition(HWND dialog, int buddyId) {
    HWND spin = Item(dialog, IDC_CONFIRM_SPIN);
    bool empty = GetWindowTextLengthW(Item(dialog, buddyId)) == 0;
    if (empty) SendMessageW(spin, UDM_SETBUDDY, 0, 0);
    LRESULT answer = SendMessageW(spin, UDM_GETPOS, 0, 0);
    if (empty) SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(dialog, buddyId)), 0);
    return static_cast<short>(LOWORD(answer));
}

// A time field got the focus: the up-down control moves to it, and its two
// digits are selected, so that typing replaces them.
void FocusTimeField(HWND dialog, int id, int upper, int value) {
    AttachSpin(dialog, id, upper, value);
    SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
}

// A time field's text changed: digits only, and a value below limit. On a
// refused character or value the field is corrected (with a beep), which
// notifies again; returns true when the value was taken into *stored.
bool TakeTimeField(HWND dialog, int id, int limit, int32_t* stored) {
    wchar_t text[3];
    GetItemText(dialog, id, text, 3);
    if (!FilterTypedChars(dialog, id, text, L'0', L'9', kFilterRange, nullptr)) return false;
    int value = 0;
    for (const wchar_t* p = text; *p; ++p) value = value * 10 + (*p - L'0');
    if (value < limit) {
        *stored = value;
        return true;
    }
    MessageBeep(0xFFFFFFFF);
    wchar_t previous[8];
    swprintf(previous, 8, L"%d", *stored);
    if (value % 10 == *stored) {
        SetDlgItemTextW(dialog, id, previous);
    } else {
        SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, 2);
        SendDlgItemMessageW(dialog, id, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(previous));
    }
    return false;
}

void OnHour(HWND dialog, int code, FaxContext* ctx) {
    if (!ctx->delayedSend) return;
    if (code == EN_SETFOCUS) {
        FocusTimeField(dialog, IDC_CONFIRM_HOUR, 23, ctx->delayHour);
    } else if (code == EN_KILLFOCUS) {
        ctx->delayHour = SpinPosition(dialog, IDC_CONFIRM_HOUR);
        AttachSpin(dialog, IDC_CONFIRM_MINUTE, 59, ctx->delayMinute);
        ShowTwoDigits(dialog, IDC_CONFIRM_HOUR, ctx->delayHour);
    } else if (code == EN_CHANGE) {
        TakeTimeField(dialog, IDC_CONFIRM_HOUR, 24, &ctx->delayHour);
    }
}

void OnMinute(HWND dialog, int code, FaxContext* ctx) {
    if (!ctx->delayedSend) return;
    if (code == EN_SETFOCUS) {
        FocusTimeField(dialog, IDC_CONFIRM_MINUTE, 59, ctx->delayMinute);
    } else if (code == EN_KILLFOCUS) {
        ctx->delayMinute = SpinPosition(dialog, IDC_CONFIRM_MINUTE);
        ShowTwoDigits(dialog, IDC_CONFIRM_MINUTE, ctx->delayMinute);
    } else if (code == EN_CHANGE) {
        // The accepted value becomes the up-down position too (left alone
        // when it is already, so that the field is not rewritten).
        if (TakeTimeField(dialog, IDC_CONFIRM_MINUTE, 60, &ctx->delayMinute) &&
            SpinPosition(dialog, IDC_CONFIRM_MINUTE) != ctx->delayMinute)
            SendDlgItemMessageW(dialog, IDC_CONFIRM_SPIN, UDM_SETPOS, 0, MAKELPARAM(ctx->delayMinute, 0));
    }
}

// The ':' between the fields never keeps the focus: it passes it on in the
// direction the user is moving.
void OnSeparator(HWND dialog, int code, FaxContext* ctx) {
    if (!ctx->delayedSend) {
        EnableDlgItem(dialog, IDC_CONFIRM_SEPARATOR, FALSE);
        return;
    }
    if (code != EN_SETFOCUS) return;
    bool tab = GetKeyState(VK_TAB) < 0;
    bool back = tab && GetKeyState(VK_SHIFT) < 0;
    int target = back ? IDC_CONFIRM_HOUR : IDC_CONFIRM_MINUTE;
    SetFocus(Item(dialog, target));
    if (tab) SendDlgItemMessageW(dialog, target, EM_SETSEL, 0, -1);
}

void InitConfirmDialog(HWND dialog, FaxContext* ctx) {
    HWND list = Item(dialog, IDC_CONFIRM_LIST);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int count = ctx->recipientCount < 0 ? 0 : ctx->recipientCount > kMaxRecipients ? kMaxRecipients : ctx->recipientCount;
    for (int i = 0; i < count; ++i) {
        wchar_t line[kRecipientLineCap];
        RecipientLine(&ctx->recipients[i], line, kRecipientLineCap);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    ctx->delayedSend = 0;
    ctx->delayMinute = 0;
    ctx->delayHour = 0;
    SendDlgItemMessageW(dialog, IDC_CONFIRM_HOUR, EM_LIMITTEXT, 2, 0);
    SendDlgItemMessageW(dialog, IDC_CONFIRM_MINUTE, EM_LIMITTEXT, 2, 0);
    SendDlgItemMessageW(dialog, IDC_CONFIRM_SEPARATOR, EM_LIMITTEXT, 1, 0);
    CheckDlgButton(dialog, IDC_CONFIRM_DELAYED, BST_UNCHECKED);
    ApplyDelayedSendState(dialog, false);
    HWND spin = Item(dialog, IDC_CONFIRM_SPIN);
    SendMessageW(spin, UDM_SETBASE, 10, 0);
    AttachSpin(dialog, IDC_CONFIRM_MINUTE, 59, ctx->delayMinute);
    SetDlgItemTextW(dialog, IDC_CONFIRM_HOUR, L"00");
    SetDlgItemTextW(dialog, IDC_CONFIRM_MINUTE, L"00");
    SetDlgItemTextW(dialog, IDC_CONFIRM_SEPARATOR, L":");
    SetFocus(Item(dialog, IDC_CONFIRM_SEND));
}

}  // namespace

extern "C" INT_PTR CALLBACK FaxPromptDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (FaxContext* ctx = KeepDialogContext(dialog, lParam)) InitConfirmDialog(dialog, ctx);
        return FALSE;  // the focus is on the send button
    }
    if (message != WM_COMMAND) return 0;
    FaxContext* ctx = DialogContext(dialog);
    if (!ctx) return 0;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_CONFIRM_DELAYED:
        ctx->delayedSend = IsDlgButtonChecked(dialog, IDC_CONFIRM_DELAYED) == BST_CHECKED ? 1 : 0;
        ApplyDelayedSendState(dialog, ctx->delayedSend != 0);
        break;
    case IDC_CONFIRM_HOUR: OnHour(dialog, code, ctx); break;
    case IDC_CONFIRM_MINUTE: OnMinute(dialog, code, ctx); break;
    case IDC_CONFIRM_SEPARATOR: OnSeparator(dialog, code, ctx); break;
    case IDC_CONFIRM_SEND:
    case IDC_CONFIRM_ABORT:
        CloseHelp(dialog, ctx);
        EndDialog(dialog, id == IDC_CONFIRM_SEND ? 1 : 0);
        break;
    case IDC_CONFIRM_HELP: ShowHelpTopic(dialog, ctx, kHelpConfirm); break;
    default: break;  // IDCANCEL (Escape) among them: the job is ended only by 802
    }
    return TRUE;
}
