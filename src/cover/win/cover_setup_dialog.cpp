// Dialog 1080: the cover note, the recipients and sender shown on the
// cover sheet, the paper size, and a live preview of the page (control
// 1089, drawn by uiCoverDrawProc).
#include <windows.h>

#include "cover/win/cover_sheet.h"
#include "faxui.h"
#include "job/fax_context.h"
#include "job/win/help.h"
#include "job/win/module.h"
#include "recipients/win/dialog_helpers.h"
#include "resource_ids.h"

namespace {

// Bit of callerFlags that turns on the filtering of typed note and custom text.
const unsigned kSingleByteCover = 0x10;
// The note limit of 2560 units plus a terminator.
const int kTypedTextCap = 2561;
const int kPaperNameCap = 64;

// Null until WM_INITDIALOG has stored the context.
FaxContext* ContextOf(HWND dialog) {
    return reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

void EnableRecipientChoices(HWND dialog) {
    const bool show = Checked(dialog, IDC_COVER_SHOW_RECIPIENTS);
    EnableDlgItem(dialog, IDC_COVER_ALL_RECIPIENTS, show);
    EnableDlgItem(dialog, IDC_COVER_CUSTOM_RECIPIENTS, show);
    // The custom text is editable only when recipients are shown and custom is chosen.
    EnableDlgItem(dialog, IDC_COVER_CUSTOM_TEXT, show && Checked(dialog, IDC_COVER_CUSTOM_RECIPIENTS));
}

BOOL OnInit(HWND dialog, FaxContext* ctx) {
    // Stored first, so that later messages and the preview's procedure, which reads the same user
    // data, find the context.
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
    SendDlgItemMessageW(dialog, IDC_COVER_NOTE, EM_LIMITTEXT, kCoverNoteChars, 0);
    SetDlgItemTextW(dialog, IDC_COVER_NOTE, ctx->coverNote);
    SendDlgItemMessageW(dialog, IDC_COVER_CUSTOM_TEXT, EM_LIMITTEXT, kCoverRecipientTextChars, 0);
    SetDlgItemTextW(dialog, IDC_COVER_CUSTOM_TEXT, ctx->coverRecipientText);

    // A nonzero mode means the custom text replaces the names.
    const bool custom = ctx->coverRecipientMode != 0;
    Check(dialog, IDC_COVER_ALL_RECIPIENTS, !custom);
    Check(dialog, IDC_COVER_CUSTOM_RECIPIENTS, custom);
    EnableDlgItem(dialog, IDC_COVER_CUSTOM_TEXT, custom);
    Check(dialog, IDC_COVER_SHOW_RECIPIENTS, ctx->coverShowRecipients == 1);
    // When recipients are hidden, all three recipient controls are disabled, including the custom
    // text enabled above.
    if (ctx->coverShowRecipients == 1) {
        EnableDlgItem(dialog, IDC_COVER_ALL_RECIPIENTS, TRUE);
        EnableDlgItem(dialog, IDC_COVER_CUSTOM_RECIPIENTS, TRUE);
    } else {
        EnableDlgItem(dialog, IDC_COVER_ALL_RECIPIENTS, FALSE);
        EnableDlgItem(dialog, IDC_COVER_CUSTOM_RECIPIENTS, FALSE);
        EnableDlgItem(dialog, IDC_COVER_CUSTOM_TEXT, FALSE);
    }
    Check(dialog, IDC_COVER_SHOW_SENDER, ctx->coverShowSender == 1);
    EnableDlgItem(dialog, IDC_COVER_SENDER, ctx->coverShowSender == 1);

    HWND paper = GetDlgItem(dialog, IDC_COVER_PAPER);
    SendMessageW(paper, CB_RESETCONTENT, 0, 0);
    // Adds up to three paper names, stopping at the first -1 id.
    for (int i = 0; i < 3 && ctx->paperSizeIds[i] != -1; ++i) {
        wchar_t name[kPaperNameCap] = {};
        LoadStringW(ModuleInstance(), ctx->paperSizeIds[i], name, kPaperNameCap);
        SendMessageW(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // The list index is the paper value that SelectedPaper later reads (0 A4, any other 8.5 x 11).
    SendMessageW(paper, CB_SETCURSEL, ctx->coverPaperSize, 0);

    HWND preview = GetDlgItem(dialog, IDC_COVER_PREVIEW);
    if (!preview) return FALSE;
    // The base procedure is saved only while the context has none, so it keeps the value from the
    // first dialog shown with this context.
    if (!ctx->previewDefaultProc)
        ctx->previewDefaultProc = reinterpret_cast<void*>(GetWindowLongPtrW(preview, GWLP_WNDPROC));
    if (!ctx->previewDrawProc) ctx->previewDrawProc = reinterpret_cast<void*>(uiCoverDrawProc);
    // Returning FALSE when the preview is missing leaves the control unsubclassed.
    SetWindowLongPtrW(preview, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ctx->previewDrawProc));
    return TRUE;
}

void OnOk(HWND dialog, FaxContext* ctx) {
    FaxCoverText* cover = ctx->coverText;
    GetItemText(dialog, IDC_COVER_NOTE, ctx->coverNote, kCoverNoteChars + 1);
    const bool all = Checked(dialog, IDC_COVER_ALL_RECIPIENTS);
    if (Checked(dialog, IDC_COVER_SHOW_RECIPIENTS)) {
        ctx->coverShowRecipients = 1;
        // recipientDisplay: 1 all names, 2 custom text, 0 hidden.
        if (cover) cover->recipientDisplay = all ? 1 : 2;
    } else {
        ctx->coverShowRecipients = 0;
        if (cover) cover->recipientDisplay = 0;
    }
    // The mode is saved even when recipients are hidden, so the choice comes back on the next
    // opening.
    ctx->coverRecipientMode = all ? 0 : 1;
    GetItemText(dialog, IDC_COVER_CUSTOM_TEXT, ctx->coverRecipientText, kCoverRecipientTextChars + 1);
    ctx->coverShowSender = Checked(dialog, IDC_COVER_SHOW_SENDER) ? 1 : 0;
    if (cover) cover->showSender = static_cast<uint8_t>(ctx->coverShowSender);
    LRESULT paper = SendDlgItemMessageW(dialog, IDC_COVER_PAPER, CB_GETCURSEL, 0, 0);
    // No selection (CB_ERR) is stored as A4.
    ctx->coverPaperSize = paper > 0 ? static_cast<uint32_t>(paper) : 0;
    if (cover) cover->paperSize = static_cast<uint8_t>(ctx->coverPaperSize);
    EndDialog(dialog, IDOK);
}

void FilterTyped(HWND dialog, FaxContext* ctx, int id) {
    // Only callers that set the flag get their typed text filtered.
    if (!(ctx->callerFlags & kSingleByteCover)) return;
    wchar_t* text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, kTypedTextCap * sizeof(wchar_t)));
    if (!text) return;
    // The current text of the edit that changed is read into a heap buffer of 2561 units and
    // passed to FilterTypedChars.
    GetItemText(dialog, id, text, kTypedTextCap);
    FilterTypedChars(dialog, id, text, 0, 0, kFilterTable, SingleByteTextRanges);
    HeapFree(GetProcessHeap(), 0, text);
}

}  // namespace

// Repaints with an erase. Returns 0 when the dialog or control is missing.
int InvalidatePreview(HWND dialog, int controlId) {
    if (!dialog) return 0;
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return 0;
    InvalidateRect(control, nullptr, TRUE);
    return 1;
}

extern "C" INT_PTR CALLBACK CoverSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInit(dialog, reinterpret_cast<FaxContext*>(lParam));
    if (message != WM_COMMAND) return FALSE;
    FaxContext* ctx = ContextOf(dialog);
    // Commands that arrive before WM_INITDIALOG has stored a context are left unhandled.
    if (!ctx) return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK: OnOk(dialog, ctx); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_COVER_HELP: ShowHelpTopic(dialog, ctx, kHelpCoverSetup); return TRUE;
    case IDC_COVER_SHOW_RECIPIENTS:
        EnableRecipientChoices(dialog);
        // Each change only invalidates the preview. The repaint then reads the controls again, so
        // the preview follows the dialog's current state.
        InvalidatePreview(dialog, IDC_COVER_PREVIEW);
        return TRUE;
    case IDC_COVER_ALL_RECIPIENTS:
    case IDC_COVER_CUSTOM_RECIPIENTS:
        EnableDlgItem(dialog, IDC_COVER_CUSTOM_TEXT, Checked(dialog, IDC_COVER_CUSTOM_RECIPIENTS));
        InvalidatePreview(dialog, IDC_COVER_PREVIEW);
        return TRUE;
    case IDC_COVER_CUSTOM_TEXT:
    case IDC_COVER_NOTE:
        // Only text changes count. Other edit notifications, such as focus changes, are left to
        // the default handling.
        if (code != EN_CHANGE) return FALSE;
        FilterTyped(dialog, ctx, id);
        InvalidatePreview(dialog, IDC_COVER_PREVIEW);
        return TRUE;
    case IDC_COVER_SHOW_SENDER:
        EnableDlgItem(dialog, IDC_COVER_SENDER, Checked(dialog, IDC_COVER_SHOW_SENDER));
        InvalidatePreview(dialog, IDC_COVER_PREVIEW);
        return TRUE;
    case IDC_COVER_PAPER:
        // Any notification from the paper list, not only a selection change, repaints the preview.
        InvalidatePreview(dialog, IDC_COVER_PREVIEW);
        return TRUE;
    case IDC_COVER_SENDER:
        if (code != BN_CLICKED) return FALSE;
        // The sender dialog works on the same context, so the preview is repainted with whatever
        // sender fields it left.
        RunDialog(IDD_SENDER, dialog, SenderInfoDlgProc, ctx);
        InvalidatePreview(dialog, IDC_COVER_PREVIEW);
        return TRUE;
    }
    return FALSE;
}
