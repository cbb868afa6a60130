// The group dialog (resource 107): a group's name and members, picked from
// the accounts of the phonebook; groups picked are flattened into their
// members. EditDBGroup runs it and stores the group.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <initializer_list>

#include <string>
#include <vector>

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

const wchar_t kNewTitle[] = L"新增群組帳戶";
const wchar_t kEditTitle[] = L"編輯群組內容";
const wchar_t kNoSingleAccount[] = L"無法顯示個別內容對話方塊。\n若要顯示此方塊，您必須從清單選擇一個別帳戶。";
const wchar_t kAccountCaption[] = L"編輯個別內容";

enum {
    kGroupNameChars = 30,
    kTypeAheadChars = 32,
    // The block for n members takes n * 62 + 33 bytes; for example, 3 members take 219.
    kMemberBytes = 62,   // name, 3, number, 3 at their widths
    kHeaderBytes = 33,   // 2, name, 3, 4
};

// While the dialog is open: the list it was opened from and its title,
// which is also the caption of its messages.
int g_sourceList = 0;
// Both are set by InitGroupDialog and read by the later handlers, so they hold the values of one
// open group dialog at a time.
wchar_t g_title[16] = L"";

// The window the dialog was run from; its list g_sourceList is where accounts are copied from and
// where new names are checked for duplicates.
HWND Owner(HWND dialog) { return GetWindow(dialog, GW_OWNER); }

// Pointer and length are zeroed after freeing, so a second call does nothing. It runs at dialog
// start, before each encoding and after a successful store.
void ReleaseEncoded(GroupRecord* group) {
    if (group->encoded) GlobalFree(group->encoded);
    group->encoded = nullptr;
    group->encodedLength = 0;
}

bool SameIgnoringCase(const wchar_t* a, const wchar_t* b) {
    return SameKeyIgnoringCase(reinterpret_cast<const FaxWChar*>(a), reinterpret_cast<const FaxWChar*>(b));
}

std::wstring ListText(HWND list, int index) {
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return std::wstring();
    // One extra unit for the terminator that LB_GETTEXT writes; the resize then drops it. An
    // invalid index gives an empty string.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(wcslen(text.c_str()));
    return text;
}

// Every item of the owner's source list but the group itself.
void CopySourceList(HWND dialog, const wchar_t* ownKey) {
    HWND source = GetDlgItem(Owner(dialog), g_sourceList);
    HWND list = GetDlgItem(dialog, IDC_GROUP_ACCOUNTS);
    if (!source) return;
    int count = static_cast<int>(SendMessageW(source, LB_GETCOUNT, 0, 0));
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_INITSTORAGE, count > 0 ? count : 0, count > 0 ? count * 64 * sizeof(wchar_t) : 0);
    for (int i = count - 1; i >= 0; --i) {
        std::wstring text = ListText(source, i);
        // The group being edited is left out, so a group cannot be picked as its own member.
        if (ownKey && SameIgnoringCase(text.c_str(), ownKey)) continue;
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The item data carries the individual or group type, which OnAddMembers and OnProperties
        // test.
        if (at >= 0) SendMessageW(list, LB_SETITEMDATA, at, SendMessageW(source, LB_GETITEMDATA, i, 0));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

BOOL InitGroupDialog(HWND dialog, FaxContext* ctx) {
    // EditDBGroup passes the owner's list id in workingAccount.flag; it has to be read here before
    // OnOk overwrites the flag with the store mode.
    g_sourceList = static_cast<int>(ctx->workingAccount.flag);
    // Frees any block left from a failed store.
    ReleaseEncoded(&ctx->groupRecord);
    SendDlgItemMessageW(dialog, IDC_GROUP_MEMBERS, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageW(dialog, IDC_GROUP_ACCOUNTS, LB_RESETCONTENT, 0, 0);

    const wchar_t* name = ctx->groupRecord.name;
    wchar_t ownKey[kListKeyCap];
    if (name[0] != L'\0') {
        wcscpy(g_title, kEditTitle);
        SetWindowTextW(dialog, g_title);
        // An empty name means a new group. For an existing group its members are loaded first; a
        // load failure was already reported, so the dialog simply ends as cancelled.
        if (!ListDBGroupMembers(dialog, IDC_GROUP_MEMBERS, name, kGroupListPlain, ctx)) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        FormatGroupKey(name, ownKey);
        CopySourceList(dialog, ownKey);
    } else {
        wcscpy(g_title, kNewTitle);
        SetWindowTextW(dialog, g_title);
        CopySourceList(dialog, nullptr);
    }
    SendDlgItemMessageW(dialog, IDC_GROUP_NAME, EM_LIMITTEXT, kGroupNameChars, 0);
    SendDlgItemMessageW(dialog, IDC_GROUP_TYPE_AHEAD, EM_LIMITTEXT, kTypeAheadChars, 0);
    SetDlgItemTextW(dialog, IDC_GROUP_NAME, name);
    SetFocus(GetDlgItem(dialog, IDC_GROUP_NAME));
    // FALSE because focus was set explicitly to the name field.
    return FALSE;
}

void OnNameChange(HWND dialog) {
    wchar_t name[kGroupNameChars + 1];
    GetItemText(dialog, IDC_GROUP_NAME, name, kGroupNameChars + 1);
    if (FitAnsiLength(dialog, IDC_GROUP_NAME, name, kGroupNameChars))
        FilterTypedChars(dialog, IDC_GROUP_NAME, name, L'[', L']', kFilterExceptTwo, nullptr);
}

void OnAddMembers(HWND dialog, FaxContext* ctx) {
    HWND accounts = GetDlgItem(dialog, IDC_GROUP_ACCOUNTS);
    // A single-selection list returns LB_ERR here, which also ends the call.
    int count = static_cast<int>(SendMessageW(accounts, LB_GETSELCOUNT, 0, 0));
    if (count <= 0) return;
    std::vector<int> selected;
    try {
        // resize can throw on memory shortage; the user is then asked to pick fewer accounts.
        selected.resize(static_cast<size_t>(count));
    } catch (...) {
        MessageBoxW(dialog, L"記憶體不足，無法加入多個帳戶。\n請減少帳戶數目然後再試一次。", g_title,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    // The second call returns how many indexes were actually copied, which is the count used
    // below.
    count = static_cast<int>(
        SendMessageW(accounts, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(selected.data())));
    HWND members = GetDlgItem(dialog, IDC_GROUP_MEMBERS);
    for (int k = 0; k < count; ++k) {
        std::wstring text = ListText(accounts, selected[k]);
        // A selected group is flattened into its members read from the file, with duplicates
        // skipped silently. An individual is added only when its key is not already a member.
        // Members get no item data.
        if (SendMessageW(accounts, LB_GETITEMDATA, selected[k], 0) == kListGroup) {
            wchar_t name[kAccountPartCap];
            SplitListText(text.c_str(), name, nullptr);
            ListDBGroupMembers(dialog, IDC_GROUP_MEMBERS, name, kGroupListPlain, ctx);
        } else if (FindListKey(dialog, IDC_GROUP_MEMBERS, text.c_str()) == LB_ERR) {
            SendMessageW(members, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
}

// WM_VKEYTOITEM of the member list: the Delete key removes the selected
// members after a question.
INT_PTR OnMemberKey(HWND dialog, int key) {
    // -1 lets the list box do its default key action; -2 tells it the key was handled.
    if (key != VK_DELETE) return -1;
    HWND members = GetDlgItem(dialog, IDC_GROUP_MEMBERS);
    int count = static_cast<int>(SendMessageW(members, LB_GETSELCOUNT, 0, 0));
    if (count <= 0) return -1;
    if (MessageBoxW(dialog, L"您是否要從清單中刪除選取的群組成員？", L"從群組刪除成員",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return -1;
    DeleteSelectedItems(dialog, IDC_GROUP_MEMBERS, count, nullptr, nullptr);
    return -2;
}

// The one selected item of a list, or -1.
int SingleSelection(HWND dialog, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    // Exactly one selected item is needed; none or several give -1.
    if (SendMessageW(list, LB_GETSELCOUNT, 0, 0) != 1) return -1;
    int index = -1;
    SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&index));
    return index;
}

void OnProperties(HWND dialog, FaxContext* ctx) {
    int index = SingleSelection(dialog, IDC_GROUP_ACCOUNTS);
    if (index < 0) {
        MessageBoxW(dialog, kNoSingleAccount, kAccountCaption, MB_OK | MB_ICONERROR);
        return;
    }
    HWND accounts = GetDlgItem(dialog, IDC_GROUP_ACCOUNTS);
    // A selected group opens the read-only group view instead of the account editor.
    if (SendMessageW(accounts, LB_GETITEMDATA, index, 0) == kListGroup) {
        RunDialog(IDD_GROUP_VIEW, dialog, ShowDBGrpDlgProc, ctx);
        return;
    }
    // OpenDBInfo also updates this list when the account is edited.
    OpenDBInfo(dialog, IDC_GROUP_ACCOUNTS, ListText(accounts, index).c_str(), ctx);
}

void OnMemberProperties(HWND dialog, FaxContext* ctx) {
    int index = SingleSelection(dialog, IDC_GROUP_MEMBERS);
    if (index < 0) {
        MessageBoxW(dialog, kNoSingleAccount, kAccountCaption, MB_OK | MB_ICONERROR);
        return;
    }
    std::wstring key = ListText(GetDlgItem(dialog, IDC_GROUP_MEMBERS), index);
    OpenDBInfo(dialog, IDC_GROUP_MEMBERS, key.c_str(), ctx);
}

// The group record of the file: 2, name, 3, then name, 3, number, 3 for
// every member in list order, then 4.
bool EncodeGroup(HWND dialog, GroupRecord* group) {
    HWND members = GetDlgItem(dialog, IDC_GROUP_MEMBERS);
    int count = static_cast<int>(SendMessageW(members, LB_GETCOUNT, 0, 0));
    if (count < 0) count = 0;
    // Example: group "Sales" with one member "Bob" / "123" fills 1+5+1 + 3+1+3+1 + 1 = 16 bytes of
    // the 95 allocated.
    size_t size = static_cast<size_t>(count) * kMemberBytes + kHeaderBytes;
    unsigned char* block = static_cast<unsigned char*>(GlobalAlloc(GPTR, size));
    if (!block) return false;
    size_t at = 0;
    block[at++] = kGroupStart;
    char name[kAccountPartCap];
    int n = SystemIO().ToAnsi(reinterpret_cast<const FaxWChar*>(group->name), wcslen(group->name), name,
                              sizeof name);
    // When the conversion reports a negative count, the length is taken with strlen instead.
    if (n < 0) n = static_cast<int>(strlen(name));
    memcpy(block + at, name, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    block[at++] = kFieldEnd;
    for (int i = 0; i < count; ++i) {
        std::wstring key = ListText(members, i);
        char memberName[kAccountPartCap], fax[kAccountPartCap];
        size_t nameLength = 0, faxLength = 0;
        if (!SplitAccountKey(reinterpret_cast<const FaxWChar*>(key.c_str()), memberName, &nameLength, fax,
                             &faxLength))
            continue;  // not an account key: nothing that could be stored
        memcpy(block + at, memberName, nameLength);
        at += nameLength;
        block[at++] = kFieldEnd;
        memcpy(block + at, fax, faxLength);
        at += faxLength;
        block[at++] = kFieldEnd;
    }
    block[at++] = kRecordEnd;
    // The block now belongs to the group until ReleaseEncoded frees it.
    group->encoded = block;
    group->encodedLength = static_cast<uint32_t>(at);
    return true;
}

void OnOk(HWND dialog, FaxContext* ctx) {
    wchar_t name[kGroupNameChars + 1];
    GetItemText(dialog, IDC_GROUP_NAME, name, kGroupNameChars + 1);
    TrimBlanks(reinterpret_cast<FaxWChar*>(name));
    // A name of blanks only is refused, and the dialog stays open.
    if (name[0] == L'\0') {
        MessageBoxW(dialog, L"請輸入一個群組名稱。", g_title, MB_OK | MB_ICONWARNING);
        return;
    }
    wcscpy(ctx->workingAccount.name, name);
    GroupRecord* group = &ctx->groupRecord;
    HWND owner = Owner(dialog);
    int mode;
    // A name that differs beyond letter case must not already be a group key in the owner's list.
    // Renaming a group that is listed stores with kDBModeChangedKey; otherwise the group is new.
    // When the name matches ignoring case, an exact match keeps the key and a case-only change
    // ("sales" to "Sales") counts as a changed key.
    if (!SameIgnoringCase(name, group->name)) {
        wchar_t key[kListKeyCap];
        FormatGroupKey(name, key);
        if (FindListKey(owner, g_sourceList, key) != LB_ERR) {
            MessageBoxW(dialog, L"此群組名稱已經存在於現在的傳真電話簿資料檔案中。\n請輸入不同的名稱。",
                        g_title, MB_OK | MB_ICONWARNING);
            return;
        }
        FormatGroupKey(group->name, key);
        mode = group->name[0] != L'\0' && FindListKey(owner, g_sourceList, key) != LB_ERR ? kDBModeChangedKey
                                                                                          : kDBModeNew;
    } else {
        mode = wcscmp(name, group->name) == 0 ? kDBModeSameKey : kDBModeChangedKey;
    }
    // The mode goes back to EditDBGroup through workingAccount.flag.
    ctx->workingAccount.flag = static_cast<uint32_t>(mode);
    wcscpy(group->name, name);
    // Frees any earlier block first, so pressing OK again after a memory failure does not keep two
    // blocks.
    ReleaseEncoded(group);
    if (!EncodeGroup(dialog, group)) {
        MessageBoxW(dialog, L"記憶體不足，無法繼續。\n請減少成員數目然後再試一次。", g_title,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(dialog, IDOK);
}

void PaintSeparators(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    RECT client;
    GetClientRect(dialog, &client);
    if (HBITMAP bitmap = LoadBitmapW(ModuleInstance(), MAKEINTRESOURCEW(IDB_SEPARATOR))) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BITMAP info;
        GetObjectW(bitmap, sizeof info, &info);
        // The separator bitmap is stretched to a 5-pixel band at 1/9 and 8/9 of the client height;
        // at a height of 360 that is y = 320 and y = 40. Without the bitmap nothing is drawn, but
        // the paint is still ended.
        for (int y : {client.bottom * 8 / 9, client.bottom / 9})
            StretchBlt(dc, 0, y, client.right, 5, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    EndPaint(dialog, &paint);
}

void HandleCommand(HWND dialog, FaxContext* ctx, int id, int code) {
    switch (id) {
    case IDOK: OnOk(dialog, ctx); break;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
    case IDC_GROUP_HELP: ShowHelpTopic(dialog, ctx, kHelpGroup); break;
    case IDC_GROUP_NAME:
        if (code == EN_CHANGE) OnNameChange(dialog);
        break;
    // Every notification from the field, not only changes, runs the search again.
    case IDC_GROUP_TYPE_AHEAD: TypeAheadSelect(dialog, IDC_GROUP_ACCOUNTS); break;
    case IDC_GROUP_ADD:
        if (code == BN_CLICKED) OnAddMembers(dialog, ctx);
        break;
    case IDC_GROUP_ACCOUNTS:
        if (code == LBN_DBLCLK) OnAddMembers(dialog, ctx);
        break;
    case IDC_GROUP_DELETE:
        // The Delete button posts a Delete key to the member list, so the question and the removal
        // run only in OnMemberKey.
        if (code == BN_CLICKED) PostMessageW(GetDlgItem(dialog, IDC_GROUP_MEMBERS), WM_KEYDOWN, VK_DELETE, 0);
        break;
    case IDC_GROUP_PROPERTIES:
        if (code == BN_CLICKED) OnProperties(dialog, ctx);
        break;
    case IDC_GROUP_MEMBERS:
        if (code == LBN_DBLCLK) OnMemberProperties(dialog, ctx);
        break;
    }
}

}  // namespace

extern "C" INT_PTR CALLBACK EditDBGrpDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Without a context the dialog is not initialised, and later commands are ignored.
        FaxContext* ctx = KeepDialogContext(dialog, lParam);
        return ctx ? InitGroupDialog(dialog, ctx) : TRUE;
    }
    FaxContext* ctx = DialogContext(dialog);
    switch (message) {
    case WM_PAINT: PaintSeparators(dialog); return TRUE;
    case WM_VKEYTOITEM:
        // Only keys in the member list are handled; other lists get the default action.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_GROUP_MEMBERS))
            return OnMemberKey(dialog, LOWORD(wParam));
        return -1;
    case WM_COMMAND:
        if (ctx) HandleCommand(dialog, ctx, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

int EditDBGroup(HWND owner, int listId, const wchar_t* oldKey, FaxContext* ctx) {
    // workingAccount.flag is borrowed: it carries listId into the dialog and the store mode back,
    // and it is restored to savedFlag on every return.
    const uint32_t savedFlag = ctx->workingAccount.flag;
    ctx->workingAccount.flag = static_cast<uint32_t>(listId);
    if (RunDialog(IDD_GROUP, owner, EditDBGrpDlgProc, ctx) != IDOK) {
        ctx->workingAccount.flag = savedFlag;
        return 0;
    }
    const int mode = static_cast<int>(ctx->workingAccount.flag);
    int result = WriteDBGrp(ctx->phonebookPath, ctx->phonebookTempPath, oldKey, &ctx->groupRecord,
                            static_cast<DBWriteMode>(mode));
    // A nonzero store result goes back to the caller to report.
    if (result != kDBOk) {
        ctx->workingAccount.flag = savedFlag;
        return result;  // the block is released at the dialog's next start
    }
    // With the same key the owner's list is left as it is. For a changed key the old item is
    // removed and the new key added and selected; a new group is only added.
    if (mode != kDBModeSameKey) {
        // A null oldKey skips the removal.
        if (mode == kDBModeChangedKey && oldKey) DeleteListKey(owner, listId, oldKey);
        wchar_t key[kListKeyCap];
        FormatGroupKey(ctx->groupRecord.name, key);
        AddListKeySelected(owner, listId, key, kListGroup);
    }
    ReleaseEncoded(&ctx->groupRecord);
    ctx->workingAccount.flag = savedFlag;
    return 0;
}
