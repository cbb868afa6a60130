// The group view (resource 700): the members of the group selected in the
// group dialog's account list, sorted, each viewable on its own.
#include <windows.h>

#include <wchar.h>

#include <string>

#include "account_dialogs.h"
#include "account_lists.h"
#include "resource_ids.h"
#include "recipients/win/dialog_helpers.h"

namespace {

// Longest text the type-ahead box accepts; InitGroupView applies it with EM_LIMITTEXT once the
// members are listed.
enum { kTypeAheadChars = 30 };

// Asks LB_GETSELITEMS for at most one index, so with several items selected it yields the
// lowest-indexed one. It returns an empty string when nothing is selected or the length query
// fails. The buffer is one longer for the terminator and is then cut back to the text's real
// length.
std::wstring FirstSelected(HWND list) {
    int index = -1;
    if (SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&index)) != 1) return std::wstring();
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(wcslen(text.c_str()));
    return text;
}

// The account list read here belongs to the owner window, the group dialog, so this view has to be
// created as its owned dialog. The member list is filled under the group's name. If that fails,
// the dialog ends at once with IDCANCEL.
BOOL InitGroupView(HWND dialog, FaxContext* ctx) {
    SendDlgItemMessageW(dialog, IDC_GROUP_ACCOUNTS, LB_RESETCONTENT, 0, 0);
    HWND owner = GetWindow(dialog, GW_OWNER);
    std::wstring key = FirstSelected(GetDlgItem(owner, IDC_GROUP_ACCOUNTS));
    wchar_t name[kAccountPartCap];
    SplitListText(key.c_str(), name, nullptr);
    wchar_t title[kAccountPartCap + 8];
    _snwprintf(title, sizeof title / sizeof title[0], L"%ls%ls", name, L"的群組內容");
    // _snwprintf leaves no terminator when the title fills the buffer, so a long group name is cut
    // here rather than left unterminated.
    title[sizeof title / sizeof title[0] - 1] = L'\0';
    SetWindowTextW(dialog, title);
    if (!ListDBGroupMembers(dialog, IDC_GROUP_ACCOUNTS, name, kGroupListPlain, ctx)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    SendDlgItemMessageW(dialog, IDC_GROUP_TYPE_AHEAD, EM_LIMITTEXT, kTypeAheadChars, 0);
    return TRUE;
}

// Works only with exactly one member selected; none or several give the error box.
void OnMemberProperties(HWND dialog, FaxContext* ctx) {
    HWND list = GetDlgItem(dialog, IDC_GROUP_ACCOUNTS);
    if (SendMessageW(list, LB_GETSELCOUNT, 0, 0) != 1) {
        MessageBoxW(dialog, L"無法顯示個別內容對話方塊。\n若要顯示此方塊，您必須從清單選擇一個別帳戶。",
                    L"編輯個別內容", MB_OK | MB_ICONERROR);
        return;
    }
    OpenDBInfo(dialog, IDC_GROUP_ACCOUNTS, FirstSelected(list).c_str(), ctx);
}

}  // namespace

// The context is stored at WM_INITDIALOG. Without it the dialog is not filled, and later messages
// return FALSE. Every notification from the type-ahead edit reselects in the member list.
extern "C" INT_PTR CALLBACK ShowDBGrpDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FaxContext* ctx = KeepDialogContext(dialog, lParam);
        return ctx ? InitGroupView(dialog, ctx) : TRUE;
    }
    FaxContext* ctx = DialogContext(dialog);
    if (message != WM_COMMAND || !ctx) return FALSE;
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_GROUP_PROPERTIES:
        if (code == BN_CLICKED) OnMemberProperties(dialog, ctx);
        return TRUE;
    case IDC_GROUP_ACCOUNTS:
        if (code == LBN_DBLCLK) OnMemberProperties(dialog, ctx);
        return TRUE;
    case IDC_GROUP_TYPE_AHEAD: TypeAheadSelect(dialog, IDC_GROUP_ACCOUNTS); return TRUE;
    }
    return FALSE;
}
